// Which site profile a front end runs with: the file given with --profile, else site.toml in the
// user's configuration folder when it exists, else the built-in profile.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "search/siteprofile.h"

namespace lq {

struct ProfileChoice {
    std::optional<SiteProfile> profile;  // none: the given file cannot be used
    std::vector<std::string> problems;   // of the file that was read (UTF-8 lines)
    std::string utf8File;                // the file that was read; "" for the built-in profile
    // site.toml of the configuration folder had problems: profile is the built-in one.
    bool configFileRefused = false;
};

// utf8ProfileFile: the --profile option, when given.
ProfileChoice ChooseSiteProfile(const std::optional<std::string>& utf8ProfileFile);

// The user's own profile file (UTF-8): site.toml in $XDG_CONFIG_HOME/lumaquest (by default
// ~/.config/lumaquest), on Windows in %APPDATA%\Lumaquest; "" when no folder can be named.
std::string ConfigFolderProfilePath();

}  // namespace lq
