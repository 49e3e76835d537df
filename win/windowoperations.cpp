// The Win32 window's operations: what the search runs (through WinSearchView), the shared
// actions (the WindowPort primitives) and the tests ask of the window, on its thread.
#include "win/win32window.h"

#include <commctrl.h>

#include <algorithm>

#include "win/clipboard.h"
#include "win/widetext.h"

namespace lq {
namespace {

// The buffer has room for the terminator, and resizing to the count actually copied drops it; a
// copy that returns 0 or less gives an empty string.
std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(copied, 0)));
    return text;
}

}  // namespace

std::wstring Win32Window::KeywordText() const { return WindowText(keywordBox_); }

void Win32Window::SetKeywordText(const std::wstring& text) {
    SetWindowTextW(keywordBox_, text.c_str());
}

bool Win32Window::SpeedOptionChecked() const {
    return SendMessageW(speedOption_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

RunInput Win32Window::CurrentRunInput() const {
    // The keyword goes to the runs as GBK; the speed option is the shared flag rather than the
    // box's current state, so a run sees clicks made while it goes.
    return RunInput{WideToGbk(KeywordText()), speedOptionFlag_};
}

void Win32Window::SetPartText(int part, const std::wstring& text) {
    if (part != 0) return;
    // Kept here so that PartText can answer from it without asking the status bar.
    statusText_ = text;
    SendMessageW(statusBar_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(statusText_.c_str()));
}

std::wstring Win32Window::PartText(int part) const { return part == 0 ? statusText_ : L""; }

HWND Win32Window::CloneSuperButton(HWND source) {
    // Each clone takes the next free child id and is sized for the current DPI.
    return superButtons_.Clone(source, nextControlId_++, dpi_);
}

HWND Win32Window::HotButton(int number) const {
    // Number 1 maps to [0][0], and numbers advance along a row, wrapping to the next row after
    // kHotGridColumns; numbers outside the grid and slots not yet placed both give nullptr.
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
    // Centres the window in the work area, which leaves out the taskbar; for example, a work area
    // 1920 wide and a window 800 wide give a left edge of 560.
    SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
}

void Win32Window::WaitProcessingEvents(int milliseconds) {
    const ULONGLONG start = GetTickCount64();
    // Handles every waiting message until the time is up; a WM_QUIT is posted again so that the
    // outer message loop still ends.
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
        // Sleeps for the time left plus 1 ms, or not at all once past it, and wakes early on any
        // input; for example, 500 ms with 200 waited sleeps up to 301 ms.
        const DWORD left = waited > static_cast<ULONGLONG>(milliseconds)
                               ? 0
                               : static_cast<DWORD>(milliseconds - waited + 1);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, left, QS_ALLINPUT);
    }
}

// A message sent from another thread is handled on the window's thread whenever it looks at its
// messages, in a modal loop too; sent to a window that is gone, it returns at once.
bool Win32Window::CarryOut(const std::function<void()>& call) {
    // The gate is told whether the caller is already on the window's thread; otherwise it sends
    // kRunCallMessage carrying a pointer to the call, which stays valid because SendMessageW waits
    // until the message is handled.
    return gate_.CarryOut(call, GetWindowThreadProcessId(window_, nullptr) == GetCurrentThreadId(),
                          [this](const std::function<void()>& onWindowThread) {
                              SendMessageW(window_, kRunCallMessage, 0,
                                           reinterpret_cast<LPARAM>(&onWindowThread));
                          });
}

// ---- Toolkit primitives of the shared actions ----

void Win32Window::PlaceHotButton(int row, int column,
                                 const std::optional<std::string>& captionUtf8) {
    // row and column count from 1, which is why both are decremented.
    HWND button = CloneSuperButton(hotTemplate_);
    hotButtons_[row - 1][column - 1] = button;
    if (ControlState* state = controls_.Find(button)) {
        const GridPlace place = HotGridPlace(row, column);
        state->left = place.left;
        state->top = place.top;
        state->width = place.width;  // the template's height stays
        // The grid place is in 96-DPI units; WindowPlace scales it to the current DPI.
        const RECT shown = pages_.WindowPlace(*state, dpi_);
        SetWindowPos(button, nullptr, shown.left, shown.top, shown.right - shown.left,
                     shown.bottom - shown.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    pages_.SetOwnVisible(button, true);
    // Without a caption the clone keeps the template's caption and tooltip.
    if (captionUtf8) {
        const std::wstring caption = Utf8ToWide(*captionUtf8);
        superButtons_.SetCaption(button, caption);
        superButtons_.SetToolTip(button, caption);
    }
    // The tab control stays under the pages' controls, the new button's too.
    SetWindowPos(pages_.Handle(), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Window::SetStatusTextUtf8(const std::string& text) { SetPartText(0, Utf8ToWide(text)); }

void Win32Window::ShowEmptyListLineUtf8(const std::string& text) {
    list_.ShowEmptyLine(Utf8ToWide(text));
}

std::string Win32Window::EmptyListLineUtf8() const {
    // While the list has rows the empty line does not show, so the result is empty.
    return list_.RowCount() > 0 ? std::string() : WideToUtf8(list_.EmptyLine());
}

void Win32Window::SetKeywordUtf8(const std::string& text) { SetKeywordText(Utf8ToWide(text)); }

std::optional<std::string> Win32Window::SuperButtonCaptionUtf8(ControlRef control) const {
    // ControlRef is an HWND under another type; a control not in the set gives nullopt.
    const ControlState* state = controls_.Find(static_cast<HWND>(const_cast<void*>(control)));
    if (state == nullptr) return std::nullopt;
    return WideToUtf8(state->caption);
}

std::string Win32Window::SelectedAddressUtf8() const {
    return WideToUtf8(CellText(SelectedRow(), kAddressColumn));
}

bool Win32Window::OpenAddressUtf8(const std::string& address) {
    // False when no opener is set.
    return opener_ && opener_(Utf8ToWide(address));
}

void Win32Window::PutOnClipboardUtf8(const std::string& text) {
    PutOnClipboard(window_, Utf8ToWide(text));
}

void Win32Window::ShowMessageUtf8(const std::string& text, const std::string& title) {
    // Nothing is shown when no message shower is set.
    if (messageShower_) messageShower_(Utf8ToWide(text), Utf8ToWide(title));
}

}  // namespace lq
