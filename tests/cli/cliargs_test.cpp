// The command line's grammar: commands, operands, site options, and the usage errors.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/cliargs.h"

namespace lq {
namespace {

// Lets each case give its words as a braced list of string views.
CliParseResult Parse(const std::vector<std::string_view>& args) { return ParseCliArguments(args); }

TEST(CliArgs, AcceptedLines) {
    // site and newsSite use "-" for an option not given, matched through value_or on the optional
    // fields.
    struct Case {
        std::vector<std::string_view> args;
        CliCommand command;
        std::string operand;
        bool resolve;
        bool json;
        std::string site;      // "-": not given
        std::string newsSite;  // "-": not given
    };
    const Case cases[] = {
        {{"search", "电影"}, CliCommand::kSearch, "电影", false, false, "-", "-"},
        {{"search", "--resolve", "--json", "电影"},
         CliCommand::kSearch,
         "电影",
         true,
         true,
         "-",
         "-"},
        {{"search", "电影", "--json"}, CliCommand::kSearch, "电影", false, true, "-", "-"},
        {{"search", ""}, CliCommand::kSearch, "", false, false, "-", "-"},
        {{"search", "--", "--resolve"}, CliCommand::kSearch, "--resolve", false, false, "-", "-"},
        {{"search", "-"}, CliCommand::kSearch, "-", false, false, "-", "-"},
        {{"--site", "http://a", "--news-site", "http://b", "hot"},
         CliCommand::kHot,
         "",
         false,
         false,
         "http://a",
         "http://b"},
        {{"--site=http://a/", "notice"}, CliCommand::kNotice, "", false, false, "http://a/", "-"},
        {{"notice", "--news-site=http://b"},
         CliCommand::kNotice,
         "",
         false,
         false,
         "-",
         "http://b"},
        {{"resolve", "javascript:x"}, CliCommand::kResolve, "javascript:x", false, false, "-", "-"},
        {{"--site", "http://a", "--site", "http://c", "hot"},
         CliCommand::kHot,
         "",
         false,
         false,
         "http://c",
         "-"},
        {{"--help"}, CliCommand::kHelp, "", false, false, "-", "-"},
        {{"search", "-h"}, CliCommand::kHelp, "", false, false, "-", "-"},
        {{"bogus", "--help"}, CliCommand::kHelp, "", false, false, "-", "-"},
        {{"--version"}, CliCommand::kVersion, "", false, false, "-", "-"},
    };
    for (const Case& c : cases) {
        std::string line;
        // Brackets make empty words visible in the trace, as in "[search][]".
        for (const auto arg : c.args) line += "[" + std::string(arg) + "]";
        SCOPED_TRACE(line);
        const CliParseResult result = Parse(c.args);
        // The first line that is rejected ends the test, so later cases do not dereference an
        // empty result.
        ASSERT_TRUE(result.arguments.has_value()) << result.error;
        const CliArguments& a = *result.arguments;
        EXPECT_EQ(a.command, c.command);
        EXPECT_EQ(a.utf8Operand, c.operand);
        EXPECT_EQ(a.resolve, c.resolve);
        EXPECT_EQ(a.json, c.json);
        EXPECT_EQ(a.utf8Site.value_or("-"), c.site);
        EXPECT_EQ(a.utf8NewsSite.value_or("-"), c.newsSite);
    }
}

TEST(CliArgs, ProfileOptionAndCommands) {
    // A profile path with a space is kept whole, and "--profile=FILE" is also accepted.
    const CliParseResult search = Parse({"--profile", "my site.toml", "search", "x"});
    ASSERT_TRUE(search.arguments.has_value()) << search.error;
    EXPECT_EQ(search.arguments->utf8Profile, "my site.toml");
    EXPECT_EQ(Parse({"--profile=a.toml", "hot"}).arguments->utf8Profile, "a.toml");
    // "profile show" takes no operand; "profile check" takes the file as its operand.
    EXPECT_EQ(Parse({"profile", "show"}).arguments->command, CliCommand::kProfileShow);
    const CliParseResult check = Parse({"profile", "check", "a.toml"});
    ASSERT_TRUE(check.arguments.has_value()) << check.error;
    EXPECT_EQ(check.arguments->command, CliCommand::kProfileCheck);
    EXPECT_EQ(check.arguments->utf8Operand, "a.toml");
}

TEST(CliArgs, UsageErrorsSayWhatIsWrongOnOneLine) {
    struct Case {
        std::vector<std::string_view> args;
        std::string error;
    };
    // The cases show these rules. A word starting with "-" is an option even if it looks like a
    // number ("-1"). An empty attached value ("--site=") or an empty next word gives the same
    // message as a missing one. Search-only flags are refused with the command they belong to,
    // which includes "profile show".
    const Case cases[] = {
        {{}, "no command given"},
        {{"--site", "http://a"}, "no command given"},
        {{"find", "x"}, "unknown command find"},
        {{"search"}, "search needs a KEYWORD"},
        {{"search", "a", "b"}, "unexpected argument b"},
        {{"hot", "x"}, "unexpected argument x"},
        {{"resolve"}, "resolve needs an ADDRESS"},
        {{"hot", "--json"}, "--json belongs to search"},
        {{"resolve", "--resolve", "http://a"}, "--resolve belongs to search"},
        {{"search", "--fast", "x"}, "unknown option --fast"},
        {{"search", "-1"}, "unknown option -1"},
        {{"hot", "--site"}, "--site needs an address"},
        {{"hot", "--site="}, "--site needs an address"},
        {{"--news-site", "", "notice"}, "--news-site needs an address"},
        {{"hot", "--profile"}, "--profile needs a file"},
        {{"profile"}, "profile needs show or check FILE"},
        {{"profile", "check"}, "profile check needs a FILE"},
        {{"profile", "show", "x"}, "unexpected argument x"},
        {{"profile", "check", "a", "b"}, "unexpected argument b"},
        {{"profile", "edit"}, "profile takes show or check FILE, not edit"},
        {{"profile", "show", "--json"}, "--json belongs to search"},
    };
    for (const Case& c : cases) {
        const CliParseResult result = Parse(c.args);
        EXPECT_FALSE(result.arguments.has_value()) << c.error;
        EXPECT_EQ(result.error, c.error);
        // The error is always a single line, so printing it never adds more.
        EXPECT_EQ(result.error.find('\n'), std::string::npos);
    }
}

// Where the argument library alone would read the line more loosely than the command line does.
TEST(CliArgs, LibraryLeniencyIsRefused) {
    struct Case {
        std::vector<std::string_view> args;
        // An accepted line becomes "help" or "keyword " plus its operand, so accepted and refused
        // lines compare as one string.
        std::string outcome;  // the error, or "help" / "keyword K" when accepted
    };
    // An empty "--site=" does not take the next word. Flags refuse attached values, and short
    // options cannot be bundled ("-hx"). Of an unknown option and --help, the one written first
    // decides. After "--", "-1" and "--" are keywords. A word following --site is taken as its
    // value even when it starts with a dash, so the last case fails on the address, not for a
    // missing one.
    const Case cases[] = {
        {{"--site=", "http://a", "hot"}, "--site needs an address"},
        {{"search", "--json=1", "x"}, "unknown option --json=1"},
        {{"search", "--json=true", "x"}, "unknown option --json=true"},
        {{"--help=x"}, "unknown option --help=x"},
        {{"-hx"}, "unknown option -hx"},
        {{"search", "--fast", "--help"}, "unknown option --fast"},
        {{"--help", "--fast"}, "help"},
        {{"search", "-h1"}, "unknown option -h1"},
        {{"search", "-9x"}, "unknown option -9x"},
        {{"search", "--", "-1"}, "keyword -1"},
        {{"search", "--", "--"}, "keyword --"},
        {{"search", "/x"}, "keyword /x"},
        {{"search", "[a,b]"}, "keyword [a,b]"},
        {{"--site", "--site=x", "hot"}, "--site takes an http or https address with a host"},
    };
    for (const Case& c : cases) {
        const CliParseResult result = Parse(c.args);
        std::string outcome = result.error;
        if (result.arguments) {
            outcome = result.arguments->command == CliCommand::kHelp
                          ? "help"
                          : "keyword " + result.arguments->utf8Operand;
        }
        EXPECT_EQ(outcome, c.outcome) << c.outcome;
    }
}

}  // namespace
}  // namespace lq

namespace lq {
namespace {

// "COMMAND --help" gives that command's help: its usage line, its own options, its exit
// statuses, and nothing of the other commands; "--help" alone the overview of them all.
TEST(CliHelp, EachCommandHasItsOwnHelp) {
    struct Case {
        std::vector<std::string_view> args;
        std::string usage;                // the first line starts so
        std::vector<std::string> has;     // lines it must hold
        std::vector<std::string> hasNot;  // and must not
    };
    // Topics follow the command named anywhere on the line: "-h" written first still gives hot's
    // help. "resolve x --help" ignores the operand. "profile check" shows the help for both
    // profile subcommands. An unknown command gives the overview. Only resolve's help lists status
    // 3.
    const Case cases[] = {
        {{"--help"},
         "usage: lumaquest-cli [OPTIONS] COMMAND",
         {"  search KEYWORD", "  profile check FILE", "  4  a request", "COMMAND --help"},
         {"--resolve"}},
        {{"search", "--help"},
         "usage: lumaquest-cli [OPTIONS] search [--resolve] [--json] KEYWORD",
         {"  --resolve", "  --json", "  --proxy HOST:PORT", "  4  a result page"},
         {"resolve ADDRESS", "  3  ", "profile check"}},
        {{"-h", "--site", "http://a", "hot"},
         "usage: lumaquest-cli [OPTIONS] hot",
         {"  --site BASE", "  4  the hot list"},
         {"--json", "  3  "}},
        {{"notice", "--help"},
         "usage: lumaquest-cli [OPTIONS] notice",
         {"\"40\" or \"50\" anywhere (as in 404 or 502)", "  --news-site BASE"},
         {"--resolve", "  3  "}},
        {{"resolve", "x", "--help"},
         "usage: lumaquest-cli [OPTIONS] resolve ADDRESS",
         {"  3  nothing would be opened"},
         {"--json", "  4  "}},
        {{"profile", "check", "a.toml", "--help"},
         "usage: lumaquest-cli [--profile FILE] profile show",
         {"       lumaquest-cli profile check FILE", "FILE:LINE:COLUMN"},
         {"--site", "  4  "}},
        {{"bogus", "--help"}, "usage: lumaquest-cli [OPTIONS] COMMAND", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usage);
        // Parse is the helper defined above: the two unnamed namespaces of one file are the same
        // namespace.
        const CliParseResult result = Parse(c.args);
        ASSERT_TRUE(result.arguments.has_value()) << result.error;
        ASSERT_EQ(result.arguments->command, CliCommand::kHelp);
        const std::string help = CliHelp(result.arguments->helpTopic);
        EXPECT_TRUE(help.starts_with(c.usage)) << help;
        // Every topic, the overview included, ends with its exit statuses.
        EXPECT_NE(help.find("exit status:"), std::string::npos);
        for (const std::string& line : c.has) EXPECT_NE(help.find(line), std::string::npos) << line;
        for (const std::string& line : c.hasNot) {
            EXPECT_EQ(help.find(line), std::string::npos) << line;
        }
        // Every line fits an 80-column terminal with a column to spare.
        std::size_t start = 0;
        // end - start is a line's length without its newline, counted in bytes, so a multibyte
        // character such as "·" counts more than once. A last line with no newline is not checked.
        for (std::size_t end; (end = help.find('\n', start)) != std::string::npos;
             start = end + 1) {
            EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
        }
    }
}

}  // namespace
}  // namespace lq
