// Tests for the quick matcher: RE2's leftmost-first answer with every group for the patterns
// it takes, the patterns it leaves to RE2, and its budget of steps.
#include "regex/quickmatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lq {
namespace {

constexpr std::size_t kNo = static_cast<std::size_t>(-1);

// The groups of the match at the start of text, as "begin-end" pieces ("-" for a group that
// took no part), or "none" when no match begins there.
std::string MatchAtStart(const std::string& pattern, bool caseSensitive, const std::string& text) {
    const auto matcher = QuickMatcher::Make(pattern, caseSensitive);
    if (!matcher) return "refused";
    std::vector<QuickSpan> spans;
    std::int64_t steps = 1 << 20;
    const auto outcome = matcher->MatchAt(text, 0, text.size(), false, spans, steps);
    if (outcome == QuickMatcher::Outcome::kUnsure) return "unsure";
    if (outcome == QuickMatcher::Outcome::kNoMatch) return "none";
    std::string result;
    for (const QuickSpan& span : spans) {
        if (!result.empty()) result += ' ';
        result +=
            span.begin == kNo ? "-" : std::to_string(span.begin) + "-" + std::to_string(span.end);
    }
    return result;
}

TEST(QuickMatcher, GivesTheLeftmostFirstChoiceWithEveryGroup) {
    struct Case {
        std::string pattern;
        bool caseSensitive;
        std::string text;
        std::string expected;  // group 0 first
    };
    const Case cases[] = {
        // Lazy gaps end at the first place the rest matches, also through a group's end.
        {"a(.*?)b", true, "axxbxxb", "0-4 1-3"},
        {"a([\\s\\S]*?)</a>x", true, "a<b></a>y</a>x", "0-14 1-9"},
        {"a(.*?)b", true, "ax\nb", "none"},  // "." stops at a line feed
        {"a.*?\nb", true, "ax\nb", "0-4"},
        {"a.*?\nb", true, "a\nc\nb", "none"},  // not past the line feed it stopped at
        {"a([\\s\\S]*?)b", true, "ax\nb", "0-4 1-3"},
        // Passing places where only the literal's first byte stands, but not a line feed.
        {"a(.*?)bc", true, "abxbc", "0-5 1-3"},
        {"a.*?bc", true, "abx\nbc", "none"},
        {"a(.*?)<Bk>", false, "a<b><B\xe2\x84\xaa>", "0-10 1-4"},
        {"a(.*?)<Bk>", false, "a<b><B\xe2\x84\xaa>yyyyyyyy", "0-10 1-4"},
        // Far places (past the first blocks looked at), and a line feed before them.
        {"a(.*?)b", true, "a" + std::string(80, 'x') + "b", "0-82 1-81"},
        {"a(.*?)b", true, "a" + std::string(70, 'x') + "\nb", "none"},
        {"a([\\s\\S]*?)b", true, "a" + std::string(70, 'x') + "\nb", "0-73 1-72"},
        // A leading "(?s)" lets "." take a line feed; no other flag group is taken.
        {"(?s)a(.*?)b", true, "ax\nb", "0-4 1-3"},
        {"(?s)a.b|c", true, "a\nb", "0-3"},
        {"(?i)a", true, "a", "refused"},
        {"a(?s).", true, "a\n", "refused"},
        // Greedy runs give back characters until the rest matches.
        {"a([a-z]*)([a-z])c", true, "abbbc", "0-5 1-3 3-4"},
        {"([0-9]{1,})x", true, "123x", "0-4 0-3"},
        {"([0-9]{2,3})", true, "12345", "0-3 0-3"},
        {"([0-9]{2,3}?)", true, "12345", "0-2 0-2"},
        {"a{2}", true, "a", "none"},
        // A run whose set holds wider characters (the Kelvin sign folds with "k") goes on
        // past one, and gives back the last character.
        {"([a-z]+)x", false,
         "ab\xe2\x84\xaa"
         "cx",
         "0-7 0-6"},
        // Alternatives in order; a group of the branch not taken took no part.
        {"(x(b)|y)(c)", true, "yc", "0-2 0-1 - 1-2"},
        {"(a|ab)(c|bcd)(d*)", true, "abcd", "0-4 0-1 1-4 4-4"},
        {"x( | y)z", true, "x yz", "0-4 1-3"},
        {"(?:a|b)+", true, "ab", "refused"},  // a quantified group
        {"(?P<id>[0-9]+)-", true, "42-", "0-3 0-2"},
        // Without case sensitivity: ASCII letters fold, and "k" and "s" also match the Kelvin
        // sign and the long s, as RE2 folds them; a caseless Chinese literal stays a literal.
        {"ABC", false, "abc", "0-3"},
        // Literals longer than a word, shorter ones where a word is left, and at the very end.
        {"abcdefghij", false, "ABCDEFGHIJ", "0-10"},
        {"abcdefghij", false, "abcdefghiX", "none"},
        {"x(.*?)</b>", false, "x<b></B>yyyyyyyy", "0-8 1-4"},
        {"x(.*?)</b>", false, "x<b></B", "none"},
        {"(s+)", false, "S\xc5\xbfs", "0-4 0-4"},
        {"k", false, "\xe2\x84\xaa", "0-3"},
        {"k", true, "\xe2\x84\xaa", "none"},
        {"([a-c]+)", false, "AbC", "0-3 0-3"},
        {"[^k]", false, "\xe2\x84\xaa", "none"},
        {"(\\w)", false, "\xc5\xbf", "0-2 0-2"},
        {"\\W", false, "\xc5\xbf", "none"},
        {"\xe6\x96\x87(\\d)", false,
         "\xe6\x96\x87"
         "7",
         "0-4 3-4"},
        // Escapes and classes.
        {"\\.\\x41[\\]-]", true, ".A]", "0-3"},
        {"[^<]+", true, "ab<", "0-2"},
        {"[^<]+", true, "\xe4\xb8\x80\n<", "0-4"},  // a negated class takes a line feed
        {"\\s\\S", true, "\tx", "0-2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchAtStart(c.pattern, c.caseSensitive, c.text), c.expected)
            << c.pattern << " over " << c.text;
    }
}

TEST(QuickMatcher, LeavesWhatItDoesNotHandleToRe2) {
    const std::string refused[] = {
        "^a",   "a$",   "\\ba",        "(?i)a", "(a)*", "\\pL", "[\xc3\xa9]",
        "a\\1", "\\Qa", "[[:alpha:]]", "a{,2}", "a**",  "(a",   "a)",
    };
    for (const std::string& pattern : refused) {
        EXPECT_EQ(QuickMatcher::Make(pattern, true), nullptr) << pattern;
    }
    // A character with case forms outside ASCII is a literal only with case sensitivity.
    EXPECT_NE(QuickMatcher::Make("\xc3\xa9", true), nullptr);
    EXPECT_EQ(QuickMatcher::Make("\xc3\xa9", false), nullptr);
    // A pattern too large for the recursion it would need.
    std::string large;
    for (int i = 0; i < 400; ++i) large += "a?";
    EXPECT_EQ(QuickMatcher::Make(large, true), nullptr);
}

TEST(QuickMatcher, PrefixIsTheLeadingLiteral) {
    EXPECT_EQ(QuickMatcher::Make("<A Href=\"/t/([0-9]+)", false)->Prefix(), "<a href=\"/t/");
    EXPECT_EQ(QuickMatcher::Make("&nbsp;(x)", false)->Prefix(), "&nb");  // "s" also folds wide
    EXPECT_EQ(QuickMatcher::Make("ab|cd", true)->Prefix(), "");
    EXPECT_EQ(QuickMatcher::Make("(ab)", true)->Prefix(), "");
}

TEST(QuickMatcher, AnchoredEndTakesTheMatchEndingThere) {
    const auto matcher = QuickMatcher::Make("a(.*?)b", true);
    const std::string text = "axbxb";
    std::vector<QuickSpan> spans;
    std::int64_t steps = 1000;
    ASSERT_EQ(matcher->MatchAt(text, 0, text.size(), true, spans, steps),
              QuickMatcher::Outcome::kMatch);
    EXPECT_EQ(spans[1].begin, 1u);
    EXPECT_EQ(spans[1].end, 4u);
    EXPECT_EQ(matcher->MatchAt(text, 0, 4, true, spans, steps), QuickMatcher::Outcome::kNoMatch);
}

TEST(QuickMatcher, SaysItIsUnsureWhenTheStepsRunOut) {
    // Hostile texts for a backtracking search: a literal that repeats without the rest of the
    // row, and a row that fails only at its last literal.
    const auto matcher = QuickMatcher::Make("<a>(.*?)</a>(.*?)</b>!", true);
    std::string repeats = "<a>";
    for (int i = 0; i < 10000; ++i) repeats += "</a>x";
    std::string lastFails = "<a>";
    for (int i = 0; i < 10000; ++i) lastFails += "</a>y</b>";
    for (const std::string& text : {repeats, lastFails}) {
        std::vector<QuickSpan> spans;
        std::int64_t steps = 4000;
        EXPECT_EQ(matcher->MatchAt(text, 0, text.size(), false, spans, steps),
                  QuickMatcher::Outcome::kUnsure);
        EXPECT_LT(steps, 0);
        // With steps enough, the answer itself: no match.
        steps = std::int64_t{1} << 40;
        EXPECT_EQ(matcher->MatchAt(text.substr(0, 2000), 0, 2000, false, spans, steps),
                  QuickMatcher::Outcome::kNoMatch);
    }
}

TEST(QuickMatcher, ADotGapLooksNoFurtherThanItsLine) {
    // Places where the literal's first byte stands after the line's end cost nothing: the
    // answer comes within a few steps, however many such lines follow.
    const auto matcher = QuickMatcher::Make("a.*?</li>", true);
    std::string text = "a<b>\n";
    for (int i = 0; i < 10000; ++i) text += "<b>\n";
    std::vector<QuickSpan> spans;
    std::int64_t steps = 100;
    EXPECT_EQ(matcher->MatchAt(text, 0, text.size(), false, spans, steps),
              QuickMatcher::Outcome::kNoMatch);
}

}  // namespace
}  // namespace lq
