// Choosing the site profile at start-up.
#include "search/profilechoice.h"

#include <filesystem>
#include <system_error>

#include "search/profileloader.h"

namespace lq {

// With --profile given, that file's result is final: a refused file leaves profile empty with its
// problems, and no fallback to the built-in profile is made. Only site.toml of the configuration
// folder falls back.
ProfileChoice ChooseSiteProfile(const std::optional<std::string>& utf8ProfileFile) {
    ProfileChoice choice;
    if (utf8ProfileFile) {
        choice.utf8File = *utf8ProfileFile;
        ProfileLoad load = LoadProfileFile(*utf8ProfileFile);
        choice.profile = std::move(load.profile);
        choice.problems = std::move(load.problems);
        return choice;
    }
    const std::string own = ConfigFolderProfilePath();
    std::error_code error;
    // A failed existence check (error set) counts as no file. The UTF-8 bytes go in as a u8string
    // so the path is read as UTF-8 on every platform.
    if (!own.empty() && std::filesystem::exists(
                            std::filesystem::path(std::u8string(own.begin(), own.end())), error)) {
        choice.utf8File = own;
        ProfileLoad load = LoadProfileFile(own);
        if (load.profile) {
            choice.profile = std::move(load.profile);
            return choice;
        }
        choice.problems = std::move(load.problems);
        // The problems are kept and the built-in profile below is used in place of the refused
        // file.
        choice.configFileRefused = true;
    }
    choice.profile = BuiltInProfile();
    return choice;
}

}  // namespace lq
