// PrintingView: the command line's SearchView. Prints each row on stdout as it arrives;
// progress goes to stderr.
#pragma once

#include <optional>
#include <ostream>

#include "search/searchview.h"

namespace lq {

enum class RowFormat { kTabSeparated, kJson };

class PrintingView : public SearchView {
public:
    // progress: a terminal where one line "page k of n · h hits" is redrawn in place as the run
    // goes, or nullptr for none.
    PrintingView(RowFormat format, std::ostream& out, std::ostream* progress);

    void ClearRows() override;
    void SetProgressRange(int minimum, int maximum) override;
    void SetProgressPosition(int position) override;
    void AddRow(const ResultRow& row) override;
    void ShowRunOutcome(const RunOutcome& outcome) override;

    int RowsPrinted() const { return rowsPrinted_; }
    // Pages whose hits have all been printed.
    // Wipes the progress line, if one is drawn, so that what follows starts on a clean line.
    void ClearProgress();
    // The run's summary for a terminal: "60 hits from 3 pages in 0.4 s", or "no hits for "K"".
    std::string Summary(double seconds) const;
    // How the run ended, once it has said so.
    const std::optional<RunOutcome>& Outcome() const { return outcome_; }

private:
    void DrawProgress(int page);

    RowFormat format_;
    std::optional<RunOutcome> outcome_;
    std::ostream& out_;
    std::ostream* progress_;
    int progressMaximum_ = 0;
    int pagesRead_ = 0;
    bool progressDrawn_ = false;
    int rowsPrinted_ = 0;
};

}  // namespace lq
