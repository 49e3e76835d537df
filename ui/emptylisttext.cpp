// The wording of the empty list's line. The pieces are written here in UTF-8 and turned into
// GBK, the core's text, once; the window converts the whole line where it is shown.
#include "ui/emptylisttext.h"

#include <algorithm>

#include "text/codepage.h"
#include "text/utf8.h"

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

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsEscape(std::string_view text, std::size_t at) {
    return at + 2 < text.size() && text[at] == '%' && HexDigit(text[at + 1]) >= 0 &&
           HexDigit(text[at + 2]) >= 0;
}

// Characters that would change how the line reads without being seen: C1 controls, zero-width
// characters, direction marks and overrides, the byte-order mark and the interlinear marks.
bool IsInvisibleControl(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
           (c >= 0xFFF9 && c <= 0xFFFB);
}

// A run of escapes decoded where its bytes are UTF-8 characters beyond ASCII that GBK holds and
// that are no control; every other byte keeps its escape, so "%26" still reads as the escape
// of "&" and not as a new parameter.
std::string DecodeEscapeRun(std::string_view escapes) {
    std::string bytes;
    for (std::size_t at = 0; at + 2 < escapes.size(); at += 3) {
        bytes += static_cast<char>(HexDigit(escapes[at + 1]) * 16 + HexDigit(escapes[at + 2]));
    }
    std::string shown;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const Utf8Char character = ReadUtf8Char(bytes, at);
        if (character.length > 1 && !IsInvisibleControl(character.codePoint)) {
            const std::string utf8 = bytes.substr(at, character.length);
            const std::string gbk = Utf8ToGbk(utf8);
            if (GbkToUtf8(gbk) == utf8) {
                shown += gbk;
                at += character.length;
                continue;
            }
        }
        const std::size_t length = std::max<std::size_t>(character.length, 1);
        shown += escapes.substr(at * 3, length * 3);
        at += length;
    }
    return shown;
}

}  // namespace

std::string ReadableAddress(std::string_view gbkAddress) {
    std::string shown;
    std::size_t at = 0;
    while (at < gbkAddress.size()) {
        if (IsEscape(gbkAddress, at)) {
            std::size_t end = at;
            while (IsEscape(gbkAddress, end)) end += 3;
            shown += DecodeEscapeRun(gbkAddress.substr(at, end - at));
            at = end;
            continue;
        }
        // A double-byte GBK character is copied whole: its trail byte may be "%".
        const auto lead = static_cast<unsigned char>(gbkAddress[at]);
        const std::size_t width =
            lead >= 0x81 && lead <= 0xFE && at + 1 < gbkAddress.size() ? 2 : 1;
        shown.append(gbkAddress.substr(at, width));
        at += width;
    }
    return shown;
}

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

std::string RequestFailureText(std::string_view gbkAddress, const WebOutcome& web,
                               const std::vector<std::pair<std::string, WebOutcome>>& unanswered) {
    const std::string address = OneLine(ReadableAddress(gbkAddress), kMaxAddressBytes);
    const bool answered = web.failure == WebFailure::kNone || web.failure == WebFailure::kBodyCut;
    if (answered && web.status >= 400) {
        return Gbk("网站返回错误 HTTP ") + std::to_string(web.status) + Gbk("：") + address;
    }
    std::string line = Gbk("无法访问网站 ") + address + Gbk("：") + FailureInWords(web);
    // The profile's links that were tried before it, each with why.
    for (const auto& [tried, triedWeb] : unanswered) {
        line += Gbk("；也试过 ") + OneLine(ReadableAddress(tried), kMaxAddressBytes) + Gbk("：") +
                FailureInWords(triedWeb);
    }
    return line;
}

std::string HotListFailureText(std::string_view gbkAddress, const WebOutcome& web,
                               const std::vector<std::pair<std::string, WebOutcome>>& unanswered) {
    return Gbk("无法读取热门搜索：") + RequestFailureText(gbkAddress, web, unanswered);
}

std::string OpenFailureText(OpenFailure failure, std::string_view gbkAddress,
                            const WebOutcome& web) {
    const std::string address = OneLine(ReadableAddress(gbkAddress), kMaxAddressBytes);
    switch (failure) {
        case OpenFailure::kNotAWebAddress:
            return Gbk("这个结果的地址不是网址，没有打开：") + address;
        case OpenFailure::kGoPageFailed:
            return Gbk("无法打开结果：") + RequestFailureText(gbkAddress, web, {});
        case OpenFailure::kGoPageGaveNothing:
            return Gbk("无法打开结果：跳转页没有给出可以打开的网址：") + address;
        case OpenFailure::kNoBrowser:
            return Gbk("无法启动浏览器，请手动打开：") + address;
    }
    return {};
}

std::string EmptyListText(const RunOutcome& outcome, std::string_view keyword) {
    if (outcome.rows > 0 || outcome.end == RunEnd::kStopped) return {};
    if (outcome.end == RunEnd::kFailed) {
        return RequestFailureText(outcome.address, outcome.web, outcome.unanswered);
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
