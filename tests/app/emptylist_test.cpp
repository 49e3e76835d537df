// Why a list is empty: the wording of the line for each way a run can end without rows, and
// the line itself over the window's empty list: drawn over the viewport, never a row, no
// message box, the status bar and the fixed hint untouched, gone when the next run clears.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <atomic>
#include <thread>

#include "app/emptylistline.h"
#include "app/resultsmodel.h"
#include "app/superbutton.h"
#include "search/settings.h"
#include "search/sharesite.h"
#include "tests/app/windowtesting.h"
#include "tests/support/fixturesite.h"
#include "text/codepage.h"
#include "ui/emptylisttext.h"

namespace lq::test {
namespace {

const std::string kPageOne = "http://127.0.0.1:9/s/?kw=%E7%94%B5%E5%BD%B1&page=1";
// As the line shows it to a person.
const std::string kPageOneRead = "http://127.0.0.1:9/s/?kw=电影&page=1";

RunOutcome Failed(WebFailure failure, int status = 0, std::string reason = {}) {
    RunOutcome outcome;
    outcome.end = RunEnd::kFailed;
    outcome.failedPage = 1;
    outcome.address = kPageOne;
    outcome.web = WebOutcome{failure, std::move(reason), status};
    return outcome;
}

RunOutcome NoHits() { return RunOutcome{}; }

TEST(EmptyListText, SaysWhyForEveryWayARunEndsWithoutRows) {
    RunOutcome goPagesDown;
    goPagesDown.end = RunEnd::kRowsListed;
    goPagesDown.goPagesFailed = 20;
    RunOutcome failedAfterRows = Failed(WebFailure::kConnectionLost);
    failedAfterRows.failedPage = 2;
    failedAfterRows.rows = 20;
    RunOutcome stopped;
    stopped.end = RunEnd::kStopped;
    RunOutcome everyLink = Failed(WebFailure::kConnectionRefused);
    everyLink.unanswered = {
        {"http://old.example/s/?kw=x&page=1", WebOutcome{WebFailure::kNameNotResolved, {}, 0}}};
    struct Case {
        const char* what;
        RunOutcome outcome;
        std::string keyword;  // UTF-8
        std::string line;     // UTF-8; "" for no line
    };
    const Case cases[] = {
        {"refused", Failed(WebFailure::kConnectionRefused), "电影",
         "无法访问网站 " + kPageOneRead + "：连接被拒绝"},
        {"every link of the profile", everyLink, "电影",
         "无法访问网站 " + kPageOneRead +
             "：连接被拒绝；也试过 http://old.example/s/?kw=x&page=1：" +
             "找不到这个网站（域名无法解析）"},
        {"no such host", Failed(WebFailure::kNameNotResolved), "电影",
         "无法访问网站 " + kPageOneRead + "：找不到这个网站（域名无法解析）"},
        {"silent", Failed(WebFailure::kTimedOut), "电影",
         "无法访问网站 " + kPageOneRead + "：等待网站响应超时"},
        {"tls", Failed(WebFailure::kTls), "x",
         "无法访问网站 " + kPageOneRead + "：安全连接失败（证书或加密协商出错）"},
        {"dropped", Failed(WebFailure::kConnectionLost), "x",
         "无法访问网站 " + kPageOneRead + "：连接意外中断"},
        {"other", Failed(WebFailure::kOther, 0, "Weird server reply"), "x",
         "无法访问网站 " + kPageOneRead + "：网络错误（Weird server reply）"},
        {"503", Failed(WebFailure::kNone, 503), "电影", "网站返回错误 HTTP 503：" + kPageOneRead},
        {"404", Failed(WebFailure::kNone, 404), "电影", "网站返回错误 HTTP 404：" + kPageOneRead},
        {"no hits", NoHits(), "电影", "没有找到与“电影”有关的结果"},
        {"no hits, empty keyword", NoHits(), "", "没有找到结果"},
        {"no hits, keyword over two lines", NoHits(), "a\r\nb\tc", "没有找到与“a  b c”有关的结果"},
        {"every go page failed", goPagesDown, "电影",
         "网站的跳转页无法访问，20 个结果没有取得地址"},
        {"failed after rows", failedAfterRows, "电影", ""},
        {"stopped", stopped, "电影", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GbkToUtf8(EmptyListText(c.outcome, Utf8ToGbk(c.keyword))), c.line);
    }
}

TEST(EmptyListText, AddressesReadAsAPersonReadsThem) {
    struct Case {
        std::string address;  // UTF-8 for the test's sake; the line is GBK
        std::string shown;
    };
    const Case cases[] = {
        {kPageOne, kPageOneRead},
        {"http://h/s/?kw=%e7%94%b5%20%26x%3D1", "http://h/s/?kw=电%20%26x%3D1"},  // ASCII stays
        {"http://h/?q=%E7%94", "http://h/?q=%E7%94"},                             // cut short
        {"http://h/?q=%E7%94%B5%FF%E5%BD%B1", "http://h/?q=电%FF影"},             // a stray byte
        {"http://h/?q=%C0%AF", "http://h/?q=%C0%AF"},                             // overlong "/"
        {"http://h/?q=%C2%85x", "http://h/?q=%C2%85x"},                    // C1 control (NEL)
        {"http://h/?q=%E2%80%AEgpj.exe", "http://h/?q=%E2%80%AEgpj.exe"},  // right-to-left override
        {"http://h/?q=%E2%80%8B", "http://h/?q=%E2%80%8B"},                // zero-width space
        {"http://h/?q=%F0%9F%98%80", "http://h/?q=%F0%9F%98%80"},          // no GBK for an emoji
        {"http://h/?q=%E7%94%B5%", "http://h/?q=电%"},
        {"http://h/?q=%%E7%94%B5", "http://h/?q=%电"},
        {"http://h/?q=电影%E5%BD%B1", "http://h/?q=电影影"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GbkToUtf8(ReadableAddress(Utf8ToGbk(c.address))), c.shown) << c.address;
    }
    // A GBK character the address holds as it is stays whole beside decoded escapes.
    const std::string gbkAddress = "http://h/?q=" + Utf8ToGbk("丂") + "%E7%94%B5";
    EXPECT_EQ(GbkToUtf8(ReadableAddress(gbkAddress)), "http://h/?q=丂电");
}

TEST(EmptyListText, LongTextsAreCutWholeCharactersFirst) {
    const std::string keyword = Utf8ToGbk(std::string(100, 'k') + "电影");
    const std::string line = GbkToUtf8(EmptyListText(NoHits(), keyword));
    EXPECT_EQ(line, "没有找到与“" + std::string(80, 'k') + "…”有关的结果");

    // A cut never splits a double-byte character: 79 ASCII bytes, then 电 would need 81.
    const std::string odd =
        GbkToUtf8(EmptyListText(NoHits(), Utf8ToGbk(std::string(79, 'k') + "电")));
    EXPECT_EQ(odd, "没有找到与“" + std::string(79, 'k') + "…”有关的结果");

    RunOutcome refused = Failed(WebFailure::kConnectionRefused);
    refused.address = "http://127.0.0.1:9/s/?kw=" + std::string(400, 'a') + "&page=1";
    const std::string failed = GbkToUtf8(EmptyListText(refused, "x"));
    EXPECT_NE(failed.find("…：连接被拒绝"), std::string::npos);
    EXPECT_LT(failed.size(), 220u);
}

// Does on a thread of its own what a run started now does with the view: clear, list rows, then
// tell how it ended, naming the keyword it was given.
void RunLikeASearch(MainWindow& window, int rows, const RunOutcome& told) {
    RunOutcome outcome = told;
    outcome.keyword = window.CurrentRunInput().keyword;
    std::atomic<bool> done = false;
    std::thread run([&] {
        SearchView& view = window.View();
        view.ClearRows();
        for (int i = 0; i < rows; ++i) {
            view.AddRow(ResultRow{
                {std::to_string(i + 1), "", "", "", "http://h.example/go/" + std::to_string(i)}});
        }
        view.ShowRunOutcome(outcome);
        done = true;
    });
    const bool finished = WaitUntil([&done] { return done.load(); });
    run.join();
    ASSERT_TRUE(finished);
}

class EmptyListLineOverTheList : public testing::Test {
protected:
    void SetUp() override {
        window.show();
        window.SetKeywordText(QStringLiteral("电影"));
        window.SetPartText(0, QStringLiteral("公告"));
        list = Find<QTableView>(window, "超级列表框1");
        line = Find<EmptyListLine>(window, "超级列表框1.emptyLine");
        ASSERT_NE(line, nullptr);
    }

    // Everything but the line stays as it was.
    void ExpectListAndWindowUntouched() {
        window.Results().Publish();
        EXPECT_EQ(window.Results().RowCount(), 0);
        EXPECT_EQ(window.Results().rowCount(), 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(window.PartText(0), QStringLiteral("公告"));
        EXPECT_EQ(Find<QLabel>(window, "标签14")->text(),
                  QStringLiteral("搜索无结果请重新搜索或者稍后搜索。"));
    }

    MainWindow window;
    QTableView* list = nullptr;
    EmptyListLine* line = nullptr;
};

TEST_F(EmptyListLineOverTheList, SaysWhyOverTheEmptyListAndTheNextRunTakesItAway) {
    struct Case {
        const char* what;
        RunOutcome outcome;
        std::string line;  // UTF-8
    };
    const Case cases[] = {
        {"refused", Failed(WebFailure::kConnectionRefused),
         "无法访问网站 " + kPageOneRead + "：连接被拒绝"},
        {"503", Failed(WebFailure::kNone, 503), "网站返回错误 HTTP 503：" + kPageOneRead},
        {"no hits", NoHits(), "没有找到与“电影”有关的结果"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunLikeASearch(window, 0, c.outcome);
        EXPECT_EQ(window.EmptyListShownText(), Qs(c.line));
        EXPECT_TRUE(line->isVisible());
        // Drawn over the list's viewport, inside it, and not a row of the list.
        EXPECT_EQ(line->parentWidget(), list->viewport());
        EXPECT_TRUE(list->viewport()->rect().contains(line->geometry()));
        EXPECT_TRUE(line->testAttribute(Qt::WA_TransparentForMouseEvents));
        ExpectListAndWindowUntouched();

        // The next run's clearing of the list removes it.
        window.View().ClearRows();
        EXPECT_TRUE(window.EmptyListShownText().isEmpty());
        EXPECT_FALSE(line->isVisible());
    }
}

TEST_F(EmptyListLineOverTheList, ALineWiderThanTheListWrapsOntoFurtherLines) {
    RunOutcome refused = Failed(WebFailure::kConnectionRefused);
    refused.address = "http://127.0.0.1:9/s/?kw=" + std::string(150, 'a') + "&page=1";
    RunLikeASearch(window, 0, NoHits());
    const int oneLine = line->height();
    RunLikeASearch(window, 0, refused);
    EXPECT_TRUE(window.EmptyListShownText().endsWith(QStringLiteral("：连接被拒绝")));
    EXPECT_GT(line->fontMetrics().horizontalAdvance(window.EmptyListShownText()), line->width());
    EXPECT_GE(line->height(), 2 * oneLine - 4) << "the text goes on over a second line";
    EXPECT_TRUE(list->viewport()->rect().contains(line->geometry()));
}

TEST_F(EmptyListLineOverTheList, MarkupInTheKeywordIsShownAsText) {
    window.SetKeywordText(QStringLiteral("<b>粗</b> &amp;"));
    RunLikeASearch(window, 0, NoHits());
    EXPECT_EQ(window.EmptyListShownText(), QStringLiteral("没有找到与“<b>粗</b> &amp;”有关的结果"));
}

TEST_F(EmptyListLineOverTheList, ARunThatFailedAfterSomeRowsKeepsThemAndSaysNothing) {
    RunOutcome failed = Failed(WebFailure::kConnectionLost);
    failed.failedPage = 2;
    failed.rows = 3;
    RunLikeASearch(window, 3, failed);
    EXPECT_EQ(window.Results().RowCount(), 3);
    EXPECT_TRUE(window.EmptyListShownText().isEmpty());
    EXPECT_FALSE(line->isVisible());
}

TEST_F(EmptyListLineOverTheList, RowsArrivingLaterTakeTheLineAway) {
    RunLikeASearch(window, 0, NoHits());
    ASSERT_FALSE(window.EmptyListShownText().isEmpty());
    window.Results().AppendRow();
    window.Results().Publish();
    EXPECT_TRUE(window.EmptyListShownText().isEmpty());
    // And a line is never shown over rows.
    window.ShowEmptyListText(QStringLiteral("x"));
    EXPECT_TRUE(window.EmptyListShownText().isEmpty());
}

// Real runs against the fixture site: the run's own outcome reaches the line.
class EmptyListAfterARealRun : public EmptyListLineOverTheList {
protected:
    void Search(const std::string& keyword) {
        window.SetKeywordText(Qs(keyword));
        QTest::mouseClick(Find<QPushButton>(window, "按钮1"), Qt::LeftButton);
        ASSERT_TRUE(WaitForRunsToEnd(window));
        window.Results().Publish();
    }

    // The request target of a result page, as the run asks for it.
    static std::string PageTarget(const std::string& keyword, int page) {
        return SearchAddressStem(Utf8ToGbk(keyword))
                   .substr(CurrentSettings().shareSiteBase.size()) +
               std::to_string(page);
    }
};

TEST_F(EmptyListAfterARealRun, A503FirstPageSaysTheStatus) {
    SharedSite().ServeStatus(PageTarget("down503", 1), 503, "<html>Service Unavailable</html>");
    Search("down503");
    EXPECT_EQ(window.EmptyListShownText(),
              Qs("网站返回错误 HTTP 503：" + SharedSite().Base() + PageTarget("down503", 1)));
    ExpectListAndWindowUntouched();
}

TEST_F(EmptyListAfterARealRun, NoHitsSaysNothingWasFoundForTheKeyword) {
    Search("无此资源#p0");  // the site answers with a page without hits
    EXPECT_EQ(window.EmptyListShownText(), QStringLiteral("没有找到与“无此资源#p0”有关的结果"));
    ExpectListAndWindowUntouched();

    // The next run clears the line with the list, and one with rows shows none.
    Search("电影#p1");
    EXPECT_GT(window.Results().RowCount(), 0);
    EXPECT_TRUE(window.EmptyListShownText().isEmpty());
}

TEST_F(EmptyListAfterARealRun, ARefusedConnectionSaysTheSiteCannotBeReached) {
    std::string closedBase;
    {
        FixtureSite gone;  // bound, then closed again: connections to its port are refused
        closedBase = gone.Base();
    }
    // Only for this run; no thread reads the settings while they change.
    struct PointBackAtTheSharedSite {
        ~PointBackAtTheSharedSite() { OverrideSites(SharedSite().Base(), std::nullopt); }
    } pointBack;
    OverrideSites(closedBase, std::nullopt);
    const std::string address = SearchAddressStem(Utf8ToGbk("电影")) + "1";
    Search("电影");
    // The keyword the address carries percent-encoded reads as typed.
    const std::string shown = GbkToUtf8(ReadableAddress(address));
    EXPECT_NE(shown.find("kw=电影&"), std::string::npos) << shown;
    EXPECT_EQ(window.EmptyListShownText(), Qs("无法访问网站 " + shown + "：连接被拒绝"));
    ExpectListAndWindowUntouched();
}

TEST_F(EmptyListAfterARealRun, AHotListThatCannotBeFetchedAtStartUpIsSaidUntilTheFirstSearch) {
    std::string closedBase;
    {
        FixtureSite gone;
        closedBase = gone.Base();
    }
    {
        struct PointBackAtTheSharedSite {
            ~PointBackAtTheSharedSite() { OverrideSites(SharedSite().Base(), std::nullopt); }
        } pointBack;
        OverrideSites(closedBase, std::nullopt);
        window.RaiseCreated();
        ASSERT_TRUE(WaitUntil([this] { return window.StartUpEnded(); }));
    }
    EXPECT_EQ(window.EmptyListShownText(),
              Qs("无法读取热门搜索：无法访问网站 " + closedBase + "/top/?b=3：连接被拒绝"));
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(window.HotButton(1)->Caption(), QStringLiteral("超级按钮"));
    EXPECT_EQ(window.HotButton(100)->Caption(), QStringLiteral("超级按钮"));

    Search("电影#p1");
    EXPECT_GT(window.Results().RowCount(), 0);
    EXPECT_TRUE(window.EmptyListShownText().isEmpty());
}

TEST_F(EmptyListAfterARealRun, ARunThatFailsOnPage2KeepsPage1sRowsAndSaysNothing) {
    // Page 2 announces a body and drops the connection before sending a byte of it.
    SharedSite().ServeCut(PageTarget("断线#p3", 2), "", 4096);
    Search("断线#p3");
    EXPECT_EQ(window.Results().RowCount(), 20);
    EXPECT_EQ(window.Results().rowCount(), 20);
    EXPECT_TRUE(window.EmptyListShownText().isEmpty());
    EXPECT_FALSE(line->isVisible());
}

}  // namespace
}  // namespace lq::test
