// A backtracking matcher for the plain patterns pages are read with (literal text, classes and
// single characters with quantifiers, groups with alternatives), giving RE2's leftmost-first
// answer with every group in one pass over a match. It works on a budget of steps: when the
// budget runs out it says it is unsure and the caller asks RE2, so a hostile text never costs
// more than the budget, and what it answers is never a guess.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lq {

struct QuickSpan {
    std::size_t begin = static_cast<std::size_t>(-1);  // -1 for a group that took no part
    std::size_t end = static_cast<std::size_t>(-1);
};

// Room MatchAt works in, kept by a caller between calls so that a page's matches cost no
// allocation.
struct QuickWork {
    struct Choice {
        enum class Kind : std::uint8_t { kAlternative, kGiveBack, kTakeMore, kNextStop };
        std::size_t at;       // where the choice was taken
        std::size_t start;    // kGiveBack: where the run began
        std::uint32_t pc;     // the step that left it open
        std::uint32_t trail;  // the trail's height then
        int count;            // characters the run has taken; kAlternative: the next one
        Kind kind;
    };
    struct Undo {
        std::uint32_t slot;
        QuickSpan old;
    };
    std::vector<Choice> choices;
    std::vector<Undo> trail;
    std::vector<std::size_t> opens;  // where each group opened on the way taken
};

class QuickMatcher {
public:
    enum class Outcome { kMatch, kNoMatch, kUnsure };

    // The matcher for a pattern in RE2's syntax (UTF-8, compiled as RE2 compiles it with "."
    // stopping at a line feed unless the pattern begins with "(?s)", and leftmost-first
    // choice), or null when the pattern uses anything outside what it handles: assertions,
    // other flags, quantified groups, back-references,
    // Unicode classes, non-ASCII characters in classes, a non-ASCII character that has case
    // forms without case sensitivity, or a pattern too large.
    static std::unique_ptr<QuickMatcher> Make(std::string_view utf8Pattern, bool caseSensitive);

    ~QuickMatcher();
    QuickMatcher(const QuickMatcher&) = delete;
    QuickMatcher& operator=(const QuickMatcher&) = delete;

    int GroupCount() const;
    // The literal text every match begins with ("" when none), in lower case without case
    // sensitivity, as FindPrefix takes it.
    const std::string& Prefix() const;

    // The match RE2 would report that begins at text[at], ending at or before limit (exactly at
    // limit with anchorEnd). text must be well-formed UTF-8. spans receives groups 0 to
    // GroupCount. steps is spent as the work goes; kUnsure when it ran out.
    Outcome MatchAt(std::string_view text, std::size_t at, std::size_t limit, bool anchorEnd,
                    std::vector<QuickSpan>& spans, std::int64_t& steps) const;
    Outcome MatchAt(std::string_view text, std::size_t at, std::size_t limit, bool anchorEnd,
                    std::vector<QuickSpan>& spans, std::int64_t& steps, QuickWork& work) const;

    struct Node;
    struct Program;
    explicit QuickMatcher(std::unique_ptr<Program> program);

private:
    std::unique_ptr<Program> program_;
};

}  // namespace lq
