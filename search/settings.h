// The program's fixed settings: the share-search site, the maker's sites, the donation account
// and the group link. Built in; the front ends may point the two sites elsewhere at start-up.
#pragma once

#include <optional>
#include <string>

namespace lq {

struct Settings {
    std::string shareSiteBase;    // scheme and host, no trailing slash
    std::string newsSiteAddress;  // scheme and host, no trailing slash
    std::string officialSiteAddress;
    std::string donationPageAddress;
    std::string donationAccount;
    std::string groupNumber;
    std::string groupJoinLink;
};

// The settings in force (GBK texts). Fixed values unless OverrideSites ran.
const Settings& CurrentSettings();

// Replaces the share-site base (the links of the site profile in force) and/or the news-site
// address (a trailing "/" is dropped). Call once at start-up, after the profile is chosen and
// before any thread starts; without it nothing changes.
void OverrideSites(const std::optional<std::string>& shareSiteBase,
                   const std::optional<std::string>& newsSiteAddress);

// The usage error for --site / --news-site values that do not name a site: each given value must
// be an http or https address with a host, holding no space or control character (file:///etc,
// javascript:..., a text with CR or LF are not). "" when both are fine or not given. One line,
// naming the option, without the value itself (it may hold line breaks). UTF-8 or GBK alike.
std::string SiteOptionsProblem(const std::optional<std::string>& site,
                               const std::optional<std::string>& newsSite);

std::string NoticeAddress();   // news site + "/vrx.txt"
std::string TopListAddress();  // the profile's hot list, "" when it has none

}  // namespace lq
