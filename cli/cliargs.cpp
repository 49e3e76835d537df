#include "cli/cliargs.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <vector>

#include "search/settings.h"

namespace lq {

const std::string_view kCliUsage =
    "usage: lumaquest-cli [--profile FILE] [--site BASE] [--news-site BASE] COMMAND\n"
    "\n"
    "commands:\n"
    "  search [--resolve] [--json] KEYWORD\n"
    "      search the share site; one line per hit as it is found:\n"
    "      seq<TAB>name<TAB>size<TAB>downloads<TAB>address\n"
    "      (tab, CR, LF and backslash in a field are written \\t \\r \\n \\\\, other control\n"
    "      characters \\xHH). Addresses are the site's go addresses; --resolve fetches each\n"
    "      go page and prints the real share address. --json: one JSON object per line with\n"
    "      the keys seq, name, size, downloads, address. Progress goes to stderr on a terminal.\n"
    "  hot               the site's hot keywords, \"?\" removed, one per line (escaped\n"
    "                    as search fields are)\n"
    "  notice            the news site's notice, unless it holds \"50\" or \"40\" (control\n"
    "                    characters other than line breaks and tabs written \\xHH)\n"
    "  resolve ADDRESS   the address opening a result would hand to the browser;\n"
    "                    exit status 3 when nothing would be opened\n"
    "  profile show      print the site profile in force (the built-in one by default):\n"
    "                    the starting point for a profile of your own\n"
    "  profile check FILE  check a site profile: one line naming it and its links, or\n"
    "                    every problem as FILE:LINE:COLUMN: message (exit status 2)\n"
    "\n"
    "options:\n"
    "  --profile FILE    the share-search site as a site profile describes it; without\n"
    "                    it site.toml in ~/.config/lumaquest (on Windows\n"
    "                    %APPDATA%\\Lumaquest) when it exists, else the built-in profile\n"
    "  --site BASE       share-search site to use instead of the profile's links\n"
    "  --news-site BASE  news site (notice) to use instead of the built-in one\n"
    "  --help, --version\n"
    "  --                ends the options (for a keyword that starts with \"-\")\n"
    "\n"
    "exit status:\n"
    "  0  done, also when the site answered and listed nothing\n"
    "  2  usage error, also a --site or --news-site that is no http or https address\n"
    "     with a host, or a site profile with problems (nothing is requested then)\n"
    "  3  resolve: nothing would be opened (the reason goes to stderr)\n"
    "  4  a request the command depends on failed: a result page of search (the rows\n"
    "     printed before stay), the top list of hot, the notice of notice; one line on\n"
    "     stderr names the address and the reason\n";

namespace {

// A usage error found while CLI11 reads the line; it ends the reading there, as a reader that
// goes left to right stops at the first thing it cannot take.
struct UsageError {
    std::string message;
};

bool LooksLikeOption(std::string_view word) { return word.size() >= 2 && word[0] == '-'; }

// CLI11 matches the options and takes their values; this keeps the line's reading strict where
// CLI11 is lenient: "--site=" takes no value from the next word, a flag takes no "=value", "-hx"
// is no "-h", and a word such as "-1" before "--" is an unknown option, not an operand. Every
// option reports as it is read, so the first problem on the line is the one told, and --help or
// --version count only when they come before it.
class StrictLine {
public:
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
    }
    StrictLine(const StrictLine&) = delete;  // the options' callbacks hold this object
    StrictLine& operator=(const StrictLine&) = delete;

    // The command line read up to its first problem; error is empty when there was none.
    void Read() {
        try {
            app_.parse(pending_);
            ThrowIfUnknownOption();
        } catch (const UsageError& problem) {
            error_ = problem.message;
        } catch (const CLI::ParseError&) {
            // CLI11 stops at a flag given a value or at a site option without its value; the
            // word it stopped at is that option.
            const std::string_view word = LastWord();
            error_ = word.starts_with("--site") || word.starts_with("--news-site")
                         ? OptionNamedBy(word) + " needs an address"
                     : word.starts_with("--profile") ? std::string("--profile needs a file")
                                                     : "unknown option " + std::string(word);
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
    std::string_view LastWord() const {
        const std::size_t consumed = words_.size() - pending_.size();
        return consumed == 0 ? std::string_view{} : std::string_view(words_[consumed - 1]);
    }
    std::string_view WordBeforeLast() const {
        const std::size_t consumed = words_.size() - pending_.size();
        return consumed < 2 ? std::string_view{} : std::string_view(words_[consumed - 2]);
    }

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

    void ThrowIfUnknownOption() const {
        if (const std::optional<std::string> unknown = FirstUnknownOption()) {
            throw UsageError{"unknown option " + *unknown};
        }
    }

    // A flag given a value ("--json=1") is refused by CLI11, a spelling CLI11 reads as the flag
    // but is not ("-hx") here.
    void AddFlag(const std::string& names, std::vector<std::string_view> spellings, bool& into) {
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
                    const bool joined = LastWord() == name + "=" + value;
                    if (value.empty() || (!joined && WordBeforeLast() != name)) {
                        throw UsageError{name + " " + needs};
                    }
                    into = value;
                })
            ->trigger_on_parse();
    }

    std::vector<std::string> words_;
    std::vector<std::string> pending_;  // CLI11 takes its words from the back
    CLI::App app_{"lumaquest-cli"};
    CliArguments parsed_;
    bool sawHelp_ = false;
    bool sawVersion_ = false;
    std::string error_;
};

std::optional<CliCommand> CommandNamed(std::string_view name) {
    if (name == "search") return CliCommand::kSearch;
    if (name == "hot") return CliCommand::kHot;
    if (name == "notice") return CliCommand::kNotice;
    if (name == "resolve") return CliCommand::kResolve;
    if (name == "profile") return CliCommand::kProfileShow;  // or check: see its first operand
    return std::nullopt;
}

CliParseResult Error(std::string message) { return {std::nullopt, std::move(message)}; }

CliParseResult Only(CliCommand command) {
    CliArguments arguments;
    arguments.command = command;
    return {std::move(arguments), {}};
}

CliParseResult Checked(CliArguments parsed) {
    if (std::string problem = SiteOptionsProblem(parsed.utf8Site, parsed.utf8NewsSite);
        !problem.empty()) {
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
    if (line.SawHelp()) return Only(CliCommand::kHelp);
    if (line.SawVersion()) return Only(CliCommand::kVersion);
    if (!line.Error().empty()) return Error(line.Error());

    CliArguments parsed = std::move(line.Parsed());
    const std::vector<std::string> positionals = line.Positionals();
    if (positionals.empty()) return Error("no command given");
    const std::optional<CliCommand> command = CommandNamed(positionals.front());
    if (!command) return Error("unknown command " + std::string(positionals.front()));
    parsed.command = *command;
    if (*command == CliCommand::kProfileShow) return ProfileCommand(std::move(parsed), positionals);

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
    if (std::string problem = SiteOptionsProblem(parsed.utf8Site, parsed.utf8NewsSite);
        !problem.empty()) {
        return Error(std::move(problem));
    }
    if ((parsed.resolve || parsed.json) && *command != CliCommand::kSearch) {
        return Error(std::string(parsed.resolve ? "--resolve" : "--json") + " belongs to search");
    }
    return {std::move(parsed), {}};
}

}  // namespace lq
