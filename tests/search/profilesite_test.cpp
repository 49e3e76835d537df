// A site read through a profile other than the built-in one: the demo site's second layout run
// end to end, links that fall over to the next, a hit's own address, and the pause between
// requests that a stop ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "search/hotlist.h"
#include "search/openresult.h"
#include "search/profileloader.h"
#include "search/searchrun.h"
#include "search/settings.h"
#include "search/sharesite.h"
#include "search/siteinforce.h"
#include "tests/support/fixturesite.h"
#include "tests/support/recordingview.h"
#include "text/codepage.h"
#include "tools/demo-site/demohits.h"
#include "tools/demo-site/demopages.h"
#include "tools/demo-site/demosite.h"

namespace lq {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

std::string ShippedProfile(const std::string& name) {
    std::ifstream file(std::string(LUMAQUEST_PROFILES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The shipped profile's text with its links replaced.
SiteProfile Listing(const std::vector<std::string>& links) {
    std::string text = ShippedProfile("demo-listing.toml");
    std::string list;
    for (const std::string& link : links) list += (list.empty() ? "\"" : ", \"") + link + "\"";
    const std::string from = "\"http://127.0.0.1:8080\"";
    text.replace(text.find(from), from.size(), list);
    ProfileLoad load = LoadProfileText(text, "demo-listing.toml");
    EXPECT_TRUE(load.profile.has_value()) << ::testing::PrintToString(load.problems);
    return load.profile ? std::move(*load.profile) : SiteProfile{};
}

// Requests made on a thread of their own, as the window makes them: the thread's connections
// close with it, so the demo site does not wait out their keep-alive when it stops.
template <typename Work>
auto OnItsOwnThread(Work work) {
    decltype(work()) result;
    std::thread([&] { result = work(); }).join();
    return result;
}

std::string RefusedBase() {
    test::FixtureSite gone;  // bound, then closed again: connections to its port are refused
    return gone.Base();
}

class ProfileSiteTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(site.Start()); }
    // The other tests of this program expect the built-in profile.
    void TearDown() override { UseSiteProfile(BuiltInProfile()); }

    void Run(const std::string& keyword, bool speedOption) {
        view.SetKeyword(Utf8ToGbk(keyword));
        view.SetSpeedOption(speedOption);
        // Joined here: a jthread's destructor would ask the run to stop first.
        std::jthread run(
            [this](std::stop_token stop) { SearchWorker(stop, view, lock, view.Input()); });
        run.join();
    }

    demosite::DemoSite site;
    test::RecordingView view;
    SearchLock lock;
};

TEST_F(ProfileSiteTest, TheSecondLayoutIsSearchedPageByPageUntilAPageHasNoHits) {
    UseSiteProfile(Listing({site.BaseAddress()}));
    Run("三体#p2", /*speedOption=*/true);
    const auto expected = demosite::DemoHitsOfEveryPage("三体#p2");
    const auto rows = view.Rows();
    ASSERT_EQ(rows.size(), expected.size()) << ::testing::PrintToString(view.CallTexts());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // Tags stripped and "&amp;" decoded: the name as the browser shows it.
        EXPECT_EQ(rows[i][1], expected[i].name);
        EXPECT_EQ(rows[i][2], expected[i].size);
        EXPECT_EQ(rows[i][3], expected[i].downloads);
        EXPECT_EQ(rows[i][4], site.BaseAddress() + "/out/" + expected[i].shareId);
    }
    // Pages 0, 1 and the empty 2; the bar's end one page ahead, then on the last full page.
    EXPECT_EQ(site.Stats().requests, 3u);
    std::vector<std::string> progress;
    for (const std::string& call : view.CallTexts()) {
        if (call.starts_with("SetProgress")) progress.push_back(call);
    }
    EXPECT_THAT(progress,
                ElementsAre("SetProgressRange 1 2", "SetProgressPosition 1", "SetProgressRange 1 3",
                            "SetProgressPosition 2", "SetProgressRange 1 2"));
    ASSERT_TRUE(view.Outcome().has_value());
    EXPECT_EQ(view.Outcome()->end, RunEnd::kRowsListed);
}

TEST_F(ProfileSiteTest, GoPagesOfTheSecondLayoutAreResolvedByItsPattern) {
    UseSiteProfile(Listing({site.BaseAddress()}));
    Run("纪录片#p1", /*speedOption=*/false);
    const auto expected = demosite::DemoHitsOfEveryPage("纪录片#p1");
    const auto rows = view.Rows();
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][4], site.BaseAddress() + "/share/" + expected[i].shareId);
    }
    // Opening a go address: its marker is the profile's "/out/", not "/go/".
    const std::string out = site.BaseAddress() + "/out/" + expected[0].shareId;
    EXPECT_TRUE(IsGoAddress(out));
    EXPECT_FALSE(IsGoAddress(site.BaseAddress() + "/go/x"));
    EXPECT_EQ(OnItsOwnThread([&] { return ResolveForOpening(out); }),
              site.BaseAddress() + "/share/" + expected[0].shareId);
}

TEST_F(ProfileSiteTest, TheHotListIsReadByTheProfilesPatternAndGroup) {
    UseSiteProfile(Listing({site.BaseAddress()}));
    std::vector<std::string> expected;
    for (const std::string& title : demosite::TopTitles()) expected.push_back(Utf8ToGbk(title));
    WebOutcome outcome;
    EXPECT_EQ(OnItsOwnThread([&] { return FetchHotTitles({}, &outcome); }), expected);
    EXPECT_EQ(outcome.status, 200);
}

TEST_F(ProfileSiteTest, ALinkThatGivesNoAnswerFallsOverToTheNextForTheSession) {
    const std::string refused = RefusedBase();
    UseSiteProfile(Listing({refused, site.BaseAddress()}));
    EXPECT_EQ(SiteBase(), refused) << "the first link until one has answered";
    EXPECT_FALSE(OnItsOwnThread([] { return FetchHotTitles(); }).empty());
    EXPECT_EQ(SiteBase(), site.BaseAddress()) << "the link that answered serves the session";
    Run("电影#p1", /*speedOption=*/true);
    EXPECT_EQ(view.Rows().size(), 20u);
    EXPECT_EQ(view.Rows()[0][4].rfind(site.BaseAddress() + "/out/", 0), 0u);
}

TEST_F(ProfileSiteTest, AnHttpErrorIsAnAnswerAndDoesNotMoveOn) {
    test::FixtureSite erring;  // answers 404 to everything it was not told to serve
    UseSiteProfile(Listing({erring.Base(), site.BaseAddress()}));
    Run("电影#p1", /*speedOption=*/true);
    ASSERT_TRUE(view.Outcome().has_value());
    EXPECT_EQ(view.Outcome()->end, RunEnd::kFailed);
    EXPECT_EQ(view.Outcome()->web.status, 404);
    EXPECT_EQ(site.Stats().requests, 0u);
    EXPECT_EQ(SiteBase(), erring.Base());
}

TEST_F(ProfileSiteTest, WhenEveryLinkFailsTheRunNamesEachLinkTried) {
    const std::string first = RefusedBase();
    const std::string second = RefusedBase();
    UseSiteProfile(Listing({first, second}));
    Run("电影", /*speedOption=*/true);
    ASSERT_TRUE(view.Outcome().has_value());
    const RunOutcome outcome = *view.Outcome();
    EXPECT_EQ(outcome.end, RunEnd::kFailed);
    EXPECT_EQ(outcome.address.rfind(second + "/find?q=", 0), 0u);
    EXPECT_EQ(outcome.web.failure, WebFailure::kConnectionRefused);
    ASSERT_EQ(outcome.unanswered.size(), 1u);
    EXPECT_EQ(outcome.unanswered[0].first.rfind(first + "/find?q=", 0), 0u);
    EXPECT_EQ(outcome.unanswered[0].second.failure, WebFailure::kConnectionRefused);
}

TEST_F(ProfileSiteTest, AHitsOwnAddressIsListedAndOpenedAsItIsFromOnePage) {
    test::FixtureSite own;
    // No {page}: the one page is all there is. The row gives the address itself.
    const std::string text = "format = 1\nname = \"Own\"\n[site]\nlinks = [\"" + own.Base() +
                             "\"]\n[search]\naddress = \"{base}/list?q={keyword}\"\n"
                             "row = '<a href=\"(https?://[^\"]+)\">([^<]+)</a>'\n"
                             "[search.fields]\naddress = 1\nname = 2\n";
    ProfileLoad load = LoadProfileText(text, "own.toml");
    ASSERT_TRUE(load.profile.has_value()) << ::testing::PrintToString(load.problems);
    UseSiteProfile(std::move(*load.profile));
    own.Serve("/list?q=x",
              "<a href=\"http://pan.example.com/s/1a\">A</a>\n"
              "<a href=\"https://pan.example.com/s/1b\">B</a>");
    Run("x", /*speedOption=*/false);  // unticked: still no go page for a hit's own address
    EXPECT_THAT(
        view.Rows(),
        ElementsAre(test::RecordingView::Row{"1", "A", "", "", "http://pan.example.com/s/1a"},
                    test::RecordingView::Row{"2", "B", "", "", "https://pan.example.com/s/1b"}));
    EXPECT_THAT(own.Requests(), ElementsAre("/list?q=x"));
    EXPECT_EQ(view.RangeMaximum(), 1);
    EXPECT_EQ(view.Position(), 1);
    EXPECT_EQ(ResolveForOpening("http://pan.example.com/s/1a"), "http://pan.example.com/s/1a");
}

TEST_F(ProfileSiteTest, TheRequestDelayPausesBetweenRequestsAndAStopEndsIt) {
    SiteProfile paced = Listing({site.BaseAddress()});
    paced.requestDelayMs = 150;
    UseSiteProfile(paced);
    const auto began = std::chrono::steady_clock::now();
    Run("电影#p2", /*speedOption=*/true);  // three requests: two pauses
    EXPECT_GE(std::chrono::steady_clock::now() - began, 300ms);
    EXPECT_EQ(view.Rows().size(), 40u);

    paced.requestDelayMs = 60000;
    UseSiteProfile(paced);
    test::RecordingView waiting;
    waiting.SetKeyword(Utf8ToGbk("电影#p2"));
    const std::uint64_t before = site.Stats().requests;
    const auto stopAsked = [&] {
        std::jthread run(
            [&](std::stop_token stop) { SearchWorker(stop, waiting, lock, waiting.Input()); });
        // The first page is read at once; the run then pauses before the second.
        while (waiting.Rows().size() < 20u) std::this_thread::sleep_for(2ms);
        const auto asked = std::chrono::steady_clock::now();
        run.request_stop();
        return asked;
    }();
    // The jthread has joined: the stop ended a pause of a minute at once.
    EXPECT_LT(std::chrono::steady_clock::now() - stopAsked, 10s);
    EXPECT_EQ(site.Stats().requests - before, 1u);
    EXPECT_FALSE(waiting.Outcome().has_value()) << "a stopped run tells nothing";
}

}  // namespace
}  // namespace lq
