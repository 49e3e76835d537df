// lumaquest-cli with site profiles, as a user runs it: the demo site's second layout through its
// shipped profile, links that all fail, profile show and check, a broken profile, and the user's
// own site.toml in the configuration folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "search/hotlist.h"
#include "tests/cli/childprocess.h"
#include "tests/support/fixturesite.h"
#include "tests/support/scopedenvironment.h"
#include "text/codepage.h"
#include "tools/demo-site/demohits.h"
#include "tools/demo-site/demopages.h"
#include "tools/demo-site/demosite.h"

namespace lq {
namespace {

using test::ChildResult;

// Binary mode keeps line endings as they are written, so the file text can be compared exactly
// with what profile show prints.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Skips index tabs to reach the field. For the last field, find returns npos and substr takes the
// rest of the line.
std::string Field(const std::string& line, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) start = line.find('\t', start) + 1;
    return line.substr(start, line.find('\t', start) - start);
}

// The shipped profile for the demo site's second layout, found through the LUMAQUEST_PROFILES
// macro.
const std::string kListing = std::string(LUMAQUEST_PROFILES) + "/demo-listing.toml";

class CliProfile : public ::testing::Test {
protected:
    // The folder name includes the demo site's port, so each test gets a folder named for its own
    // site, and TearDown removes the folder with everything written into it.
    void SetUp() override {
        ASSERT_TRUE(site_.Start());
        folder_ = std::filesystem::temp_directory_path() /
                  ("lumaquest-cli-profile-" + std::to_string(site_.Port()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // A file in the test's folder.
    std::string Write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = folder_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // The shipped listing profile with its link replaced by links.
    std::string ListingWithLinks(const std::string& links) {
        std::string text = ReadFile(kListing);
        const std::string from = "[\"http://127.0.0.1:8080\"]";
        text.replace(text.find(from), from.size(), "[" + links + "]");
        return text;
    }
    // Adds no site options, so callers pass --profile or --site themselves.
    static ChildResult Cli(std::vector<std::string> args) {
        args.insert(args.begin(), LUMAQUEST_CLI_PATH);
        return test::RunChild(args);
    }

    demosite::DemoSite site_;
    std::filesystem::path folder_;
};

TEST_F(CliProfile, TheSecondLayoutIsSearchedThroughItsShippedProfile) {
    const ChildResult result =
        Cli({"--profile", kListing, "--site", site_.BaseAddress(), "search", "三体#p2"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto expected = demosite::DemoHitsOfEveryPage("三体#p2");
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(Field(lines[i], 0), std::to_string(i + 1));
        EXPECT_EQ(Field(lines[i], 1), expected[i].name) << "shown as a browser shows it";
        EXPECT_EQ(Field(lines[i], 2), expected[i].size);
        EXPECT_EQ(Field(lines[i], 3), expected[i].downloads);
        EXPECT_EQ(Field(lines[i], 4), site_.BaseAddress() + "/out/" + expected[i].shareId);
    }
    EXPECT_EQ(site_.Stats().requests, 3u) << "two pages with hits and one without";

    const ChildResult resolved = Cli(
        {"--profile", kListing, "--site", site_.BaseAddress(), "search", "--resolve", "三体#p1"});
    ASSERT_EQ(resolved.exitCode, 0) << resolved.err;
    EXPECT_EQ(Field(Lines(resolved.out).at(0), 4),
              site_.BaseAddress() + "/share/" + expected[0].shareId);
    // The resolve command also follows the profile, turning an /out/ address into a /share/
    // address.
    const ChildResult opened = Cli({"--profile", kListing, "--site", site_.BaseAddress(), "resolve",
                                    site_.BaseAddress() + "/out/abc"});
    EXPECT_EQ(opened.exitCode, 0) << opened.err;
    EXPECT_EQ(opened.out, site_.BaseAddress() + "/share/abc\n");
}

TEST_F(CliProfile, TheSecondLayoutsHotListIsShown) {
    const ChildResult result = Cli({"--profile", kListing, "--site", site_.BaseAddress(), "hot"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string expected;
    for (const std::string& title : demosite::TopTitles()) {
        // Each title is expected as CleanHotTitle leaves it: converted to GBK, cleaned, then
        // converted back to UTF-8.
        expected += GbkToUtf8(CleanHotTitle(Utf8ToGbk(title))) + "\n";
    }
    EXPECT_EQ(result.out, expected);
}

TEST_F(CliProfile, TheFirstLinkThatAnswersServesAndEveryFailedLinkIsNamed) {
    // Two addresses with no listener, each taken from a fixture site that closes at the end of its
    // loop pass.
    std::string refused[2];
    for (std::string& base : refused) {
        test::FixtureSite gone;  // bound, then closed: its port refuses connections
        base = gone.Base();
    }
    const std::string fallsOver =
        Write("falls-over.toml",
              ListingWithLinks("\"" + refused[0] + "\", \"" + site_.BaseAddress() + "\""));
    // The first link refuses and the second is the demo site. Twenty rows and an empty stderr show
    // that falling over to the next link is not reported.
    const ChildResult served = Cli({"--profile", fallsOver, "search", "电影#p1"});
    ASSERT_EQ(served.exitCode, 0) << served.err;
    EXPECT_EQ(Lines(served.out).size(), 20u);
    EXPECT_EQ(served.err, "");

    const std::string down =
        Write("down.toml", ListingWithLinks("\"" + refused[0] + "\", \"" + refused[1] + "\""));
    const ChildResult failed = Cli({"--profile", down, "search", "电影"});
    EXPECT_EQ(failed.exitCode, 4);
    EXPECT_EQ(failed.out, "");
    // With both links refused, the message names the last link tried first, then each earlier one
    // after "also tried".
    EXPECT_EQ(failed.err, "lumaquest-cli: cannot fetch " + refused[1] +
                              "/find?q=%E7%94%B5%E5%BD%B1&p=0: connection refused; also tried " +
                              refused[0] + "/find?q=%E7%94%B5%E5%BD%B1&p=0: connection refused\n");
}

TEST_F(CliProfile, ProfileShowPrintsTheProfileInForceAndCheckSaysWhatIsWrong) {
    const ChildResult builtIn = Cli({"profile", "show"});
    EXPECT_EQ(builtIn.exitCode, 0);
    EXPECT_EQ(builtIn.out, ReadFile(std::string(LUMAQUEST_PROFILES) + "/builtin.toml"));
    const ChildResult listing = Cli({"--profile", kListing, "profile", "show"});
    EXPECT_EQ(listing.out, ReadFile(kListing));

    // On success, check prints the path, the profile's quoted name and its links.
    const ChildResult good = Cli({"profile", "check", kListing});
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_EQ(good.out, kListing + ": \"Demo listing site\", links: http://127.0.0.1:8080\n");

    const std::string bad = Write("bad.toml", "format = 1\nname = \"B\"\n[site]\nlinks = []\n");
    const ChildResult checked = Cli({"profile", "check", bad});
    EXPECT_EQ(checked.exitCode, 2);
    EXPECT_EQ(checked.out, "");
    EXPECT_EQ(checked.err, bad + ":1:1: missing table [search]\n" + bad +
                               ":4:9: \"links\" must hold at least one address\n");

    // Used for a command, the broken profile stops it before any request.
    const ChildResult refused =
        Cli({"--profile", bad, "--site", site_.BaseAddress(), "search", "电影"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, checked.err);
    EXPECT_EQ(site_.Stats().requests, 0u);
}

// Both folder layouts are written and both variables are set, so the same steps run on either
// platform.
TEST_F(CliProfile, TheUsersOwnSiteTomlIsUsedAndABrokenOneStopsTheCommand) {
    // site.toml in the configuration folder: $XDG_CONFIG_HOME/lumaquest on Linux,
    // %APPDATA%\Lumaquest on Windows.
    const std::string own = ListingWithLinks("\"" + site_.BaseAddress() + "\"");
    Write("lumaquest/site.toml", own);
    Write("Lumaquest/site.toml", own);
    const test::ScopedEnvironmentVariable config("XDG_CONFIG_HOME", folder_.string());
    const test::ScopedEnvironmentVariable appData("APPDATA", folder_.string());
    const ChildResult result = Cli({"search", "电影#p1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Field(Lines(result.out).at(0), 4).rfind(site_.BaseAddress() + "/out/", 0), 0u);

    // --profile wins over the user's file; a broken user's file is said and nothing requested.
    EXPECT_EQ(Cli({"--profile", kListing, "profile", "show"}).out, ReadFile(kListing));
    const std::string broken = Write("lumaquest/site.toml", "format = 1\nname = 3\n");
    Write("Lumaquest/site.toml", "format = 1\nname = 3\n");
    // The request count taken here must not change, which shows the broken file stopped the
    // command before any request.
    const std::uint64_t before = site_.Stats().requests;
    const ChildResult refused = Cli({"search", "电影"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find(":2:8: \"name\" must be a string, not an integer"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(site_.Stats().requests, before);
}

}  // namespace
}  // namespace lq
