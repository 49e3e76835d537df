// Walking UTF-8 text: a strict reading of one character, for the edges that walk UTF-8 text
// themselves (the command line's printed rows, the demo site's keywords) and treat every stray
// byte on its own, the length a lead byte announces, for text known to be well-formed, and the
// writing of one character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lq {

struct Utf8Char {
    char32_t codePoint = 0;
    std::size_t length = 0;  // bytes the character takes; 0 when the bytes there are not one
};

// A surrogate code unit (U+D800 to U+DFFF): half of a UTF-16 pair, never a character itself.
inline bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// The well-formed UTF-8 character at text[at] (at < text.size()). Overlong forms, surrogates,
// code points above U+10FFFF and sequences cut short all give length 0.
Utf8Char ReadUtf8Char(std::string_view text, std::size_t at);

// Writes the UTF-8 form of codePoint (U+0000 to U+10FFFF) at out and returns how many bytes it
// took (1 to 4). Inline: the code-page conversions write every character with it.
inline std::size_t WriteUtf8(char32_t codePoint, char* out) {
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

// Appends the UTF-8 form of codePoint to out.
inline void AppendUtf8(std::string& out, char32_t codePoint) {
    char bytes[4];
    out.append(bytes, WriteUtf8(codePoint, bytes));
}

// Bytes of the character that starts with lead, in UTF-8 that is known to be well-formed (as
// the core's own conversions make it): 4 from F0, 3 from E0, 2 from C0, otherwise 1.
constexpr std::size_t Utf8LeadLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace lq
