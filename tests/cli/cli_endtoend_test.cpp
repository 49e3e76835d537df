// lumaquest-cli end to end: the built program run as a child process against the demo site (and
// a fixture site for the odd cases), checking stdout, stderr and the exit status.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/childprocess.h"
#include "tests/cli/flatjson.h"
#include "tests/support/fixturesite.h"
#include "tools/demo-site/demohits.h"
#include "tools/demo-site/demopages.h"
#include "tools/demo-site/demosite.h"

namespace lq {
namespace {

using test::ChildResult;
using test::RunChild;

// getline drops each newline, and a trailing newline adds no empty last line. So "a\nb\n" gives
// two lines and "" gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Splits at every tab and keeps empty fields. "a\t\tb" gives three fields and a line without tabs
// gives one, so a row with an empty size still counts five fields.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
        fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    return fields;
}

// Each test gets its own demo site, and SetUp fails the test if that site does not start.
class CliEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(site_.Start()); }

    // lumaquest-cli with both sites pointed at the demo site, then args.
    ChildResult Cli(const std::vector<std::string>& args) {
        // Both site options come first, so the subcommand and its own options from args follow
        // them.
        std::vector<std::string> argv = {LUMAQUEST_CLI_PATH, "--site", site_.BaseAddress(),
                                         "--news-site", site_.BaseAddress()};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunChild(argv);
    }
    // Runs the program with only the given arguments, so a test can pick its own site options or
    // leave them out.
    static ChildResult Bare(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {LUMAQUEST_CLI_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunChild(argv);
    }

    demosite::DemoSite site_;
};

TEST_F(CliEndToEnd, SearchPrintsEveryHitWithGoAddressesNumberedFromOne) {
    // Each output row is compared with the demo site's hit at the same index for the same keyword.
    // The row must hold its number counted from 1, the HTML-escaped name, the size, the downloads
    // and a /go/ address on the demo site.
    const ChildResult result = Cli({"search", "电影#p3"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "") << "no progress when stderr is not a terminal";
    const std::vector<demosite::DemoHit> expected = demosite::DemoHitsOfEveryPage("电影#p3");
    const std::vector<std::string> lines = Lines(result.out);
    // Sixty rows are expected, and the final check requires exactly three requests for them.
    ASSERT_EQ(lines.size(), 60u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const std::vector<std::string> fields = Fields(lines[i]);
        ASSERT_EQ(fields.size(), 5u);
        EXPECT_EQ(fields[0], std::to_string(i + 1));
        EXPECT_EQ(fields[1], demosite::HtmlEscape(expected[i].name));
        EXPECT_EQ(fields[2], expected[i].size);
        EXPECT_EQ(fields[3], expected[i].downloads);
        EXPECT_EQ(fields[4], site_.BaseAddress() + "/go/" + expected[i].shareId);
    }
    EXPECT_EQ(site_.Stats().requests, 3u) << "one request per page with the speed option";
}

TEST_F(CliEndToEnd, SearchResolveGivesTheRealShareAddresses) {
    // --resolve replaces each /go/ address with the /share/ address for the same id. Every hit
    // then costs one more request, so 40 rows over two pages means 2 + 40 requests.
    const ChildResult result = Cli({"search", "--resolve", "三体#p2"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<demosite::DemoHit> expected = demosite::DemoHitsOfEveryPage("三体#p2");
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 40u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> fields = Fields(lines[i]);
        ASSERT_EQ(fields.size(), 5u) << lines[i];
        EXPECT_EQ(fields[0], std::to_string(i + 1));
        EXPECT_EQ(fields[4], site_.BaseAddress() + "/share/" + expected[i].shareId);
    }
    EXPECT_EQ(site_.Stats().requests, 2u + 40u) << "each page plus one go page per hit";
}

TEST_F(CliEndToEnd, SearchJsonGivesOneObjectPerLineWithTheFiveKeys) {
    // The keys must appear in exactly this order, and seq must be a JSON number, not a string. The
    // name is compared in its HTML-escaped form, as in the tab output.
    const ChildResult result = Cli({"search", "--json", "纪录片#p1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<demosite::DemoHit> expected = demosite::DemoHitsOfEveryPage("纪录片#p1");
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto object = test::ParseFlatJson(lines[i]);
        ASSERT_TRUE(object.has_value()) << lines[i];
        ASSERT_EQ(object->size(), 5u);
        const char* keys[] = {"seq", "name", "size", "downloads", "address"};
        for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ((*object)[k].first, keys[k]);
        EXPECT_TRUE((*object)[0].second.isNumber);
        EXPECT_EQ((*object)[0].second.text, std::to_string(i + 1));
        EXPECT_EQ((*object)[1].second.text, demosite::HtmlEscape(expected[i].name));
        EXPECT_EQ((*object)[2].second.text, expected[i].size);
        EXPECT_EQ((*object)[3].second.text, expected[i].downloads);
        EXPECT_EQ((*object)[4].second.text, site_.BaseAddress() + "/go/" + expected[i].shareId);
    }
}

// Both runs pass only --site. The first keyword gets an answer without hits. The empty keyword is
// still sent as a search and must return rows.
TEST_F(CliEndToEnd, SearchWithoutRowsStillSucceeds) {
    const std::vector<std::vector<std::string>> lines = {
        {"--site", site_.BaseAddress(), "search", "电影#p0"},  // the site finds nothing
        {"--site", site_.BaseAddress() + "/", "search", ""},   // empty keyword: searched too
    };
    const ChildResult nothing = Bare(lines[0]);
    EXPECT_EQ(nothing.exitCode, 0) << nothing.err;
    EXPECT_EQ(nothing.out, "");
    EXPECT_EQ(nothing.err, "");  // an answer with no hits is no failure

    // A trailing slash on --site is dropped: addresses carry a single "/".
    const ChildResult empty = Bare(lines[1]);
    EXPECT_EQ(empty.exitCode, 0) << empty.err;
    const std::vector<std::string> rows = Lines(empty.out);
    ASSERT_FALSE(rows.empty());
    // rfind starting at 0 tests for a prefix. The address must begin with the base followed by a
    // single "/go/", which shows the trailing slash given to --site was removed.
    EXPECT_EQ(Fields(rows[0])[4].rfind(site_.BaseAddress() + "/go/", 0), 0u) << rows[0];
}

// The expected output is each demo top title with every '?' removed, one per line in the given
// order. The size check keeps an almost empty list from passing.
TEST_F(CliEndToEnd, HotPrintsEveryTitleWithoutQuestionMarksInPageOrder) {
    const ChildResult result = Cli({"hot"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string expected;
    for (std::string title : demosite::TopTitles()) {
        std::erase(title, '?');
        expected += title + "\n";
    }
    EXPECT_EQ(result.out, expected);
    EXPECT_GT(Lines(result.out).size(), 100u);
}

TEST_F(CliEndToEnd, NoticeIsPrintedWhenTheWindowWouldShowIt) {
    const ChildResult result = Cli({"notice"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The notice text must be printed exactly, followed by one newline.
    EXPECT_EQ(result.out, demosite::NoticeText() + "\n");
}

TEST_F(CliEndToEnd, ResolveGivesWhatOpeningWouldHandToTheBrowser) {
    // A /go/ address costs one request and prints the /share/ address with the same id.
    const ChildResult goAddress = Cli({"resolve", site_.BaseAddress() + "/go/1AbC9xYz"});
    EXPECT_EQ(goAddress.exitCode, 0) << goAddress.err;
    EXPECT_EQ(goAddress.out, site_.BaseAddress() + "/share/1AbC9xYz\n");
    EXPECT_EQ(site_.Stats().requests, 1u);

    // A real share address is handed on as it is, without a request.
    const ChildResult shareAddress = Cli({"resolve", "http://127.0.0.1:1/share/1AbC"});
    EXPECT_EQ(shareAddress.exitCode, 0) << shareAddress.err;
    EXPECT_EQ(shareAddress.out, "http://127.0.0.1:1/share/1AbC\n");
    // The count is still one, which shows the share address was printed without a request.
    EXPECT_EQ(site_.Stats().requests, 1u);
}

// Help goes to stdout, starts with the usage line and leaves stderr empty. The version output must
// match exactly.
TEST_F(CliEndToEnd, HelpAndVersion) {
    const ChildResult help = Bare({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: lumaquest-cli", 0), 0u);
    EXPECT_EQ(help.err, "");
    const ChildResult version = Bare({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "lumaquest-cli 0.2.0\n");
}

// No site runs here. Each case must be refused as a usage error: status 2, nothing on stdout, and
// exactly one stderr line starting with the program name. Among the cases are a missing or extra
// argument, options the command does not take, an option without a value, and site values with
// another scheme, an embedded CRLF or no host.
TEST(CliUsage, UsageErrorsExitTwoWithOneLineOnStderr) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"search"},
        {"search", "a", "b"},
        {"fetch", "x"},
        {"hot", "--json"},
        {"--site"},
        {"search", "--fast", "x"},
        {"resolve"},
        // Site options that name no http or https site.
        {"--site", "file:///etc", "search", "x"},
        {"--news-site", "javascript:alert(1)", "notice"},
        {"--site", "http://127.0.0.1:8080\r\nX-Forged: 1", "hot"},
        {"--site=http://", "hot"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> argv = {LUMAQUEST_CLI_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        const ChildResult result = RunChild(argv);
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("lumaquest-cli: ", 0), 0u) << result.err;
        EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
    }
}

// The address of a site nobody listens on: a fixture site's, after it has closed.
std::string GoneSite() {
    // The FixtureSite is destroyed when the function returns, so the address it returns names a
    // port with no listener, and fetches from it are expected to fail with connection refused.
    const test::FixtureSite gone;
    return gone.Base();
}

// The odd cases, on a fixture site built for them.
class CliFixture : public ::testing::Test {
protected:
    // Uses the same argument prefix as CliEndToEnd::Cli, but points at the fixture site, so each
    // test serves the paths it needs.
    ChildResult Cli(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {LUMAQUEST_CLI_PATH, "--site", site_.Base(), "--news-site",
                                         site_.Base()};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunChild(argv);
    }

    test::FixtureSite site_;
};

TEST_F(CliFixture, ControlCharactersAndBackslashesInFieldsAreEscaped) {
    // One result page holds four rows whose names contain a tab, a backslash, a carriage return
    // and an escape byte, and each row has its own go page.
    site_.Serve("/s/?kw=esc&page=1", test::ResultPageHtml({{"e1", "tab\there", "1.5G", "5"},
                                                           {"e2", "back\\slash", "", "6"},
                                                           {"e3", "cr\rname", "23K", "7"},
                                                           {"e4", "esc\x1B[2Jname", "1M", "8"}},
                                                          1));
    // This go page's share address contains a newline, a tab and a backslash, so the resolved
    // field needs escaping too.
    site_.Serve("/go/e1", test::GoPageHtml("http://h/share/e1\nsecond\tline\\x"));
    site_.Serve("/go/e2", test::GoPageHtml("http://h/share/e2"));
    site_.Serve("/go/e3", test::GoPageHtml("http://h/share/e3"));
    site_.Serve("/go/e4", test::GoPageHtml("http://h/share/e4"));
    const std::string go = site_.Base() + "/go/";

    // In tab output, the tab becomes \t, the backslash is doubled, CR becomes \r and the escape
    // byte becomes \x1B. Each row therefore stays one line with five fields.
    const ChildResult ticked = Cli({"search", "esc"});
    ASSERT_EQ(ticked.exitCode, 0) << ticked.err;
    EXPECT_EQ(ticked.out, "1\ttab\\there\t1.5G\t5\t" + go + "e1\n" + "2\tback\\\\slash\t\t6\t" +
                              go + "e2\n" + "3\tcr\\rname\t23K\t7\t" + go + "e3\n" +
                              "4\tesc\\x1B[2Jname\t1M\t8\t" + go + "e4\n");

    const ChildResult resolved = Cli({"search", "--resolve", "esc"});
    ASSERT_EQ(resolved.exitCode, 0) << resolved.err;
    const std::vector<std::string> lines = Lines(resolved.out);
    ASSERT_EQ(lines.size(), 4u);
    // The resolved address is escaped the same way: its newline, tab and backslash become \n, \t
    // and a doubled backslash.
    EXPECT_EQ(Fields(lines[0])[4], "http://h/share/e1\\nsecond\\tline\\\\x");

    // The JSON output must decode back to the raw names and the raw resolved address, so the tab
    // escapes never leak into JSON values.
    const ChildResult json = Cli({"search", "--resolve", "--json", "esc"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const std::vector<std::string> objects = Lines(json.out);
    ASSERT_EQ(objects.size(), 4u);
    const std::string names[] = {"tab\there", "back\\slash", "cr\rname", "esc\x1B[2Jname"};
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const auto object = test::ParseFlatJson(objects[i]);
        ASSERT_TRUE(object.has_value()) << objects[i];
        EXPECT_EQ((*object)[1].second.text, names[i]);
    }
    EXPECT_EQ((*test::ParseFlatJson(objects[0]))[4].second.text,
              "http://h/share/e1\nsecond\tline\\x");
}

TEST_F(CliFixture, HotTitlesStayOneLineEach) {
    // Builds one top-list link whose title attribute holds the given text as it is.
    const auto link = [](const std::string& title) {
        return "<a href=\"/s/?kw=x\" target=\"_blank\" title=\"" + title + "\">x</a>\n";
    };
    site_.Serve("/top/?b=3",
                link("a") + link("b?") + link("tab\tand\\slash") + link("cr\rx\x1B") + link("???"));
    const ChildResult result = Cli({"hot"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Every '?' is removed, and tab, backslash and control bytes are escaped. A title made only of
    // '?' leaves an empty line rather than being dropped.
    EXPECT_EQ(result.out, "a\nb\ntab\\tand\\\\slash\ncr\\rx\\x1B\n\n");
}

// The same path is served with four bodies in turn. A 404 page, a line containing 50 and an empty
// body must each print nothing. A two-line body keeps its CRLF, while its ESC and BEL bytes are
// escaped.
TEST_F(CliFixture, NoticeHoldingFortyOrFiftyOrNothingPrintsNothing) {
    struct Case {
        std::string body;
        std::string out;
    };
    const Case cases[] = {
        {"<html><title>404 Not Found</title></html>", ""},
        {"本站共收录 50 万条资源", ""},
        {"", ""},
        {"第一行\r\n第二行\x1B]0;title\x07", "第一行\r\n第二行\\x1B]0;title\\x07\n"},
    };
    for (const Case& c : cases) {
        site_.Serve("/vrx.txt", c.body);
        const ChildResult result = Cli({"notice"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out) << c.body;
    }
}

// Each address, whether given directly or found on a served go page, must end with status 3, no
// stdout, and one stderr line starting with "nothing to open: ". The cases are other schemes, an
// empty or relative address, a go page without the address, and a go path that is not served.
TEST_F(CliFixture, ResolveRefusesAnythingButWebAddresses) {
    site_.Serve("/go/js1", test::GoPageHtml("javascript:alert(1)"));
    site_.Serve("/go/file1", test::GoPageHtml("file:///etc/passwd"));
    site_.Serve("/go/empty1", "<html>no script here</html>");
    const std::string cases[] = {
        "javascript:alert(1)",
        "file:///etc/passwd",
        "",
        "share/1AbC",
        site_.Base() + "/go/js1",
        site_.Base() + "/go/file1",
        site_.Base() + "/go/empty1",
        site_.Base() + "/go/missing",
    };
    for (const std::string& address : cases) {
        const ChildResult result = Cli({"resolve", address});
        EXPECT_EQ(result.exitCode, 3) << address;
        EXPECT_EQ(result.out, "") << address;
        EXPECT_EQ(result.err.rfind("lumaquest-cli: nothing to open: ", 0), 0u) << result.err;
        EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
    }
}

// Each case must exit with status 4 and print exactly one stderr line naming the full address
// fetched and the reason.
TEST_F(CliFixture, FailedRequestsExitFourWithOneLineNamingTheAddressAndTheReason) {
    const std::string gone = GoneSite();
    site_.ServeStatus("/s/?kw=busy&page=1", 503, "<html>busy</html>");
    const std::string page1 =
        test::ResultPageHtml({{"d1", "第一", "1G", "1"}, {"d2", "第二", "2G", "2"}}, 2);
    const std::string page2 = test::ResultPageHtml({{"d3", "第三", "3G", "3"}}, 2);
    site_.Serve("/s/?kw=drop&page=1", page1);
    // Page 2 is served cut to its first 30 bytes while its full length is given. The case below
    // expects this to fail as a lost connection, after page 1's rows have been printed.
    site_.ServeCut("/s/?kw=drop&page=2", page2.substr(0, 30), page2.size());
    const std::string go = site_.Base() + "/go/";
    const struct {
        std::vector<std::string> args;
        std::string out;
        std::string err;
    } cases[] = {
        {{"--site", gone, "search", "x"},
         "",
         "lumaquest-cli: cannot fetch " + gone + "/s/?kw=x&page=1: connection refused\n"},
        {{"--site", site_.Base(), "search", "busy"},
         "",
         "lumaquest-cli: cannot fetch " + site_.Base() + "/s/?kw=busy&page=1: HTTP status 503\n"},
        // Page 1's rows are printed before page 2 drops its connection.
        {{"--site", site_.Base(), "search", "drop"},
         "1\t第一\t1G\t1\t" + go + "d1\n2\t第二\t2G\t2\t" + go + "d2\n",
         "lumaquest-cli: cannot fetch " + site_.Base() +
             "/s/?kw=drop&page=2: connection lost before the response was complete\n"},
        {{"--site", gone, "hot"},
         "",
         "lumaquest-cli: cannot fetch " + gone + "/top/?b=3: connection refused\n"},
        {{"--news-site", gone, "notice"},
         "",
         "lumaquest-cli: cannot fetch " + gone + "/vrx.txt: connection refused\n"},
        {{"--site", site_.Base(), "hot"},  // the fixture site has no top list: 404
         "",
         "lumaquest-cli: cannot fetch " + site_.Base() + "/top/?b=3: HTTP status 404\n"},
    };
    for (const auto& c : cases) {
        // The trace names each case by its last argument.
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> argv = {LUMAQUEST_CLI_PATH};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const ChildResult result = RunChild(argv);
        EXPECT_EQ(result.exitCode, 4);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
    }
}

TEST_F(CliFixture, ASiteThatAnswersWithoutHitsIsNoFailure) {
    // A result page that holds no rows must end the search with status 0 and no output on either
    // stream.
    site_.Serve("/s/?kw=none&page=1", test::ResultPageHtml({}, 0));
    const ChildResult result = Cli({"search", "none"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
}

// The bad --news-site value must be refused with status 2. The fixture site's empty request list
// shows that the refusal came before any fetch to the valid --site.
TEST_F(CliFixture, ABadSiteOptionMakesNoRequest) {
    const ChildResult result = RunChild(
        {LUMAQUEST_CLI_PATH, "--site", site_.Base(), "--news-site", "file:///etc", "search", "x"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err,
              "lumaquest-cli: --news-site takes an http or https address with a host (see "
              "--help)\n");
    EXPECT_TRUE(site_.Requests().empty());
}

}  // namespace
}  // namespace lq
