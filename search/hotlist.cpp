// The site's hot-search list and the maker's notice, read once at start-up.
#include "search/hotlist.h"

#include <utility>

#include "regex/regexobject.h"
#include "search/settings.h"
#include "search/sharesite.h"
#include "search/siteinforce.h"
#include "text/gbktext.h"
#include "web/proxychoice.h"
#include "web/webexchange.h"

namespace lq {

std::vector<std::string> ExtractHotTitles(std::string_view topPageText) {
    std::vector<std::string> titles;
    const SiteProfile& profile = SiteInForce();
    if (!profile.hot) return titles;
    const ProfilePattern& pattern = profile.hot->title;
    RegexObject regex;
    if (!regex.Create(pattern.gbk, topPageText, pattern.caseSensitive, pattern.multiline,
                      /*global=*/true, /*expandQuotes=*/false)) {
        return titles;
    }
    // The built-in list's group 1 is the link's own keyword parameter; the button shows and
    // searches the title.
    const int matches = regex.MatchCount();
    for (int i = 1; i <= matches; ++i) {
        titles.push_back(regex.SubMatchText(i, profile.hot->titleGroup));
    }
    return titles;
}

namespace {

// The body of a plain GET for address; outcome (when given) says how it ended.
Bytes Fetch(const std::string& address, std::stop_token stop, WebOutcome* outcome) {
    WebRequest request;
    request.address = address;
    request.proxyChoice = &ProxyChoiceInForce();
    WebResponse response = WebExchange(request, std::move(stop));
    if (outcome != nullptr) *outcome = std::move(response.outcome);
    return std::move(response.body);
}

}  // namespace

// The token is taken by value as the header declares; it is a cheap shared handle.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
std::vector<std::string> FetchHotTitles(std::stop_token stop, WebOutcome* outcome,
                                        SiteFetch* fetched) {
    const SiteProfile& profile = SiteInForce();
    if (!profile.hot) return {};
    SiteFetch fetch = FetchFromSite(
        [&](std::string_view base) {
            return ExpandTemplate(profile.hot->addressTemplate, {{"base", base}});
        },
        std::move(stop));
    if (outcome != nullptr) *outcome = fetch.response.outcome;
    std::vector<std::string> titles = ExtractHotTitles(SitePageText(fetch.response.body));
    if (fetched != nullptr) *fetched = std::move(fetch);
    return titles;
}

std::string CleanHotTitle(std::string_view title) { return ReplaceAll(title, "?", ""); }

std::optional<std::string> NoticeToShow(std::string_view noticeText) {
    // The notice file's host answers errors such as 404 or 502 with a page of their own; any
    // text holding either digit pair is taken for one and kept off the status bar.
    if (ContainsText(noticeText, "50") || ContainsText(noticeText, "40")) return std::nullopt;
    return std::string(noticeText);
}

// NOLINTNEXTLINE(performance-unnecessary-value-param)
std::string FetchNoticeText(std::stop_token stop, WebOutcome* outcome) {
    return ResultPageText(Fetch(NoticeAddress(), std::move(stop), outcome));
}

}  // namespace lq
