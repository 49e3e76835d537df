// The site's hot-search list and the maker's notice: fetched and read at start-up.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "web/weboutcome.h"

namespace lq {

struct SiteFetch;

// The built-in profile's hot-list pattern.
inline constexpr std::string_view kHotListPattern =
    "<a href=\"/s/\\?kw=(.*?)\" target=\"_blank\" title=\"(.*?)\">";

// Titles of the top list's links, in page order (GBK), as the page gives them.
std::vector<std::string> ExtractHotTitles(std::string_view topPageText);
// Fetch the profile's hot list, then extract; outcome (when given) says how the request ended,
// fetched (when given) where it went. A profile without a hot list makes no request.
std::vector<std::string> FetchHotTitles(std::stop_token stop = {}, WebOutcome* outcome = nullptr,
                                        SiteFetch* fetched = nullptr);
// A title with every "?" removed: the caption of its button and the keyword it searches.
std::string CleanHotTitle(std::string_view title);

// The notice text when it may be shown (it holds neither "50" nor "40"), else nothing.
std::optional<std::string> NoticeToShow(std::string_view noticeText);
// Fetch NoticeAddress(); body to GBK text; outcome (when given) says how the request ended.
std::string FetchNoticeText(std::stop_token stop = {}, WebOutcome* outcome = nullptr);

}  // namespace lq
