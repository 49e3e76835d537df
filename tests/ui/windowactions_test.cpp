// The window's actions, written once for every toolkit, over a port that records what they ask
// of the window: the hot grid, a hot-keyword click, the account box, the fixed links, opening
// the selected row, and start-up against a local site.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "search/searchrun.h"
#include "search/settings.h"
#include "tests/support/fixturesite.h"
#include "tests/support/recordingview.h"
#include "text/codepage.h"
#include "ui/actionrules.h"
#include "ui/windowactions.h"

namespace lq {
namespace {

using testing::ElementsAre;
using namespace std::chrono_literals;

// Records every primitive asked for as one line of text; CarryOut runs the call on the caller's
// thread, as a gate that is open does.
class RecordingPort : public WindowPort {
public:
    // WindowActions is driven through a RecordingPort that turns every window primitive it is
    // asked for into one text line, so each test can compare the exact order of requests. The
    // actions share a SearchRuns over a RecordingView. SetUp points both site addresses at a
    // FixtureSite that serves demo pages, so every fetch stays local. Searches, result opening and
    // start-up can finish after Run returns, so tests poll with Eventually before they read the
    // log or the site. CarryOut runs each call at once, so anything handed to the window is logged
    // in the order the actions issue it.
    void SetKeywordUtf8(const std::string& text) override {
        Record("keyword " + text);
        keyword_ = text;
    }
    // The keyword last set is handed back through Utf8ToGbk with a null second member. This is how
    // the hot-click test sees the clicked caption arrive at the fixture site as the searched
    // keyword.
    RunInput CurrentRunInput() const override { return RunInput{Utf8ToGbk(keyword_), nullptr}; }
    // Only the control tagged kSuperButton counts as a super button. Any other ref, null included,
    // gets nullopt, which the hot-click test uses to show that a click elsewhere records nothing.
    // The caption keeps its ampersand, and the test expects it to reach the keyword unchanged.
    std::optional<std::string> SuperButtonCaptionUtf8(ControlRef control) const override {
        if (control != kSuperButton) return std::nullopt;
        return "hot&1";
    }
    void SelectPage(int page) override { Record("page " + std::to_string(page)); }
    std::string SelectedAddressUtf8() const override { return selectedAddress; }
    // The attempt is recorded before the result is returned. With browserStarts false, the log
    // therefore holds both the open and the status line the actions write after it.
    bool OpenAddressUtf8(const std::string& address) override {
        Record("open " + address);
        return browserStarts;
    }
    void PutOnClipboardUtf8(const std::string& text) override { Record("clipboard " + text); }
    void ShowMessageUtf8(const std::string& text, const std::string& title) override {
        Record("message " + title + " " + text);
    }
    void SetStatusTextUtf8(const std::string& text) override { Record("status " + text); }
    // The text is also kept, so EmptyListLineUtf8 can return it. Tests preset emptyLine to stand
    // for a line the window already shows.
    void ShowEmptyListLineUtf8(const std::string& text) override {
        Record("empty line " + text);
        emptyLine = text;
    }
    std::string EmptyListLineUtf8() const override { return emptyLine; }
    // A missing caption is written as "-", which lets the grid test tell template cells from cells
    // that got a title.
    void PlaceHotButton(int row, int column, const std::optional<std::string>& caption) override {
        Record("hot " + std::to_string(row) + "," + std::to_string(column) + " " +
               caption.value_or("-"));
    }
    void WaitProcessingEvents(int milliseconds) override {
        Record("wait " + std::to_string(milliseconds));
    }
    void RunStarting() override { Record("run starting"); }
    bool CarryOut(const std::function<void()>& call) override {
        call();
        return true;
    }

    // A copy is returned under the mutex, because Record may run on a worker thread while the test
    // reads.
    std::vector<std::string> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    // Only the address of kSuperButtonTag matters: it gives one ControlRef that no other control
    // can equal.
    static constexpr int kSuperButtonTag = 0;
    static constexpr ControlRef kSuperButton = &kSuperButtonTag;
    std::string selectedAddress;
    bool browserStarts = true;
    std::string emptyLine;

private:
    void Record(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::string keyword_;
};

// The predicate is polled every millisecond for up to ten seconds. A worker that never finishes
// then fails the ASSERT with false instead of hanging the test.
template <typename Predicate>
bool Eventually(Predicate done) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Members are built in declaration order, so view exists before runs and runs before actions,
// which holds references to port and runs. Destruction runs in reverse, so actions goes first.
class WindowActionsTest : public testing::Test {
protected:
    void SetUp() override { OverrideSites(site.Base(), site.Base()); }

    test::FixtureSite site{test::FixtureSite::Unserved::DemoPages};
    RecordingPort port;
    test::RecordingView view;
    SearchRuns runs{view};
    WindowActions actions{port, runs};
};

// Three titles fill the first three cells and the other 97 keep the template. The GBK title comes
// out as UTF-8 and the ampersand is kept. The question mark in "b?c" is dropped from both the
// caption and HotTitles.
TEST_F(WindowActionsTest, HotTitlesFillTheGridAlongEachRowAndTheRestKeepsTheTemplate) {
    actions.FillHotButtons({Utf8ToGbk("甲"), "a&b", "b?c"});
    const auto calls = port.Calls();
    ASSERT_EQ(calls.size(), 100u);
    EXPECT_EQ(calls[0], "hot 1,1 甲");
    EXPECT_EQ(calls[1], "hot 1,2 a&b");
    EXPECT_EQ(calls[2], "hot 1,3 bc");
    EXPECT_EQ(calls[3], "hot 1,4 -");
    // Index 5 is row 2, column 1. The grid is therefore placed row by row, five cells to a row,
    // and the 100th call is row 20, column 5.
    EXPECT_EQ(calls[5], "hot 2,1 -");
    EXPECT_EQ(calls[99], "hot 20,5 -");
    ASSERT_EQ(actions.HotTitles().size(), 3u);
    EXPECT_EQ(actions.HotTitles()[2], "bc");
}

TEST_F(WindowActionsTest, AHotClickSetsTheKeywordWaitsSearchesAndShowsTheFirstPage) {
    actions.Run(WindowAction::HotKeywordClick, nullptr);  // not a super button: nothing
    EXPECT_TRUE(port.Calls().empty());
    // All four lines are logged before the search finishes: keyword, a wait of kHotKeywordWaitMs,
    // run start, then the first results page.
    actions.Run(WindowAction::HotKeywordClick, RecordingPort::kSuperButton);
    EXPECT_THAT(port.Calls(),
                ElementsAre("keyword hot&1", "wait " + std::to_string(kHotKeywordWaitMs),
                            "run starting", "page 0"));
    // The fixture site's keyword log is read only after no run is left, so the search has reached
    // the site.
    ASSERT_TRUE(Eventually([this] { return !runs.AnyRunning(); }));
    const auto keywords = site.SearchedKeywords();
    ASSERT_FALSE(keywords.empty());
    EXPECT_EQ(keywords.front(), "hot&1");
}

// Copying the account puts the setting on the clipboard and then shows the confirmation. The
// official site link opens the GBK setting converted to UTF-8.
TEST_F(WindowActionsTest, TheAccountBoxCopiesTheSettingAndTheLinksOpenTheirAddresses) {
    actions.Run(WindowAction::CopyDonationAccount, nullptr);
    actions.Run(WindowAction::OpenOfficialSite, nullptr);
    EXPECT_THAT(port.Calls(),
                ElementsAre("clipboard " + DonationAccountUtf8(),
                            "message " + std::string(kAccountCopiedTitle) + " " +
                                std::string(kAccountCopiedText),
                            "open " + GbkToUtf8(CurrentSettings().officialSiteAddress)));
}

// Each case gets a fresh port and its own WindowActions sharing runs, so the logs do not mix. A
// plain web address is opened, an empty selection does nothing, and a non-web scheme gets only a
// status line. The /go/ addresses here are fetched first: an error status, a jump page with no
// address, or a refused connection each become a status line with the reason and the address, and
// no open.
TEST_F(WindowActionsTest, OpeningTheSelectedRowOpensOnlyAWebAddressAndSaysWhyNot) {
    const std::string base = site.Base();
    site.ServeStatus("/go/down", 503, "busy");
    site.SetGoTarget("empty", "");
    struct Case {
        std::string address;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"http://h.example/share/1", {"open http://h.example/share/1"}},
        {"", {}},  // no row selected
        {"javascript:alert(1)", {"status 这个结果的地址不是网址，没有打开：javascript:alert(1)"}},
        {base + "/go/down", {"status 无法打开结果：网站返回错误 HTTP 503：" + base + "/go/down"}},
        {base + "/go/empty",
         {"status 无法打开结果：跳转页没有给出可以打开的网址：" + base + "/go/empty"}},
        {"http://127.0.0.1:9/go/x",
         {"status 无法打开结果：无法访问网站 http://127.0.0.1:9/go/x：连接被拒绝"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        RecordingPort fresh;
        WindowActions opener{fresh, runs};
        fresh.selectedAddress = c.address;
        opener.Run(WindowAction::OpenSelectedResult, nullptr);
        ASSERT_TRUE(Eventually([this] { return !runs.AnyRunning(); }));
        EXPECT_EQ(fresh.Calls(), c.calls);
    }
}

// Order of events: the notice is shown, an open fails, then the official link fails. In both
// failed cases the status carries the address, with the percent escape shown decoded. Once an open
// succeeds, the status returns to the notice.
TEST_F(WindowActionsTest, ABrowserThatDoesNotStartIsSaidUntilAnOpeningWorks) {
    actions.ShowNotice(Utf8ToGbk("欢迎"));
    port.browserStarts = false;
    port.selectedAddress = "https://pan.example.com/s/%E7%94%B5";
    actions.Run(WindowAction::OpenSelectedResult, nullptr);
    ASSERT_TRUE(Eventually([this] { return !runs.AnyRunning(); }));
    actions.Run(WindowAction::OpenOfficialSite, nullptr);
    port.browserStarts = true;
    actions.Run(WindowAction::OpenOfficialSite, nullptr);
    const std::string official = GbkToUtf8(CurrentSettings().officialSiteAddress);
    EXPECT_THAT(port.Calls(),
                ElementsAre("status 欢迎", "open https://pan.example.com/s/%E7%94%B5",
                            "status 无法启动浏览器，请手动打开：https://pan.example.com/s/电",
                            "open " + official, "status 无法启动浏览器，请手动打开：" + official,
                            "open " + official, "status 欢迎"));
}

// Start-up places all 100 cells, the first with the one fetched title, and then puts the site
// notice in the status bar as the 101st call.
TEST_F(WindowActionsTest, StartUpFillsTheGridThenShowsTheNoticeAndEnds) {
    site.SetTopTitles({"甲"});
    site.SetNotice("欢迎");
    actions.Run(WindowAction::StartUp, nullptr);
    ASSERT_TRUE(Eventually([this] { return actions.StartUpEnded(); }));
    const auto calls = port.Calls();
    ASSERT_EQ(calls.size(), 101u);
    EXPECT_EQ(calls[0], "hot 1,1 甲");
    EXPECT_EQ(calls[100], "status 欢迎");
}

// The hot list request answers 502, so every cell keeps the template. The failure is joined after
// the empty-list line already shown, and then the notice follows: 100 + 1 + 1 calls.
TEST_F(WindowActionsTest, AHotListThatCannotBeFetchedIsSaidBeforeTheFirstSearch) {
    site.ServeStatus("/top/?b=3", 502, "bad gateway");
    site.SetNotice("欢迎");
    port.emptyLine = "站点配置 x.toml 有问题，已改用内置配置";
    actions.Run(WindowAction::StartUp, nullptr);
    ASSERT_TRUE(Eventually([this] { return actions.StartUpEnded(); }));
    auto calls = port.Calls();
    ASSERT_EQ(calls.size(), 102u);
    EXPECT_EQ(calls[0], "hot 1,1 -");
    EXPECT_EQ(calls[100], "empty line 站点配置 x.toml 有问题，已改用内置配置；无法读取热门搜索：" +
                              std::string("网站返回错误 HTTP 502：") + site.Base() + "/top/?b=3");
    EXPECT_EQ(calls[101], "status 欢迎");

    // Once a search has started, its own line is the one to show.
    RecordingPort searched;
    // This port's own StartSearch runs before StartUp. The same failing hot list then writes no
    // empty-list line, because the search owns that line.
    WindowActions later{searched, runs};
    later.Run(WindowAction::StartSearch, nullptr);
    later.Run(WindowAction::StartUp, nullptr);
    ASSERT_TRUE(Eventually([&later] { return later.StartUpEnded(); }));
    ASSERT_TRUE(Eventually([this] { return !runs.AnyRunning(); }));
    calls = searched.Calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) { return call.starts_with("empty"); }),
              0);
}

// Both site addresses point at a local port where the connection fails. The empty-list line then
// carries the reason along with the hot list address.
TEST_F(WindowActionsTest, AnUnreachableSiteAtStartUpIsSaidWithTheReason) {
    OverrideSites("http://127.0.0.1:9", "http://127.0.0.1:9");
    actions.Run(WindowAction::StartUp, nullptr);
    ASSERT_TRUE(Eventually([this] { return actions.StartUpEnded(); }));
    EXPECT_EQ(port.emptyLine,
              "无法读取热门搜索：无法访问网站 http://127.0.0.1:9/top/?b=3：连接被拒绝");
}

}  // namespace
}  // namespace lq
