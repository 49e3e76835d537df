// The second layout's pages.
#include "tools/demo-site/listingpages.h"

#include <vector>

#include "tools/demo-site/demohits.h"
#include "tools/demo-site/demopages.h"

namespace lq::demosite {
namespace {

constexpr std::string_view kSiteName = "演示资源列表";

std::string Head(std::string_view title) {
    return "<!doctype html>\n<html><head><meta charset=\"UTF-8\"><title>" + std::string(title) +
           "</title></head>\n<body class=\"listing\">\n<nav><a href=\"/find?q=\">" +
           std::string(kSiteName) + "</a> | <a href=\"/trending\">大家在搜</a></nav>\n";
}

// The name as the listing shows it: escaped, every place the keyword stands in bold, after an
// icon and a line break.
std::string NameMarkup(std::string_view name, std::string_view keyword) {
    std::string markup = "\n      <i class=\"icon\"></i> ";
    std::size_t at = 0;
    while (at < name.size()) {
        const std::size_t found = keyword.empty() ? std::string_view::npos : name.find(keyword, at);
        if (found == std::string_view::npos) break;
        markup += HtmlEscape(name.substr(at, found - at)) + "<b>" + HtmlEscape(keyword) + "</b>";
        at = found + keyword.size();
    }
    markup += HtmlEscape(name.substr(at));
    return markup + "\n    ";
}

std::string HitMarkup(const DemoHit& hit, std::string_view keyword) {
    std::string item = "<li class=\"result\">\n  <h3 class=\"title\"><a href=\"/file/" +
                       hit.shareId + "\" rel=\"nofollow\">" + NameMarkup(hit.name, keyword) +
                       "</a></h3>\n";
    item += "  <p class=\"meta\"><span>下载 " + hit.downloads + " 次</span>";
    if (!hit.size.empty()) item += " · <span>大小 " + hit.size + "</span>";
    item += "</p>\n</li>\n";
    return item;
}

}  // namespace

std::string ListingResultPage(std::string_view utf8Keyword, int pageIndex) {
    const DemoQuery query = ParseDemoKeyword(utf8Keyword);
    const std::vector<DemoHit> hits = DemoHits(query, pageIndex + 1);
    std::string html = Head(HtmlEscape(query.shownKeyword) + " - " + std::string(kSiteName));
    if (hits.empty()) return html + "<p class=\"empty\">没有更多结果了。</p>\n</body></html>\n";
    html +=
        "<ol class=\"results\" start=\"" + std::to_string(pageIndex * kHitsPerPage + 1) + "\">\n";
    for (const DemoHit& hit : hits) html += HitMarkup(hit, query.shownKeyword);
    html += "</ol>\n<a class=\"more\" href=\"/find?q=" + PercentEncode(utf8Keyword) +
            "&amp;p=" + std::to_string(pageIndex + 1) + "\">更多结果</a>\n</body></html>\n";
    return html;
}

std::string ListingGoPage(std::string_view shareAddress) {
    const std::string address = HtmlEscape(shareAddress);
    return "<!doctype html>\n<html><head><meta charset=\"UTF-8\">\n"
           "<meta http-equiv=\"refresh\" content=\"0; url=" +
           address +
           "\">\n"
           "<title>跳转中</title></head>\n<body><p>正在打开 <a href=\"" +
           address + "\">" + address + "</a></p></body></html>\n";
}

std::string ListingTrendingPage() {
    std::string html = Head("大家在搜 - " + std::string(kSiteName)) + "<ol class=\"trending\">\n";
    int rank = 0;
    for (const std::string& title : TopTitles()) {
        ++rank;
        html += "<li><a class=\"kw\" href=\"/find?q=" + PercentEncode(title) + "\">" + title +
                "</a><em>" + std::to_string(50000 / rank) + "</em></li>\n";
    }
    return html + "</ol>\n</body></html>\n";
}

}  // namespace lq::demosite
