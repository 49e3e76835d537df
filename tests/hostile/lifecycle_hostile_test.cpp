// Starting searches faster than a slow site answers: 200 StartSearch calls in a row leave the
// rows of the last one started, make no request for any run before it, and leave no thread behind,
// an empty run registry and a free lock.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "search/searchrun.h"
#include "search/settings.h"
#include "search/sharesite.h"
#include "tests/hostile/threadcount.h"
#include "tests/support/recordingview.h"
#include "text/codepage.h"
#include "tools/demo-site/demohits.h"
#include "tools/demo-site/demosite.h"

namespace lq {
namespace {

using namespace std::chrono_literals;
using test::RecordingView;
using test::ThreadCount;
using test::ThreadNames;

template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST(HostileLifecycle, TwoHundredRapidStartsLeaveTheLastStartsRowsAndNothingBehind) {
    // A sanitizer may start a helper thread of its own with the first thread: let it start first.
    std::thread([] {}).join();
    const int threadsBefore = ThreadCount();
    demosite::DemoSiteOptions options;
    options.delay = 20ms;  // every page and go page answers late
    demosite::DemoSite site(options);
    ASSERT_TRUE(site.Start());
    OverrideSites(site.BaseAddress(), site.BaseAddress());

    RecordingView view;
    view.SetSpeedOption(true);
    // A run's first window operation (clearing the list) is carried out by the GUI thread,
    // which is busy with the clicks: it returns once the last click has been handled, as in the
    // window.
    std::mutex clicksMutex;
    std::condition_variable clicksDone;
    bool allClicked = false;
    view.SetHook([&](RecordingView&, const std::string& call) {
        if (call != "ClearRows") return;
        std::unique_lock lock(clicksMutex);
        clicksDone.wait_for(lock, 60s, [&] { return allClicked; });
    });
    {
        SearchRuns runs(view);
        // A new keyword typed before every click: "k<n>z#p3" gives 3 pages of 20 hits whose
        // names carry "k<n>z", so the rows tell which click's run wrote them.
        for (int i = 0; i < 200; ++i) {
            view.SetKeyword("k" + std::to_string(i) + "z#p3");
            runs.StartSearch(view.Input());
        }
        {
            std::lock_guard lock(clicksMutex);
            allClicked = true;
        }
        clicksDone.notify_all();

        ASSERT_TRUE(WaitUntil([&] { return !runs.AnyRunning(); }, 60s));
        EXPECT_FALSE(runs.Lock().IsHeld());

        // Exactly the last click's three pages, numbered 1 to 60 without a gap.
        const demosite::DemoQuery query = demosite::ParseDemoKeyword("k199z#p3");
        ASSERT_EQ(query.pageCount, 3);
        std::vector<RecordingView::Row> expected;
        for (int page = 1; page <= 3; ++page) {
            for (const demosite::DemoHit& hit : demosite::DemoHits(query, page)) {
                const std::string number = std::to_string(expected.size() + 1);
                expected.push_back(
                    {number, hit.name, hit.size, hit.downloads, GoPageAddress(hit.shareId)});
            }
        }
        EXPECT_EQ(view.Rows(), expected) << "last keyword read: " << view.LastKeyword();
        EXPECT_EQ(view.RangeMaximum(), 3);
        EXPECT_EQ(view.Position(), 3);
        // Each click supersedes the run before it. A superseded run that waited for the lock
        // gives up without touching the list; the one run that held the lock meanwhile stops
        // after clearing it, before its first request. Were the runs not superseded, all 200
        // would clear the list and make their 3 requests, one after another.
        EXPECT_EQ(view.KeywordReads(), 200) << "every click hands its run the keyword";
        EXPECT_GE(view.Clears(), 1);
        EXPECT_LE(view.Clears(), 2);
        EXPECT_EQ(site.Stats().requests, 3u) << "the last run's three pages and nothing else";
        std::cout << "runs that reached the list: " << view.Clears() << " of 200; requests "
                  << site.Stats().requests << "\n";
    }
    // Each run's thread and its per-thread connection are gone; so is the site's.
    site.Stop();
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() <= threadsBefore; }, 10s))
        << ThreadCount() << " threads, " << threadsBefore << " before: " << ThreadNames();
}

}  // namespace
}  // namespace lq
