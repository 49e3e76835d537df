/*
 * Builds benchmark pages by cutting the demo site's generated result pages into head, hit rows and
 * tail, then splicing or rewriting the rows. ResultPageWithHits is the base: it keeps one page's
 * frame and gathers rows from as many keyword pages as needed. The malformed pages either patch
 * its text, or write unclosed hit openings into a frame whose own rows are dropped. A generated
 * page without the expected markup aborts the program.
 */
#include "bench/benchpages.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tools/demo-site/demohits.h"
#include "tools/demo-site/demopages.h"

namespace lq::bench {
namespace {

constexpr std::string_view kListStart = "<div class=\"catlist\">\n";
// The list's closing tag counts only when the pager follows it, so a "</div>" inside a row does
// not end the list.
constexpr std::string_view kListEnd = "</div>\n<div class=\"pager\">";
constexpr std::string_view kRowStart = "<div class=\"catlist-li\">";
constexpr std::string_view kSizedInfo = "<i></i> \xE4\xB8\x8B\xE8\xBD\xBD";     // "<i></i> 下载"
constexpr std::string_view kSizelessInfo = "info\"> \xE4\xB8\x8B\xE8\xBD\xBD";  // "info"> 下载"

// Keywords a user would type; each gives up to the site's page limit of distinct hits.
constexpr std::array<std::string_view, 6> kKeywords = {
    "\xE4\xB8\x89\xE4\xBD\x93",                          // 三体
    "\xE7\xBA\xA2\xE6\xA5\xBC\xE6\xA2\xA6",              // 红楼梦
    "\xE5\xAE\xAB\xE5\xB4\x8E\xE9\xAA\x8F",              // 宫崎骏
    "\xE8\x80\x83\xE7\xA0\x94\xE8\x8B\xB1\xE8\xAF\xAD",  // 考研英语
    "\xE7\xBA\xAA\xE5\xBD\x95\xE7\x89\x87",              // 纪录片
    "\xE4\xB8\xAD\xE5\x9B\xBD\xE9\x80\x9A\xE5\x8F\xB2",  // 中国通史
};

[[noreturn]] void GeneratorBroken(const char* what) {
    std::fprintf(stderr, "benchpages: the demo site's result page has no %s\n", what);
    std::abort();
}

struct PageParts {
    std::string head;  // up to and including the list's opening tag
    std::string rows;
    std::string tail;  // from the list's closing tag: pager and footer
};

PageParts SplitResultPage(const std::string& page) {
    const std::size_t listStart = page.find(kListStart);
    if (listStart == std::string::npos) GeneratorBroken("hit list");
    // The rows begin right after the list's opening tag, and the list's end is searched for only
    // from there.
    const std::size_t rowsStart = listStart + kListStart.size();
    const std::size_t listEnd = page.find(kListEnd, rowsStart);
    if (listEnd == std::string::npos) GeneratorBroken("pager after the hit list");
    return {page.substr(0, rowsStart), page.substr(rowsStart, listEnd - rowsStart),
            page.substr(listEnd)};
}

// The first count rows of a block of rows (each starts with kRowStart).
std::string FirstRows(const std::string& rows, int count) {
    std::size_t at = 0;
    for (int i = 0; i < count; ++i) {
        at = rows.find(kRowStart, at);
        if (at == std::string::npos) return rows;
        at += kRowStart.size();
    }
    const std::size_t next = rows.find(kRowStart, at);
    return next == std::string::npos ? rows : rows.substr(0, next);
}

std::string ForcedKeyword(std::string_view keyword, int pages) {
    return std::string(keyword) + "#p" + std::to_string(pages);
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string replaced;
    replaced.reserve(text.size() + text.size() / 8);
    std::size_t copied = 0;
    // Searching resumes past each match in the original text, so inserted text is never matched
    // again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, copied)) {
        replaced.append(text, copied, at - copied);
        replaced.append(to);
        copied = at + from.size();
    }
    replaced.append(text, copied);
    text = std::move(replaced);
}

}  // namespace

std::string ResultPageWithHits(int hitCount, int pagerPages) {
    using demosite::kHitsPerPage;
    using demosite::kMaxPageCount;
    // Ceiling division, with at least one page: if kHitsPerPage is 20, then 45 hits need 3 pages
    // and 0 hits still need 1.
    const int pagesNeeded = std::max(1, (hitCount + kHitsPerPage - 1) / kHitsPerPage);
    const int firstKeywordPages =
        std::min(pagerPages > 0 ? pagerPages : pagesNeeded, kMaxPageCount);
    // The head and tail come from the first keyword's page 1, requested with firstKeywordPages
    // (the pager count or the count needed, capped at kMaxPageCount). Its rows are dropped in
    // favour of the ones gathered below.
    const PageParts first =
        SplitResultPage(demosite::ResultPage(ForcedKeyword(kKeywords[0], firstKeywordPages), 1));

    std::string rows;
    int rowsLeft = hitCount;
    for (std::size_t k = 0; k < kKeywords.size() && rowsLeft > 0; ++k) {
        // Each keyword supplies at most kMaxPageCount pages, and the rest falls to the next
        // keyword.
        const int pages = std::min((rowsLeft + kHitsPerPage - 1) / kHitsPerPage, kMaxPageCount);
        const std::string keyword = ForcedKeyword(kKeywords[k], pages);
        for (int page = 1; page <= pages && rowsLeft > 0; ++page) {
            const PageParts parts = SplitResultPage(demosite::ResultPage(keyword, page));
            const int take = std::min(rowsLeft, kHitsPerPage);
            // Whole pages are taken as they are, and only the last, partial page is trimmed. For
            // example, with 20 a page, 45 hits take 20, 20 and then the first 5 rows.
            rows += take == kHitsPerPage ? parts.rows : FirstRows(parts.rows, take);
            rowsLeft -= take;
        }
    }
    // All keywords were used up before hitCount rows were gathered.
    if (rowsLeft > 0) {
        std::fprintf(stderr, "benchpages: at most %d hits can be made\n", hitCount - rowsLeft);
        std::abort();
    }
    return first.head + rows + first.tail;
}

std::string UnclosedOpeningsPage(int openings) {
    const PageParts frame = SplitResultPage(demosite::ResultPage(kKeywords[0], 1));
    std::string rows;
    const demosite::DemoQuery query = demosite::ParseDemoKeyword(ForcedKeyword(kKeywords[0], 1));
    const std::vector<demosite::DemoHit> hits = demosite::DemoHits(query, 1);
    // Hits are reused in a cycle when openings exceed one page's hits, and each row stops after
    // the name and a line feed.
    for (int i = 0; i < openings; ++i) {
        const demosite::DemoHit& hit = hits[static_cast<std::size_t>(i) % hits.size()];
        rows += "<div class=\"catlist-li\"><div class=\"catlist-li-title\"><a href=\"/t/";
        rows += hit.shareId;
        rows += "\" target=\"_blank\" title=\"";
        rows += demosite::HtmlEscape(hit.name);
        rows += "\">";
        rows += demosite::HtmlEscape(hit.name);
        rows += "\n";
    }
    return frame.head + rows + frame.tail;
}

std::string BarredInfoLinesPage(int hitCount) {
    std::string page = ResultPageWithHits(hitCount);
    const std::string sizedBarred = "<i></i> | \xE4\xB8\x8B\xE8\xBD\xBD";
    const std::string sizelessBarred = "info\"> | \xE4\xB8\x8B\xE8\xBD\xBD";
    // Both forms of the information line, kSizedInfo and kSizelessInfo, get " | " inserted at the
    // same point.
    ReplaceAll(page, kSizedInfo, sizedBarred);
    ReplaceAll(page, kSizelessInfo, sizelessBarred);
    return page;
}

std::string BarredButLastPage(int hitCount) {
    std::string page = BarredInfoLinesPage(hitCount);
    const std::size_t sized = page.rfind("<i></i> | \xE4\xB8\x8B");
    const std::size_t sizeless = page.rfind("info\"> | \xE4\xB8\x8B");
    // The later of the two forms' last barred lines belongs to the last hit.
    const std::size_t last = sized == std::string::npos      ? sizeless
                             : sizeless == std::string::npos ? sized
                                                             : std::max(sized, sizeless);
    if (last == std::string::npos) GeneratorBroken("information line");
    const std::size_t bar = page.find(" | ", last);
    page.erase(bar, 2);  // " | X" becomes " X"
    return page;
}

std::string RepeatedLiteralPage(int openings) {
    std::string page = UnclosedOpeningsPage(openings);
    // Each line feed followed directly by a row start gets "</a></div>" before it. That lands
    // after every opening but the last, and also after the list's opening tag, which ends in a
    // line feed before the first row.
    ReplaceAll(page, "\n<div class=\"catlist-li\">", "</a></div>\n<div class=\"catlist-li\">");
    return page;
}

std::string LastLiteralFailsPage(int hitCount) {
    std::string page = ResultPageWithHits(hitCount);
    const std::string viewLabel = "\xE6\xB5\x8F\xE8\xA7\x88\xE6\xAC\xA1\xE6\x95\xB0\xEF\xBC\x9A";
    for (std::size_t at = page.find(viewLabel); at != std::string::npos;
         at = page.find(viewLabel, at + viewLabel.size())) {
        const std::size_t close = page.find("</div>", at);
        if (close == std::string::npos) GeneratorBroken("view count");
        // Index 3 of "</div>" is its "i".
        page[close + 3] = 'l';  // "</div>" becomes "</dlv>"
    }
    return page;
}

// Counts non-overlapping row starts across the whole page, head and tail included.
std::size_t CountHitRows(const std::string& page) {
    std::size_t count = 0;
    for (std::size_t at = page.find(kRowStart); at != std::string::npos;
         at = page.find(kRowStart, at + kRowStart.size())) {
        ++count;
    }
    return count;
}

}  // namespace lq::bench
