// Tests for the leading literal of a pattern and for finding it in a text.
#include "regex/literalprefix.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace lq {
namespace {

TEST(LiteralPrefix, LeadingLiteralsOnly) {
    struct Case {
        std::string pattern;
        bool caseSensitive;
        std::string expected;
    };
    const Case cases[] = {
        {"<a href=\"/t/([0-9]{1,})\"", true, "<a href=\"/t/"},
        {"<A HREF=\"/T/(x)", false, "<a href=\"/t/"},
        {"&nbsp;([0-9]{1,})&nbsp;", false, "&nb"},  // stops before "s" (also the long s)
        {"<a href=\"/s/\\?kw=(.*?)\"", true, "<a href=\"/s/?kw="},
        {"abc*", true, "ab"},  // the starred character may be absent
        {"abc?", true, "ab"},
        {"abc{0,1}", true, "ab"},
        {"abc+", true, "abc"},
        {"ab|cd", true, ""},  // alternatives at the top level
        {"ab(c|d)", true, "ab"},
        {"[|]ab", true, ""},
        {"a[|]b|c", true, ""},
        {"(ab)", true, ""},
        {"^ab", true, ""},
        {".ab", true, ""},
        {"\\dab", true, ""},
        {"\xE4\xB8\xAD\xE6\x96\x87x", true, "\xE4\xB8\xAD\xE6\x96\x87x"},
        {"\xE4\xB8\xAD\xE6\x96\x87x", false, ""},  // without case only ASCII is compared
        {"ok", false, "o"},                        // "k" also matches the Kelvin sign
        {"", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LiteralPrefix(c.pattern, c.caseSensitive), c.expected) << c.pattern;
    }
}

TEST(FindPrefix, CaseAndPositions) {
    struct Case {
        std::string text, prefix;
        std::size_t from;
        bool caseSensitive;
        std::size_t expected;
    };
    constexpr std::size_t npos = std::string_view::npos;
    const Case cases[] = {
        {"xx<a href", "<a h", 0, true, 2},  {"xx<A HREF", "<a h", 0, true, npos},
        {"xx<A HREF", "<a h", 0, false, 2}, {"xx<A HREF <a h", "<a h", 3, false, 10},
        {"aBc", "abc", 0, false, 0},        {"xAbcAbC", "abc", 2, false, 4},
        {"ab", "abc", 0, false, npos},      {"", "a", 0, false, npos},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindPrefix(c.text, c.prefix, c.from, c.caseSensitive), c.expected) << c.text;
    }
}

// Long texts are searched sixteen places at a time, or from the places of a first byte that
// markup seldom holds ("&") until those come close together: the prefix, in either case and as
// near misses (first and last byte right, one between wrong; marks next to the capitals in
// place of theirs), at every place of a text longer
// than that, among filler that holds the first byte or not, from every start, against a plain
// search.
TEST(FindPrefix, EveryPlaceOfALongText) {
    const auto plain = [](std::string_view text, std::string_view prefix, std::size_t from) {
        for (std::size_t at = from; at + prefix.size() <= text.size(); ++at) {
            std::size_t i = 0;
            while (i < prefix.size() && std::tolower(static_cast<unsigned char>(text[at + i])) ==
                                            static_cast<unsigned char>(prefix[i])) {
                ++i;
            }
            if (i == prefix.size()) return at;
        }
        return std::string_view::npos;
    };
    for (const std::string prefix :
         {"<a href=\"/t/", "ab", "x<y", "k</a>z", "a<b", "&nb", "&n", "<a hre{`zaz/yz"}) {
        std::string upper = prefix;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // "[" and "@" are 0x20 short of "{" and "`", just outside the capitals: never the same.
        const auto shifted = [&](char mark) {
            std::string text = upper;
            for (char& ch : text) ch = ch == mark ? static_cast<char>(ch - 0x20) : ch;
            return text;
        };
        for (const std::string& placed :
             {prefix, upper, shifted('{'), shifted('`'),
              prefix.substr(0, 1) + "#" + prefix.substr(2),
              prefix.substr(0, prefix.size() - 2) + "#" + prefix.substr(prefix.size() - 1)}) {
            for (const char filler : {'<', '&'}) {
                for (std::size_t place = 0; place < 40; ++place) {
                    std::string text(40, filler);
                    text.replace(place, 0, placed);
                    for (std::size_t from = 0; from <= text.size() + 1; from += 3) {
                        ASSERT_EQ(FindPrefix(text, prefix, from, false), plain(text, prefix, from))
                            << prefix << " in " << text << " from " << from;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace lq
