/*
 * Turns the program's arguments into a CommandLine, stopping at the first bad argument, then
 * checks the site, proxy and --demo options against each other, keeping only the first problem
 * found. AnswerWithoutWindow must come first: it turns an error, --help or --version into an exit
 * status, so a window is wanted only when it gives nothing. ApplySiteOptions then writes the GBK
 * site overrides and the chosen proxy into the global settings, which the header requires before
 * anything reads them or starts a thread.
 */
#include "ui/commandline.h"

#include <charconv>
#include <cstdio>

#include "search/settings.h"
#include "text/codepage.h"
#include "web/proxychoice.h"

namespace lq {
namespace {

// An absent option stays nullopt rather than becoming an empty GBK string, so OverrideSites can
// tell "not given" from a given value.
std::optional<std::string> AsGbk(const std::optional<std::string>& utf8) {
    if (!utf8) return std::nullopt;
    return Utf8ToGbk(*utf8);
}

// from_chars must consume the whole text and fit an int: "12x", "" and "+1" fail, "-1" parses and
// is then refused by value < 0; the accepted range is 0 to maximum, both inclusive.
std::optional<int> ParseCount(const std::string& text, int maximum) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, fault] = std::from_chars(text.data(), end, value);
    if (fault != std::errc() || stop != end || value < 0 || value > maximum) return std::nullopt;
    return value;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    // The loop ends as soon as an error is set, so later arguments are never looked at and only
    // the first problem is reported.
    for (size_t i = 0; i < arguments.size() && line.error.empty(); ++i) {
        const std::string& option = arguments[i];
        // Takes the next argument as this option's value and advances i past it, so the value is
        // not read again as an option; any text is taken, so "--site --demo" makes "--demo" the
        // site. With nothing left it sets the error and gives nullopt.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= arguments.size()) {
                line.error = option + " needs a value";
                return std::nullopt;
            }
            return arguments[++i];
        };
        // A repeated option is taken again: the last value wins, and flags just stay true.
        if (option == "--help" || option == "-h") {
            line.help = true;
        } else if (option == "--version") {
            line.version = true;
        } else if (option == "--demo") {
            line.demo = true;
        } else if (option == "--site") {
            line.site = value();
        } else if (option == "--news-site") {
            line.newsSite = value();
        } else if (option == "--profile") {
            line.profile = value();
        } else if (option == "--proxy") {
            line.proxy = value();
        } else if (option == "--search") {
            line.search = value();
        } else if (option == "--screenshot") {
            line.screenshot = value();
        } else if (option == "--page") {
            if (const auto text = value()) {
                // Only 0, 1 or 2, one per tab page.
                line.page = ParseCount(*text, 2);
                if (!line.page) line.error = "--page takes 0, 1 or 2";
            }
        } else if (option == "--quit-after-ms") {
            if (const auto text = value()) {
                // At most one day, 86,400,000 ms, which also keeps the value within an int.
                line.quitAfterMs = ParseCount(*text, 24 * 60 * 60 * 1000);
                if (!line.quitAfterMs)
                    line.error = "--quit-after-ms takes a number of milliseconds";
            }
        } else {
            line.error = "unknown argument '" + option + "'";
        }
    }
    // The cross-option checks run only on a clean parse and in this order, each only while no
    // earlier problem was found.
    if (line.error.empty()) line.error = SiteOptionsProblem(line.site, line.newsSite);
    if (line.error.empty() && line.proxy) line.error = ProxyOptionProblem(*line.proxy);
    // --demo supplies both sites itself, so either site option beside it is refused.
    if (line.error.empty() && line.demo && (line.site || line.newsSite)) {
        line.error = "--demo serves its own site: it takes no --site or --news-site";
    }
    return line;
}

std::string UsageText() {
    return "Usage: lumaquest [--profile FILE] [--site BASE] [--news-site BASE] [--proxy "
           "HOST:PORT]\n"
           "       lumaquest --demo [--profile FILE]\n"
           "Finds publicly shared cloud-storage files through a share-search site.\n"
           "\n"
           "  --profile FILE     the share-search site as this site profile describes it;\n"
           "                     without it site.toml in the configuration folder\n"
           "                     (~/.config/lumaquest, on Windows %APPDATA%\\Lumaquest)\n"
           "                     when it exists, else the built-in profile\n"
           "  --site BASE        use this share-search site (scheme and host, e.g.\n"
           "                     http://127.0.0.1:8080) instead of the profile's links\n"
           "  --news-site BASE   read the notice from this site instead of the built-in one\n"
           "  --proxy HOST:PORT  send every request through this proxy (also\n"
           "                     SCHEME://HOST:PORT with http, https, socks4, socks4a,\n"
           "                     socks5, socks5h); without it, on Linux, http_proxy,\n"
           "                     https_proxy, all_proxy and no_proxy are read as curl\n"
           "                     reads them\n"
           "  --demo             try the program on the demo site: it is started on a free\n"
           "                     port of 127.0.0.1, the window searches it, and it stops\n"
           "                     when the window closes\n"
           "  --help             show this text and exit\n"
           "  --version          show the version and exit\n"
           "\n"
           "For scripted sessions (screenshots, tests):\n"
           "  --search KEYWORD   once the window is shown, search for KEYWORD as if typed\n"
           "                     and \"搜索\" pressed\n"
           "  --page N           show tab page N (0 results, 1 hot searches, 2 about)\n"
           "  --screenshot FILE  when the search has ended (or at once without --search),\n"
           "                     save an image of the window to FILE and close it\n"
           "  --quit-after-ms MS close the window MS milliseconds after it is shown\n"
           "\n"
           "Exit status: 0 once the window has closed; 2 on a usage error, also a site\n"
           "profile with problems (they are shown and printed on stderr), a --site or\n"
           "--news-site that is no http or https address with a host, or a --proxy that\n"
           "names no proxy.\n";
}

// The error wins over --help and --version, and --help wins over --version; with both flags only
// the usage is printed.
std::optional<int> AnswerWithoutWindow(const CommandLine& line, std::string_view version) {
    if (!line.error.empty()) {
        std::fprintf(stderr, "lumaquest: %s (try --help)\n", line.error.c_str());
        return 2;
    }
    if (line.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (line.version) {
        // The version is a string_view that need not end in a null, so its length is passed
        // through %.*s.
        std::printf("lumaquest %.*s\n", static_cast<int>(version.size()), version.data());
        return 0;
    }
    return std::nullopt;
}

void ApplySiteOptions(const CommandLine& line) {
    // Settings hold GBK texts, so the UTF-8 command-line sites are converted before they replace
    // the configured ones.
    OverrideSites(AsGbk(line.site), AsGbk(line.newsSite));
    // The --proxy value, or nullopt when none was given, goes to ChooseProxy, and whatever it
    // picks becomes the proxy used for requests.
    UseProxyChoice(ChooseProxy(line.proxy));
}

}  // namespace lq
