// Choosing the window's site at start-up, and its words.
#include "ui/windowsite.h"

#include <cstdio>

#include "search/profilechoice.h"
#include "search/siteinforce.h"
#include "text/codepage.h"

namespace lq {

// Every problem is both gathered, one per line, and printed on stderr before the profile is
// checked. With no usable profile, exitStatus is 2 and nothing is put in force. Otherwise the
// refused file's name is kept only on a fallback, and the profile is put in force before the
// command line's site options are applied.
WindowSite ChooseWindowSite(const CommandLine& line) {
    WindowSite site;
    ProfileChoice choice = ChooseSiteProfile(line.profile);
    for (const std::string& problem : choice.problems) {
        site.utf8Problems += problem + "\n";
        std::fprintf(stderr, "%s\n", problem.c_str());
    }
    if (!choice.profile) {
        site.exitStatus = 2;
        return site;
    }
    site.fellBack = choice.configFileRefused;
    if (site.fellBack) site.utf8RefusedFile = choice.utf8File;
    UseSiteProfile(std::move(*choice.profile));
    ApplySiteOptions(line);
    return site;
}

// A built-in profile leaves the table title unchanged; otherwise title "T" with profile name "N"
// gives "T — N".
std::string WindowTitle(std::string_view utf8TableTitle) {
    const SiteProfile& profile = SiteInForce();
    if (profile.builtIn) return std::string(utf8TableTitle);
    return std::string(utf8TableTitle) + " — " + profile.utf8Name;
}

std::string ProfileProblemsText(const WindowSite& site) {
    // A fallback message names the refused file before the problems; without one, it gives the
    // problems alone.
    if (site.fellBack) {
        return "站点配置文件有问题，本次改用内置配置：\n" + site.utf8RefusedFile + "\n\n" +
               site.utf8Problems;
    }
    return "站点配置文件有问题，无法使用：\n\n" + site.utf8Problems;
}

std::string FellBackLine(const WindowSite& site) {
    // Empty when the built-in profile was not a fallback; otherwise the line is converted to GBK,
    // unlike the UTF-8 message box text.
    if (!site.fellBack) return {};
    return Utf8ToGbk("站点配置 " + site.utf8RefusedFile + " 有问题，已改用内置配置");
}

}  // namespace lq
