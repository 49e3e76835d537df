// The demo site's second layout, a listing site laid out unlike the first: result pages under
// /find (pages counted from 0, no page count shown, names with their keyword in bold and
// escaped), go pages that send the browser on with a refresh, and a trending list. The same
// keyword gives the same hits as the first layout. All texts UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace lq::demosite {

// Result page pageIndex (from 0) of a keyword: the hits the first layout shows on page
// pageIndex + 1; a page past the last has none.
std::string ListingResultPage(std::string_view utf8Keyword, int pageIndex);
// The page that sends the browser on to shareAddress with a refresh.
std::string ListingGoPage(std::string_view shareAddress);
// The trending keywords: the first layout's top titles in a numbered list.
std::string ListingTrendingPage();

}  // namespace lq::demosite
