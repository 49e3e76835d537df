#include "cli/printingview.h"

#include "cli/rowformat.h"
#include "text/codepage.h"

namespace lq {

PrintingView::PrintingView(RowFormat format, std::ostream& out, std::ostream* progress)
    : format_(format), out_(out), progress_(progress) {}

void PrintingView::ClearRows() {}  // nothing printed is taken back

void PrintingView::SetProgressRange(int /*minimum*/, int maximum) { progressMaximum_ = maximum; }

void PrintingView::SetProgressPosition(int position) {
    if (progress_ == nullptr) return;
    *progress_ << "page " << position << " of " << progressMaximum_ << '\n' << std::flush;
}

void PrintingView::AddRow(const ResultRow& row) {
    const PrintedRow printed{GbkToUtf8(row[kSequenceColumn]), GbkToUtf8(row[kNameColumn]),
                             GbkToUtf8(row[kSizeColumn]), GbkToUtf8(row[kDownloadsColumn]),
                             GbkToUtf8(row[kAddressColumn])};
    out_ << (format_ == RowFormat::kJson ? JsonLine(printed) : TabSeparatedLine(printed))
         << std::flush;
    ++rowsPrinted_;
}

void PrintingView::ShowRunOutcome(const RunOutcome& outcome) { outcome_ = outcome; }

}  // namespace lq
