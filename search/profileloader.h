// Reading a site profile file: TOML checked key by key, every problem reported at once as a
// "FILE:LINE:COLUMN: message" line. The built-in profile is a file too, compiled in and read
// by the same loader.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/siteprofile.h"

namespace lq {

inline constexpr std::size_t kMaxProfileBytes = 1 << 20;
inline constexpr std::string_view kBuiltInProfileOrigin = "built-in";

struct ProfileLoad {
    std::optional<SiteProfile> profile;  // set only when there are no problems
    std::vector<std::string> problems;   // UTF-8 lines, each "FILE:LINE:COLUMN: message"
};

// utf8FileName is the name the problems are reported under.
ProfileLoad LoadProfileText(std::string_view utf8Text, std::string_view utf8FileName);
// Reads the file first: a file that is missing, unreadable or larger than kMaxProfileBytes is
// one problem ("FILE: message").
ProfileLoad LoadProfileFile(const std::string& utf8Path);

// The compiled-in profile file's text, and the profile it describes.
const std::string& BuiltInProfileText();
SiteProfile BuiltInProfile();

}  // namespace lq
