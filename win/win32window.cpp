// The Win32 window's wiring: the window class and its messages, the controls built and laid out
// at the window's DPI (and again when it moves to a monitor of another scale), the event
// bindings handed to the shared actions, and shutting down. The window operations and the
// toolkit primitives are in windowoperations.cpp.
#include "win/win32window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <utility>

#include "search/searchrun.h"
#include "ui/actionrules.h"
#include "ui/controltable.h"
#include "ui/windowsite.h"
#include "win/dpi.h"
#include "win/widetext.h"
#include "win/windowbuilder.h"

namespace lq {
namespace {

constexpr wchar_t kWindowClass[] = L"LumaquestWindow";
constexpr int kIconResource = 1;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kPageWhite = RGB(255, 255, 255);
constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

bool OpenWithShell(const std::wstring& address) {
    // ShellExecuteW says it worked with a value above 32.
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

void ShowMessageBox(const std::wstring& text, const std::wstring& title) {
    // Owned by no window and modal for the whole program.
    MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_TASKMODAL);
}

SIZE OuterSize(int dpi) {
    const WindowProperties& properties = MainWindowProperties();
    return OuterSizeForDpi(ScaleToDpi(properties.clientWidth, dpi),
                           ScaleToDpi(properties.clientHeight, dpi), kWindowStyle, dpi);
}

}  // namespace

Win32Window::Win32Window(HINSTANCE instance)
    : instance_(instance),
      pageBrush_(CreateSolidBrush(kPageWhite)),
      opener_(OpenWithShell),
      messageShower_(ShowMessageBox),
      view_(*this, list_),
      runs_(std::make_unique<SearchRuns>(view_)),
      actions_(*this, *runs_) {
    UsePerMonitorDpi();
    INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                 ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS |
                                     ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance_;
    windowClass.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(kIconResource));
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);  // fails harmlessly when a second window registers again

    // Made at the system DPI, then sized for the DPI of the monitor it landed on.
    const int systemDpi = SystemDpi();
    const SIZE outer = OuterSize(systemDpi);
    const std::wstring title = Utf8ToWide(WindowTitle(MainWindowProperties().title));
    window_ = CreateWindowExW(0, kWindowClass, title.c_str(), kWindowStyle, 50, 50, outer.cx,
                              outer.cy, nullptr, nullptr, instance_, this);
    if (window_ == nullptr) return;
    dpi_ = DpiOf(window_);
    if (dpi_ != systemDpi) {
        const SIZE sized = OuterSize(dpi_);
        SetWindowPos(window_, nullptr, 0, 0, sized.cx, sized.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    BuildControls();
}

Win32Window::~Win32Window() {
    Shutdown();
    if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
}

void Win32Window::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    runs_->RequestStopAll();
    gate_.CloseAndDrain([] {
        // Looking at the queue handles the calls other threads sent to this thread's windows.
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    });
    runs_->JoinAll();
}

void Win32Window::BuildControls() {
    BuildWindowControls(window_, instance_, dpi_, nextControlId_,
                        BuildTargets{controls_, pages_, list_});
    superButtons_.Attach(window_, instance_);
    keywordBox_ = Control("编辑框1");
    speedOption_ = Control("选择框1");
    view_.AttachProgressBar(Control("进度条1"));
    statusBar_ = Control("状态条1");
    hotTemplate_ = Control("超级按钮1");
    speedOptionFlag_ = std::make_shared<std::atomic<bool>>(SpeedOptionChecked());
    // Labels and the progress bar pass a press on to the window; the account box reports the
    // release of the left button.
    for (const ControlRow& row : MainWindowControls()) {
        if (row.kind == ControlKind::Label || row.kind == ControlKind::ProgressBar ||
            row.kind == ControlKind::EditBox) {
            SetWindowSubclass(Control(row.name), ControlProc, 1, reinterpret_cast<DWORD_PTR>(this));
        }
    }
    LayOut(dpi_);
}

void Win32Window::LayOut(int dpi) {
    dpi_ = dpi;
    FontHandle font = MakeGuiFont(dpi);
    for (const auto& [control, state] : controls_.All()) {
        const RECT place = pages_.WindowPlace(state, dpi);
        SetWindowPos(control, nullptr, place.left, place.top, place.right - place.left,
                     place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
        if (!state.superButton) {
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
        }
    }
    guiFont_ = std::move(font);  // the old font goes once no control holds it
    superButtons_.ApplyDpi(dpi);
    list_.ApplyDpi(dpi, superButtons_.Font());
    InvalidateRect(window_, nullptr, TRUE);
}

// ---- Messages ----

LRESULT CALLBACK Win32Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* self = static_cast<Win32Window*>(create->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return self->HandleMessage(message, wParam, lParam);
}

LRESULT Win32Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kRunCallMessage:
            (*reinterpret_cast<const std::function<void()>*>(lParam))();
            return 0;
        case kControlEventMessage:
            Dispatch(static_cast<ControlEvent>(wParam), reinterpret_cast<HWND>(lParam));
            return 0;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
                if (reinterpret_cast<HWND>(lParam) == speedOption_) {
                    speedOptionFlag_->store(SpeedOptionChecked());
                }
                Dispatch(ControlEvent::Clicked, reinterpret_cast<HWND>(lParam));
                return 0;
            }
            break;
        case WM_NOTIFY:
            return HandleNotify(*reinterpret_cast<const NMHDR*>(lParam));
        case WM_DRAWITEM:
            superButtons_.Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_CTLCOLORSTATIC:
            return ColourStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_DPICHANGED: {
            // Moved to a monitor of another scale: the children first, then the suggested place,
            // which keeps the client area the table's size at the new DPI.
            LayOut(HIWORD(wParam));
            const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window_, nullptr, suggested.left, suggested.top,
                         suggested.right - suggested.left, suggested.bottom - suggested.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_LBUTTONDOWN:
            // A press on a free point of the client area drags the window.
            if (StartsWindowMove(window_)) {
                ReleaseCapture();
                SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
                return 0;
            }
            break;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK Win32Window::ControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR /*id*/, DWORD_PTR self) {
    auto* window = reinterpret_cast<Win32Window*>(self);
    if (message == WM_LBUTTONDOWN && window->StartsWindowMove(control)) {
        ReleaseCapture();
        SendMessageW(window->window_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
        return 0;
    }
    if (message == WM_LBUTTONUP) {
        const LRESULT result = DefSubclassProc(control, message, wParam, lParam);
        RECT client{};
        GetClientRect(control, &client);
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (PtInRect(&client, at)) {
            // After the box has finished with its own press: the action may open a modal box.
            PostMessageW(window->window_, kControlEventMessage,
                         static_cast<WPARAM>(ControlEvent::LeftButtonReleased),
                         reinterpret_cast<LPARAM>(control));
        }
        return result;
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(control, ControlProc, 1);
    return DefSubclassProc(control, message, wParam, lParam);
}

LRESULT Win32Window::HandleNotify(const NMHDR& header) {
    if (header.hwndFrom == pages_.Handle() && header.code == static_cast<UINT>(TCN_SELCHANGE)) {
        pages_.ApplyVisibility();
        return 0;
    }
    if (header.hwndFrom != list_.Handle()) return 0;
    if (header.code == static_cast<UINT>(NM_DBLCLK)) {
        // Anywhere on the list, not only on a row: the selected row is opened.
        Dispatch(ControlEvent::DoubleClicked, list_.Handle());
        return 0;
    }
    return list_.HandleNotify(header).value_or(0);
}

LRESULT Win32Window::ColourStatic(HDC dc, HWND control) {
    const ControlState* state = controls_.Find(control);
    const ControlRow* row = state == nullptr ? nullptr : FindControlRow(state->tableName);
    const bool onPage = row != nullptr && row->page >= 0;
    const bool red = row != nullptr && (row->style & kRedText) != 0;
    SetTextColor(dc, red ? kRed : kBlack);
    if (onPage || (row != nullptr && row->kind == ControlKind::EditBox)) {
        SetBkColor(dc, kPageWhite);
        return reinterpret_cast<LRESULT>(pageBrush_.get());
    }
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

// ---- Event bindings ----

void Win32Window::Dispatch(ControlEvent event, HWND source) {
    std::string_view tableName;
    if (source != window_) {
        const ControlState* state = controls_.Find(source);
        if (state == nullptr) return;
        tableName = state->tableName;
    }
    for (const EventBinding& binding : MainWindowBindings()) {
        if (binding.control != tableName || binding.event != event) continue;
        actions_.Run(binding.action, source);
    }
}

void Win32Window::RaiseCreated() { Dispatch(ControlEvent::Created, window_); }

bool Win32Window::StartsWindowMove(HWND target) const {
    if (target == window_) return true;
    const ControlState* state = controls_.Find(target);
    if (state == nullptr) return false;
    const ControlRow* row = FindControlRow(state->tableName);
    return row != nullptr && PressDragsWindow(row->kind);
}

}  // namespace lq
