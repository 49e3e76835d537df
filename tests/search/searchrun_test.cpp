// The search run end to end: a recording view, the run's thread and a local fixture site.
#include "search/searchrun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <future>
#include <optional>
#include <utility>

#include "search/openresult.h"
#include "search/settings.h"
#include "search/sharesite.h"
#include "tests/support/fixturesite.h"
#include "tests/support/recordingview.h"
#include "text/codepage.h"

namespace lq {
namespace {

using namespace std::chrono_literals;
using test::FixtureHit;
using test::ResultPageHtml;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Row = test::RecordingView::Row;

// Generous: only a run that hangs gets near it.
constexpr auto kNoHang = 10s;

// Builds the target a result page is served under. The keyword goes in as given, so callers pass
// it already percent-encoded: Target("one", 1) gives "/s/?kw=one&page=1", and the Chinese-keyword
// test passes the encoded bytes.
std::string Target(const std::string& keyword, int page) {
    return "/s/?kw=" + keyword + "&page=" + std::to_string(page);
}
std::string GoTarget(const std::string& id) { return "/go/" + id; }
std::string ShareAddress(const std::string& id) { return "http://pan.example.com/s/" + id; }

// Hits named "<prefix>1".."<prefix>n" with Chinese names; odd ones carry a size.
std::vector<FixtureHit> Hits(const std::string& prefix, int count) {
    std::vector<FixtureHit> hits;
    for (int i = 1; i <= count; ++i) {
        // For Hits("b", 3) this yields ids b1..b3, names "资源 b1".."资源 b3", sizes "1.5G", "" and
        // "3.5G", and downloads "101".."103".
        hits.push_back({prefix + std::to_string(i), "资源 " + prefix + std::to_string(i),
                        i % 2 == 1 ? std::to_string(i) + ".5G" : "", std::to_string(100 + i)});
    }
    return hits;
}

// Each test gets its own fixture site, view and run registry, so request lists and recorded calls
// start empty.
class SearchRunTest : public ::testing::Test {
protected:
    // Both arguments of OverrideSites are the fixture's base, so the runs' requests in these tests
    // reach the local fixture site.
    void SetUp() override { OverrideSites(site.Base(), site.Base()); }

    // lastPage is the page count the served page claims; 0 gives a page without pager, which the
    // runs treat as a single page (range 1 1).
    void ServePage(const std::string& keyword, int page, const std::vector<FixtureHit>& hits,
                   int lastPage, bool withGoPages = true) {
        site.Serve(Target(keyword, page), test::ResultPageHtml(hits, lastPage));
        // Without served go pages, each go request gets whatever the fixture gives for an unserved
        // target, and an unticked run drops that hit.
        if (!withGoPages) return;
        for (const auto& hit : hits) {
            site.Serve(GoTarget(hit.id), test::GoPageHtml(ShareAddress(hit.id)));
        }
    }

    // The row a hit gives, with its real address or its go address.
    static Row RowOf(int sequence, const FixtureHit& hit, bool goAddress) {
        // RowOf(2, hit, true) gives {"2", name, size, downloads, GoPageAddress(id)}: a ticked run
        // keeps the go address, while an unticked one lists the share address its go page gave.
        return {std::to_string(sequence), hit.name, hit.size, hit.downloads,
                goAddress ? GoPageAddress(hit.id) : ShareAddress(hit.id)};
    }

    // Polls every 2 ms. The ASSERT returns only from this helper, so a run that hangs is reported
    // as a failure, and the test's later checks still run on what was recorded.
    void WaitUntilIdle() {
        const auto deadline = std::chrono::steady_clock::now() + kNoHang;
        while (runs.AnyRunning()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "a run did not end";
            std::this_thread::sleep_for(2ms);
        }
    }

    // The view holds the keyword as GBK, so the UTF-8 literal is converted first. Waiting for
    // idleness lets every check afterwards see a finished run.
    void SearchFor(const std::string& keyword, bool speedOption) {
        view.SetKeyword(Utf8ToGbk(keyword));
        view.SetSpeedOption(speedOption);
        runs.StartSearch(view.Input());
        WaitUntilIdle();
    }

    test::FixtureSite site;
    test::RecordingView view;
    SearchRuns runs{view};  // declared last: stopped and joined before the view goes
};

// Unticked, every hit costs its go-page request before its row is added.
TEST_F(SearchRunTest, OnePageWithoutPagerUnticked) {
    const auto hits = Hits("a", 2);
    ServePage("one", 1, hits, 0);
    SearchFor("one", false);

    const std::string go1 = ShareAddress("a1"), go2 = ShareAddress("a2");
    const std::string name1 = hits[0].name, name2 = hits[1].name;
    // Hit 2 has no size, so its AddRow text has two spaces between the name and the downloads.
    EXPECT_THAT(
        view.CallTexts(),
        ElementsAre("ClearRows", "SetProgressRange 1 1", "AddRow 1 " + name1 + " 1.5G 101 " + go1,
                    "AddRow 2 " + name2 + "  102 " + go2, "SetProgressPosition 1"));
    // n + 1 requests for a page of n hits.
    EXPECT_THAT(site.Requests(), ElementsAre(Target("one", 1), GoTarget("a1"), GoTarget("a2")));
    // The lock is released once the run ends.
    EXPECT_FALSE(runs.Lock().IsHeld());
}

TEST_F(SearchRunTest, OnePageTickedCostsOneRequestAndKeepsGoAddresses) {
    const auto hits = Hits("b", 3);
    // A claimed page count of 1 means the run reads this page only.
    ServePage("fast", 1, hits, 1);
    SearchFor("fast", true);

    EXPECT_THAT(view.Rows(), ElementsAre(RowOf(1, hits[0], true), RowOf(2, hits[1], true),
                                         RowOf(3, hits[2], true)));
    EXPECT_THAT(site.Requests(), ElementsAre(Target("fast", 1)));
    EXPECT_EQ(view.RangeMinimum(), 1);
    EXPECT_EQ(view.RangeMaximum(), 1);
    EXPECT_EQ(view.Position(), 1);

    // Opening such a row resolves its go page then.
    EXPECT_EQ(ResolveForOpening(view.Rows()[1][4]), ShareAddress("b2"));
}

// Page 2 is served empty, so page 3 is never asked for even though it has hits.
TEST_F(SearchRunTest, PageWithoutHitsEndsTheRun) {
    ServePage("three", 1, Hits("c", 2), 3);
    ServePage("three", 2, {}, 3);
    ServePage("three", 3, Hits("d", 2), 3);
    SearchFor("three", true);

    EXPECT_EQ(view.Rows().size(), 2u);
    EXPECT_THAT(site.Requests(), ElementsAre(Target("three", 1), Target("three", 2)));
    // The maximum stays at the 3 that page 1 claimed; the position reaches only 1, the last page
    // whose hits were listed.
    EXPECT_EQ(view.RangeMaximum(), 3);
    EXPECT_EQ(view.Position(), 1);
    EXPECT_FALSE(runs.Lock().IsHeld());
}

TEST_F(SearchRunTest, HugePageCountIsClampedAndStopsAtTheFirstEmptyPage) {
    // The trailing text reads as a page count of 123456789012, beyond int range, which the run
    // clamps to INT_MAX.
    site.Serve(Target("huge", 1),
               test::ResultPageHtml(Hits("h", 1), 0) + "&nbsp;123456789012&nbsp;");
    SearchFor("huge", true);

    EXPECT_EQ(view.RangeMaximum(), INT_MAX);
    EXPECT_EQ(view.Position(), 1);
    // Page 2 is not served, so it has no hits and the run ends there instead of walking toward
    // INT_MAX.
    EXPECT_THAT(site.Requests(), ElementsAre(Target("huge", 1), Target("huge", 2)));
}

TEST_F(SearchRunTest, EveryGoPageFailingAddsNoRowButReadsEveryPage) {
    // No go pages are served for either page: every hit is dropped, yet both result pages are
    // still read and the position reaches 2.
    ServePage("nogo", 1, Hits("e", 2), 2, /*withGoPages=*/false);
    ServePage("nogo", 2, Hits("f", 2), 2, /*withGoPages=*/false);
    SearchFor("nogo", false);

    EXPECT_TRUE(view.Rows().empty());
    EXPECT_THAT(site.Requests(), ElementsAre(Target("nogo", 1), GoTarget("e1"), GoTarget("e2"),
                                             Target("nogo", 2), GoTarget("f1"), GoTarget("f2")));
    EXPECT_EQ(view.RangeMaximum(), 2);
    EXPECT_EQ(view.Position(), 2);
}

TEST_F(SearchRunTest, TickingTheOptionMidPageAppliesFromTheNextHit) {
    const auto hits = Hits("g", 4);
    ServePage("mid", 1, hits, 1);
    // The hook runs inside the view call, so the option is ticked while the run is still inside
    // page 1.
    view.SetHook([](test::RecordingView& v, const std::string& call) {
        if (call.rfind("AddRow 2 ", 0) == 0) v.SetSpeedOption(true);
    });
    SearchFor("mid", false);

    // Hits 3 and 4 keep their go addresses, and their go pages are never requested.
    EXPECT_THAT(view.Rows(), ElementsAre(RowOf(1, hits[0], false), RowOf(2, hits[1], false),
                                         RowOf(3, hits[2], true), RowOf(4, hits[3], true)));
    EXPECT_THAT(site.Requests(), ElementsAre(Target("mid", 1), GoTarget("g1"), GoTarget("g2")));
}

// Only the surviving hits k1, k4, k6 and k7 are numbered, 1 to 4. k4 is kept despite its empty
// size.
TEST_F(SearchRunTest, DroppedHitsTakeNoSequenceNumber) {
    const std::vector<FixtureHit> hits = {
        {"k1", "第一", "1G", "1"}, {"k2", "", "2G", "2"},    // k2: empty name
        {"k3", "第三", "3G", "3"}, {"k4", "第四", "", "4"},  // k3: go page without target
        {"k5", "第五", "5G", "5"},                           // k5: go page missing
        {"k6", "第六", "6G", "6"},
    };
    ServePage("drop", 1, hits, 2);
    site.Serve(GoTarget("k3"), "<html>no address here</html>");
    // An empty body counts as a failed go page, so k5 is dropped.
    site.Serve(GoTarget("k5"), "");  // as a failed request gives
    ServePage("drop", 2, {{"k7", "第七", "7G", "7"}}, 2);
    SearchFor("drop", false);

    EXPECT_THAT(view.Rows(),
                ElementsAre(RowOf(1, hits[0], false), RowOf(2, hits[3], false),
                            RowOf(3, hits[5], false), RowOf(4, {"k7", "第七", "7G", "7"}, false)));
    // The go page of the nameless hit is still asked for: the name is looked at afterwards.
    EXPECT_THAT(site.Requests(), ElementsAre(Target("drop", 1), GoTarget("k1"), GoTarget("k2"),
                                             GoTarget("k3"), GoTarget("k4"), GoTarget("k5"),
                                             GoTarget("k6"), Target("drop", 2), GoTarget("k7")));
}

TEST_F(SearchRunTest, EmptyKeywordIsSearchedAndTheListClearedFirst) {
    // Two blank rows stand in for an earlier search's list; ClearRows must remove them.
    view.AddRow({});  // rows left from before
    view.AddRow({});
    const auto hits = Hits("m", 1);
    // An empty keyword yields the target "/s/?kw=&page=1".
    ServePage("", 1, hits, 0);
    SearchFor("", true);
    EXPECT_THAT(view.Rows(), ElementsAre(RowOf(1, hits[0], true)));
    EXPECT_THAT(site.Requests(), ElementsAre(Target("", 1)));
}

// The first search leaves the position at 3, so the second can show whether it resets it.
TEST_F(SearchRunTest, NothingFoundStillClearsTheListAndKeepsTheOldPosition) {
    ServePage("old", 1, Hits("o", 1), 3);
    ServePage("old", 2, Hits("p", 1), 3);
    ServePage("old", 3, Hits("q", 1), 3);
    SearchFor("old", true);
    ASSERT_EQ(view.Position(), 3);

    SearchFor("nothing", true);  // the site answers 404 with an empty body
    EXPECT_TRUE(view.Rows().empty());
    // With no page the range falls back to 1 1, while the position keeps its old value.
    EXPECT_EQ(view.RangeMaximum(), 1);
    EXPECT_EQ(view.Position(), 3);  // never reset: no page with hits was completed
}

TEST_F(SearchRunTest, ChineseKeywordIsSentAsUpperCaseUtf8Hex) {
    // Target inserts the keyword verbatim, so the page is served under the encoded form the run is
    // expected to send.
    ServePage("%E4%B8%89%E4%BD%93", 1, Hits("z", 1), 0);
    SearchFor("三体", true);
    EXPECT_EQ(view.Rows().size(), 1u);
    EXPECT_THAT(site.Requests(), ElementsAre(Target("%E4%B8%89%E4%BD%93", 1)));
}

TEST_F(SearchRunTest, TheViewHearsHowEachRunEnded) {
    const auto two = Hits("n", 2);
    const auto cut = ResultPageHtml(Hits("cut", 3), 2);
    // failedPage is 0 and failure is kNone unless the run failed; status is the HTTP status the
    // failing exchange got, and goPagesFailed counts dropped go pages.
    const struct {
        std::string keyword;
        bool speedOption;
        std::function<void()> serve;
        RunEnd end;
        int rows;
        std::int64_t failedPage;
        WebFailure failure;
        int status;
        int goPagesFailed;
    } cases[] = {
        {"listed", true, [&] { ServePage("listed", 1, two, 0); }, RunEnd::kRowsListed, 2, 0,
         WebFailure::kNone, 0, 0},
        {"none", true, [&] { ServePage("none", 1, {}, 0); }, RunEnd::kNoHits, 0, 0,
         WebFailure::kNone, 0, 0},
        {"busy", true, [&] { site.ServeStatus(Target("busy", 1), 503, "<html>busy</html>"); },
         RunEnd::kFailed, 0, 1, WebFailure::kNone, 503, 0},
        // Page 2 drops its connection: page 1's rows stay, and the run names page 2.
        {"dropped", true,
         [&] {
             // Page 1 claims 3 pages, so the run goes on to page 2, which sends 40 bytes of a
             // longer declared body and then breaks off, giving status 200 with a lost connection.
             ServePage("dropped", 1, two, 3);
             site.ServeCut(Target("dropped", 2), cut.substr(0, 40), cut.size());
         },
         RunEnd::kFailed, 2, 2, WebFailure::kConnectionLost, 200, 0},
        // A go page that fails drops its hit as before, and is counted.
        {"nogo", false,
         [&] {
             // Only ng2's go page is served: ng1's fails, leaving one row and one counted go-page
             // failure.
             ServePage("nogo", 1, Hits("ng", 2), 0, /*withGoPages=*/false);
             site.Serve(GoTarget("ng2"), test::GoPageHtml(ShareAddress("ng2")));
         },
         RunEnd::kRowsListed, 1, 0, WebFailure::kNone, 0, 1},
    };
    // Cases run in order on the same view and site. Each run clears the list first, so the row
    // count checked is that run's own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        c.serve();
        SearchFor(c.keyword, c.speedOption);
        const std::optional<RunOutcome> outcome = view.Outcome();
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->end, c.end);
        EXPECT_EQ(outcome->rows, c.rows);
        EXPECT_EQ(static_cast<int>(view.Rows().size()), c.rows);
        EXPECT_EQ(outcome->failedPage, c.failedPage);
        EXPECT_EQ(outcome->goPagesFailed, c.goPagesFailed);
        if (c.end == RunEnd::kFailed) {
            // The failed address is the site base plus the failing page's target, e.g. page 2 of
            // "dropped".
            EXPECT_EQ(outcome->address, site.Base() + Target(c.keyword, c.failedPage));
            EXPECT_EQ(outcome->web.failure, c.failure) << outcome->web.reason;
            EXPECT_EQ(outcome->web.status, c.status);
            EXPECT_TRUE(IsFailedExchange(outcome->web));
        }
    }
}

TEST_F(SearchRunTest, AnUnreachableSiteFailsOnPage1WithTheSameCallsAsBefore) {
    std::string base;
    {
        // Destroyed at the block's end, so connections to its port are refused.
        test::FixtureSite gone;  // a port that was just in use and is now closed
        base = gone.Base();
    }
    OverrideSites(base, base);
    SearchFor("x", false);
    // The run clears the list and sets a range, then fails on page 1 without adding rows or moving
    // the position.
    EXPECT_THAT(view.CallTexts(), ElementsAre("ClearRows", "SetProgressRange 1 1"));
    const std::optional<RunOutcome> outcome = view.Outcome();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->end, RunEnd::kFailed);
    EXPECT_EQ(outcome->failedPage, 1);
    EXPECT_EQ(outcome->address, base + Target("x", 1));
    EXPECT_EQ(outcome->web.failure, WebFailure::kConnectionRefused);
    EXPECT_FALSE(outcome->web.reason.empty());
}

// The thread of the first recorded call, which is the first run's.
std::thread::id FirstThread(const std::vector<test::RecordingView::Call>& calls) {
    // A default thread id stands for no thread, so no recorded call matches it.
    return calls.empty() ? std::thread::id{} : calls.front().thread;
}

TEST_F(SearchRunTest, SecondSearchWhileTheFirstIsOnPage5Of9) {
    for (int page = 1; page <= 9; ++page) {
        // Two hits per page and 9 pages claimed; once page 5 is requested, pages 1 to 4 have
        // listed 8 rows.
        ServePage("first", page, Hits("p" + std::to_string(page) + "x", 2), 9);
    }
    const auto second = Hits("s", 3);
    ServePage("second", 1, second, 0);
    // Page 5 is held back far longer than the test may take: the run is caught mid-request.
    site.Delay(Target("first", 5), 60s);

    view.SetKeyword("first");
    view.SetSpeedOption(true);
    runs.StartSearch(view.Input());
    ASSERT_TRUE(site.WaitForRequest(Target("first", 5), kNoHang));
    // Counted after page 5 was requested, so every later call must come from the second run.
    const std::size_t callsBefore = view.Calls().size();
    ASSERT_EQ(view.Rows().size(), 8u);

    view.SetKeyword("second");
    runs.StartSearch(view.Input());
    WaitUntilIdle();  // the first run's request was aborted, or this would wait a minute

    const auto calls = view.Calls();
    const std::thread::id firstRun = FirstThread(calls);
    for (std::size_t i = callsBefore; i < calls.size(); ++i) {
        EXPECT_NE(calls[i].thread, firstRun) << "the stopped run still made " << calls[i].text;
    }
    ASSERT_GT(calls.size(), callsBefore);
    // The second run starts by clearing the list; its single page claims no pager, hence range 1
    // 1.
    EXPECT_EQ(calls[callsBefore].text, "ClearRows");
    EXPECT_EQ(calls[callsBefore + 1].text, "SetProgressRange 1 1");
    EXPECT_THAT(view.Rows(), ElementsAre(RowOf(1, second[0], true), RowOf(2, second[1], true),
                                         RowOf(3, second[2], true)));
    // Page 5 is the first run's last request: it never moved on after the stop.
    EXPECT_THAT(site.Requests(),
                ElementsAre(Target("first", 1), Target("first", 2), Target("first", 3),
                            Target("first", 4), Target("first", 5), Target("second", 1)));
    EXPECT_FALSE(runs.Lock().IsHeld());
}

TEST_F(SearchRunTest, RunSupersededDuringAViewCallMakesNoFurtherCall) {
    ServePage("first", 1, Hits("u", 2), 3);
    ServePage("first", 2, Hits("v", 2), 3);
    ServePage("first", 3, Hits("w", 2), 3);
    const auto second = Hits("t", 1);
    ServePage("second", 1, second, 0);
    // A click handled while the run waits for a window operation: the handler starts a new
    // search, which supersedes the run that is inside the call.
    std::atomic<bool> clicked{false};
    view.SetHook([this, &clicked](test::RecordingView& v, const std::string& call) {
        // The second run's first AddRow also matches the prefix; exchange makes only the first
        // run's call start a search.
        if (call.rfind("AddRow 1 ", 0) == 0 && !clicked.exchange(true)) {
            v.SetKeyword("second");
            runs.StartSearch(v.Input());
        }
    });
    view.SetKeyword("first");
    runs.StartSearch(view.Input());
    while (!clicked) std::this_thread::sleep_for(1ms);
    WaitUntilIdle();

    const auto calls = view.Calls();
    const std::thread::id firstRun = FirstThread(calls);
    // Index of the last call made on the first run's thread.
    std::size_t lastOfFirst = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].thread == firstRun) lastOfFirst = i;
    }
    // The first run was between two hits of page 1: it neither adds the next hit nor moves the
    // progress bar.
    EXPECT_EQ(calls[lastOfFirst].text.rfind("AddRow 1 ", 0), 0u) << calls[lastOfFirst].text;
    // The row still carries u1's go address, and no go page was requested for it.
    EXPECT_NE(calls[lastOfFirst].text.find(GoPageAddress("u1")), std::string::npos);
    EXPECT_THAT(view.Rows(), ElementsAre(RowOf(1, second[0], true)));
    // Only page 1 of each search was requested: the superseded run did not go on to page 2.
    EXPECT_THAT(site.Requests(), ElementsAre(Target("first", 1), Target("second", 1)));
}

TEST_F(SearchRunTest, RunStoppedWhileWaitingForTheLockTouchesNothing) {
    const auto second = Hits("r", 2);
    ServePage("second", 1, second, 0);
    std::stop_source holder;
    // Held through a separate stop source, so the first run's Acquire blocks until Release.
    ASSERT_TRUE(runs.Lock().Acquire(holder.get_token()));  // an older run holds the lock

    view.SetKeyword("first");
    runs.StartSearch(view.Input());
    std::this_thread::sleep_for(20ms);  // usually waiting for the lock by now; either way works
    view.SetKeyword("second");
    runs.StartSearch(view.Input());  // the first run is asked to stop before the lock comes free
    // Released only after the second StartSearch, so the first run is already asked to stop when
    // the lock comes free and only the second run gets it.
    runs.Lock().Release();
    WaitUntilIdle();

    const auto calls = view.Calls();
    ASSERT_FALSE(calls.empty());
    // Every recorded call comes from one thread, and only one ClearRows: the first run made none.
    for (const auto& call : calls) EXPECT_EQ(call.thread, calls.front().thread) << call.text;
    const auto texts = view.CallTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "ClearRows"), 1);
    EXPECT_THAT(view.Rows(), ElementsAre(RowOf(1, second[0], true), RowOf(2, second[1], true)));
    EXPECT_THAT(site.Requests(), ElementsAre(Target("second", 1)));
}

TEST_F(SearchRunTest, ShutdownStopsARunInsideARequest) {
    ServePage("slow", 1, Hits("y", 1), 0);
    site.Delay(Target("slow", 1), 60s);
    view.SetKeyword("slow");
    runs.StartSearch(view.Input());
    ASSERT_TRUE(site.WaitForRequest(Target("slow", 1), kNoHang));

    runs.RequestStopAll();  // never blocks
    // JoinAll runs on another thread, so a join that hangs shows as a timeout instead of blocking
    // the test.
    auto joined = std::async(std::launch::async, [this] { runs.JoinAll(); });
    ASSERT_EQ(joined.wait_for(kNoHang), std::future_status::ready);
    EXPECT_FALSE(runs.AnyRunning());
    EXPECT_FALSE(runs.Lock().IsHeld());
    // Only the ClearRows made before the request: the stopped run adds no row and no position.
    EXPECT_THAT(view.CallTexts(), ElementsAre("ClearRows"));
    EXPECT_FALSE(view.Outcome().has_value());  // a stopped run is never told
}

TEST(SearchLockTest, WaiterGivesUpWhenAskedToStop) {
    SearchLock lock;
    std::stop_source first;
    ASSERT_TRUE(lock.Acquire(first.get_token()));
    EXPECT_TRUE(lock.IsHeld());

    std::stop_source second;
    auto waiter = std::async(std::launch::async, [&] { return lock.Acquire(second.get_token()); });
    EXPECT_EQ(waiter.wait_for(20ms), std::future_status::timeout);  // it waits
    second.request_stop();
    ASSERT_EQ(waiter.wait_for(kNoHang), std::future_status::ready);
    // A waiter whose stop is requested returns false without taking the lock.
    EXPECT_FALSE(waiter.get());
    EXPECT_TRUE(lock.IsHeld());  // still the first holder's

    std::stop_source third;
    // This waiter is given the lock by Release.
    auto next = std::async(std::launch::async, [&] { return lock.Acquire(third.get_token()); });
    lock.Release();
    ASSERT_EQ(next.wait_for(kNoHang), std::future_status::ready);
    EXPECT_TRUE(next.get());
    lock.Release();
    EXPECT_FALSE(lock.IsHeld());

    std::stop_source stopped;
    stopped.request_stop();
    // A stop requested beforehand makes Acquire refuse even a free lock.
    EXPECT_FALSE(lock.Acquire(stopped.get_token()));  // free, but the caller was superseded
    EXPECT_FALSE(lock.IsHeld());
}

TEST(SearchLockTest, WorkerStoppedBeforeItGetsTheLockMakesNoCall) {
    test::RecordingView view;
    SearchLock lock;
    std::stop_source holder;
    ASSERT_TRUE(lock.Acquire(holder.get_token()));
    {
        std::jthread worker(
            [&](std::stop_token stop) { SearchWorker(std::move(stop), view, lock, view.Input()); });
        std::this_thread::sleep_for(20ms);
    }  // asked to stop and joined here
    // Not even ClearRows: a worker makes no view call until it holds the lock.
    EXPECT_TRUE(view.Calls().empty());
    // Still the holder's: the stopped worker neither took nor released it.
    EXPECT_TRUE(lock.IsHeld());
    lock.Release();
}

}  // namespace
}  // namespace lq
