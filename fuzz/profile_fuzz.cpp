// Fuzzes the site profile loader with whole files: it never crashes, it either loads a profile or
// tells problems (never both, never neither), every problem is one "FILE:LINE:COLUMN: " line, and
// a profile that loads keeps the rules the run relies on; such a profile then reads a page that
// is the input itself, with its groups taken as the profile names them.
#include <string>

#include "fuzz/fuzzsupport.h"
#include "regex/regexobject.h"
#include "search/openresult.h"
#include "search/profileloader.h"
#include "search/sharesite.h"
#include "search/siteinforce.h"

namespace {

using lq::fuzz::Require;

bool IsProblemLine(const std::string& problem) {
    constexpr std::string_view kFile = "f.toml:";
    if (!problem.starts_with(kFile) || problem.find('\n') != std::string::npos) return false;
    std::size_t at = kFile.size();
    for (int number = 0; number < 2; ++number) {
        const std::size_t digits = at;
        while (at < problem.size() && problem[at] >= '0' && problem[at] <= '9') ++at;
        if (at == digits || at >= problem.size() || problem[at] != ':') return false;
        ++at;
    }
    return problem.compare(at, 1, " ") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 8192) return 0;
    const std::string_view text = lq::fuzz::AsText(data, size);
    lq::ProfileLoad load = lq::LoadProfileText(text, "f.toml");
    Require(load.profile.has_value() != !load.problems.empty(), "a profile or problems, not both");
    for (const std::string& problem : load.problems) {
        Require(IsProblemLine(problem), "each problem is one FILE:LINE:COLUMN: line");
    }
    if (!load.profile) return 0;

    const lq::SiteProfile& profile = *load.profile;
    Require(!profile.links.empty(), "a profile has a link");
    for (const std::string& link : profile.links) {
        Require(lq::IsWebAddress(link) && link.back() != '/', "links are web addresses");
    }
    Require(profile.searchAddressTemplate.find("{keyword}") != std::string::npos,
            "the search address holds the keyword");
    Require(profile.nameGroup >= 1, "the name has a group");
    Require((profile.idGroup > 0) != (profile.addressGroup > 0), "an id or an address");
    if (profile.idGroup > 0) {
        Require(profile.goAddressTemplate.find("{id}") != std::string::npos &&
                    !profile.goMarker.empty(),
                "ids make go addresses that are known as such");
    }
    Require(profile.requestDelayMs >= 0 && profile.requestDelayMs <= 60000, "a bounded delay");
    Require(profile.maxPages >= 1 && profile.maxPages <= 10000, "a bounded page limit");

    lq::UseSiteProfile(std::move(*load.profile));
    lq::RegexObject regex;
    const std::string page(text);
    Require(lq::ExtractPageCount(regex, page) >= 1, "at least one page");
    for (const lq::SearchResult& hit : lq::ExtractResults(regex, page)) {
        Require(lq::SiteInForce().addressGroup > 0 || hit.address.empty(),
                "only a profile that takes addresses gives them");
    }
    Require(lq::SearchPageAddress("k", 1).starts_with(lq::SiteBase()) ||
                !lq::SiteInForce().searchAddressTemplate.starts_with("{base}"),
            "an address made from {base} starts with the link");
    return 0;
}
