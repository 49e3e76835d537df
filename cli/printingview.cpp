#include "cli/printingview.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "cli/rowformat.h"
#include "text/codepage.h"

namespace lq {

PrintingView::PrintingView(std::string gbkKeyword, bool speedOption, RowFormat format,
                           std::ostream& out, std::ostream* progress)
    : gbkKeyword_(std::move(gbkKeyword)),
      speedOption_(speedOption),
      format_(format),
      out_(out),
      progress_(progress) {}

void PrintingView::ClearRows() { rows_.clear(); }

std::string PrintingView::ReadKeyword() { return gbkKeyword_; }

bool PrintingView::ReadSpeedOption() { return speedOption_; }

void PrintingView::SetProgressRange(int /*minimum*/, int maximum) { progressMaximum_ = maximum; }

void PrintingView::SetProgressPosition(int position) {
    pagesRead_ = position;
    DrawProgress(position);
}

void PrintingView::DrawProgress(int page) {
    if (progress_ == nullptr) return;
    // Back to the line's start and the rest of the line erased: the line is drawn anew.
    *progress_ << "\r\x1b[Kpage " << page << " of " << std::max(page, progressMaximum_) << " · "
               << rowsPrinted_ << (rowsPrinted_ == 1 ? " hit" : " hits") << std::flush;
    progressDrawn_ = true;
}

void PrintingView::ClearProgress() {
    if (progress_ == nullptr || !progressDrawn_) return;
    *progress_ << "\r\x1b[K" << std::flush;
    progressDrawn_ = false;
}

std::string PrintingView::Summary(double seconds) const {
    if (rowsPrinted_ == 0) {
        return "no hits for \"" + EscapeField(ValidUtf8(GbkToUtf8(gbkKeyword_))) + "\"";
    }
    const int pages = std::max(pagesRead_, 1);
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", seconds);
    return std::to_string(rowsPrinted_) + (rowsPrinted_ == 1 ? " hit" : " hits") + " from " +
           std::to_string(pages) + (pages == 1 ? " page" : " pages") + " in " + time + " s";
}

int PrintingView::AppendRow() {
    rows_.emplace_back();
    return static_cast<int>(rows_.size()) - 1;
}

int PrintingView::RowCount() { return static_cast<int>(rows_.size()); }

void PrintingView::SetCellText(int row, int column, std::string_view gbkText) {
    if (row < 0 || row >= RowCount() || column < 0 || column >= kResultColumns) return;
    auto& cells = rows_[static_cast<std::size_t>(row)];
    cells[static_cast<std::size_t>(column)] = std::string(gbkText);
    // The run sets the cells left to right: the address completes the row.
    if (column == kAddressColumn) PrintRow(cells);
}

void PrintingView::PrintRow(const std::array<std::string, kResultColumns>& cells) {
    const PrintedRow row{GbkToUtf8(cells[0]), GbkToUtf8(cells[1]), GbkToUtf8(cells[2]),
                         GbkToUtf8(cells[3]), GbkToUtf8(cells[4])};
    out_ << (format_ == RowFormat::kJson ? JsonLine(row) : TabSeparatedLine(row)) << std::flush;
    ++rowsPrinted_;
    // The page being read is the one after those done.
    if (progress_ != nullptr) DrawProgress(std::min(pagesRead_ + 1, std::max(progressMaximum_, 1)));
}

void PrintingView::ShowRunOutcome(const RunOutcome& outcome) { outcome_ = outcome; }

}  // namespace lq
