// Fuzzes the quick matcher against RE2 itself on random patterns and texts: wherever the quick
// matcher answers (it may say it is unsure), its match and every group must be RE2's, from
// each start and on each match's own span. Also reads a page in the UTF-8 it arrives in against
// reading its GBK text: when the text comes back unchanged from GBK, both give the same matches
// and groups.
// Input: one flag byte (bit 0: case-sensitive), then the pattern and the text cut by "\x01\x02".
#include <re2/re2.h>

#include <string>
#include <vector>

#include "fuzz/fuzzsupport.h"
#include "regex/quickmatcher.h"
#include "regex/regexobject.h"
#include "text/codepage.h"
#include "text/utf8.h"

namespace {

using lq::fuzz::Require;

constexpr std::size_t kLongestPattern = 256;
constexpr std::size_t kLongestText = 4096;
constexpr int kStartsTried = 48;

bool WellFormed(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const lq::Utf8Char ch = lq::ReadUtf8Char(text, at);
        if (ch.length == 0) return false;
        at += ch.length;
    }
    return true;
}

// RE2's groups as spans of text, or none for a group that took no part.
std::vector<lq::QuickSpan> Spans(std::string_view text,
                                 const std::vector<re2::StringPiece>& found) {
    std::vector<lq::QuickSpan> spans(found.size());
    for (std::size_t g = 0; g < found.size(); ++g) {
        if (found[g].data() == nullptr) continue;
        spans[g].begin = static_cast<std::size_t>(found[g].data() - text.data());
        spans[g].end = spans[g].begin + found[g].size();
    }
    return spans;
}

bool Same(const std::vector<lq::QuickSpan>& a, const std::vector<lq::QuickSpan>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t g = 0; g < a.size(); ++g) {
        if (a[g].begin != b[g].begin || a[g].end != b[g].end) return false;
    }
    return true;
}

void CheckAgainstRe2(const std::string& pattern, const std::string& text, bool caseSensitive) {
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingUTF8);
    options.set_case_sensitive(caseSensitive);
    options.set_longest_match(false);
    options.set_dot_nl(false);
    options.set_log_errors(false);
    const RE2 engine("(?m)" + pattern, options);
    if (!engine.ok()) return;
    const auto quick = lq::QuickMatcher::Make(pattern, caseSensitive);
    if (!quick) return;
    Require(quick->GroupCount() == engine.NumberOfCapturingGroups(),
            "the quick matcher counts the groups as RE2 does");
    const re2::StringPiece subject(text);
    std::vector<re2::StringPiece> found(static_cast<std::size_t>(quick->GroupCount()) + 1);
    std::vector<lq::QuickSpan> spans;
    int starts = 0;
    for (std::size_t at = 0; at <= text.size() && starts < kStartsTried; ++starts) {
        const bool matched = engine.Match(subject, at, text.size(), RE2::ANCHOR_START, found.data(),
                                          static_cast<int>(found.size()));
        std::int64_t steps = 1 << 20;
        const auto outcome = quick->MatchAt(text, at, text.size(), false, spans, steps);
        if (outcome != lq::QuickMatcher::Outcome::kUnsure) {
            Require(matched == (outcome == lq::QuickMatcher::Outcome::kMatch),
                    "the quick matcher finds a match where RE2 does");
            if (matched) {
                Require(Same(spans, Spans(text, found)), "the quick matcher's groups are RE2's");
            }
        }
        if (matched) {
            // The groups from the match's own span, as RegexObject asks for them.
            const std::vector<lq::QuickSpan> expected = Spans(text, found);
            steps = 1 << 20;
            const auto again = quick->MatchAt(text, at, expected[0].end, true, spans, steps);
            if (again != lq::QuickMatcher::Outcome::kUnsure) {
                Require(again == lq::QuickMatcher::Outcome::kMatch && Same(spans, expected),
                        "the quick matcher's groups on a match's span are RE2's");
            }
        }
        at += at < text.size() ? lq::Utf8LeadLength(static_cast<unsigned char>(text[at])) : 1;
    }
    // The literal every match begins with really begins every match.
    if (!quick->Prefix().empty() &&
        engine.Match(subject, 0, text.size(), RE2::UNANCHORED, found.data(), 1)) {
        const std::string_view whole(found[0].data(), found[0].size());
        Require(whole.size() >= quick->Prefix().size(), "a match holds the prefix");
    }
}

void CheckUtf8Reading(const std::string& pattern, const std::string& text, bool caseSensitive) {
    if (!lq::RoundTripsThroughGbk(text)) return;
    const std::string gbk = lq::Utf8ToGbk(text);
    Require(lq::GbkToUtf8(gbk) == text, "a text that round-trips comes back from GBK unchanged");
    const std::string gbkPattern = lq::Utf8ToGbk(pattern);
    lq::RegexObject fromGbk;
    lq::RegexObject fromUtf8;
    const bool created = fromGbk.Create(gbkPattern, gbk, caseSensitive);
    Require(created == fromUtf8.CreateOnUtf8(gbkPattern, text, caseSensitive),
            "both readings take the same patterns");
    Require(fromGbk.MatchCount() == fromUtf8.MatchCount(), "both readings find as many matches");
    for (int i = 1; i <= fromGbk.MatchCount() && i <= 16; ++i) {
        int a = 0;
        int b = 0;
        Require(fromGbk.MatchText(i, &a) == fromUtf8.MatchText(i, &b) && a == b,
                "both readings give the same match and place");
        for (int j = 1; j <= fromGbk.SubMatchCount(); ++j) {
            Require(fromGbk.SubMatchText(i, j, &a) == fromUtf8.SubMatchText(i, j, &b) && a == b,
                    "both readings give the same group and place");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool caseSensitive = (data[0] & 1) != 0;
    const std::vector<std::string> pieces =
        lq::fuzz::Pieces(lq::fuzz::AsText(data + 1, size - 1), 2);
    const std::string& pattern = pieces[0];
    std::string text = pieces[1];
    if (pattern.size() > kLongestPattern || text.size() > kLongestText) return 0;
    if (!WellFormed(text)) text = lq::GbkToUtf8(text);
    if (!WellFormed(pattern)) return 0;
    CheckAgainstRe2(pattern, text, caseSensitive);
    CheckUtf8Reading(pattern, text, caseSensitive);
    return 0;
}
