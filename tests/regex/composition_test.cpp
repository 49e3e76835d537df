// Tests for composing combining sequences before a whole match is turned into GBK.
#include "regex/composition.h"

#include <gtest/gtest.h>

namespace lq {
namespace {

TEST(ComposeCombiningSequences, ComposesSequencesAndKeepsLoneCharacters) {
    struct Case {
        std::string utf8, expected;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {"", ""},
        {"e\xCC\x81", "\xC3\xA9"},  // e + combining acute -> é
        {"xe\xCC\x81y", "x\xC3\xA9y"},
        {"\xE4\xB8\xAD", "\xE4\xB8\xAD"},           // 中
        {"\xEF\xA4\xAC", "\xEF\xA4\xAC"},           // compatibility ideograph U+F92C stays
        {"\xE2\x84\xA6", "\xE2\x84\xA6"},           // ohm sign stays
        {"a\xCC\x88\xCC\x81", "\xC3\xA4\xCC\x81"},  // a + diaeresis + acute -> ä + acute
        // a + acute + dot below: the marks are put in order, then a + dot below composes
        {"a\xCC\x81\xCC\xA3", "\xE1\xBA\xA1\xCC\x81"},
        {"\xE1\x84\x80\xE1\x85\xA1", "\xEA\xB0\x80"},      // Hangul jamo L + V -> syllable 가
        {"\xEF\xA4\xAC\xCC\x81", "\xE9\x83\x8E\xCC\x81"},  // U+F92C + acute: a sequence
        {"x\xCC\x81", "x\xCC\x81"},                        // nothing to compose with
        {"\xE4\xB8\xAD\xFF", "\xE4\xB8\xAD\xEF\xBF\xBD"},  // a stray byte comes out as U+FFFD
    };
    for (const Case& c : cases) EXPECT_EQ(ComposeCombiningSequences(c.utf8), c.expected) << c.utf8;
}

}  // namespace
}  // namespace lq
