// Tests for the GBK / UTF-8 / UTF-16 conversions: known characters, replacement of bad input,
// the zero byte that ends a text, and that the run-at-a-time fast paths agree with converting
// character by character.
#include "text/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "text/cp936table.h"
#include "text/roundtripwalk.h"

namespace lq {
namespace {

const std::string kUtf8Replacement = "\xEF\xBF\xBD";

TEST(GbkUtf8, KnownCharacters) {
    struct Case {
        std::string gbk, utf8;
    };
    const Case cases[] = {
        {"\xD6\xD0", "\xE4\xB8\xAD"},                      // 中
        {"\xCB\xD1\xCB\xF7", "\xE6\x90\x9C\xE7\xB4\xA2"},  // 搜索
        {"\x80", "\xE2\x82\xAC"},                          // euro sign
        {"\xA1\xA1", "\xE3\x80\x80"},                      // full-width space
        {"\xA3\xBA", "\xEF\xBC\x9A"},                      // full-width colon
        {"\xD6\x41", "\xE8\xAB\xA5"},                      // second byte in ASCII range
        {"<a>\xD6\xD0</a>", "<a>\xE4\xB8\xAD</a>"},
        {"plain ASCII 123 <>&\r\n\t", "plain ASCII 123 <>&\r\n\t"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.gbk;
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.gbk;
    }
}

TEST(GbkUtf8, TextEndsAtFirstZeroByte) {
    EXPECT_EQ(Utf8ToGbk(std::string("ab\0\xE4\xB8\xAD", 6)), "ab");
    EXPECT_EQ(GbkToUtf8(std::string("\xD6\xD0\0cd", 5)), "\xE4\xB8\xAD");
    EXPECT_EQ(ToUtf16(std::string("a\0b", 3), kCodePageUtf8), u"a");
    EXPECT_EQ(FromUtf16(std::u16string(u"a\0b", 3), kCodePageGbk), "a");
}

TEST(Utf8ToGbk, BadAndUnrepresentableInputBecomesQuestionMarks) {
    struct Case {
        std::string utf8, gbk;
    };
    const Case cases[] = {
        {"a\xFF"
         "b",
         "a?b"},
        {"\xE4\xB8"
         "x",
         "?x"},                                 // truncated sequence before ASCII
        {"\xE4\xB8", "?"},                      // truncated at the end
        {"\xE4\xB8\xE4\xB8\xAD", "?\xD6\xD0"},  // truncated before a whole character
        {"\x80\x80", "??"},                     // stray continuation bytes
        {"\xC0\xAF", "??"},                     // overlong form
        {"\xED\xA0\x80", "???"},                // encoded surrogate
        {"\xF0\x9F\x98\x80", "?"},              // U+1F600: valid, but GBK has no form
        {"\xE4\xB8\xAD\xF0\x9F\x98\x80\xE4\xB8\xAD", "\xD6\xD0?\xD6\xD0"},
        {"\xEF\xBB\xBF"
         "a",
         "?a"},             // a byte-order mark is just a character
        {"\xCC\x81", "?"},  // combining acute accent
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.utf8;
}

TEST(GbkToUtf8, BadPairsBecomeReplacementCharacters) {
    struct Case {
        std::string gbk, utf8;
    };
    const Case cases[] = {
        {"\xFF", kUtf8Replacement},
        {"\xAA\xA1", kUtf8Replacement},         // user-defined area: one character
        {"\xD6", kUtf8Replacement},             // lead byte at the end
        {"\xD6<b>", kUtf8Replacement + "<b>"},  // the markup after a stray lead survives
        {"\xD6\x7F", kUtf8Replacement + "\x7F"},
        {"a\xFF\xD6\xD0", "a" + kUtf8Replacement + "\xE4\xB8\xAD"},
    };
    for (const Case& c : cases) EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.gbk;
}

TEST(Utf16, BothCodePages) {
    EXPECT_EQ(ToUtf16("\xD6\xD0"
                      "a\x80",
                      kCodePageGbk),
              u"\u4E2Da\u20AC");
    EXPECT_EQ(ToUtf16("\xE4\xB8\xAD"
                      "a",
                      kCodePageUtf8),
              u"\u4E2Da");
    EXPECT_EQ(ToUtf16("\xF0\x9F\x98\x80", kCodePageUtf8), u"\U0001F600");
    EXPECT_EQ(ToUtf16("\xFF"
                      "a",
                      kCodePageUtf8),
              u"\uFFFDa");
    EXPECT_EQ(ToUtf16("\xFF"
                      "a",
                      kCodePageGbk),
              u"\uFFFDa");
    EXPECT_EQ(ToUtf16("\xEF\xBB\xBF", kCodePageUtf8), u"\uFEFF");
    EXPECT_EQ(ToUtf16("abc", 1252), u"");  // only 936 and 65001 are known

    EXPECT_EQ(FromUtf16(u"\u4E2Da\u20AC", kCodePageGbk),
              "\xD6\xD0"
              "a\x80");
    EXPECT_EQ(FromUtf16(u"\U0001F600x", kCodePageGbk), "?x");
    EXPECT_EQ(FromUtf16(u"\U0001F600", kCodePageUtf8), "\xF0\x9F\x98\x80");
    const std::u16string loneSurrogates = {0xD800, u'a', 0xDC00};
    EXPECT_EQ(FromUtf16(loneSurrogates, kCodePageUtf8), kUtf8Replacement + "a" + kUtf8Replacement);
    EXPECT_EQ(FromUtf16(loneSurrogates, kCodePageGbk), "?a?");
    EXPECT_EQ(FromUtf16(u"abc", 1252), "");
    EXPECT_EQ(ToUtf16("", kCodePageGbk), u"");
    EXPECT_EQ(FromUtf16(u"", kCodePageUtf8), "");
}

// Every double-byte GBK character, converted one at a time, must give the same result as the
// whole table converted in one go, and every character the C library knows must come back.
TEST(GbkUtf8, WholeTableAgreesWithCharacterByCharacter) {
    std::string all;
    std::string expectedUtf8;
    std::string expectedGbk;
    int known = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int second = 0x40; second <= 0xFE; ++second) {
            if (second == 0x7F) continue;
            const std::string ch{static_cast<char>(lead), static_cast<char>(second)};
            const std::string utf8 = GbkToUtf8(ch);
            all += ch;
            all += "a";  // ASCII between characters exercises the run splitting
            expectedUtf8 += utf8 + "a";
            if (utf8 != kUtf8Replacement) {
                ++known;
                EXPECT_EQ(Utf8ToGbk(utf8), ch) << lead << " " << second;
                expectedGbk += ch + "a";
            } else {
                expectedGbk += "?a";
            }
        }
    }
    EXPECT_GT(known, 21000);  // GBK holds about 21 886 characters
    EXPECT_EQ(GbkToUtf8(all), expectedUtf8);
    EXPECT_EQ(Utf8ToGbk(expectedUtf8), expectedGbk);
    EXPECT_EQ(FromUtf16(ToUtf16(all, kCodePageGbk), kCodePageUtf8), expectedUtf8);
    EXPECT_EQ(FromUtf16(ToUtf16(expectedUtf8, kCodePageUtf8), kCodePageGbk), expectedGbk);
}

// Every pair and every UTF-16 unit converted, folded into one number: the Linux build (tables
// from iconv) and the Windows build (tables from code page 936 of the Win32 API) must both give
// this one, so both convert every GBK text and every character alike.
TEST(Cp936, ConversionsAreTheSameOnEveryBuild) {
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    const auto fold = [&hash](std::string_view bytes) {
        for (const char byte : bytes) {
            hash ^= static_cast<unsigned char>(byte);
            hash *= 1099511628211u;
        }
        hash ^= 0xFF;  // ends each conversion, so that concatenations do not collide
        hash *= 1099511628211u;
    };
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        fold(GbkToUtf8(std::string(1, static_cast<char>(byte))));
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned second = 0x40; second <= 0xFE; ++second) {
            fold(GbkToUtf8(std::string{static_cast<char>(lead), static_cast<char>(second)}));
        }
    }
    for (unsigned unit = 0x80; unit <= 0xFFFF; ++unit) {
        if (unit >= 0xD800 && unit <= 0xDFFF) continue;
        const char16_t ch = static_cast<char16_t>(unit);
        fold(FromUtf16(std::u16string_view(&ch, 1), kCodePageGbk));
    }
    EXPECT_EQ(hash, 4429453885736006038u);
}

TEST(GbkUtf8, LargeTextConvertsWhole) {
    std::string gbk;
    for (int i = 0; i < 200000; ++i) gbk += (i % 3 == 0) ? "\xD6\xD0" : "x";
    const std::string utf8 = GbkToUtf8(gbk);
    EXPECT_EQ(Utf8ToGbk(utf8), gbk);
    EXPECT_EQ(ToUtf16(gbk, kCodePageGbk).size(), 200000u);
}

TEST(GbkUtf8, ConcurrentConversionsDoNotInterfere) {
    const std::string gbk = "\xCB\xD1\xCB\xF7 abc \x80 \xAA\xA1 \xD6\xD0";
    const std::string expected = GbkToUtf8(gbk);
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                if (GbkToUtf8(gbk) != expected ||
                    Utf8ToGbk(expected) != Utf8ToGbk(GbkToUtf8(gbk))) {
                    ++failures[static_cast<std::size_t>(t)];
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const int count : failures) EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace lq

namespace lq {
namespace {

std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

TEST(RoundTripsThroughGbk, SaysExactlyWhenGbkGivesTheTextBack) {
    // Every character of the basic plane, between ASCII so that runs are walked too.
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string text = "a" + Utf8Of(c) + "b";
        ASSERT_EQ(RoundTripsThroughGbk(text), GbkToUtf8(Utf8ToGbk(text)) == text)
            << "U+" << std::hex << static_cast<unsigned>(c);
    }
    const std::string others[] = {
        "", "plain ASCII text",
        "\xe6\x96\x87\xe4\xbb\xb6 and \xe2\x82\xac",  // 文件 and the euro sign
        "\xf0\x9f\x98\x80",                           // above the basic plane
        "\xef\xbf\xbd",                               // U+FFFD itself
        "\xc3",                                       // cut short
        "\xc0\xaf",                                   // overlong
        "\xed\xa0\x80",                               // a surrogate
        "\xe0\x82\xb7 and more",  // the middle dot, which GBK holds, written overlong
        "\xed\xa0\x80 and more",  // a surrogate with bytes after it
        // Two three-byte characters side by side, the second one overlong, lacking or a
        // surrogate, and the other way round.
        "\xe6\x96\x87\xe0\x82\xb7 and more", "\xe6\x96\x87\xea\xb0\x80 and more",
        "\xea\xb0\x80\xe6\x96\x87 and more", "\xe6\x96\x87\xed\xa0\x80 and more", "\xff",
        std::string("a\0b", 3),  // a zero byte ends the text for the conversions
    };
    for (const std::string& text : others) {
        EXPECT_EQ(RoundTripsThroughGbk(text), GbkToUtf8(Utf8ToGbk(text)) == text) << text;
    }
    // A zero byte, a character GBK holds and one it lacks at every place of a longer text,
    // which is read eight bytes at a time.
    for (std::size_t at = 0; at < 24; ++at) {
        std::string zero(24, 'x');
        zero[at] = '\0';
        EXPECT_FALSE(RoundTripsThroughGbk(zero)) << at;
        EXPECT_TRUE(RoundTripsThroughGbk(std::string(24, 'x').replace(at, 1, "\xe6\x96\x87")))
            << at;
        EXPECT_FALSE(RoundTripsThroughGbk(std::string(24, 'x').replace(at, 1, "\xf0\x9f\x98\x80")))
            << at;
        const std::string pair = std::string(24, 'x').replace(at, 1, "\xe6\x96\x87\xea\xb0\x80");
        EXPECT_EQ(RoundTripsThroughGbk(pair), GbkToUtf8(Utf8ToGbk(pair)) == pair) << at;
    }
}

TEST(RoundTripsThroughGbk, ARowComesBackWhenEachOfItsCharactersDoes) {
    const Cp936Table& table = Cp936Table::Get();
    for (std::size_t row = 0; row < 0x400; ++row) {
        bool all = row >= 0x800 / 64;  // three bytes below U+0800 are overlong
        for (std::size_t k = 0; k < 64; ++k) all = all && table.ComesBackByUnit()[row * 64 + k];
        EXPECT_EQ(table.ThreeByteRowComesBack()[row] != 0, all) << row;
    }
    EXPECT_NE(table.ThreeByteRowComesBack()[0x6587 / 64], 0);  // the row of 文
    // Pairs of characters from whole rows, and from rows GBK holds in part.
    for (const char* text : {"\xe6\x96\x87\xe4\xbb\xb6",                  // 文件
                             "\xef\xbc\x9a\xe3\x80\x90",                  // ：【
                             "\xe6\x96\x87\xe3\x80\xbf\xe6\x96\x87x"}) {  // 文〿文
        EXPECT_EQ(RoundTripsThroughGbk(text), GbkToUtf8(Utf8ToGbk(text)) == text) << text;
    }
}

// Both walks of the round-trip check on bytes, and GBK-and-back, which decides.
void ExpectJudgedAlike(const std::string& text) {
    const bool truth = GbkToUtf8(Utf8ToGbk(text)) == text;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const Cp936Table& table = Cp936Table::Get();
    EXPECT_EQ(RoundTripsThroughGbk(text), truth) << text;
    EXPECT_EQ(RoundTripsFrom(table, bytes, 0, text.size(), text.size()) != kDoesNotComeBack, truth)
        << text;
    if (WideRoundTripWalkRuns()) {
        EXPECT_EQ(RoundTripsWidely(table, bytes, text.size()), truth) << text;
    }
}

TEST(RoundTripsThroughGbk, ALongTextIsJudgedAlikeWhereverAPieceFalls) {
    // Markup, ideographs and punctuation, long enough for several 32-byte blocks, some of them
    // markup alone.
    const std::string base =
        "<div class=\"x\">\xe6\x96\x87\xe4\xbb\xb6\xe5\xa4\xa7\xe5\xb0\x8f\xef\xbc\x9a"
        "340K<i></i> \xe3\x80\x90\xe4\xb8\x89\xe4\xbd\x93\xe3\x80\x91 2022 "
        "\xe4\xb8\x8b\xe8\xbd\xbd\xe6\xac\xa1\xe6\x95\xb0\xef\xbc\x9a"
        "1163 "
        "\xe6\xb5\x8f\xe8\xa7\x88\xe6\xac\xa1\xe6\x95\xb0\xef\xbc\x9a"
        "10834</div></div>\n<div class=\"catlist-li\"><div class=\"catlist-li-title\">"
        "<a href=\"/t/1WlN6w2R\" target=\"_blank\">\xe4\xb8\x89\xe4\xbd\x93</a>";
    ASSERT_TRUE(RoundTripsThroughGbk(base));
    const std::string pieces[] = {
        // Either side of the ideographs: U+4DFF, U+4E00, U+9F7F, U+9F80, then U+9FA5, which GBK
        // holds, and U+9FA6, which it lacks.
        "\xe4\xb7\xbf",
        "\xe4\xb8\x80",
        "\xe9\xbd\xbf",
        "\xe9\xbe\x80",
        "\xe9\xbe\xa5",
        "\xe9\xbe\xa6",
        // U+FF00 and a Hangul syllable, both lacking; the middle dot (two bytes), the euro sign;
        // four bytes, a four-byte lead alone and with one continuation byte, a byte no UTF-8
        // holds with one.
        "\xef\xbc\x80",
        "\xea\xb0\x80",
        "\xc2\xb7",
        "\xe2\x82\xac",
        "\xf0\x9f\x98\x80",
        "\xf0",
        "\xf0\x9f",
        "\xff\x80",
        // A zero byte, a stray continuation byte, cut short, overlong, a surrogate.
        std::string(1, '\0'),
        "\x80",
        "\xe6\x96",
        "\xe6",
        "\xc2",
        "\xe0\x82\xb7",
        "\xc1\xbf",
        "\xed\xa0\x80",
        // Four characters GBK holds, then one it lacks.
        "\xe4\xb8\x80\xef\xbc\x9a\xe3\x80\x90\xe3\x80\x91\xea\xb0\x80",
    };
    for (const std::string& piece : pieces) {
        for (std::size_t at = 0; at <= base.size(); ++at) {
            ExpectJudgedAlike(std::string(base).insert(at, piece));
            ExpectJudgedAlike(
                std::string(base).replace(at, std::min<std::size_t>(1, base.size() - at), piece));
        }
    }
    // Every character of the basic plane inside the text, at places that move through a block.
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        ExpectJudgedAlike(std::string(base).insert(c % 64 + 16, Utf8Of(c)));
    }
}

TEST(Utf8ToGbk, IntoReplacesWhatTheStringHeld) {
    std::string gbk = "a much longer text that was there before";
    Utf8ToGbkInto("\xe6\x96\x87x", gbk);  // 文x
    EXPECT_EQ(gbk, "\xce\xc4x");
    Utf8ToGbkInto("", gbk);
    EXPECT_EQ(gbk, "");
}

}  // namespace
}  // namespace lq
