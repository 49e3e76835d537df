#include "win/winsearchview.h"

#include <array>
#include <string>
#include <utility>

#include "ui/emptylisttext.h"
#include "win/widetext.h"
#include "win/win32window.h"

namespace lq {

WinSearchView::WinSearchView(Win32Window& window) : window_(window) {}

void WinSearchView::ClearRows() {
    window_.CarryOut([this] { window_.ClearRows(); });
}

void WinSearchView::SetProgressRange(int minimum, int maximum) {
    window_.CarryOut([this, minimum, maximum] { window_.SetProgressRange(minimum, maximum); });
}

void WinSearchView::SetProgressPosition(int position) {
    window_.CarryOut([this, position] { window_.SetProgressPosition(position); });
}

void WinSearchView::AddRow(const ResultRow& row) {
    // Converted on the run's thread: the GUI thread only stores the texts.
    std::array<std::wstring, kResultColumns> cells;
    for (int column = 0; column < kResultColumns; ++column) {
        cells[column] = GbkToWide(row.cells[column]);
    }
    window_.CarryOut([this, &cells] { window_.AddRow(std::move(cells)); });
}

void WinSearchView::ShowRunOutcome(const RunOutcome& outcome) {
    std::wstring line = GbkToWide(EmptyListText(outcome, outcome.keyword));
    window_.CarryOut([this, &line] { window_.ShowEmptyListLine(std::move(line)); });
}

}  // namespace lq
