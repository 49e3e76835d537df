// PrintingView: the command line's SearchView. Keeps the rows a run writes and prints each one
// on stdout the moment its address (the last cell) is set; progress goes to stderr.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "search/searchview.h"

namespace lq {

enum class RowFormat { kTabSeparated, kJson };

class PrintingView : public SearchView {
public:
    // gbkKeyword is what the run reads as the keyword; speedOption ticked keeps go addresses.
    // progress: a terminal where one line "page k of n · h hits" is redrawn in place as the run
    // goes, or nullptr for none.
    PrintingView(std::string gbkKeyword, bool speedOption, RowFormat format, std::ostream& out,
                 std::ostream* progress);

    void ClearRows() override;
    std::string ReadKeyword() override;
    bool ReadSpeedOption() override;
    void SetProgressRange(int minimum, int maximum) override;
    void SetProgressPosition(int position) override;
    int AppendRow() override;
    int RowCount() override;
    void SetCellText(int row, int column, std::string_view gbkText) override;
    void ShowRunOutcome(const RunOutcome& outcome) override;

    int RowsPrinted() const { return rowsPrinted_; }
    // Pages whose hits have all been printed.
    int PagesRead() const { return pagesRead_; }
    // Wipes the progress line, if one is drawn, so that what follows starts on a clean line.
    void ClearProgress();
    // The run's summary for a terminal: "60 hits from 3 pages in 0.4 s", or "no hits for "K"".
    std::string Summary(double seconds) const;
    // How the run ended, once it has said so.
    const std::optional<RunOutcome>& Outcome() const { return outcome_; }

private:
    void PrintRow(const std::array<std::string, kResultColumns>& cells);
    void DrawProgress(int page);

    std::string gbkKeyword_;
    bool speedOption_;
    RowFormat format_;
    std::optional<RunOutcome> outcome_;
    std::ostream& out_;
    std::ostream* progress_;
    int progressMaximum_ = 0;
    int pagesRead_ = 0;
    bool progressDrawn_ = false;
    std::vector<std::array<std::string, kResultColumns>> rows_;  // GBK cells
    int rowsPrinted_ = 0;
};

}  // namespace lq
