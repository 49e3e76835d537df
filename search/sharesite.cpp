// The share-search site's page format, read from the profile in force: addresses it answers,
// and the pager, hits and go targets read out of its pages.
#include "search/sharesite.h"

#include <climits>
#include <utility>

#include "regex/regexobject.h"
#include "search/siteinforce.h"
#include "text/codepage.h"
#include "text/gbktext.h"
#include "text/htmltext.h"
#include "text/urlencode.h"

namespace lq {

// The hit pattern as GBK text. The Chinese words are written as bytes (each literal piece ends
// after its escapes so that a following letter cannot extend a hex escape):
//   CE C4 BC FE B4 F3 D0 A1 A3 BA  file size + full-width colon
//   CF C2 D4 D8 B4 CE CA FD A3 BA  download count + full-width colon
//   E4 AF C0 C0 B4 CE CA FD A3 BA  view count + full-width colon
// The " | " in the size group is an alternation: the size segment and one space, or one space.
const std::string kResultRowPattern =
    "<a href=\"/t/([0-9a-zA-Z]{1,})\" target=\"_blank\" title=\"(.*?)\">([\\s\\S]*?)</a></div>"
    "<div class=\"catlist-li-info\">("
    "\xCE\xC4\xBC\xFE\xB4\xF3\xD0\xA1\xA3\xBA"
    "([0-9a-zA-Z.]{1,})<i></i> | )"
    "\xCF\xC2\xD4\xD8\xB4\xCE\xCA\xFD\xA3\xBA"
    "([0-9]{1,}) <i></i>"
    "\xE4\xAF\xC0\xC0\xB4\xCE\xCA\xFD\xA3\xBA"
    "[0-9]{1,}</div>";

namespace {

// A run of ASCII digits as a page number. The site may print a number past the 32-bit range:
// it is clamped to INT_MAX rather than overflowing. A clamped count is harmless, since a run
// stops at the first page without hits.
int ReadPageNumber(std::string_view digits) {
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') break;
        const int digit = c - '0';
        if (value > (INT_MAX - digit) / 10) return INT_MAX;
        value = value * 10 + digit;
    }
    return value;
}

bool Create(RegexObject& regex, const ProfilePattern& pattern, std::string_view text) {
    return regex.Create(pattern.gbk, text, pattern.caseSensitive, pattern.multiline,
                        /*global=*/true, /*expandQuotes=*/false);
}

// A field as the profile wants it, into field (GBK): tags removed first, then references
// decoded.
void ReadField(const SiteProfile& profile, const RegexObject& regex, int match, int group,
               std::string& field) {
    if (group <= 0) return;  // a field the profile does not take stays empty
    // The text the matching read holds no zero byte: it was cut at the first.
    Utf8ToGbkInto(regex.SubMatchUtf8(match, group), field);
    if (profile.stripTags) field = StripTags(field);
    if (profile.decodeEntities) field = DecodeEntities(field);
}

// A field the list shows, into utf8Field: the UTF-8 form of what ReadField gives. A page that
// comes back byte for byte from GBK is already that, unless the profile cleans its fields.
void ReadShownField(const SiteProfile& profile, const RegexObject& regex, int match, int group,
                    bool pageRoundTrips, std::string& utf8Field) {
    if (group <= 0) return;
    if (pageRoundTrips && !profile.stripTags && !profile.decodeEntities) {
        utf8Field.assign(regex.SubMatchUtf8(match, group));
        return;
    }
    std::string gbk;
    ReadField(profile, regex, match, group, gbk);
    utf8Field = GbkToUtf8(gbk);
}

// A page's text, GBK or UTF-8 as SitePage says.
struct PageView {
    std::string_view text;
    bool utf8 = false;
};

bool Create(RegexObject& regex, const ProfilePattern& pattern, PageView page) {
    if (!page.utf8) return Create(regex, pattern, page.text);
    return regex.CreateOnUtf8(pattern.gbk, page.text, pattern.caseSensitive, pattern.multiline,
                              /*global=*/true, /*expandQuotes=*/false);
}

int PageCountOf(RegexObject& regex, PageView page) {
    const SiteProfile& profile = SiteInForce();
    if (!profile.pageCount) return 1;
    // A failed Create leaves no matches, which falls through to the count of 1.
    Create(regex, *profile.pageCount, page);
    // The pager's last number decides, not its largest.
    int pageCount = 0;
    const int matches = regex.MatchCount();
    for (int i = 1; i <= matches; ++i) pageCount = ReadPageNumber(regex.SubMatchText(i, 1));
    return pageCount == 0 ? 1 : pageCount;
}

std::vector<SearchResult> ResultsOf(RegexObject& regex, PageView page) {
    const SiteProfile& profile = SiteInForce();
    std::vector<SearchResult> hits;
    if (!Create(regex, profile.row, page)) return hits;
    const int matches = regex.MatchCount();
    hits.reserve(static_cast<std::size_t>(matches > 0 ? matches : 0));
    for (int i = 1; i <= matches; ++i) {
        SearchResult& hit = hits.emplace_back();
        ReadField(profile, regex, i, profile.idGroup, hit.shareId);
        ReadShownField(profile, regex, i, profile.nameGroup, page.utf8, hit.utf8ResourceName);
        // "" without a size
        ReadShownField(profile, regex, i, profile.sizeGroup, page.utf8, hit.utf8FileSize);
        ReadShownField(profile, regex, i, profile.downloadsGroup, page.utf8, hit.utf8DownloadCount);
        ReadField(profile, regex, i, profile.addressGroup, hit.address);
    }
    return hits;
}

}  // namespace

std::string ResultPageText(const Bytes& body) { return Utf8ToGbk(TextBeforeZero(body)); }

std::string GoPageText(const Bytes& body) { return TextBeforeZero(body); }

std::string SitePageText(const Bytes& body) {
    if (SiteInForce().pageEncoding == SiteEncoding::kGbk) return TextBeforeZero(body);
    return ResultPageText(body);
}

std::string EncodeKeyword(std::string_view keyword) {
    const bool asUtf8 = SiteInForce().keywordEncoding == SiteEncoding::kUtf8;
    return UrlEncode(keyword, /*keepUnreserved=*/true, asUtf8);
}

std::string SearchPageAddress(std::string_view base, std::string_view encodedKeyword,
                              std::int64_t pageNumber) {
    const SiteProfile& profile = SiteInForce();
    const std::string page = std::to_string(profile.firstPage + pageNumber - 1);
    return ExpandTemplate(profile.searchAddressTemplate,
                          {{"base", base}, {"keyword", encodedKeyword}, {"page", page}});
}

std::string SearchPageAddress(std::string_view keyword, int pageNumber) {
    return SearchPageAddress(SiteBase(), EncodeKeyword(keyword), pageNumber);
}

std::string SearchAddressStem(std::string_view keyword) {
    return ExpandTemplate(
        SiteInForce().searchAddressTemplate,
        {{"base", SiteBase()}, {"keyword", EncodeKeyword(keyword)}, {"page", ""}});
}

std::string_view SitePage::Text() const {
    return utf8 ? AsText(body).substr(0, utf8Size) : std::string_view(gbkText);
}

SitePage ReadSitePage(Bytes body) {
    SitePage page;
    page.body = std::move(body);
    if (SiteInForce().pageEncoding == SiteEncoding::kUtf8) {
        // A body that comes back from GBK holds no zero byte, so it is its own text; one that
        // does not is cut at its first zero byte and asked again.
        const std::string_view whole = AsText(page.body);
        std::string_view text = whole;
        bool roundTrips = RoundTripsThroughGbk(whole);
        if (!roundTrips) {
            text = BeforeZero(whole);
            roundTrips = text.size() < whole.size() && RoundTripsThroughGbk(text);
        }
        if (roundTrips) {
            page.utf8 = true;
            page.utf8Size = text.size();
        } else {
            page.gbkText = Utf8ToGbk(text);  // the text already cut, not cut again
        }
        return page;
    }
    page.gbkText = SitePageText(page.body);
    return page;
}

int ExtractPageCount(RegexObject& regex, std::string_view pageText) {
    return PageCountOf(regex, PageView{pageText, false});
}

int ExtractPageCount(RegexObject& regex, const SitePage& page) {
    return PageCountOf(regex, PageView{page.Text(), page.utf8});
}

std::vector<SearchResult> ExtractResults(RegexObject& regex, std::string_view pageText) {
    return ResultsOf(regex, PageView{pageText, false});
}

std::vector<SearchResult> ExtractResults(RegexObject& regex, const SitePage& page) {
    return ResultsOf(regex, PageView{page.Text(), page.utf8});
}

std::string GoPageAddress(std::string_view shareId) {
    return ExpandTemplate(SiteInForce().goAddressTemplate, {{"base", SiteBase()}, {"id", shareId}});
}

std::string ExtractGoTarget(RegexObject& regex, std::string_view goPageText) {
    const SiteProfile& profile = SiteInForce();
    if (!profile.goTarget || !Create(regex, *profile.goTarget, goPageText)) return {};
    return regex.MatchCount() > 0 ? regex.SubMatchText(1, 1) : std::string();
}

std::string ExtractGoTarget(std::string_view goPageText) {
    RegexObject regex;
    return ExtractGoTarget(regex, goPageText);
}

}  // namespace lq
