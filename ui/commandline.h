// The window programs' command line (Qt and Win32 alike): the site options, --help, --version, and
// the options that drive one scripted session (used by the screenshot script and the tests).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lq {

struct CommandLine {
    std::optional<std::string> site;  // UTF-8, as typed
    std::optional<std::string> newsSite;
    std::optional<std::string> profile;  // --profile FILE, UTF-8
    std::optional<std::string> proxy;    // --proxy HOST:PORT
    // --demo: the demo site served on a free port of 127.0.0.1 while the window is open, as the
    // share site and the news site.
    bool demo = false;
    bool help = false;
    bool version = false;
    // Scripted session.
    std::optional<std::string> search;      // keyword to search for once the window is shown
    std::optional<int> page;                // tab page to show (0 to 2)
    std::optional<std::string> screenshot;  // image file written when the search has ended
    std::optional<int> quitAfterMs;         // close the window this long after it is shown
    std::string error;                      // one line; non-empty when the arguments are bad
};

// arguments without the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
std::string UsageText();

// What the program does before any window exists: says a bad command line (2), --help or
// --version (0) on stdout or stderr and gives the exit status; nothing when a window is wanted.
std::optional<int> AnswerWithoutWindow(const CommandLine& line, std::string_view version);
// --site and --news-site into the settings, and the proxy every request goes through (--proxy,
// else on Linux the environment's as curl reads it): before anything reads them or starts a
// thread.
void ApplySiteOptions(const CommandLine& line);

}  // namespace lq
