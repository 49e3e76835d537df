// Site profiles: the built-in one is the site's fixed format, the shipped ones load, and a
// broken file is told problem by problem with the line and column each stands at.
#include "search/profileloader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "search/hotlist.h"
#include "search/sharesite.h"
#include "text/codepage.h"

namespace lq {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Binary mode keeps the bytes exactly as stored, so the comparison with BuiltInProfileText sees no
// line-end translation.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// LUMAQUEST_PROFILES names the folder of shipped profiles; the file name is joined to it with "/".
std::string Profiles(const std::string& name) {
    return std::string(LUMAQUEST_PROFILES) + "/" + name;
}

// The built-in text must equal the shipped file byte for byte. Its parsed patterns must equal the
// constants that the regex tests use, so both suites check one and the same format.
TEST(BuiltInProfile, IsTheShippedFileAndTheSiteFixedFormat) {
    EXPECT_EQ(BuiltInProfileText(), ReadFile(Profiles("builtin.toml")));
    const SiteProfile profile = BuiltInProfile();
    EXPECT_TRUE(profile.builtIn);
    EXPECT_THAT(profile.links, ElementsAre("http://share-search.example.com"));
    EXPECT_EQ(profile.searchAddressTemplate, "{base}/s/?kw={keyword}&page={page}");
    EXPECT_EQ(profile.firstPage, 1);
    // The patterns, without regard to case, exactly as the site's format states them.
    ASSERT_TRUE(profile.pageCount.has_value());
    EXPECT_EQ(profile.pageCount->gbk, kPageCountPattern);
    EXPECT_FALSE(profile.pageCount->caseSensitive);
    EXPECT_EQ(profile.row.gbk, kResultRowPattern);
    EXPECT_FALSE(profile.row.caseSensitive);
    // Groups 1, 2, 5 and 6 match the id, title, optional size and download-count groups of
    // kResultRowPattern.
    EXPECT_EQ(profile.idGroup, 1);
    EXPECT_EQ(profile.nameGroup, 2);
    EXPECT_EQ(profile.sizeGroup, 5);
    EXPECT_EQ(profile.downloadsGroup, 6);
    // The address group is 0 here, while the id group is set and a go address template exists, so
    // rows are opened through their go page.
    EXPECT_EQ(profile.addressGroup, 0);
    EXPECT_FALSE(profile.decodeEntities);
    EXPECT_FALSE(profile.stripTags);
    EXPECT_EQ(profile.goAddressTemplate, "{base}/go/{id}");
    // As the listing case below states, the marker is the go_address text between {base} and {id},
    // so "{base}/go/{id}" gives "/go/".
    EXPECT_EQ(profile.goMarker, "/go/");
    ASSERT_TRUE(profile.hot.has_value());
    EXPECT_EQ(profile.hot->addressTemplate, "{base}/top/?b=3");
    EXPECT_EQ(profile.hot->title.gbk, kHotListPattern);
    EXPECT_FALSE(profile.hot->title.caseSensitive);
    EXPECT_EQ(profile.hot->titleGroup, 2);
    EXPECT_EQ(profile.requestDelayMs, 0);
}

// ElementsAre() with no arguments prints any unexpected problems when it fails, which a plain
// emptiness check would not.
TEST(ShippedProfiles, LoadWithoutProblems) {
    for (const char* name : {"builtin.toml", "demo-listing.toml"}) {
        const ProfileLoad load = LoadProfileFile(Profiles(name));
        EXPECT_TRUE(load.profile.has_value()) << name;
        EXPECT_THAT(load.problems, ElementsAre()) << name;
    }
    // The profile is dereferenced directly because the loop above has already checked that this
    // file loads.
    const SiteProfile listing = *LoadProfileFile(Profiles("demo-listing.toml")).profile;
    EXPECT_FALSE(listing.builtIn);
    EXPECT_EQ(listing.utf8Name, "Demo listing site");
    EXPECT_EQ(listing.firstPage, 0);
    EXPECT_FALSE(listing.pageCount.has_value());
    EXPECT_TRUE(listing.stripTags && listing.decodeEntities);
    EXPECT_EQ(listing.goMarker, "/out/");  // the text of go_address between {base} and {id}
    EXPECT_EQ(listing.hot->titleGroup, 1);
}

// A small valid profile; each broken case changes one thing of it.
constexpr std::string_view kValid = R"toml(format = 1
name = "T"
[site]
links = ["http://a.example"]
[search]
address = "{base}/s?q={keyword}&p={page}"
row = '<a href="/f/(\w+)">([^<]*)</a>'
[search.fields]
id = 1
name = 2
[open]
go_address = "{base}/go/{id}"
)toml";

// Only the first occurrence of from is replaced. If from is not in kValid, EXPECT_NE fails and the
// text comes back unchanged, so a mistyped case cannot quietly test the valid profile.
std::string Changed(std::string_view from, std::string_view to) {
    std::string text(kValid);
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// In the minimal profile, patterns are case sensitive by default, unlike the built-in one. The
// marker comes from go_address, and a profile without a [hot] table has no hot list.
TEST(ProfileLoader, TheValidExampleLoads) {
    const ProfileLoad load = LoadProfileText(kValid, "t.toml");
    ASSERT_TRUE(load.profile.has_value()) << ::testing::PrintToString(load.problems);
    EXPECT_EQ(load.profile->goMarker, "/go/");
    EXPECT_TRUE(load.profile->row.caseSensitive);
    EXPECT_FALSE(load.profile->hot.has_value());
}

TEST(ProfileLoader, EachProblemIsToldAtItsLineAndColumn) {
    struct Case {
        std::string text;
        std::string where;    // "LINE:COLUMN"
        std::string message;  // a part of the message
    };
    const Case cases[] = {
        {Changed("[site]", "[site"), "3:6", "expected ']'"},
        {Changed("row = ", "rows = "), "7:1",
         "unknown key \"rows\" in [search]; did you mean \"row\"?"},
        {Changed("[site]\n", "[site]\nrequest_delay = 5\n"), "4:1",
         "unknown key \"request_delay\" in [site]; did you mean \"request_delay_ms\"?"},
        {Changed("format = 1", "format = \"1\""), "1:10",
         "\"format\" must be an integer, not a string"},
        {Changed("name = \"T\"\n", ""), "1:1", "missing key \"name\""},
        {Changed("format = 1", "format = 2"), "1:10", "format 2 needs a newer Lumaquest"},
        {Changed("\"http://a.example\"", "\"http://a.example\", \"file:///etc\""), "4:30",
         "the link \"file:///etc\" is no http or https address with a host"},
        {Changed("\"http://a.example\"", "\"http://a.example/\""), "4:10",
         "must not end with \"/\""},
        {Changed(R"re('<a href="/f/(\w+)">([^<]*)</a>')re", "'(unclosed'"), "7:7",
         "\"row\" is no pattern RE2 takes: missing )"},
        {Changed("name = 2", "name = 3"), "10:8",
         "\"name\" names group 3 but \"row\" has 2 groups"},
        {Changed("id = 1", "id = 1\naddress = 2"), "10:11",
         "takes \"id\" or \"address\", not both"},
        {Changed("id = 1\n", ""), "8:1", "needs \"id\" (with [open]) or \"address\""},
        {Changed("{keyword}", "{kw}"), "6:11", "unknown placeholder {kw}"},
        {Changed("{keyword}", "{kw}"), "6:11", "must hold {keyword}"},
        {Changed("[open]\ngo_address = \"{base}/go/{id}\"\n", ""), "9:6", "needs an [open] table"},
        {Changed("go_address = \"{base}/go/{id}\"", "go_address = \"{base}/go/\""), "12:14",
         "must hold {id}"},
        {Changed("[search]\n", "[search]\nmax_pages = 0\n"), "6:13",
         "must be from 1 to 10000, not 0"},
        {Changed("[site]\n", "[site]\nrequest_delay_ms = -5\n"), "4:20", "from 0 to 60000"},
        {Changed("[site]\n", "[site]\npage_encoding = \"latin1\"\n"), "4:17",
         "must be \"utf-8\" or \"gbk\""},
        {Changed("name = \"T\"", "name = \"T\xFF\""), "2:9", "utf-8"},
        // Characters the TOML reader once took for undefined white space; a value left unquoted.
        {Changed("name = \"T\"", "name = 「T」"), "2:8", ""},
        {Changed("name = \"T\"", "name =ч"), "2:7", ""},
        {Changed("[open]", "[hot]\naddress = \"{base}/top\"\ntitle = 'no group'\n[open]"), "13:9",
         "\"title\" needs a group"},
        {Changed("[search.fields]", "decode_entities = \"yes\"\n[search.fields]"), "8:19",
         "\"decode_entities\" must be true or false"},
    };
    // SCOPED_TRACE adds the whole profile text to every failure in this case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ProfileLoad load = LoadProfileText(c.text, "t.toml");
        EXPECT_FALSE(load.profile.has_value());
        bool found = false;
        for (const std::string& problem : load.problems) {
            // A problem counts only if it starts with the source name given to LoadProfileText,
            // then the exact "LINE:COLUMN: ", and contains the message part. Other problems in the
            // list are allowed.
            found = found || (problem.starts_with("t.toml:" + c.where + ": ") &&
                              problem.find(c.message) != std::string::npos);
        }
        // A failure prints the wanted position and message next to every problem that was
        // produced.
        EXPECT_TRUE(found) << "wanted t.toml:" << c.where << ": …" << c.message << "…\ngot "
                           << ::testing::PrintToString(load.problems);
    }
}

TEST(ProfileLoader, EveryProblemOfAFileIsToldInOneGoInFileOrder) {
    // "format = 9" has the same ten characters as "format = 1", so no later line or column moves.
    // The group 7 is beyond the two groups of the row pattern.
    std::string text = Changed("name = 2", "name = 7").replace(0, 10, "format = 9");
    text += "[hot]\naddres = \"{base}/top\"\n";
    const ProfileLoad load = LoadProfileText(text, "t.toml");
    EXPECT_THAT(load.problems,
                ElementsAre(HasSubstr("t.toml:1:10: format 9"), HasSubstr("t.toml:10:8: \"name\""),
                            HasSubstr("t.toml:13:1: missing key \"address\" in [hot]"),
                            HasSubstr("t.toml:13:1: missing key \"title\" in [hot]"),
                            HasSubstr("t.toml:14:1: unknown key \"addres\" in [hot]; did you "
                                      "mean \"address\"?")));
}

TEST(ProfileLoader, FilesThatCannotBeReadAreOneProblemEach) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "lumaquest-profileloader-test";
    std::filesystem::create_directories(folder);
    const std::string big = (folder / "big.toml").string();
    {
        std::ofstream file(big, std::ios::binary);
        // The file holds kMaxProfileBytes + 3 bytes: "# ", the run of x characters and the line
        // feed, so it is just over the limit.
        file << "# " << std::string(kMaxProfileBytes, 'x') << "\n";
    }
    const std::string missing = (folder / "missing.toml").string();
    const std::string dir = folder.string();
    // Each unreadable path gives exactly one problem, made of the path and the reason, and no
    // profile.
    EXPECT_THAT(LoadProfileFile(missing).problems, ElementsAre(missing + ": no such file"));
    EXPECT_THAT(LoadProfileFile(dir).problems, ElementsAre(dir + ": is a folder, not a file"));
    EXPECT_THAT(LoadProfileFile(big).problems,
                ElementsAre(big + ": is larger than 1 MiB; a site profile is a small text file"));
    // EXPECT failures do not end the test, so a failed check above does not skip this removal.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace lq
