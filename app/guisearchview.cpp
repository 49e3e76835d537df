/*
 * Adapts a search run's SearchView calls to the window. Each method wraps its window change in a
 * lambda and hands it to the WindowGate's CarryOut, which runs it on the GUI thread while the
 * run's thread waits. The UTF-8 cells and the GBK outcome line are converted on the run's thread
 * before the hand-off.
 */
#include "app/guisearchview.h"

#include <utility>

#include "app/gbkstring.h"
#include "app/mainwindow.h"
#include "app/resultsmodel.h"
#include "app/windowgate.h"
#include "ui/emptylisttext.h"

namespace lq {

GuiSearchView::GuiSearchView(MainWindow& window, WindowGate& gate) : window_(window), gate_(gate) {}

template <typename Operation>
bool GuiSearchView::OnGuiThread(Operation&& operation) {
    // Returns the gate's answer; the view's methods ignore it.
    return gate_.CarryOut(window_, std::forward<Operation>(operation));
}

void GuiSearchView::ClearRows() {
    OnGuiThread([this] { window_.ClearResults(); });
}

void GuiSearchView::SetProgressRange(int minimum, int maximum) {
    OnGuiThread([this, minimum, maximum] { window_.SetProgressRange(minimum, maximum); });
}

void GuiSearchView::SetProgressPosition(int position) {
    OnGuiThread([this, position] { window_.SetProgressPosition(position); });
}

void GuiSearchView::AddRow(const ResultRow& row) {
    // Converted on the run's thread: the GUI thread only stores the texts.
    std::array<QString, kResultColumns> cells;
    for (int column = 0; column < kResultColumns; ++column) {
        const std::string& cell = row.utf8Cells[column];
        cells[column] = QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
    }
    // Capturing cells by reference relies on CarryOut waiting until the lambda has run.
    OnGuiThread([this, &cells] { window_.Results().AddRow(std::move(cells)); });
}

void GuiSearchView::ShowRunOutcome(const RunOutcome& outcome) {
    const QString line = FromGbk(EmptyListText(outcome, outcome.keyword));
    // The line is held by reference for the same reason as the cells above.
    OnGuiThread([this, &line] { window_.ShowEmptyListText(line); });
}

}  // namespace lq
