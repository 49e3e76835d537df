// Tags and character references in fields taken from a page.
#include "text/htmltext.h"

#include <array>
#include <cstdint>
#include <utility>

#include "text/codepage.h"
#include "text/utf8.h"

namespace lq {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

struct NamedReference {
    std::string_view name;
    char32_t codePoint;
};

// &nbsp; becomes a plain space: GBK has no no-break space, and a browser shows a space.
constexpr std::array<NamedReference, 19> kNamedReferences = {{
    {"amp", U'&'},        {"lt", U'<'},         {"gt", U'>'},          {"quot", U'"'},
    {"apos", U'\''},      {"nbsp", U' '},       {"middot", U'\u00B7'}, {"hellip", U'\u2026'},
    {"mdash", U'\u2014'}, {"ndash", U'\u2013'}, {"ldquo", U'\u201C'},  {"rdquo", U'\u201D'},
    {"lsquo", U'\u2018'}, {"rsquo", U'\u2019'}, {"times", U'\u00D7'},  {"yen", U'\u00A5'},
    {"copy", U'\u00A9'},  {"reg", U'\u00AE'},   {"deg", U'\u00B0'},
}};

// The character a numeric reference's digits name; U+FFFD for one that names none.
char32_t NumericCharacter(std::string_view digits, int base) {
    std::uint32_t value = 0;
    for (char c : digits) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return U'\uFFFD';
        }
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
        if (value > 0x10FFFF) return U'\uFFFD';
    }
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return U'\uFFFD';
    return static_cast<char32_t>(value);
}

// The GBK text of the reference that starts at text[at] ("&"), and its length; length 0 when
// no reference starts there.
std::pair<std::string, std::size_t> ReadReference(std::string_view text, std::size_t at) {
    constexpr std::size_t kLongestReference = 12;  // "&#x10FFFF;" and the longest name fit
    // Looked for only within reach, so a page of lone "&"s costs one pass.
    const std::size_t found = text.substr(at + 1, kLongestReference).find(';');
    if (found == std::string_view::npos) return {{}, 0};
    const std::size_t semicolon = at + 1 + found;
    const std::string_view body = text.substr(at + 1, semicolon - at - 1);
    if (body.empty()) return {{}, 0};
    char32_t character = 0;
    if (body[0] == '#') {
        const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        const std::string_view digits = body.substr(hex ? 2 : 1);
        if (digits.empty()) return {{}, 0};
        character = NumericCharacter(digits, hex ? 16 : 10);
    } else {
        bool known = false;
        for (const NamedReference& named : kNamedReferences) {
            if (named.name == body) {
                character = named.codePoint;
                known = true;
                break;
            }
        }
        if (!known) return {{}, 0};
    }
    std::string utf8;
    AppendUtf8(utf8, character);
    return {Utf8ToGbk(utf8), semicolon - at + 1};
}

}  // namespace

std::string StripTags(std::string_view gbk) {
    std::string shown;
    shown.reserve(gbk.size());
    bool pendingSpace = false;
    std::size_t at = 0;
    while (at < gbk.size()) {
        const char c = gbk[at];
        if (c == '<' && at + 1 < gbk.size() &&
            (IsAsciiLetter(gbk[at + 1]) || gbk[at + 1] == '/' || gbk[at + 1] == '!' ||
             gbk[at + 1] == '?')) {
            const std::size_t close = gbk.find('>', at + 1);
            if (close == std::string_view::npos) break;
            at = close + 1;
            continue;
        }
        if (IsAsciiSpace(c)) {
            pendingSpace = !shown.empty();
            ++at;
            continue;
        }
        if (pendingSpace) shown += ' ';
        pendingSpace = false;
        // A double-byte character is copied whole, so its second byte is never read as markup.
        const auto lead = static_cast<unsigned char>(c);
        const std::size_t width = lead >= 0x81 && lead <= 0xFE && at + 1 < gbk.size() ? 2 : 1;
        shown.append(gbk.substr(at, width));
        at += width;
    }
    return shown;
}

std::string DecodeEntities(std::string_view gbk) {
    std::string decoded;
    decoded.reserve(gbk.size());
    std::size_t at = 0;
    while (at < gbk.size()) {
        const auto lead = static_cast<unsigned char>(gbk[at]);
        if (gbk[at] == '&') {
            auto [text, length] = ReadReference(gbk, at);
            if (length > 0) {
                decoded += text;
                at += length;
                continue;
            }
        }
        const std::size_t width = lead >= 0x81 && lead <= 0xFE && at + 1 < gbk.size() ? 2 : 1;
        decoded.append(gbk.substr(at, width));
        at += width;
    }
    return decoded;
}

}  // namespace lq
