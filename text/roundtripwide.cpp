// The round-trip check 32 bytes at a time on x86-64 processors with AVX2, asked for at run time
// (the build assumes no more than x86-64's baseline). A Chinese page is markup, ideographs from
// whole rows and a little punctuation: a block of those is judged without a branch per
// character or per run, which is what the character walk pays for on such a page. Anything
// else a block may hold (a four-byte character, a zero byte, ill-formed UTF-8) never comes
// back, so it ends the walk. The character walk takes the first two bytes and the last block.
#include "text/roundtripwalk.h"

#include "text/cp936table.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LQ_WIDE_ROUND_TRIP_WALK 1
#include <immintrin.h>

#include <bit>
#endif

namespace lq {

#if defined(LQ_WIDE_ROUND_TRIP_WALK)

namespace {

constexpr std::size_t kBlock = 32;

// Where the character that holds bytes[at - 1] starts (at >= 2): every byte before at is
// markup or part of a two- or three-byte character.
std::size_t StartOfCharacterBefore(const unsigned char* bytes, std::size_t at) {
    if (bytes[at - 1] >= 0xC0) return at - 1;
    if (bytes[at - 1] >= 0x80 && bytes[at - 2] >= 0xE0) return at - 2;
    return at;
}

// Whether the two- or three-byte character at bytes comes back. Its continuation bytes are
// checked by the block they fall in; where they are not continuation bytes, nothing would have
// come back.
bool ComesBack(const std::uint8_t* comesBack, const unsigned char* bytes) {
    if (bytes[0] < 0xE0) {
        const std::uint32_t codePoint = (bytes[0] & 0x1FU) << 6 | (bytes[1] & 0x3FU);
        return codePoint >= 0x80 && comesBack[codePoint] != 0;  // below U+0080: overlong
    }
    const std::uint32_t codePoint =
        (bytes[0] & 0x0FU) << 12 | (bytes[1] & 0x3FU) << 6 | (bytes[2] & 0x3FU);
    return codePoint >= 0x800 && comesBack[codePoint] != 0;  // below U+0800: overlong
}

[[gnu::target("avx2")]] inline __m256i Load(const unsigned char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

[[gnu::target("avx2")]] inline __m256i Splat(unsigned byte) {
    return _mm256_set1_epi8(static_cast<char>(byte));
}

// Per byte, all ones where (bytes & mask) == value.
[[gnu::target("avx2")]] inline __m256i Masked(__m256i bytes, __m256i mask, __m256i value) {
    return _mm256_cmpeq_epi8(_mm256_and_si256(bytes, mask), value);
}

[[gnu::target("avx2")]] inline __m256i AtLeast(__m256i bytes, __m256i bound) {
    return _mm256_cmpeq_epi8(_mm256_max_epu8(bytes, bound), bytes);
}

[[gnu::target("avx2")]] inline __m256i AtMost(__m256i bytes, __m256i bound) {
    return _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, bound), bytes);
}

[[gnu::target("avx2")]] inline unsigned Marks(__m256i bytes) {
    return static_cast<unsigned>(_mm256_movemask_epi8(bytes));
}

[[gnu::target("avx2")]] bool WalkWidely(const Cp936Table& table, const unsigned char* bytes,
                                        std::size_t size) {
    const std::uint8_t* comesBack = table.ComesBackByUnit();
    // The whole rows as the lead and second byte of their first and last characters: a
    // character between them, bytes compared as a pair, comes back.
    const Cp936Table::RowRun rows = table.LongestWholeRowRun();
    const __m256i firstLead = Splat(0xE0U | rows.first >> 6);
    const __m256i pastFirstLead = Splat((0xE0U | rows.first >> 6) + 1);
    const __m256i firstSecond = Splat(0x80U | (rows.first & 0x3FU));
    const __m256i lastLead = Splat(0xE0U | rows.last >> 6);
    const __m256i beforeLastLead = Splat((0xE0U | rows.last >> 6) - 1);
    const __m256i lastSecond = Splat(0x80U | (rows.last & 0x3FU));

    const __m256i xC0 = Splat(0xC0), xE0 = Splat(0xE0), xF0 = Splat(0xF0);
    const __m256i zero = _mm256_setzero_si256();

    std::size_t at = RoundTripsFrom(table, bytes, 0, 2, size);
    if (at == kDoesNotComeBack) return false;
    // A block reads two bytes before it, and a three-byte character may start at its last byte.
    while (at + kBlock + 2 <= size) {
        const __m256i here = Load(bytes + at);
        // Markup alone, with no character before it owing continuation bytes: only a zero
        // byte could fail it.
        if (Marks(_mm256_or_si256(here, Load(bytes + at - 2))) == 0) {
            if (Marks(_mm256_cmpeq_epi8(here, zero)) != 0) return false;
            at += kBlock;
            continue;
        }
        const __m256i next = Load(bytes + at + 1);
        const __m256i leads = Masked(here, xF0, xE0);
        const __m256i twoByteLeads = Masked(here, xE0, xC0);
        // A continuation byte exactly where a lead before it owes one (the byte before: any
        // lead; two before: a three-byte one); no lead of four bytes or more and no zero byte.
        // Anything else is ill-formed or never comes back: the text does not.
        const __m256i owed = _mm256_or_si256(Masked(Load(bytes + at - 1), xC0, xC0),
                                             Masked(Load(bytes + at - 2), xF0, xE0));
        // (Signed, continuation bytes are the ones below 0xC0.)
        const __m256i misplaced = _mm256_xor_si256(_mm256_cmpgt_epi8(xC0, here), owed);
        const __m256i longLeads = Masked(here, xF0, xF0);
        const __m256i zeros = _mm256_cmpeq_epi8(here, zero);
        if (Marks(_mm256_or_si256(_mm256_or_si256(misplaced, longLeads), zeros)) != 0) {
            return false;
        }
        const __m256i fromFirst = _mm256_or_si256(
            AtLeast(here, pastFirstLead),
            _mm256_and_si256(_mm256_cmpeq_epi8(here, firstLead), AtLeast(next, firstSecond)));
        const __m256i toLast = _mm256_or_si256(
            AtMost(here, beforeLastLead),
            _mm256_and_si256(_mm256_cmpeq_epi8(here, lastLead), AtMost(next, lastSecond)));
        // The three-byte characters outside the whole rows (punctuation mostly) and the
        // two-byte characters, one by one.
        for (unsigned others = Marks(_mm256_or_si256(
                 _mm256_andnot_si256(_mm256_and_si256(fromFirst, toLast), leads), twoByteLeads));
             others != 0; others &= others - 1) {
            if (!ComesBack(comesBack, bytes + at + std::countr_zero(others))) return false;
        }
        at += kBlock;
    }
    const std::size_t from = at >= 2 ? StartOfCharacterBefore(bytes, at) : at;
    return RoundTripsFrom(table, bytes, from, size, size) != kDoesNotComeBack;
}

}  // namespace

bool WideRoundTripWalkRuns() {
    static const bool runs = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return runs;
}

bool RoundTripsWidely(const Cp936Table& table, const unsigned char* bytes, std::size_t size) {
    const Cp936Table::RowRun rows = table.LongestWholeRowRun();
    if (rows.first > rows.last) {
        return RoundTripsFrom(table, bytes, 0, size, size) != kDoesNotComeBack;
    }
    return WalkWidely(table, bytes, size);
}

#else

bool WideRoundTripWalkRuns() { return false; }

bool RoundTripsWidely(const Cp936Table& table, const unsigned char* bytes, std::size_t size) {
    return RoundTripsFrom(table, bytes, 0, size, size) != kDoesNotComeBack;
}

#endif

}  // namespace lq
