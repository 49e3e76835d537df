// The window with a site profile other than the built-in one: the demo site's second layout
// fills the list and the hot-keyword tab, the profile's name follows the title, and a profile
// without a hot list leaves that tab empty.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/resultsmodel.h"
#include "app/superbutton.h"
#include "search/hotlist.h"
#include "search/profileloader.h"
#include "search/settings.h"
#include "search/siteinforce.h"
#include "tests/app/windowtesting.h"
#include "tests/support/fixturesite.h"
#include "text/codepage.h"
#include "tools/demo-site/demohits.h"
#include "tools/demo-site/demopages.h"
#include "tools/demo-site/demosite.h"

namespace lq::test {
namespace {

SiteProfile ListingOn(const std::string& base) {
    std::ifstream file(std::string(LUMAQUEST_PROFILES) + "/demo-listing.toml", std::ios::binary);
    std::ostringstream read;
    read << file.rdbuf();
    std::string text = read.str();
    const std::string from = "http://127.0.0.1:8080";
    text.replace(text.find(from), from.size(), base);
    ProfileLoad load = LoadProfileText(text, "demo-listing.toml");
    EXPECT_TRUE(load.profile.has_value());
    return load.profile ? std::move(*load.profile) : SiteProfile{};
}

class ProfileWindow : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(site.Start()); }
    // The other tests of this program read the fixture site through the built-in profile.
    void TearDown() override {
        UseSiteProfile(BuiltInProfile());
        OverrideSites(SharedSite().Base(), std::nullopt);
    }

    static QString Cell(MainWindow& window, int row, int column) {
        return window.Results()
            .data(window.Results().index(row, column), Qt::DisplayRole)
            .toString();
    }

    demosite::DemoSite site;
};

TEST_F(ProfileWindow, TheSecondLayoutFillsTheListAndTheHotTabWithItsNameInTheTitle) {
    UseSiteProfile(ListingOn(site.BaseAddress()));
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), Qs("LumaquestV0.2 — Demo listing site"));
    window.RaiseCreated();  // until the hot list and the notice are applied
    const std::vector<std::string>& titles = demosite::TopTitles();
    for (int number = 1; number <= 100; ++number) {
        ASSERT_NE(window.HotButton(number), nullptr);
        EXPECT_EQ(window.HotButton(number)->Caption(),
                  Qs(GbkToUtf8(CleanHotTitle(Utf8ToGbk(titles[number - 1])))));
    }

    window.SetKeywordText(Qs("猫和老鼠 Tom&Jerry#p2"));
    window.Runs().StartSearch(window.CurrentRunInput());
    ASSERT_TRUE(WaitForRunsToEnd(window));
    const auto expected = demosite::DemoHitsOfEveryPage("猫和老鼠 Tom&Jerry#p2");
    // Rows reach the view in batches; the last row's address is the last cell written.
    ASSERT_TRUE(WaitUntil([&] { return !Cell(window, 39, 4).isEmpty(); }));
    for (int row = 0; row < 40; ++row) {
        EXPECT_EQ(Cell(window, row, 1), Qs(expected[row].name)) << "no tags, no &amp;";
        EXPECT_EQ(Cell(window, row, 4), Qs(site.BaseAddress() + "/out/" + expected[row].shareId));
    }
    window.Shutdown();
}

TEST_F(ProfileWindow, AProfileWithoutAHotListLeavesTheHotTabEmptyAndAsksNothing) {
    SiteProfile noHotList = ListingOn(site.BaseAddress());
    noHotList.hot.reset();
    UseSiteProfile(std::move(noHotList));
    MainWindow window;
    window.RaiseCreated();
    EXPECT_TRUE(window.StartUpEnded());
    EXPECT_EQ(window.HotButton(1), nullptr);
    EXPECT_EQ(site.Stats().requests, 0u);
    window.Shutdown();
}

TEST(BuiltInProfileWindow, KeepsTheTitleAsItIs) {
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), Qs("LumaquestV0.2"));
}

}  // namespace
}  // namespace lq::test
