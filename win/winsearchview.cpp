/*
 * Carries each of the search run's view calls over to the window's CarryOut, so the results list
 * and the progress bar change only on the window's thread while the run's thread waits. Any text
 * conversion happens on the run's thread before the call is handed over.
 */
#include "win/winsearchview.h"

#include <commctrl.h>

#include <array>
#include <string>
#include <utility>

#include "ui/emptylisttext.h"
#include "ui/windowport.h"
#include "win/resultslist.h"
#include "win/widetext.h"

namespace lq {

void WinSearchView::ClearRows() {
    window_.CarryOut([this] { list_.Clear(); });
}

void WinSearchView::SetProgressRange(int minimum, int maximum) {
    window_.CarryOut([this, minimum, maximum] {
        SendMessageW(progress_, PBM_SETRANGE32, static_cast<WPARAM>(minimum), maximum);
    });
}

void WinSearchView::SetProgressPosition(int position) {
    window_.CarryOut([this, position] {
        SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    });
}

void WinSearchView::AddRow(const ResultRow& row) {
    // Converted on the run's thread: the GUI thread only stores the texts.
    std::array<std::wstring, kResultColumns> cells;
    for (int column = 0; column < kResultColumns; ++column) {
        cells[column] = Utf8ToWide(row.utf8Cells[column]);
    }
    // Capturing cells by reference holds because CarryOut waits; the window's thread moves the
    // strings out of the array.
    window_.CarryOut([this, &cells] { list_.Add(std::move(cells)); });
}

void WinSearchView::ShowRunOutcome(const RunOutcome& outcome) {
    // The outcome's GBK text is made wide before handing it over, and the line is moved in the
    // same way as the cells.
    std::wstring line = GbkToWide(EmptyListText(outcome, outcome.keyword));
    window_.CarryOut([this, &line] { list_.ShowEmptyLine(std::move(line)); });
}

}  // namespace lq
