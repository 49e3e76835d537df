// The command line's view: each row is printed as it arrives, in the chosen format, and progress
// is reported only where asked.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/printingview.h"
#include "text/codepage.h"

namespace lq {
namespace {

ResultRow Row(const char* sequence, const char* name, const char* size, const char* address) {
    return ResultRow{{sequence, name, size, "120", address}};
}

TEST(PrintingView, PrintsEachRowAsItArrives) {
    std::ostringstream out;
    std::ostringstream progress;
    PrintingView view(RowFormat::kTabSeparated, out, &progress);
    view.ClearRows();
    view.SetProgressRange(1, 3);

    view.AddRow(Row("1", "三体", "", "http://h/go/1a"));
    EXPECT_EQ(out.str(), "1\t三体\t\t120\thttp://h/go/1a\n") << "printed at once";
    view.AddRow(Row("2", "第二", "1.5G", "http://h/go/2b"));
    view.SetProgressPosition(1);

    EXPECT_EQ(out.str(), "1\t三体\t\t120\thttp://h/go/1a\n2\t第二\t1.5G\t120\thttp://h/go/2b\n");
    // One line, drawn anew as rows come and pages end; wiped before whatever follows.
    EXPECT_EQ(
        progress.str(),
        "\r\x1b[Kpage 1 of 3 · 1 hit\r\x1b[Kpage 1 of 3 · 2 hits\r\x1b[Kpage 1 of 3 · 2 hits");
    EXPECT_EQ(view.RowsPrinted(), 2);
    view.ClearProgress();
    EXPECT_TRUE(progress.str().ends_with("2 hits\r\x1b[K"));
    EXPECT_EQ(view.Summary(0.44), "2 hits from 1 page in 0.4 s");
    PrintingView none(RowFormat::kTabSeparated, out, &progress);
    RunOutcome nothing;
    nothing.keyword = Utf8ToGbk("a\tb");
    none.ShowRunOutcome(nothing);
    EXPECT_EQ(none.Summary(1), "no hits for \"a\\tb\"");
}

TEST(PrintingView, JsonRowsAndNoProgressWithoutATerminal) {
    std::ostringstream out;
    PrintingView view(RowFormat::kJson, out, nullptr);
    view.SetProgressRange(1, 1);
    view.AddRow(Row("1", "名", "1.5G", "http://h/share/1a"));
    view.SetProgressPosition(1);
    EXPECT_EQ(out.str(),
              "{\"seq\":1,\"name\":\"名\",\"size\":\"1.5G\",\"downloads\":\"120\","
              "\"address\":\"http://h/share/1a\"}\n");
}

}  // namespace
}  // namespace lq
