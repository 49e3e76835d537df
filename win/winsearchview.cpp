#include "win/winsearchview.h"

#include <windows.h>

#include <functional>

#include "ui/emptylisttext.h"
#include "ui/rungate.h"
#include "win/widetext.h"
#include "win/win32window.h"

namespace lq {

WinSearchView::WinSearchView(Win32Window& window, RunGate& gate) : window_(window), gate_(gate) {}

// Returns whether the operation ran. A message sent from another thread is handled on the
// window's thread whenever it looks at its messages, in a modal loop too; sent to a window that
// is gone, it returns at once.
template <typename Operation>
bool WinSearchView::OnGuiThread(Operation&& operation) {
    if (!gate_.Enter()) return false;
    bool ran = false;
    std::function<void()> call = [this, &operation, &ran] {
        if (!gate_.IsOpen()) return;
        operation();
        ran = true;
    };
    const HWND window = window_.Handle();
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
        call();
    } else {
        SendMessageW(window, Win32Window::kRunCallMessage, 0, reinterpret_cast<LPARAM>(&call));
    }
    gate_.Leave();
    return ran;
}

void WinSearchView::ClearRows() {
    OnGuiThread([this] { window_.ClearRows(); });
}

std::string WinSearchView::ReadKeyword() {
    std::string keyword;
    OnGuiThread([this, &keyword] {
        keyword = WideToGbk(window_.KeywordText());
        searchedKeyword_ = keyword;  // what the empty list's line names
    });
    return keyword;
}

bool WinSearchView::ReadSpeedOption() {
    bool checked = false;
    OnGuiThread([this, &checked] { checked = window_.SpeedOptionChecked(); });
    return checked;
}

void WinSearchView::SetProgressRange(int minimum, int maximum) {
    OnGuiThread([this, minimum, maximum] { window_.SetProgressRange(minimum, maximum); });
}

void WinSearchView::SetProgressPosition(int position) {
    OnGuiThread([this, position] { window_.SetProgressPosition(position); });
}

int WinSearchView::AppendRow() {
    int row = -1;
    OnGuiThread([this, &row] { row = window_.AppendRow(); });
    return row;
}

int WinSearchView::RowCount() {
    int rows = 0;
    OnGuiThread([this, &rows] { rows = window_.RowCount(); });
    return rows;
}

void WinSearchView::SetCellText(int row, int column, std::string_view gbkText) {
    // Converted on the run's thread: the GUI thread only stores the text.
    std::wstring text = GbkToWide(gbkText);
    OnGuiThread([this, row, column, &text] { window_.SetCellText(row, column, std::move(text)); });
}

void WinSearchView::ShowRunOutcome(const RunOutcome& outcome) {
    OnGuiThread([this, &outcome] {
        window_.ShowEmptyListLine(GbkToWide(EmptyListText(outcome, searchedKeyword_)));
    });
}

}  // namespace lq
