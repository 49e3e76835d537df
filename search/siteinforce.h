// The site profile in force for this process, and the link of it that serves the session: the
// first link that gives an HTTP answer is kept; until one has, each request tries the links in
// order and moves on from a link that gave no answer at all.
#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "search/siteprofile.h"
#include "web/webexchange.h"

namespace lq {

// The profile in force: the built-in one unless UseSiteProfile ran.
const SiteProfile& SiteInForce();
// Puts profile in force and forgets which link answered. Call at start-up, before any thread
// starts (tests may call it between their cases, with no request under way).
void UseSiteProfile(SiteProfile profile);
// Replaces the links of the profile in force by this one base (the --site option).
void UseSiteBase(std::string base);

// {base} for addresses made now: the link that answered, or the first while none has.
std::string SiteBase();

// A request whose address depends on the link: the result, the address it went to, and the
// links tried before it that gave no answer (address and how each ended).
struct SiteFetch {
    WebResponse response;
    std::string address;
    std::vector<std::pair<std::string, WebOutcome>> unanswered;
};
// addressFor makes the address from a base (GBK).
SiteFetch FetchFromSite(const std::function<std::string(std::string_view base)>& addressFor,
                        std::stop_token stop = {});

// Replaces every {name} of a template by its value; other text stays as it is.
std::string ExpandTemplate(
    std::string_view pattern,
    std::initializer_list<std::pair<std::string_view, std::string_view>> values);

}  // namespace lq
