/*
 * Prints each search row to out as it arrives, as a tab-separated or JSON line, and can redraw one
 * progress line on a terminal stream. The range and position calls set the page counters and
 * AddRow counts rows; DrawProgress combines the two counters. ClearProgress wipes that line before
 * other output follows, and Summary builds its text from the same counters and the outcome that
 * ShowRunOutcome kept.
 */
#include "cli/printingview.h"

#include <algorithm>
#include <cstdio>

#include "cli/rowformat.h"
#include "text/codepage.h"

namespace lq {

PrintingView::PrintingView(RowFormat format, std::ostream& out, std::ostream* progress)
    : format_(format), out_(out), progress_(progress) {}

void PrintingView::ClearRows() {}  // nothing printed is taken back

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
    // Nothing is erased when no line was drawn, so a stream without progress gets no escape codes.
    if (progress_ == nullptr || !progressDrawn_) return;
    *progress_ << "\r\x1b[K" << std::flush;
    progressDrawn_ = false;
}

std::string PrintingView::Summary(double seconds) const {
    if (rowsPrinted_ == 0) {
        // Without an outcome the keyword is empty; it is converted from GBK and escaped, so
        // control characters in it cannot drive the terminal.
        const std::string keyword = outcome_ ? outcome_->keyword : std::string();
        return "no hits for \"" + EscapeField(ValidUtf8(GbkToUtf8(keyword))) + "\"";
    }
    const int pages = std::max(pagesRead_, 1);
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", seconds);
    return std::to_string(rowsPrinted_) + (rowsPrinted_ == 1 ? " hit" : " hits") + " from " +
           std::to_string(pages) + (pages == 1 ? " page" : " pages") + " in " + time + " s";
}

void PrintingView::AddRow(const ResultRow& row) {
    const PrintedRow printed{row[kSequenceColumn], row[kNameColumn], row[kSizeColumn],
                             row[kDownloadsColumn], row[kAddressColumn]};
    // Each row is flushed at once, so a program reading the pipe sees it without waiting for the
    // run.
    out_ << (format_ == RowFormat::kJson ? JsonLine(printed) : TabSeparatedLine(printed))
         << std::flush;
    ++rowsPrinted_;
    // The page being read is the one after those done.
    if (progress_ != nullptr) DrawProgress(std::min(pagesRead_ + 1, std::max(progressMaximum_, 1)));
}

void PrintingView::ShowRunOutcome(const RunOutcome& outcome) { outcome_ = outcome; }

}  // namespace lq
