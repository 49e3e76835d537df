// Leading literal of a pattern, and finding it in a text.
#include "regex/literalprefix.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/utf8.h"

namespace lq {

namespace {

constexpr bool IsAsciiAlnum(char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

char AsciiLowerChar(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch; }

// True when a "|" stands outside every group, class and escape.
bool HasTopLevelAlternation(std::string_view pattern) {
    int depth = 0;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const char ch = pattern[at];
        if (ch == '\\') {
            if (at + 1 < pattern.size() && pattern[at + 1] == 'Q') {
                const std::size_t end = pattern.find("\\E", at + 2);
                if (end == std::string_view::npos) return false;
                at = end + 1;
            } else {
                ++at;
            }
        } else if (ch == '[') {
            ++at;
            if (at < pattern.size() && pattern[at] == '^') ++at;
            if (at < pattern.size() && pattern[at] == ']') ++at;
            while (at < pattern.size() && pattern[at] != ']') {
                if (pattern[at] == '\\') {
                    ++at;
                } else if (pattern[at] == '[' && at + 1 < pattern.size() &&
                           pattern[at + 1] == ':') {
                    const std::size_t close = pattern.find(":]", at + 2);
                    if (close != std::string_view::npos) at = close + 1;
                }
                ++at;
            }
        } else if (ch == '(') {
            ++depth;
        } else if (ch == ')') {
            --depth;
        } else if (ch == '|' && depth <= 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string LiteralPrefix(std::string_view pattern, bool caseSensitive) {
    if (HasTopLevelAlternation(pattern)) return {};
    static constexpr std::string_view kSpecial = ".[](){}*+?^$|";
    std::string prefix;
    std::size_t lastLength = 0;  // bytes of the last literal character in prefix
    std::size_t at = 0;
    while (at < pattern.size()) {
        const char ch = pattern[at];
        std::string_view literal;
        std::size_t consumed = 0;
        if (ch == '\\') {
            // Only an escaped punctuation mark is that mark itself.
            if (at + 1 >= pattern.size()) break;
            const char next = pattern[at + 1];
            if (static_cast<unsigned char>(next) >= 0x80 || IsAsciiAlnum(next) || next == ' ')
                break;
            literal = pattern.substr(at + 1, 1);
            consumed = 2;
        } else if (kSpecial.find(ch) != std::string_view::npos) {
            // A quantifier may make the character before it optional.
            if (ch == '*' || ch == '?' || ch == '{') prefix.resize(prefix.size() - lastLength);
            break;
        } else {
            const std::size_t length = Utf8LeadLength(static_cast<unsigned char>(ch));
            if (at + length > pattern.size()) break;
            literal = pattern.substr(at, length);
            consumed = length;
        }
        if (!caseSensitive) {
            const char folded = AsciiLowerChar(literal[0]);
            if (static_cast<unsigned char>(literal[0]) >= 0x80 || folded == 'k' || folded == 's')
                break;
            prefix.push_back(folded);
        } else {
            prefix.append(literal);
        }
        lastLength = literal.size();
        at += consumed;
    }
    return prefix;
}

namespace {

// The bytes of word with ASCII capitals made small, eight at a time: a byte gets 0x20 where it
// is from "A" to "Z" (bit 7 of each sum says "at least A" and "past Z").
std::uint64_t LowerAsciiWord(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    const std::uint64_t low7 = word & ~kHighBits;
    const std::uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes;
    const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * kOnes;
    const std::uint64_t capitals = atLeastA & ~pastZ & ~word & kHighBits;
    return word | capitals >> 2;
}

// Whether the prefix (lower case) stands at text[place] without case, its first byte being
// known to stand there; the caller has seen that it fits.
bool RestStandsFolded(std::string_view text, std::string_view prefix, std::size_t place) {
    std::size_t i = 1;
    for (; i + 8 <= prefix.size(); i += 8) {
        std::uint64_t here = 0;
        std::uint64_t wanted = 0;
        std::memcpy(&here, text.data() + place + i, sizeof here);
        std::memcpy(&wanted, prefix.data() + i, sizeof wanted);
        if (LowerAsciiWord(here) != wanted) return false;
    }
    while (i < prefix.size() && AsciiLowerChar(text[place + i]) == prefix[i]) ++i;
    return i == prefix.size();
}

// FindPrefix without case, a byte at a time from from on.
std::size_t FindFoldedByBytes(std::string_view text, std::string_view prefix, std::size_t from) {
    const char first = prefix[0];
    const char firstUpper = (first >= 'a' && first <= 'z') ? static_cast<char>(first - 32) : first;
    for (std::size_t at = from; at + prefix.size() <= text.size(); ++at) {
        if (first == firstUpper) {
            // Not a letter: let memchr find the next place it stands.
            const void* hit =
                std::memchr(text.data() + at, first, text.size() - prefix.size() + 1 - at);
            if (hit == nullptr) return std::string_view::npos;
            at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        } else if (text[at] != first && text[at] != firstUpper) {
            continue;
        }
        if (RestStandsFolded(text, prefix, at)) return at;
    }
    return std::string_view::npos;
}

#if defined(__SSE2__)
// Markup is mostly letters, digits, white space and a few marks. A prefix that begins with any
// other byte (the "&" of an entity) is found fastest by memchr looking for that byte alone.
constexpr auto kSeldomInMarkup = [] {
    std::array<bool, 256> seldom{};
    for (int byte = 0; byte < 0x80; ++byte) {
        const char ch = static_cast<char>(byte);
        seldom[static_cast<std::size_t>(byte)] =
            !IsAsciiAlnum(ch) &&
            std::string_view("\t\n\r <>/=\"'-_.:,!?#()").find(ch) == std::string_view::npos;
    }
    return seldom;
}();

bool SeldomInMarkup(char ch) { return kSeldomInMarkup[static_cast<unsigned char>(ch)]; }

constexpr std::size_t kGaveUp = std::string_view::npos - 1;

// FindPrefix without case from the places memchr finds the prefix's first byte (no letter),
// moving at on as it goes; kGaveUp where those places turn out to come close together (a text
// full of that byte), so that such a text costs no more than the scan of FindFolded.
std::size_t FindFromSeldomByte(std::string_view text, std::string_view prefix, std::size_t& at) {
    const std::size_t start = at;
    std::size_t misses = 0;
    while (at <= text.size() && text.size() - at >= prefix.size()) {
        const void* hit =
            std::memchr(text.data() + at, prefix[0], text.size() - prefix.size() + 1 - at);
        if (hit == nullptr) return std::string_view::npos;
        const auto place = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        if (RestStandsFolded(text, prefix, place)) return place;
        at = place + 1;
        if (++misses > 8 + (at - start) / 256) return kGaveUp;
    }
    return std::string_view::npos;
}

// FindPrefix without case, sixteen places at a time: a place is tried only where both the
// prefix's first and its last byte stand at the right distance. Markup repeats a prefix's first
// byte ("<") far more often than the two together.
std::size_t FindFolded(std::string_view text, std::string_view prefix, std::size_t from) {
    const std::size_t size = prefix.size();
    if (size < 2) return FindFoldedByBytes(text, prefix, from);
    std::size_t at = from;
    if (SeldomInMarkup(prefix[0])) {
        const std::size_t found = FindFromSeldomByte(text, prefix, at);
        if (found != kGaveUp) return found;
    }
    // A letter's two cases differ in bit 0x20 only: set it on both sides to compare them.
    const auto caseBit = [](char ch) {
        return static_cast<char>(ch >= 'a' && ch <= 'z' ? 0x20 : 0);
    };
    const __m128i firstByte = _mm_set1_epi8(prefix[0]);
    const __m128i firstCase = _mm_set1_epi8(caseBit(prefix[0]));
    const __m128i lastByte = _mm_set1_epi8(prefix[size - 1]);
    const __m128i lastCase = _mm_set1_epi8(caseBit(prefix[size - 1]));
    const char* data = text.data();
    while (at <= text.size() && text.size() - at >= size - 1 + 16) {
        const __m128i firsts =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)), firstCase);
        const __m128i lasts = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + size - 1)), lastCase);
        auto both = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(firsts, firstByte), _mm_cmpeq_epi8(lasts, lastByte))));
        while (both != 0) {
            const std::size_t place = at + static_cast<std::size_t>(std::countr_zero(both));
            if (RestStandsFolded(text, prefix, place)) return place;
            both &= both - 1;
        }
        at += 16;
    }
    return FindFoldedByBytes(text, prefix, at);
}
#else
std::size_t FindFolded(std::string_view text, std::string_view prefix, std::size_t from) {
    return FindFoldedByBytes(text, prefix, from);
}
#endif

}  // namespace

std::size_t FindPrefix(std::string_view text, std::string_view prefix, std::size_t from,
                       bool caseSensitive) {
    if (caseSensitive) return text.find(prefix, from);
    if (prefix.empty()) return from <= text.size() ? from : std::string_view::npos;
    return FindFolded(text, prefix, from);
}

}  // namespace lq
