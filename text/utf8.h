// Walking UTF-8 text: a strict reading of one character, for the edges that walk UTF-8 text
// themselves (the command line's printed rows, the demo site's keywords) and treat every stray
// byte on its own, and the length a lead byte announces, for text known to be well-formed.
#pragma once

#include <cstddef>
#include <string_view>

namespace lq {

struct Utf8Char {
    char32_t codePoint = 0;
    std::size_t length = 0;  // bytes the character takes; 0 when the bytes there are not one
};

// The well-formed UTF-8 character at text[at] (at < text.size()). Overlong forms, surrogates,
// code points above U+10FFFF and sequences cut short all give length 0.
Utf8Char ReadUtf8Char(std::string_view text, std::size_t at);

// Bytes of the character that starts with lead, in UTF-8 that is known to be well-formed (as
// the core's own conversions make it): 4 from F0, 3 from E0, 2 from C0, otherwise 1.
constexpr std::size_t Utf8LeadLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace lq
