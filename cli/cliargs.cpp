/*
 * Turns the command line, without the program name, into one CliArguments or one error line, and
 * builds the help texts. StrictLine lets CLI11 match the options, but each option's callback runs
 * as that option is read and checks the exact word it came from, so reading stops at the first
 * problem on the line. The words CLI11 sets aside come back as the command and its operands.
 * ParseCliArguments answers --help and --version first, then a reading error, then picks the
 * command from the first such word, counts its operands and checks the option values.
 */
#include "cli/cliargs.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <utility>
#include <vector>

#include "search/settings.h"
#include "web/proxychoice.h"

namespace lq {

namespace {

// Spliced by Filled in place of "%GLOBAL%" into the overview and the search, hot and resolve
// texts, so a change here shows in all four; the notice and profile texts list their own options.
constexpr std::string_view kGlobalOptions =
    "  --profile FILE    the share-search site as a site profile describes it;\n"
    "                    without it site.toml in ~/.config/lumaquest (on Windows\n"
    "                    %APPDATA%\\Lumaquest) when it exists, else the built-in\n"
    "                    profile\n"
    "  --site BASE       share-search site to use instead of the profile's links\n"
    "                    (scheme and host, e.g. http://127.0.0.1:8080)\n"
    "  --proxy HOST:PORT send every request through this proxy (also\n"
    "                    SCHEME://HOST:PORT with http, https, socks4, socks4a,\n"
    "                    socks5, socks5h); without it, on Linux, http_proxy,\n"
    "                    https_proxy, all_proxy and no_proxy are read as curl\n"
    "                    reads them\n";

// Spliced in place of "%USAGE%" into every text except the profile one, which words its status 2
// line itself.
constexpr std::string_view kUsageExit =
    "  2  usage error, also a --site, --news-site or --proxy that cannot be used,\n"
    "     or a site profile with problems (nothing is requested then)\n";

constexpr std::string_view kOverview =
    "usage: lumaquest-cli [OPTIONS] COMMAND [ARGUMENTS]\n"
    "Finds publicly shared cloud-storage files through a share-search site.\n"
    "\n"
    "commands:\n"
    "  search KEYWORD      search the site; one line per hit on stdout\n"
    "  hot                 the site's hot keywords, one per line\n"
    "  notice              the maker's notice, as the window's status bar shows it\n"
    "  resolve ADDRESS     the address opening a hit would hand to the browser\n"
    "  profile show        print the site profile in force\n"
    "  profile check FILE  check a site profile of your own\n"
    "\n"
    "options (before or after the command):\n"
    "%GLOBAL%"
    "  --news-site BASE  news site (notice) to use instead of the built-in one\n"
    "  --help            this text; COMMAND --help: that command's usage\n"
    "  --version         the version\n"
    "  --                ends the options (for a keyword that starts with \"-\")\n"
    "\n"
    "exit status:\n"
    "  0  done, also when the site answered and listed nothing\n"
    "%USAGE%"
    "  3  resolve: nothing would be opened\n"
    "  4  a request the command depends on failed; one line on stderr names the\n"
    "     address and the reason\n"
    "\n"
    "Run lumaquest-cli COMMAND --help for a command's options and exit statuses.\n";

constexpr std::string_view kSearchHelp =
    "usage: lumaquest-cli [OPTIONS] search [--resolve] [--json] KEYWORD\n"
    "Searches the share site for KEYWORD and prints one line per hit as it is found:\n"
    "  seq<TAB>name<TAB>size<TAB>downloads<TAB>address\n"
    "(tab, CR, LF and backslash in a field are written \\t \\r \\n \\\\, other control\n"
    "characters \\xHH). On a terminal, stderr shows the page being read on one line\n"
    "and, at the end, how many hits came from how many pages.\n"
    "\n"
    "options:\n"
    "  --resolve         fetch each hit's go page and print the real share address\n"
    "                    instead of the go address (slower: one more request per\n"
    "                    hit)\n"
    "  --json            one JSON object per line, with the keys seq, name, size,\n"
    "                    downloads and address\n"
    "%GLOBAL%"
    "  --                ends the options (for a keyword that starts with \"-\")\n"
    "\n"
    "exit status:\n"
    "  0  done, also when the site answered and listed nothing\n"
    "%USAGE%"
    "  4  a result page could not be fetched: one line on stderr names the address\n"
    "     and the reason; the hits printed before it stay\n";

constexpr std::string_view kHotHelp =
    "usage: lumaquest-cli [OPTIONS] hot\n"
    "Prints the site's hot keywords (the window's hot tab), one per line, with \"?\"\n"
    "removed (control characters written as in search).\n"
    "\n"
    "options:\n"
    "%GLOBAL%"
    "\n"
    "exit status:\n"
    "  0  done, also when the site profile has no hot list (stderr says so)\n"
    "%USAGE%"
    "  4  the hot list could not be fetched: one line on stderr names the address\n"
    "     and the reason\n";

// Lists only --news-site and --proxy by hand, with no "%GLOBAL%" mark, so the --profile and --site
// lines never appear in this text.
constexpr std::string_view kNoticeHelp =
    "usage: lumaquest-cli [OPTIONS] notice\n"
    "Prints the maker's notice, the text the window shows in its status bar. The\n"
    "news site's server answers a missing notice with an error page of its own, so\n"
    "a text that holds \"40\" or \"50\" anywhere (as in 404 or 502) is taken for one\n"
    "and nothing is printed; the window then shows nothing either. Control\n"
    "characters other than line breaks and tabs are written \\xHH.\n"
    "\n"
    "options:\n"
    "  --news-site BASE  news site to read the notice from instead of the built-in\n"
    "                    one\n"
    "  --proxy HOST:PORT send the request through this proxy (lumaquest-cli --help\n"
    "                    says more)\n"
    "\n"
    "exit status:\n"
    "  0  done, also when there is no notice to show\n"
    "%USAGE%"
    "  4  the notice could not be fetched: one line on stderr names the address and\n"
    "     the reason\n";

constexpr std::string_view kResolveHelp =
    "usage: lumaquest-cli [OPTIONS] resolve ADDRESS\n"
    "Prints the address that opening a hit with this ADDRESS would hand to the\n"
    "browser: a go address is fetched and the share address it leads to printed;\n"
    "another http or https address is printed as it is, without a request.\n"
    "\n"
    "options:\n"
    "%GLOBAL%"
    "\n"
    "exit status:\n"
    "  0  done\n"
    "%USAGE%"
    "  3  nothing would be opened: no http or https address, the go page could not\n"
    "     be fetched or held none (the reason goes to stderr)\n";

constexpr std::string_view kProfileHelp =
    "usage: lumaquest-cli [--profile FILE] profile show\n"
    "       lumaquest-cli profile check FILE\n"
    "show   prints the site profile in force (the built-in one by default): the\n"
    "       starting point for a profile of your own\n"
    "check  reads FILE as a site profile: one line naming it and its links, or every\n"
    "       problem as FILE:LINE:COLUMN: message\n"
    "\n"
    "options:\n"
    "  --profile FILE    show this profile instead of the one found by default\n"
    "                    (site.toml in ~/.config/lumaquest, on Windows\n"
    "                    %APPDATA%\\Lumaquest, else the built-in profile)\n"
    "\n"
    "exit status:\n"
    "  0  done\n"
    "  2  usage error, or the profile has problems (each on its own line on stderr)\n";

// Each mark is replaced at its first occurrence only, and a text without a mark keeps it as a
// literal. kHotHelp, for example, gets both blocks, while kProfileHelp holds neither mark and
// comes back unchanged.
std::string Filled(std::string_view text) {
    std::string filled(text);
    for (const auto& [mark, with] : {std::pair{std::string_view("%GLOBAL%"), kGlobalOptions},
                                     std::pair{std::string_view("%USAGE%"), kUsageExit}}) {
        if (const std::size_t at = filled.find(mark); at != std::string::npos) {
            filled.replace(at, mark.size(), with);
        }
    }
    return filled;
}

}  // namespace

// No topic maps to kHelp, which falls to the default along with kVersion, so both print the
// overview. The two profile commands share one text.
std::string CliHelp(std::optional<CliCommand> topic) {
    switch (topic.value_or(CliCommand::kHelp)) {
        case CliCommand::kSearch:
            return Filled(kSearchHelp);
        case CliCommand::kHot:
            return Filled(kHotHelp);
        case CliCommand::kNotice:
            return Filled(kNoticeHelp);
        case CliCommand::kResolve:
            return Filled(kResolveHelp);
        case CliCommand::kProfileShow:
        case CliCommand::kProfileCheck:
            return Filled(kProfileHelp);
        default:
            return Filled(kOverview);
    }
}

namespace {

// A usage error found while CLI11 reads the line; it ends the reading there, as a reader that
// goes left to right stops at the first thing it cannot take.
struct UsageError {
    // Already worded for the user, for example "--site needs an address", and returned as the
    // parse error.
    std::string message;
};

// A lone "-" is too short to count, so it stays an operand, while "-1" counts as an option unless
// it comes after "--".
bool LooksLikeOption(std::string_view word) { return word.size() >= 2 && word[0] == '-'; }

// CLI11 matches the options and takes their values; this keeps the line's reading strict where
// CLI11 is lenient: "--site=" takes no value from the next word, a flag takes no "=value", "-hx"
// is no "-h", and a word such as "-1" before "--" is an unknown option, not an operand. Every
// option reports as it is read, so the first problem on the line is the one told, and --help or
// --version count only when they come before it.
class StrictLine {
public:
    // pending_ is words_ reversed, and words_ is declared first so it is built before pending_
    // copies it. Calling set_help_flag with no names removes CLI11's own help flag, so -h reaches
    // the callback below like any other flag.
    explicit StrictLine(std::span<const std::string_view> arguments)
        : words_(arguments.begin(), arguments.end()), pending_(words_.rbegin(), words_.rend()) {
        app_.set_help_flag();  // the usage text is written by hand; CLI11 only reads
        app_.allow_extras();   // operands and unknown options come back in order, below
        app_.allow_windows_style_options(false);
        AddFlag("-h,--help", {"-h", "--help"}, sawHelp_);
        AddFlag("--version", {"--version"}, sawVersion_);
        AddFlag("--resolve", {"--resolve"}, parsed_.resolve);
        AddFlag("--json", {"--json"}, parsed_.json);
        AddSite("--site", parsed_.utf8Site);
        AddSite("--news-site", parsed_.utf8NewsSite);
        AddSite("--profile", parsed_.utf8Profile, "needs a file");
        AddSite("--proxy", parsed_.utf8Proxy, "needs HOST:PORT");
    }
    StrictLine(const StrictLine&) = delete;  // the options' callbacks hold this object
    StrictLine& operator=(const StrictLine&) = delete;

    // The command line read up to its first problem; error is empty when there was none.
    void Read() {
        // CLI11 pops words off pending_ as it reads, which is how LastWord knows where it stopped.
        // An unknown option after the last known one triggers no callback, so it is checked once
        // more after parse.
        try {
            app_.parse(pending_);
            ThrowIfUnknownOption();
        } catch (const UsageError& problem) {
            error_ = problem.message;
        } catch (const CLI::ParseError&) {
            // CLI11 stops at a flag given a value or at a site option without its value; the
            // word it stopped at is that option.
            const std::string_view word = LastWord();
            // For "--site" as the last word, the stop word is "--site" and the message is "--site
            // needs an address". For "--json=1", the stop word "--json=1" matches no prefix and
            // gives "unknown option --json=1".
            error_ = word.starts_with("--site") || word.starts_with("--news-site")
                         ? OptionNamedBy(word) + " needs an address"
                     : word.starts_with("--profile") ? std::string("--profile needs a file")
                     : word.starts_with("--proxy")   ? std::string("--proxy needs HOST:PORT")
                                                     : "unknown option " + std::string(word);
            // An unknown option set aside before the stop word came earlier on the line, so it
            // replaces the message above.
            if (const std::optional<std::string> unknown = FirstUnknownOption()) {
                error_ = "unknown option " + *unknown;
            }
        }
    }

    bool SawHelp() const { return sawHelp_; }
    bool SawVersion() const { return sawVersion_; }
    const std::string& Error() const { return error_; }
    CliArguments& Parsed() { return parsed_; }

    // The words that are no option, in order: the command and its operands.
    std::vector<std::string> Positionals() const {
        std::vector<std::string> positionals;
        bool optionsEnded = false;
        for (std::string& word : app_.remaining()) {
            if (!optionsEnded && word == "--") {
                optionsEnded = true;
            } else {
                positionals.push_back(std::move(word));
            }
        }
        return positionals;
    }

private:
    // This is the word just consumed. For "--site X", inside the callback it is "X" and
    // WordBeforeLast is "--site"; for "--site=X" it is "--site=X" itself.
    std::string_view LastWord() const {
        const std::size_t consumed = words_.size() - pending_.size();
        return consumed == 0 ? std::string_view{} : std::string_view(words_[consumed - 1]);
    }
    std::string_view WordBeforeLast() const {
        const std::size_t consumed = words_.size() - pending_.size();
        return consumed < 2 ? std::string_view{} : std::string_view(words_[consumed - 2]);
    }

    // Any word not starting with "--news-site" is named "--site"; the caller only passes words
    // starting with one of the two.
    static std::string OptionNamedBy(std::string_view word) {
        return word.starts_with("--news-site") ? "--news-site" : "--site";
    }

    // CLI11 sets aside what it does not know, with the "--" that ends the options.
    std::optional<std::string> FirstUnknownOption() const {
        for (const std::string& word : app_.remaining()) {
            if (word == "--") return std::nullopt;
            if (LooksLikeOption(word)) return word;
        }
        return std::nullopt;
    }

    // Called at the start of every callback, so an unknown option met before a known one is
    // reported instead of the known one.
    void ThrowIfUnknownOption() const {
        if (const std::optional<std::string> unknown = FirstUnknownOption()) {
            throw UsageError{"unknown option " + *unknown};
        }
    }

    // A flag given a value ("--json=1") is refused by CLI11, a spelling CLI11 reads as the flag
    // but is not ("-hx") here.
    void AddFlag(const std::string& names, std::vector<std::string_view> spellings, bool& into) {
        // disable_flag_override makes CLI11 refuse "--json=1" with a ParseError, which Read words.
        // trigger_on_parse runs the callback at once, which keeps the left-to-right order. A flag
        // given twice just sets its bool again.
        app_.add_flag_callback(
                names,
                [this, spellings = std::move(spellings), &into] {
                    ThrowIfUnknownOption();
                    const std::string_view word = LastWord();
                    if (std::find(spellings.begin(), spellings.end(), word) == spellings.end()) {
                        throw UsageError{"unknown option " + std::string(word)};
                    }
                    into = true;
                })
            ->disable_flag_override()
            ->trigger_on_parse();
    }

    // "--site X" or "--site=X"; the last one given counts.
    void AddSite(const std::string& name, std::optional<std::string>& into,
                 const std::string& needs = "needs an address") {
        app_.add_option_function<std::string>(
                name,
                [this, name, needs, &into](const std::string& value) {
                    ThrowIfUnknownOption();
                    // True only for the "NAME=VALUE" spelling. Otherwise the value must have come
                    // from the word right after NAME.
                    const bool joined = LastWord() == name + "=" + value;
                    // Refuses an empty value, as from "--site=", and any value not taken in one of
                    // the two spellings.
                    if (value.empty() || (!joined && WordBeforeLast() != name)) {
                        throw UsageError{name + " " + needs};
                    }
                    // A later occurrence overwrites an earlier one, so the last one given counts.
                    into = value;
                })
            ->trigger_on_parse();
    }

    // Each word of the line, in order, which LastWord and WordBeforeLast index into.
    std::vector<std::string> words_;
    std::vector<std::string> pending_;  // CLI11 takes its words from the back
    CLI::App app_{"lumaquest-cli"};
    // Filled by the option callbacks during parse. ParseCliArguments moves it out afterwards.
    CliArguments parsed_;
    bool sawHelp_ = false;
    bool sawVersion_ = false;
    std::string error_;
};

// The match is exact and case-sensitive. "profile" returns a placeholder that ProfileCommand
// replaces once it sees the next word.
std::optional<CliCommand> CommandNamed(std::string_view name) {
    if (name == "search") return CliCommand::kSearch;
    if (name == "hot") return CliCommand::kHot;
    if (name == "notice") return CliCommand::kNotice;
    if (name == "resolve") return CliCommand::kResolve;
    if (name == "profile") return CliCommand::kProfileShow;  // or check: see its first operand
    return std::nullopt;
}

// An empty arguments field marks the result as a usage error.
CliParseResult Error(std::string message) { return {std::nullopt, std::move(message)}; }

// Starts from fresh CliArguments, so any options read before --help or --version are dropped.
CliParseResult Only(CliCommand command, std::optional<CliCommand> helpTopic = std::nullopt) {
    CliArguments arguments;
    arguments.command = command;
    arguments.helpTopic = helpTopic;
    return {std::move(arguments), {}};
}

// Every option's value checked: the site options and --proxy.
std::string OptionValuesProblem(const CliArguments& parsed) {
    std::string problem = SiteOptionsProblem(parsed.utf8Site, parsed.utf8NewsSite);
    if (problem.empty() && parsed.utf8Proxy) problem = ProxyOptionProblem(*parsed.utf8Proxy);
    return problem;
}

// With both flags set, only --resolve is named. Neither flag belongs to either profile command.
CliParseResult Checked(CliArguments parsed) {
    if (std::string problem = OptionValuesProblem(parsed); !problem.empty()) {
        return Error(std::move(problem));
    }
    if (parsed.resolve || parsed.json) {
        return Error(std::string(parsed.resolve ? "--resolve" : "--json") + " belongs to search");
    }
    return {std::move(parsed), {}};
}

// "profile show" and "profile check FILE".
CliParseResult ProfileCommand(CliArguments parsed, const std::vector<std::string>& positionals) {
    if (positionals.size() < 2) return Error("profile needs show or check FILE");
    if (positionals[1] == "show") {
        if (positionals.size() > 2) return Error("unexpected argument " + positionals[2]);
        parsed.command = CliCommand::kProfileShow;
        return Checked(std::move(parsed));
    }
    if (positionals[1] != "check")
        return Error("profile takes show or check FILE, not " + positionals[1]);
    if (positionals.size() < 3) return Error("profile check needs a FILE");
    if (positionals.size() > 3) return Error("unexpected argument " + positionals[3]);
    parsed.command = CliCommand::kProfileCheck;
    parsed.utf8Operand = positionals[2];
    return Checked(std::move(parsed));
}

}  // namespace

CliParseResult ParseCliArguments(std::span<const std::string_view> args) {
    StrictLine line(args);
    line.Read();
    // Help and version are answered even when the rest of the line is wrong.
    // "COMMAND --help" asks for that command's help, "--help" alone (or after a word that
    // names no command) for the overview.
    if (line.SawHelp()) {
        // After a reading error, the positionals are only those read before the stop. "search
        // --help" gives topic kSearch, while "frob --help" finds no command and gets the overview.
        const std::vector<std::string> positionals = line.Positionals();
        return Only(CliCommand::kHelp,
                    positionals.empty() ? std::nullopt : CommandNamed(positionals.front()));
    }
    if (line.SawVersion()) return Only(CliCommand::kVersion);
    if (!line.Error().empty()) return Error(line.Error());

    // Only the options read up to this point are in it, since a reading error has already returned
    // above.
    CliArguments parsed = std::move(line.Parsed());
    const std::vector<std::string> positionals = line.Positionals();
    if (positionals.empty()) return Error("no command given");
    const std::optional<CliCommand> command = CommandNamed(positionals.front());
    if (!command) return Error("unknown command " + std::string(positionals.front()));
    parsed.command = *command;
    if (*command == CliCommand::kProfileShow) return ProfileCommand(std::move(parsed), positionals);

    // Counts the words after the command. "search a b" has 2 operands, so it is refused naming
    // positionals[2], "b"; "hot x" is refused naming positionals[1], "x".
    const std::size_t operands = positionals.size() - 1;
    const bool takesOperand = *command == CliCommand::kSearch || *command == CliCommand::kResolve;
    if (takesOperand && operands == 0) {
        return Error(*command == CliCommand::kSearch ? "search needs a KEYWORD"
                                                     : "resolve needs an ADDRESS");
    }
    if (operands > (takesOperand ? 1u : 0u)) {
        return Error("unexpected argument " + std::string(positionals[takesOperand ? 2 : 1]));
    }
    if (takesOperand) parsed.utf8Operand = std::string(positionals[1]);
    // Option values are checked only after the command and operands pass, so a missing keyword is
    // reported ahead of a bad --site or --proxy.
    if (std::string problem = OptionValuesProblem(parsed); !problem.empty()) {
        return Error(std::move(problem));
    }
    // Both flags are read for any command, but only search may keep them.
    if ((parsed.resolve || parsed.json) && *command != CliCommand::kSearch) {
        return Error(std::string(parsed.resolve ? "--resolve" : "--json") + " belongs to search");
    }
    return {std::move(parsed), {}};
}

}  // namespace lq
