// Proxies end to end: lumaquest-cli run as a child process against the demo site through a local
// proxy that records what passes through it; --proxy, and on Linux the environment as curl reads
// it. Then the progress a terminal sees, run in-process with stderr taken for a terminal.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cliargs.h"
#include "cli/clicommands.h"
#include "tests/cli/childprocess.h"
#include "tests/cli/recordingproxy.h"
#include "tests/support/scopedenvironment.h"
#include "tools/demo-site/demosite.h"

namespace lq {
namespace {

using test::ChildResult;
using test::RecordingProxy;
using test::RunChild;
using test::ScopedEnvironmentVariable;

// Counts newline characters, so each printed row counts once and a last line without a newline
// does not count.
std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Each test gets a fresh demo site and recording proxy. SetUp stops the test if the site cannot
// start.
class CliProxy : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(site_.Start()); }

    ChildResult Cli(const std::vector<std::string>& args) {
        // The built binary is pointed at the demo site for both --site and --news-site. The
        // caller's words follow, so --proxy can come before or after the command.
        std::vector<std::string> argv = {LUMAQUEST_CLI_PATH, "--site", site_.BaseAddress(),
                                         "--news-site", site_.BaseAddress()};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunChild(argv);
    }

    // The proxy's request lines that ask for an address on the demo site.
    std::vector<std::string> SiteRequests() const {
        std::vector<std::string> lines;
        for (const std::string& line : proxy_.RequestLines()) {
            if (line.find(" " + site_.BaseAddress() + "/") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    demosite::DemoSite site_;
    RecordingProxy proxy_;
};

TEST_F(CliProxy, EveryRequestOfEveryCommandGoesThroughTheGivenProxy) {
    // The "#p3" suffix forces three result pages. 60 lines are three pages of 20 rows each.
    const ChildResult search = Cli({"--proxy", proxy_.HostAndPort(), "search", "电影#p3"});
    ASSERT_EQ(search.exitCode, 0) << search.err;
    EXPECT_EQ(LineCount(search.out), 60u) << "the pages came back through the proxy whole";
    const std::vector<std::string> pages = SiteRequests();
    // Exactly one site request per result page, all of them through the proxy.
    ASSERT_EQ(pages.size(), 3u);
    for (const std::string& line : pages) {
        EXPECT_TRUE(line.starts_with("GET " + site_.BaseAddress() + "/s/?")) << line;
        EXPECT_TRUE(line.ends_with(" HTTP/1.1")) << line;
    }

    // The go pages of --resolve, the hot list, the notice and what opening a row fetches.
    const std::size_t before = proxy_.RequestLines().size();
    const ChildResult resolved =
        Cli({"search", "--resolve", "--proxy=" + proxy_.HostAndPort(), "电影"});
    ASSERT_EQ(resolved.exitCode, 0) << resolved.err;
    // The page count is not forced here, so only a lower bound holds: the result page plus at
    // least one go page.
    EXPECT_GT(proxy_.RequestLines().size(), before + 1) << "the result page and its go pages";
    // Share addresses come only from go pages, so this output shows that those pages were read
    // through the proxy.
    EXPECT_NE(resolved.out.find(site_.BaseAddress() + "/share/"), std::string::npos);
    // Here --proxy is written before the command; the search above used the "--proxy=" form after
    // it. Each of these commands makes exactly one request.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"hot"}, {"notice"}, {"resolve", site_.BaseAddress() + "/go/1AbC9xYz"}}) {
        const std::size_t seen = proxy_.RequestLines().size();
        std::vector<std::string> line = {"--proxy", proxy_.HostAndPort()};
        line.insert(line.end(), args.begin(), args.end());
        const ChildResult result = Cli(line);
        EXPECT_EQ(result.exitCode, 0) << args.front() << ": " << result.err;
        EXPECT_EQ(proxy_.RequestLines().size(), seen + 1) << args.front();
    }
}

TEST_F(CliProxy, HttpsGoesThroughTheProxyByConnect) {
    // The proxy refuses the tunnel: the run fails naming the site, and nothing went around it.
    const ChildResult result =
        RunChild({LUMAQUEST_CLI_PATH, "--site", "https://127.0.0.1:9", "--proxy",
                  "http://" + proxy_.HostAndPort(), "search", "x"});
    // Exit status 4 is the failed-request status, and the scheme-prefixed proxy value is accepted.
    EXPECT_EQ(result.exitCode, 4) << result.err;
    // The proxy records the tunnel target as host and port, not as an address.
    EXPECT_EQ(proxy_.RequestLines(), std::vector<std::string>{"CONNECT 127.0.0.1:9 HTTP/1.1"});
    EXPECT_NE(result.err.find("cannot fetch https://127.0.0.1:9/"), std::string::npos)
        << result.err;
}

TEST_F(CliProxy, ABadProxyValueIsAUsageErrorBeforeAnyRequest) {
    for (const std::string value :
         {"", "socks9://h:1", "h:0", "h:70000", "http://h:1/path", "h 1"}) {
        const ChildResult result = Cli({"--proxy", value, "search", "x"});
        // Exit status 2 is a usage error, reported in one line.
        EXPECT_EQ(result.exitCode, 2) << value;
        EXPECT_EQ(LineCount(result.err), 1u) << result.err;
        // find("") always returns 0, so for the empty value a byte that never appears is searched
        // instead.
        EXPECT_EQ(result.err.find(value.empty() ? "\x01" : value), std::string::npos)
            << "the value is not echoed: " << result.err;
    }
    // The site saw nothing, so the value is checked before any fetch.
    EXPECT_EQ(site_.Stats().requests, 0u);
}

TEST_F(CliProxy, TheEnvironmentIsReadAsCurlReadsIt) {
#ifdef _WIN32
    // GTEST_SKIP returns from the test here, so the cases below never run on Windows.
    GTEST_SKIP() << "Windows takes its proxy from --proxy alone, not from the environment";
#endif
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, std::string>> environment;
        bool throughProxy;
    };
    const std::string proxy = "http://" + proxy_.HostAndPort();
    const std::vector<Case> cases = {
        {"http_proxy", {{"http_proxy", proxy}}, true},
        {"HTTP_PROXY is not read (curl ignores it)", {{"HTTP_PROXY", proxy}}, false},
        {"all_proxy when the scheme's is unset", {{"ALL_PROXY", proxy}}, true},
        {"https_proxy is not for http", {{"https_proxy", proxy}}, false},
        {"no_proxy names the host",
         {{"http_proxy", proxy}, {"no_proxy", "example.org,127.0.0.1"}},
         false},
        {"NO_PROXY=*", {{"http_proxy", proxy}, {"NO_PROXY", "*"}}, false},
        {"no_proxy naming another host", {{"http_proxy", proxy}, {"no_proxy", "127.0.0.10"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The variables live only for this iteration, so each case starts from the environment the
        // test began with.
        std::vector<std::unique_ptr<ScopedEnvironmentVariable>> environment;
        for (const auto& [name, value] : c.environment) {
            environment.push_back(std::make_unique<ScopedEnvironmentVariable>(name, value));
        }
        const std::size_t seen = SiteRequests().size();
        const ChildResult result = Cli({"search", "电影#p1"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // Either route gives the same 20 rows, so only the count of requests the proxy saw tells
        // the routes apart.
        EXPECT_EQ(LineCount(result.out), 20u);
        EXPECT_EQ(SiteRequests().size(), seen + (c.throughProxy ? 1u : 0u));
    }

    // https by CONNECT through https_proxy; --proxy wins over the environment.
    {
        ScopedEnvironmentVariable https("https_proxy", proxy);
        const std::size_t seen = proxy_.RequestLines().size();
        // Port 9 on https fails with status 4 after the proxy refuses the tunnel, and exactly one
        // CONNECT was asked of it.
        EXPECT_EQ(RunChild({LUMAQUEST_CLI_PATH, "--site", "https://127.0.0.1:9", "hot"}).exitCode,
                  4);
        ASSERT_EQ(proxy_.RequestLines().size(), seen + 1);
        EXPECT_EQ(proxy_.RequestLines().back(), "CONNECT 127.0.0.1:9 HTTP/1.1");
    }
    {
        // The environment names a dead proxy on port 9. The run succeeds only if the explicit
        // --proxy is used instead.
        ScopedEnvironmentVariable dead("http_proxy", "http://127.0.0.1:9");
        const ChildResult result = Cli({"--proxy", proxy_.HostAndPort(), "search", "电影#p1"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(LineCount(result.out), 20u);
    }
}

// With stderr a terminal the progress is one line drawn anew and cleared, then one summary line;
// stdout is the same as without a terminal.
TEST(CliProgress, ATerminalSeesOneLineRedrawnThenASummary) {
    demosite::DemoSite site;
    ASSERT_TRUE(site.Start());
    // Runs the command in the test process with string streams; the terminal flag alone decides
    // whether progress is drawn. The string views point into words, which lives for the whole
    // call.
    auto run = [&](const std::string& keyword, bool terminal, std::string* err) {
        const std::vector<std::string> words = {"--site", site.BaseAddress(), "search", keyword};
        const std::vector<std::string_view> args(words.begin(), words.end());
        const CliParseResult parsed = ParseCliArguments(args);
        std::ostringstream out;
        std::ostringstream errStream;
        EXPECT_EQ(RunCli(*parsed.arguments, out, errStream, terminal), 0);
        *err = errStream.str();
        return out.str();
    };
    std::string plainErr;
    std::string terminalErr;
    const std::string plainOut = run("电影#p3", false, &plainErr);
    const std::string terminalOut = run("电影#p3", true, &terminalErr);
    EXPECT_EQ(terminalOut, plainOut);
    // Without a terminal, a successful search writes nothing to stderr.
    EXPECT_EQ(plainErr, "");
    // Progress returns and erases with "\r\x1b[K" and never ends a line, so the only newline is
    // the summary's.
    EXPECT_EQ(std::count(terminalErr.begin(), terminalErr.end(), '\n'), 1)
        << "progress never adds a line";
    // With 20 rows a page, the count after page 2 is 40.
    EXPECT_NE(terminalErr.find("\r\x1b[Kpage 2 of 3 · 40 hits"), std::string::npos);
    EXPECT_NE(terminalErr.find("\r\x1b[Kpage 3 of 3 · 60 hits"), std::string::npos);
    // The summary replaces the last progress line and ends stderr; the time has one decimal place.
    EXPECT_TRUE(std::regex_search(
        terminalErr, std::regex("\r\x1b\\[K60 hits from 3 pages in [0-9]+\\.[0-9] s\n$")))
        << terminalErr;

    std::string noneErr;
    // "#p0" makes a search that finds nothing: stdout stays empty and the summary quotes the
    // keyword.
    EXPECT_EQ(run("无结果#p0", true, &noneErr), "");
    EXPECT_TRUE(noneErr.ends_with("no hits for \"无结果#p0\"\n")) << noneErr;
}

}  // namespace
}  // namespace lq
