// The share-search site's format, as the site profile in force describes it: search and go
// addresses, the pager, hits and go targets. Pure text work over GBK texts (the hits' shown
// fields are UTF-8, as the fronts show them); fetches nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/bytes.h"

namespace lq {

class RegexObject;

// The built-in profile's pager and hit patterns (GBK), as its file states them.
inline constexpr std::string_view kPageCountPattern = "&nbsp;([0-9]{1,})&nbsp;";
extern const std::string kResultRowPattern;

// The fields the list shows are UTF-8, each as its GBK form reads (a character GBK lacks is a
// "?"); the share id and address, which the run requests and opens, are GBK.
struct SearchResult {
    int sequenceNumber = 0;
    std::string shareId;
    std::string utf8ResourceName;
    std::string utf8FileSize;
    std::string utf8DownloadCount;
    std::string address;  // the hit's own address, when the profile takes one from the row
};

// Result page text: the body up to its first zero byte, converted from UTF-8 to GBK.
std::string ResultPageText(const Bytes& body);
// Go page text: the body up to its first zero byte, unconverted.
std::string GoPageText(const Bytes& body);
// A page of the site in force as text: the body up to its first zero byte, converted to GBK
// from the profile's page encoding. Result pages, go pages and the hot list alike.
std::string SitePageText(const Bytes& body);

// A page of the site in force as the page parsers read it: its SitePageText, or, when the page
// arrives as UTF-8 that comes back byte for byte from GBK, the body itself, which the patterns
// then read as they would read its GBK text, with every field the same, without converting
// or copying the page on the way.
struct SitePage {
    Bytes body;                // the body as it arrived
    std::string gbkText;       // its GBK text, unless utf8
    bool utf8 = false;         // the text is the body up to its first zero byte
    std::size_t utf8Size = 0;  // where that zero byte is (the body's size when it has none)
    std::string_view Text() const;
};
SitePage ReadSitePage(Bytes body);

// The keyword as the search address holds it: percent-encoded from the profile's keyword bytes.
std::string EncodeKeyword(std::string_view keyword);
// The search address of a page; pageNumber counts from 1, the profile's first page.
std::string SearchPageAddress(std::string_view base, std::string_view encodedKeyword,
                              std::int64_t pageNumber);
std::string SearchPageAddress(std::string_view keyword, int pageNumber);  // base in use
// The search address with an empty page number (the built-in one ends with "&page=").
std::string SearchAddressStem(std::string_view keyword);
// The number of pages the first page announces: the last pager match's number, at least 1;
// 1 for a profile without a pager pattern.
int ExtractPageCount(RegexObject& regex, std::string_view pageText);
int ExtractPageCount(RegexObject& regex, const SitePage& page);
// The hits of a page with their fields cleaned as the profile says.
std::vector<SearchResult> ExtractResults(RegexObject& regex, std::string_view pageText);
std::vector<SearchResult> ExtractResults(RegexObject& regex, const SitePage& page);
std::string GoPageAddress(std::string_view shareId);
// The real address a go page carries ("" when none); a profile without a go target pattern
// takes none from its go pages.
std::string ExtractGoTarget(std::string_view goPageText);
std::string ExtractGoTarget(RegexObject& regex, std::string_view goPageText);

}  // namespace lq
