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
    // progress: where "page k of n" lines go, or nullptr for none.
    PrintingView(RowFormat format, std::ostream& out, std::ostream* progress);

    void ClearRows() override;
    void SetProgressRange(int minimum, int maximum) override;
    void SetProgressPosition(int position) override;
    void AddRow(const ResultRow& row) override;
    void ShowRunOutcome(const RunOutcome& outcome) override;

    int RowsPrinted() const { return rowsPrinted_; }
    // How the run ended, once it has said so.
    const std::optional<RunOutcome>& Outcome() const { return outcome_; }

private:
    RowFormat format_;
    std::optional<RunOutcome> outcome_;
    std::ostream& out_;
    std::ostream* progress_;
    int progressMaximum_ = 0;
    int rowsPrinted_ = 0;
};

}  // namespace lq
