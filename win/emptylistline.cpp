/*
 * Picks the line over an empty results list: a no-hits message naming the keyword, or a failure
 * message naming the site.
 */
#include "win/emptylistline.h"

#include "text/codepage.h"

namespace lq {

// Rows listed or a stop give an empty line too, as do the listed and stopped ends below.
std::string EmptyListLineUtf8(const RunOutcome& outcome, std::string_view keywordGbk) {
    if (outcome.rows > 0) return {};
    switch (outcome.end) {
        case RunEnd::kNoHits:
            return "没有找到与“" + GbkToUtf8(keywordGbk) + "”相关的结果。";
        case RunEnd::kFailed:
            // A response that arrived with an error status is named by its status; any other
            // failure gives libcurl's reason.
            if (outcome.web.failure == WebFailure::kNone && outcome.web.status >= 400) {
                return "网站 " + GbkToUtf8(outcome.address) + " 返回 HTTP " +
                       std::to_string(outcome.web.status) + "。";
            }
            // The reason is ASCII, so it is appended without conversion, unlike the GBK address.
            return "无法连接网站 " + GbkToUtf8(outcome.address) + "：" + outcome.web.reason;
        case RunEnd::kRowsListed:
        case RunEnd::kStopped:
            break;
    }
    return {};
}

}  // namespace lq
