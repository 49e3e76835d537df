// What a browser shows of a piece of markup: tags removed with white space folded, and HTML
// character references decoded. Both work on GBK text; every byte they look for is below 0x40,
// so none can be the second byte of a double-byte character.
#pragma once

#include <string>
#include <string_view>

namespace lq {

// Removes every tag ("<" followed by a letter, "/", "!" or "?", up to the next ">"; a tag left
// open removes the rest), then turns each run of ASCII white space into one space and trims
// both ends. A "<" that opens no tag stays.
std::string StripTags(std::string_view gbk);

// Decodes character references: decimal "&#20013;", hexadecimal "&#x4E2D;" and a short list of
// named ones (&amp; &lt; &gt; &quot; &apos; &nbsp; and common punctuation). A reference needs
// its ";". A number that names no character (0, a surrogate, above U+10FFFF) becomes U+FFFD; a
// character that GBK lacks becomes "?", as every conversion to GBK does. Unknown names stay.
std::string DecodeEntities(std::string_view gbk);

}  // namespace lq
