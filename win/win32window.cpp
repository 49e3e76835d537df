#include "win/win32window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "search/hotlist.h"
#include "search/searchrun.h"
#include "search/siteinforce.h"
#include "ui/actionrules.h"
#include "ui/controltable.h"
#include "ui/windowsite.h"
#include "win/widetext.h"

namespace lq {
namespace {

constexpr wchar_t kWindowClass[] = L"LumaquestWindow";
constexpr int kFontPixelHeight = 12;
constexpr int kIconResource = 1;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLinkBlue = RGB(0, 0, 255);
constexpr COLORREF kPageWhite = RGB(255, 255, 255);
constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

void OpenWithShell(const std::wstring& address) {
    ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void ShowMessageBox(const std::wstring& text, const std::wstring& title) {
    // Owned by no window and modal for the whole program.
    MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_TASKMODAL);
}

FontHandle MakeFont(bool underline) {
    return FontHandle(CreateFontW(-kFontPixelHeight, 0, 0, 0, FW_NORMAL, FALSE, underline, FALSE,
                                  GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"SimSun"));
}

std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(copied, 0)));
    return text;
}

// The clipboard, open for as long as the object lives.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
    ~OpenClipboardScope() {
        if (open_) CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    bool IsOpen() const { return open_; }

private:
    bool open_;
};

void PutOnClipboard(HWND owner, const std::wstring& text) {
    OpenClipboardScope clipboard(owner);
    if (!clipboard.IsOpen()) return;  // not detected further: the message box follows anyway
    EmptyClipboard();
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) return;
    if (void* target = GlobalLock(memory)) {
        std::memcpy(target, text.c_str(), bytes);
        GlobalUnlock(memory);
        // The clipboard owns the memory once SetClipboardData succeeds.
        if (SetClipboardData(CF_UNICODETEXT, memory) != nullptr) return;
    }
    GlobalFree(memory);
}

}  // namespace

Win32Window::Win32Window(HINSTANCE instance)
    : instance_(instance),
      font_(MakeFont(false)),
      linkFont_(MakeFont(true)),
      pageBrush_(CreateSolidBrush(kPageWhite)),
      opener_(OpenWithShell),
      messageShower_(ShowMessageBox),
      view_(*this, gate_),
      runs_(std::make_unique<SearchRuns>(view_)) {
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

    const WindowProperties& properties = MainWindowProperties();
    RECT outer{0, 0, properties.clientWidth, properties.clientHeight};
    AdjustWindowRectEx(&outer, kWindowStyle, FALSE, 0);
    const std::wstring title = Utf8ToWide(WindowTitle(properties.title));
    window_ = CreateWindowExW(0, kWindowClass, title.c_str(), kWindowStyle, 50, 50,
                              outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                              instance_, this);
    if (window_ == nullptr) return;
    BuildControls();
}

Win32Window::~Win32Window() {
    Shutdown();
    if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
}

void Win32Window::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    {
        std::lock_guard lock(queuedMutex_);
        acceptingQueued_ = false;
        queued_.clear();
    }
    runs_->RequestStopAll();
    background_.RequestStopAll();
    gate_.CloseAndDrain([] {
        // Looking at the queue handles the calls other threads sent to this thread's windows.
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    });
    runs_->JoinAll();
    background_.JoinAll();
}

// ---- Building the controls from the table ----

void Win32Window::BuildControls() {
    for (const ControlRow& row : MainWindowControls()) {
        int x = row.left;
        int y = row.top;
        if (row.parent != kWindowParent) {
            x += tabOrigin_.x;
            y += tabOrigin_.y;
        }
        HWND control = MakeControl(row, x, y);
        ControlState entry;
        entry.tableName = row.name;
        entry.page = row.page;
        entry.ownVisible = (row.style & kHidden) == 0;
        entry.linkLook = (row.style & kLinkLook) != 0;
        if (row.kind == ControlKind::SuperButton) entry.caption = Utf8ToWide(InitialTextUtf8(row));
        Register(control, std::move(entry));
        byName_.emplace(std::string(row.name), control);
        if (row.kind == ControlKind::TabControl) {
            tabs_ = control;
            tabOrigin_ = POINT{row.left, row.top};
        }
    }
    keywordBox_ = Control("编辑框1");
    speedOption_ = Control("选择框1");
    list_ = Control("超级列表框1");
    progress_ = Control("进度条1");
    statusBar_ = Control("状态条1");
    hotTemplate_ = Control("超级按钮1");

    toolTips_ = CreateWindowExW(
        0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance_, nullptr);
    // A later row lies over an earlier one where their boxes overlap (the about page's second
    // question sits inside the first answer's box), and the tab control under its pages.
    for (const ControlRow& row : MainWindowControls()) {
        SetWindowPos(Control(row.name), HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    SetWindowPos(tabs_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ApplyPageVisibility();
}

HWND Win32Window::MakeControl(const ControlRow& row, int x, int y) {
    const std::wstring text = Utf8ToWide(InitialTextUtf8(row));
    const wchar_t* className = L"STATIC";
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD extended = 0;
    switch (row.kind) {
        case ControlKind::Label:
            // SS_NOTIFY: the label hears the press that drags the window.
            style |= SS_NOPREFIX | SS_NOTIFY;
            if (row.style & kWordWrap) {
                style |= (row.style & kCentred) ? SS_CENTER : SS_LEFT;
            } else {
                style |= SS_LEFTNOWORDWRAP | SS_CENTERIMAGE;
            }
            break;
        case ControlKind::EditBox:
            className = L"EDIT";
            style |= WS_BORDER | ES_AUTOHSCROLL | ES_LEFT | WS_TABSTOP;
            if (row.style & kReadOnly) style |= ES_READONLY;
            break;
        case ControlKind::Button:
            className = L"BUTTON";
            style |= BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | WS_TABSTOP;
            break;
        case ControlKind::CheckBox:
            className = L"BUTTON";
            style |= BS_AUTOCHECKBOX | WS_TABSTOP;
            break;
        case ControlKind::TabControl:
            className = WC_TABCONTROLW;
            break;
        case ControlKind::ListView:
            className = WC_LISTVIEWW;
            // Owner data: the rows live in this object and the list asks for the cells it shows.
            style |= WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDATA;
            break;
        case ControlKind::StatusBar:
            className = STATUSCLASSNAMEW;
            style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
            break;
        case ControlKind::ProgressBar:
            className = PROGRESS_CLASSW;
            style |= WS_BORDER | PBS_SMOOTH;
            break;
        case ControlKind::SuperButton:
            className = L"BUTTON";
            style |= BS_OWNERDRAW;
            break;
    }
    const bool textInWindow = row.kind != ControlKind::TabControl &&
                              row.kind != ControlKind::ListView &&
                              row.kind != ControlKind::StatusBar;
    HWND control = CreateWindowExW(extended, className, textInWindow ? text.c_str() : nullptr,
                                   style, x, y, row.width, row.height, window_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextControlId_++)),
                                   instance_, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);

    switch (row.kind) {
        case ControlKind::EditBox:
            SendMessageW(control, EM_SETLIMITTEXT, 0, 0);  // no practical length limit
            break;
        case ControlKind::CheckBox:
            SendMessageW(control, BM_SETCHECK, (row.style & kChecked) ? BST_CHECKED : BST_UNCHECKED,
                         0);
            break;
        case ControlKind::TabControl: {
            int index = 0;
            for (std::string_view caption : TabCaptions(row)) {
                std::wstring wide = Utf8ToWide(caption);
                TCITEMW item{};
                item.mask = TCIF_TEXT;
                item.pszText = wide.data();
                SendMessageW(control, TCM_INSERTITEMW, static_cast<WPARAM>(index++),
                             reinterpret_cast<LPARAM>(&item));
            }
            SendMessageW(control, TCM_SETCURSEL, 0, 0);
            break;
        }
        case ControlKind::ListView: {
            SendMessageW(control, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                         LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
            int index = 0;
            for (const ListColumn& column : ResultListColumns()) {
                std::wstring heading = Utf8ToWide(column.heading);
                LVCOLUMNW item{};
                item.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
                item.fmt = LVCFMT_LEFT;
                item.cx = column.width;
                item.pszText = heading.data();
                SendMessageW(control, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index++),
                             reinterpret_cast<LPARAM>(&item));
            }
            break;
        }
        case ControlKind::StatusBar: {
            int rightEdges[] = {50000};  // one part spanning the whole bar
            SendMessageW(control, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(rightEdges));
            break;
        }
        case ControlKind::ProgressBar:
            SendMessageW(control, PBM_SETRANGE32, 0, 100);
            SendMessageW(control, PBM_SETPOS, 0, 0);
            break;
        case ControlKind::Label:
        case ControlKind::Button:
        case ControlKind::SuperButton:
            break;
    }
    // Labels and the progress bar pass a press on to the window; the account box reports the
    // release of the left button.
    if (row.kind == ControlKind::Label || row.kind == ControlKind::ProgressBar ||
        row.kind == ControlKind::EditBox) {
        SetWindowSubclass(control, ControlProc, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    return control;
}

void Win32Window::Register(HWND hwnd, ControlState control) {
    controls_[hwnd] = std::move(control);
}

HWND Win32Window::Control(std::string_view utf8Name) const {
    const auto it = byName_.find(utf8Name);
    return it == byName_.end() ? nullptr : it->second;
}

RECT Win32Window::PlaceOf(HWND control) const {
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&place), 2);
    const auto it = controls_.find(control);
    if (it != controls_.end() && it->second.page >= 0) {
        OffsetRect(&place, -tabOrigin_.x, -tabOrigin_.y);
    }
    return place;
}

void Win32Window::ApplyPageVisibility() {
    const int current = CurrentPage();
    for (const auto& [hwnd, control] : controls_) {
        const bool shown = control.ownVisible && (control.page < 0 || control.page == current);
        ShowWindow(hwnd, shown ? SW_SHOWNA : SW_HIDE);
    }
}

void Win32Window::SetOwnVisible(HWND control, bool visible) {
    const auto it = controls_.find(control);
    if (it == controls_.end()) return;
    it->second.ownVisible = visible;
    const bool shown = visible && (it->second.page < 0 || it->second.page == CurrentPage());
    ShowWindow(control, shown ? SW_SHOWNA : SW_HIDE);
}

bool Win32Window::OwnVisible(HWND control) const {
    const auto it = controls_.find(control);
    return it != controls_.end() && it->second.ownVisible;
}

void Win32Window::SetToolTip(HWND control, const std::wstring& text) {
    const auto it = controls_.find(control);
    if (it == controls_.end()) return;
    const bool known = !it->second.toolTip.empty();
    it->second.toolTip = text;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    // Shown as plain text; an empty tip is no tip at all.
    tool.lpszText = it->second.toolTip.data();
    if (text.empty()) {
        if (known) SendMessageW(toolTips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    } else if (known) {
        SendMessageW(toolTips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    } else {
        SendMessageW(toolTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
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
            (*reinterpret_cast<std::function<void()>*>(lParam))();
            return 0;
        case kQueuedCallsMessage:
            RunQueuedCalls();
            return 0;
        case kControlEventMessage:
            Dispatch(static_cast<ControlEvent>(wParam), reinterpret_cast<HWND>(lParam));
            return 0;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
                Dispatch(ControlEvent::Clicked, reinterpret_cast<HWND>(lParam));
                return 0;
            }
            break;
        case WM_NOTIFY:
            return HandleNotify(*reinterpret_cast<const NMHDR*>(lParam));
        case WM_DRAWITEM:
            DrawSuperButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_CTLCOLORSTATIC:
            return ColourStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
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
    if (header.hwndFrom == tabs_ && header.code == static_cast<UINT>(TCN_SELCHANGE)) {
        ApplyPageVisibility();
        return 0;
    }
    if (header.hwndFrom != list_) return 0;
    switch (header.code) {
        case static_cast<UINT>(LVN_GETDISPINFOW): {
            auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
            if ((info.item.mask & LVIF_TEXT) && info.item.cchTextMax > 0) {
                const std::wstring text = CellText(info.item.iItem, info.item.iSubItem);
                const size_t copied =
                    std::min(text.size(), static_cast<size_t>(info.item.cchTextMax - 1));
                std::wmemcpy(info.item.pszText, text.data(), copied);
                info.item.pszText[copied] = L'\0';
            }
            return 0;
        }
        case static_cast<UINT>(NM_DBLCLK):
            // Anywhere on the list, not only on a row: the selected row is opened.
            Dispatch(ControlEvent::DoubleClicked, list_);
            return 0;
        case static_cast<UINT>(NM_CUSTOMDRAW): {
            const auto& draw = reinterpret_cast<const NMLVCUSTOMDRAW&>(header);
            if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYPOSTPAINT;
            if (draw.nmcd.dwDrawStage == CDDS_POSTPAINT) DrawEmptyListLine(draw.nmcd.hdc);
            return CDRF_DODEFAULT;
        }
        default:
            return 0;
    }
}

LRESULT Win32Window::ColourStatic(HDC dc, HWND control) {
    const auto it = controls_.find(control);
    const ControlRow* row = it == controls_.end() ? nullptr : FindControlRow(it->second.tableName);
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

void Win32Window::DrawSuperButton(const DRAWITEMSTRUCT& item) {
    const auto it = controls_.find(item.hwndItem);
    if (it == controls_.end()) return;
    const ControlState& control = it->second;
    RECT area = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    HDC dc = item.hDC;
    if (control.linkLook) {
        FillRect(dc, &area, pageBrush_.get());
        SetTextColor(dc, kLinkBlue);
        SelectObject(dc, linkFont_.get());
    } else {
        FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &area, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SelectObject(dc, font_.get());
    }
    SetBkMode(dc, TRANSPARENT);
    if (pressed) OffsetRect(&area, 1, 1);
    // Plain text: an "&" in a hot title is drawn as it is.
    DrawTextW(dc, control.caption.c_str(), static_cast<int>(control.caption.size()), &area,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void Win32Window::DrawEmptyListLine(HDC dc) {
    if (emptyListLine_.empty() || !rows_.empty()) return;
    RECT area{};
    GetClientRect(list_, &area);
    if (HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0))) {
        RECT headerRect{};
        GetWindowRect(header, &headerRect);
        area.top += headerRect.bottom - headerRect.top;
    }
    area.top += 8;
    InflateRect(&area, -8, 0);
    SelectObject(dc, font_.get());
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, emptyListLine_.c_str(), static_cast<int>(emptyListLine_.size()), &area,
              DT_CENTER | DT_TOP | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
}

// ---- Event bindings ----

void Win32Window::Dispatch(ControlEvent event, HWND source) {
    std::string_view tableName;
    if (source != window_) {
        const auto it = controls_.find(source);
        if (it == controls_.end()) return;
        tableName = it->second.tableName;
    }
    for (const EventBinding& binding : MainWindowBindings()) {
        if (binding.control != tableName || binding.event != event) continue;
        const HWND outer = eventSource_;
        eventSource_ = source;
        Run(binding.action);
        eventSource_ = outer;
    }
}

void Win32Window::RaiseCreated() { Dispatch(ControlEvent::Created, window_); }

void Win32Window::Run(WindowAction action) {
    switch (action) {
        case WindowAction::StartUp:
            StartUp();
            return;
        case WindowAction::StartSearch:
            StartSearch();
            return;
        case WindowAction::OpenSelectedResult:
            OpenSelectedResult();
            return;
        case WindowAction::HotKeywordClick:
            HotKeywordClick();
            return;
        case WindowAction::CopyDonationAccount:
            CopyDonationAccount();
            return;
        case WindowAction::OpenOfficialSite:
        case WindowAction::OpenNewsSite:
        case WindowAction::OpenGroupJoinLink:
        case WindowAction::OpenDonationPage:
            // The about tab's fixed links are the program's own and are opened as they are.
            if (const auto address = FixedLinkAddress(action)) OpenAddress(GbkToWide(*address));
            return;
    }
}

bool Win32Window::PostToGui(std::function<void()> call) {
    {
        std::lock_guard lock(queuedMutex_);
        if (!acceptingQueued_) return false;
        queued_.push_back(std::move(call));
    }
    return PostMessageW(window_, kQueuedCallsMessage, 0, 0) != FALSE;
}

void Win32Window::RunQueuedCalls() {
    std::deque<std::function<void()>> calls;
    {
        std::lock_guard lock(queuedMutex_);
        calls.swap(queued_);
    }
    for (auto& call : calls) call();
}

// ---- Start-up ----

void Win32Window::StartUp() {
    // The window is shown at once; the hot list and then the notice arrive when the site
    // answers, each applied on the GUI thread.
    background_.Start([this](std::stop_token stop) {
        // A site profile without a hot list leaves the hot-keyword tab empty.
        if (SiteInForce().hot) {
            std::vector<std::string> titles = FetchHotTitles(stop);
            if (stop.stop_requested()) return;
            PostToGui([this, titles = std::move(titles)]() mutable {
                FillHotButtons(std::move(titles));
            });
        }
        std::string notice = FetchNoticeText(stop);
        if (stop.stop_requested()) return;
        PostToGui([this, notice = std::move(notice)] {
            ShowNotice(notice);
            startUpFinished_ = true;
        });
    });
}

void Win32Window::FillHotButtons(std::vector<std::string> titles) {
    hotTitles_ = std::move(titles);
    size_t n = 0;
    for (int r = 1; r <= kHotGridRows; ++r) {
        for (int c = 1; c <= kHotGridColumns; ++c) {
            HWND button = CloneSuperButton(hotTemplate_);
            hotButtons_[r - 1][c - 1] = button;
            const GridPlace place = HotGridPlace(r, c);
            RECT current = PlaceOf(button);
            SetWindowPos(button, nullptr, tabOrigin_.x + place.left, tabOrigin_.y + place.top,
                         place.width, current.bottom - current.top, SWP_NOZORDER | SWP_NOACTIVATE);
            SetOwnVisible(button, true);
            ++n;
            if (hotTitles_.size() < n) continue;  // keeps "超级按钮" and no tooltip
            std::string& title = hotTitles_[n - 1];
            title = CleanHotTitle(title);
            const std::wstring caption = GbkToWide(title);
            controls_[button].caption = caption;
            InvalidateRect(button, nullptr, TRUE);
            SetToolTip(button, caption);
        }
    }
    SetWindowPos(tabs_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Window::ShowNotice(std::string_view noticeText) {
    if (const std::optional<std::string> shown = NoticeToShow(noticeText)) {
        SetPartText(0, GbkToWide(*shown));
    }
}

HWND Win32Window::HotButton(int number) const {
    if (number < 1 || number > kHotGridRows * kHotGridColumns) return nullptr;
    return hotButtons_[(number - 1) / kHotGridColumns][(number - 1) % kHotGridColumns];
}

void Win32Window::ShowCentred() {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT outer{};
    GetWindowRect(window_, &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
}

// ---- Window operations ----

std::wstring Win32Window::KeywordText() const { return WindowText(keywordBox_); }
void Win32Window::SetKeywordText(const std::wstring& text) {
    SetWindowTextW(keywordBox_, text.c_str());
}

bool Win32Window::SpeedOptionChecked() const {
    return SendMessageW(speedOption_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32Window::SelectPage(int page) {
    // Selecting by message sends no change notice: the pages are switched here.
    SendMessageW(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
    ApplyPageVisibility();
}

int Win32Window::CurrentPage() const {
    return static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0));
}

void Win32Window::ClearRows() {
    rows_.clear();
    emptyListLine_.clear();
    SendMessageW(list_, LVM_SETITEMCOUNT, 0, 0);
    InvalidateRect(list_, nullptr, TRUE);
}

int Win32Window::AppendRow() {
    rows_.emplace_back();
    // Repaints are coalesced by the list; a row costs no drawing of its own here.
    SendMessageW(list_, LVM_SETITEMCOUNT, rows_.size(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    return static_cast<int>(rows_.size()) - 1;
}

void Win32Window::SetCellText(int row, int column, std::wstring text) {
    if (row < 0 || row >= RowCount() || column < 0 || column >= kResultColumns) return;
    rows_[static_cast<size_t>(row)][static_cast<size_t>(column)] = std::move(text);
    SendMessageW(list_, LVM_REDRAWITEMS, static_cast<WPARAM>(row), row);
}

std::wstring Win32Window::CellText(int row, int column) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= kResultColumns) return {};
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

int Win32Window::SelectedRow() const {
    return static_cast<int>(
        SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void Win32Window::SetProgressRange(int minimum, int maximum) {
    SendMessageW(progress_, PBM_SETRANGE32, static_cast<WPARAM>(minimum), maximum);
}

void Win32Window::SetProgressPosition(int position) {
    SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void Win32Window::SetPartText(int part, const std::wstring& text) {
    if (part != 0) return;
    statusText_ = text;
    SendMessageW(statusBar_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(statusText_.c_str()));
}

std::wstring Win32Window::PartText(int part) const { return part == 0 ? statusText_ : L""; }

HWND Win32Window::CloneSuperButton(HWND source) {
    const auto it = controls_.find(source);
    if (it == controls_.end()) return nullptr;
    const RECT place = PlaceOf(source);
    const int x = place.left + (it->second.page >= 0 ? tabOrigin_.x : 0);
    const int y = place.top + (it->second.page >= 0 ? tabOrigin_.y : 0);
    HWND clone = CreateWindowExW(
        0, L"BUTTON", it->second.caption.c_str(), WS_CHILD | WS_CLIPSIBLINGS | BS_OWNERDRAW, x, y,
        place.right - place.left, place.bottom - place.top, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextControlId_++)), instance_, nullptr);
    SendMessageW(clone, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    ControlState copy = it->second;  // the same table name, so the same event bindings
    const std::wstring toolTip = copy.toolTip;
    copy.toolTip.clear();
    const bool visible = copy.ownVisible;
    copy.ownVisible = false;
    Register(clone, std::move(copy));
    SetToolTip(clone, toolTip);
    SetOwnVisible(clone, visible);
    return clone;
}

std::wstring Win32Window::Caption(HWND superButton) const {
    const auto it = controls_.find(superButton);
    return it == controls_.end() ? std::wstring() : it->second.caption;
}

std::wstring Win32Window::ToolTipText(HWND superButton) const {
    const auto it = controls_.find(superButton);
    return it == controls_.end() ? std::wstring() : it->second.toolTip;
}

void Win32Window::WaitProcessingEvents(int milliseconds) {
    const ULONGLONG start = GetTickCount64();
    while (GetTickCount64() - start <= static_cast<ULONGLONG>(milliseconds)) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));  // for the outer loop
                return;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const ULONGLONG waited = GetTickCount64() - start;
        const DWORD left = waited > static_cast<ULONGLONG>(milliseconds)
                               ? 0
                               : static_cast<DWORD>(milliseconds - waited + 1);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, left, QS_ALLINPUT);
    }
}

void Win32Window::ShowEmptyListLine(std::wstring line) {
    emptyListLine_ = std::move(line);
    InvalidateRect(list_, nullptr, TRUE);
}

// ---- Actions ----

void Win32Window::StartSearch() {
    emptyListLine_.clear();
    runs_->StartSearch();
}

void Win32Window::HotKeywordClick() {
    const HWND source = eventSource_;
    if (controls_.find(source) == controls_.end()) return;
    SetKeywordText(Caption(source));
    WaitProcessingEvents(kHotKeywordWaitMs);
    StartSearch();
    SelectPage(0);
}

void Win32Window::OpenSelectedResult() {
    const std::string cell = WideToGbk(CellText(SelectedRow(), kAddressColumn));
    // A go address costs a request: resolved off the GUI thread, opened when it arrives. A
    // newer double-click supersedes this one, which then opens nothing.
    opening_.request_stop();
    opening_ = background_.Start([this, cell](std::stop_token stop) {
        std::string target = AddressToOpen(cell, stop);
        if (stop.stop_requested() || target.empty()) return;
        PostToGui([this, stop, target = GbkToWide(target)] {
            if (!stop.stop_requested()) OpenAddress(target);
        });
    });
}

void Win32Window::OpenAddress(const std::wstring& address) {
    if (!address.empty() && opener_) opener_(address);
}

void Win32Window::CopyDonationAccount() {
    // The setting itself, not the box's text.
    PutOnClipboard(window_, Utf8ToWide(DonationAccountUtf8()));
    if (messageShower_) {
        messageShower_(Utf8ToWide(kAccountCopiedText), Utf8ToWide(kAccountCopiedTitle));
    }
}

// ---- Moving the window ----

bool Win32Window::StartsWindowMove(HWND target) const {
    if (target == window_) return true;
    const auto it = controls_.find(target);
    if (it == controls_.end()) return false;
    const ControlRow* row = FindControlRow(it->second.tableName);
    return row != nullptr && PressDragsWindow(row->kind);
}

}  // namespace lq
