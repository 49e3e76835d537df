// The user's configuration folder on Linux and other XDG desktops.
#include <cstdlib>
#include <string>

#include "search/profilechoice.h"

namespace lq {

std::string ConfigFolderProfilePath() {
    // An XDG_CONFIG_HOME that is not absolute is to be ignored, as the XDG rules say.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/lumaquest/site.toml";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return {};
    return std::string(home) + "/.config/lumaquest/site.toml";
}

}  // namespace lq
