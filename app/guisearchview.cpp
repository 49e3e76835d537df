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
    return gate_.CarryOut(window_, std::forward<Operation>(operation));
}

void GuiSearchView::ClearRows() {
    OnGuiThread([this] { window_.ClearResults(); });
}

std::string GuiSearchView::ReadKeyword() {
    QString keyword;
    OnGuiThread([this, &keyword] {
        keyword = window_.KeywordText();
        searchedKeyword_ = keyword;
    });
    return ToGbk(keyword);
}

bool GuiSearchView::ReadSpeedOption() {
    bool checked = false;
    OnGuiThread([this, &checked] { checked = window_.SpeedOptionChecked(); });
    return checked;
}

void GuiSearchView::SetProgressRange(int minimum, int maximum) {
    OnGuiThread([this, minimum, maximum] { window_.SetProgressRange(minimum, maximum); });
}

void GuiSearchView::SetProgressPosition(int position) {
    OnGuiThread([this, position] { window_.SetProgressPosition(position); });
}

int GuiSearchView::AppendRow() {
    int row = -1;
    OnGuiThread([this, &row] { row = window_.Results().AppendRow(); });
    return row;
}

int GuiSearchView::RowCount() {
    int rows = 0;
    OnGuiThread([this, &rows] { rows = window_.Results().RowCount(); });
    return rows;
}

void GuiSearchView::SetCellText(int row, int column, std::string_view gbkText) {
    // Converted on the run's thread: the GUI thread only stores the text.
    const QString text = FromGbk(gbkText);
    OnGuiThread([this, row, column, &text] { window_.Results().SetCellText(row, column, text); });
}

void GuiSearchView::ShowRunOutcome(const RunOutcome& outcome) {
    OnGuiThread([this, &outcome] {
        window_.ShowEmptyListText(FromGbk(EmptyListText(outcome, ToGbk(searchedKeyword_))));
    });
}

}  // namespace lq
