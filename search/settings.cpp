/*
 * Keeps the program's settings in one function-local static, built from fixed values on first use.
 * OverrideSites may change the two site addresses once at start-up, and CurrentSettings hands them
 * out read-only afterwards. Also checks the --site and --news-site values and builds the notice
 * and top-list addresses from the settings and the profile in force.
 */
#include "search/settings.h"

#include "search/openresult.h"
#include "search/siteinforce.h"

namespace lq {
namespace {

Settings FixedSettings() {
    Settings s;
    s.shareSiteBase = LUMAQUEST_SHARE_SITE_BASE;
    s.newsSiteAddress = LUMAQUEST_NEWS_SITE_ADDRESS;
    s.officialSiteAddress = LUMAQUEST_OFFICIAL_SITE_ADDRESS;
    s.donationPageAddress = "https://pay.example.com/transfer/ac/acFill.htm";
    s.donationAccount = "donate@example.com";
    s.groupNumber = "123456789";
    // "tencent://groupwpa/?subcmd=all&param=" + hex of
    // {"groupUin":123456789,"timeStamp":1377235389}\n
    s.groupJoinLink =
        "tencent://groupwpa/?subcmd=all&param="
        "7B2267726F757055696E223A3132333435363738392C2274696D655374616D70223A313337373233353338397D"
        "0A";
    return s;
}

// Written once by OverrideSites before any thread starts, read-only afterwards.
Settings& Current() {
    // Built on the first call, so the fixed values exist before any override writes over them.
    static Settings settings = FixedSettings();
    return settings;
}

std::string WithoutTrailingSlash(std::string address) {
    if (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

}  // namespace

const Settings& CurrentSettings() { return Current(); }

void OverrideSites(const std::optional<std::string>& shareSiteBase,
                   const std::optional<std::string>& newsSiteAddress) {
    if (shareSiteBase) {
        Current().shareSiteBase = WithoutTrailingSlash(*shareSiteBase);
        // The slash-trimmed copy is passed on, not the raw option.
        UseSiteBase(Current().shareSiteBase);  // the profile's links give way to it
    }
    if (newsSiteAddress) Current().newsSiteAddress = WithoutTrailingSlash(*newsSiteAddress);
}

std::string SiteOptionsProblem(const std::optional<std::string>& site,
                               const std::optional<std::string>& newsSite) {
    // A missing value is no problem; a given one must pass IsWebAddress.
    const auto problem = [](const std::optional<std::string>& value, const char* option) {
        if (!value || IsWebAddress(*value)) return std::string();
        return std::string(option) + " takes an http or https address with a host";
    };
    std::string found = problem(site, "--site");
    // Only one problem is reported: a bad --news-site shows only when --site is fine or not given.
    return found.empty() ? problem(newsSite, "--news-site") : found;
}

std::string NoticeAddress() { return Current().newsSiteAddress + "/vrx.txt"; }
std::string TopListAddress() {
    const SiteProfile& profile = SiteInForce();
    if (!profile.hot) return {};
    // The template's base placeholder is filled from SiteBase(), not from the settings here.
    return ExpandTemplate(profile.hot->addressTemplate, {{"base", SiteBase()}});
}

}  // namespace lq
