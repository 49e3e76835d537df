// A site profile: how one share-search site is asked and read (its links, search address, pager,
// hit pattern, go pages and hot list), as loaded from a profile file. Texts are GBK, like every
// text of the core; patterns are kept in the form RegexObject takes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lq {

enum class SiteEncoding { kUtf8, kGbk };

// A pattern with the options it is matched with. A leading "(?i)" or "(?m)" of the profile's
// text is carried as the option it means, so the pattern itself starts with its first literal.
struct ProfilePattern {
    std::string gbk;
    bool caseSensitive = true;
    bool multiline = false;
};

struct HotListSource {
    std::string addressTemplate;  // holds {base}
    ProfilePattern title;
    int titleGroup = 1;
};

struct SiteProfile {
    std::string utf8Name;
    std::string utf8Text;    // the file's text, as read
    std::string utf8Origin;  // the file it came from, or "built-in"
    bool builtIn = false;

    std::vector<std::string> links;  // the first that answers serves the session
    int requestDelayMs = 0;          // before every request of a run after its first
    SiteEncoding pageEncoding = SiteEncoding::kUtf8;

    std::string searchAddressTemplate;  // holds {keyword}, perhaps {base} and {page}
    SiteEncoding keywordEncoding = SiteEncoding::kUtf8;
    int firstPage = 1;
    std::optional<ProfilePattern> pageCount;  // the last match's group 1 is the page count
    int maxPages = 100;                       // without pageCount
    ProfilePattern row;
    bool decodeEntities = false;
    bool stripTags = false;
    // Group numbers of row; 0 where the field is not taken.
    int nameGroup = 0;
    int idGroup = 0;
    int addressGroup = 0;
    int sizeGroup = 0;
    int downloadsGroup = 0;

    std::string goAddressTemplate;           // holds {id}, with idGroup
    std::optional<ProfilePattern> goTarget;  // group 1 of its first match; none: the go address
    std::string goMarker;                    // an address holding it is resolved before opening

    std::optional<HotListSource> hot;

    bool ReadsPages() const;  // the search address holds {page}
};

}  // namespace lq
