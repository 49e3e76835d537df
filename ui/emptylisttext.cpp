// The wording of the empty list's line. The pieces are written here in UTF-8 and turned into
// GBK, the core's text, once; the window converts the whole line where it is shown.
#include "ui/emptylisttext.h"

#include "text/codepage.h"

namespace lq {
namespace {

constexpr std::size_t kMaxAddressBytes = 160;
constexpr std::size_t kMaxKeywordBytes = 80;
constexpr std::size_t kMaxReasonBytes = 120;

// At most maxBytes of a GBK text, never splitting a double-byte character, with "…" when cut;
// control characters become spaces so the line stays one line.
std::string OneLine(std::string_view gbk, std::size_t maxBytes) {
    std::string line;
    std::size_t at = 0;
    while (at < gbk.size()) {
        const auto lead = static_cast<unsigned char>(gbk[at]);
        const std::size_t width = lead >= 0x81 && lead <= 0xFE && at + 1 < gbk.size() ? 2 : 1;
        if (line.size() + width > maxBytes) {
            line += Utf8ToGbk("…");
            break;
        }
        if (width == 1 && (lead < 0x20 || lead == 0x7F)) {
            line += ' ';
        } else {
            line.append(gbk.substr(at, width));
        }
        at += width;
    }
    return line;
}

std::string Gbk(std::string_view utf8) { return Utf8ToGbk(utf8); }

}  // namespace

std::string FailureInWords(const WebOutcome& web) {
    switch (web.failure) {
        case WebFailure::kNone:
            break;
        case WebFailure::kNameNotResolved:
            return Gbk("找不到这个网站（域名无法解析）");
        case WebFailure::kConnectionRefused:
            return Gbk("连接被拒绝");
        case WebFailure::kTimedOut:
            return Gbk("等待网站响应超时");
        case WebFailure::kTls:
            return Gbk("安全连接失败（证书或加密协商出错）");
        case WebFailure::kTooManyRedirects:
            return Gbk("重定向次数过多");
        case WebFailure::kBodyCut:
            return Gbk("网页太大，只读取了一部分");
        case WebFailure::kConnectionLost:
            return Gbk("连接意外中断");
        case WebFailure::kStopped:
            return Gbk("已停止");
        case WebFailure::kOther:
            // libcurl's own words are all there is to say; they are ASCII.
            if (web.reason.empty()) return Gbk("网络错误");
            return Gbk("网络错误（") + OneLine(web.reason, kMaxReasonBytes) + Gbk("）");
    }
    if (web.status >= 400) return Gbk("网站返回错误 HTTP ") + std::to_string(web.status);
    return Gbk("网站没有给出可用的回应");
}

std::string EmptyListText(const RunOutcome& outcome, std::string_view keyword) {
    if (outcome.rows > 0 || outcome.end == RunEnd::kStopped) return {};
    if (outcome.end == RunEnd::kFailed) {
        const std::string address = OneLine(outcome.address, kMaxAddressBytes);
        const bool answered =
            outcome.web.failure == WebFailure::kNone || outcome.web.failure == WebFailure::kBodyCut;
        if (answered && outcome.web.status >= 400) {
            return Gbk("网站返回错误 HTTP ") + std::to_string(outcome.web.status) + Gbk("：") +
                   address;
        }
        std::string line = Gbk("无法访问网站 ") + address + Gbk("：") + FailureInWords(outcome.web);
        // The profile's links that were tried before it, each with why.
        for (const auto& [tried, web] : outcome.unanswered) {
            line += Gbk("；也试过 ") + OneLine(tried, kMaxAddressBytes) + Gbk("：") +
                    FailureInWords(web);
        }
        return line;
    }
    // The site answered. Hits whose go pages all failed leave the list as empty as no hits.
    if (outcome.goPagesFailed > 0) {
        return Gbk("网站的跳转页无法访问，") + std::to_string(outcome.goPagesFailed) +
               Gbk(" 个结果没有取得地址");
    }
    if (keyword.empty()) return Gbk("没有找到结果");
    return Gbk("没有找到与“") + OneLine(keyword, kMaxKeywordBytes) + Gbk("”有关的结果");
}

}  // namespace lq
