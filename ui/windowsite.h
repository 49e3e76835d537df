// The site a window program runs with: the site profile chosen at start-up (--profile, else
// the configuration folder's site.toml, else the built-in one) and the site options, put in
// force before the window exists; and what the window says about it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/commandline.h"

namespace lq {

struct WindowSite {
    std::optional<int> exitStatus;  // 2: the --profile file cannot be used; nothing is in force
    std::string utf8Problems;       // every problem of the file read, one per line
    // site.toml of the configuration folder has problems: the built-in profile is in force.
    bool fellBack = false;
    std::string utf8RefusedFile;
};

// Chooses the profile, puts it and --site/--news-site in force (unless exitStatus is set) and
// prints the problems, if any, on stderr. Before anything reads the site or starts a thread.
WindowSite ChooseWindowSite(const CommandLine& line);

// The window's title: the table's, followed by " — NAME" for a profile other than the built-in.
std::string WindowTitle(std::string_view utf8TableTitle);
// The message box's text for a profile with problems (UTF-8).
std::string ProfileProblemsText(const WindowSite& site);
// The empty list's line after falling back to the built-in profile (GBK).
std::string FellBackLine(const WindowSite& site);

}  // namespace lq
