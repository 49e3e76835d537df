// RegexObject over RE2. The GBK pattern and subject are turned into UTF-8 once, so RE2 matches
// characters rather than GBK bytes. Create finds every match with RE2's DFAs alone and keeps
// only where each lies; the groups of a match are worked out when they are first read, and
// converted to GBK only then, since a page can hold thousands of matches.
#include "regex/regexobject.h"

#include <re2/re2.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "regex/capturegroups.h"
#include "regex/composition.h"
#include "regex/literalprefix.h"
#include "regex/quickmatcher.h"
#include "text/bytes.h"
#include "text/codepage.h"
#include "text/gbktext.h"
#include "text/utf8.h"

namespace lq {

namespace {

// Large pages with lazy "[\s\S]*?" groups need room for many DFA states; with too little
// memory RE2 falls back to slower engines.
constexpr std::int64_t kRegexMemoryBudget = 64 << 20;
constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);
constexpr int kPositionNotFound = -2;
// Compiled patterns a RegexObject keeps for its next Create: a search run alternates between
// the page-count and the hit pattern, and a warm DFA matches a page much faster.
constexpr std::size_t kCompiledPatternsKept = 4;
// A leading literal this long is worth jumping to instead of an unanchored search.
constexpr std::size_t kMinimumUsefulPrefix = 3;
// Places where the leading literal stood but no match began, before the search stops jumping:
// such a try may read far ahead before it fails, so their number must stay bounded.
constexpr int kFailedStartsAllowed = 16;
// A match longer than this has all its groups worked out at once: going over it again for
// each newly read group would cost more than capturing the groups nobody reads.
constexpr std::size_t kLongMatch = 4096;
// Steps the quick matcher may take on a match's span: per byte, and a floor.
constexpr std::int64_t kQuickStepsPerByte = 8;
constexpr std::int64_t kQuickStepsFloor = 256;
// Steps the quick search of a whole subject may have taken when it reaches a place: per byte
// before that place, and a head start. A page that costs more (a hostile one: every place
// where a match may begin runs on to the end) is left to RE2 early, so it costs little more
// than RE2's own pass.
constexpr std::int64_t kSearchStepsPerByte = 4;
constexpr std::int64_t kSearchHeadStart = 1 << 16;
// groupsFrom's mark for a match whose groups are all known.
constexpr int kAllGroupsKnown = -2;

std::size_t Utf8CharLength(std::string_view utf8, std::size_t at) {
    return std::min(Utf8LeadLength(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
}

// Where a piece of the UTF-8 subject lies; begin == kNoOffset for a group that took no part.
struct Span {
    std::size_t begin = kNoOffset;
    std::size_t end = kNoOffset;
    bool Participated() const { return begin != kNoOffset; }
};

// A program that extracts some of the groups: a copy of the pattern in which the other groups
// do not capture. engine null means the full pattern, which captures every group.
struct GroupProgram {
    std::unique_ptr<RE2> engine;
    std::vector<int> groups;     // the original numbers of the groups it captures, ascending
    std::vector<bool> captures;  // by original group number, 0 (the whole match) included
    bool checked = false;        // its first extraction was compared with the full pattern's
};

// One pattern compiled with one set of options, with the group programs made for it so far.
struct CompiledPattern {
    std::string utf8Pattern;
    bool caseSensitive = false;
    bool multiline = true;
    std::unique_ptr<RE2> engine;  // null when RE2 rejected the pattern
    std::vector<std::size_t> groupOpenings;
    std::string prefix;       // what every match begins with (lower case without case sensitivity)
    bool looksAround = true;  // groups must be worked out with the text around the match
    std::unique_ptr<QuickMatcher> quick;  // null when the pattern is beyond it
    std::vector<GroupProgram> programs;
    std::vector<bool> wanted;  // groups callers have read, by original number
    int currentProgram = -1;   // the program for wanted, once made
    int fullProgram = -1;      // the program of the full pattern, once made
};

RE2::Options EngineOptions(bool caseSensitive) {
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingUTF8);
    options.set_case_sensitive(caseSensitive);
    options.set_longest_match(false);  // leftmost-first: alternatives in order, lazy stays lazy
    options.set_dot_nl(false);         // "." stops at a line feed
    options.set_max_mem(kRegexMemoryBudget);
    options.set_log_errors(false);
    return options;
}

std::unique_ptr<RE2> CompileEngine(const std::string& utf8Pattern, bool caseSensitive,
                                   bool multiline) {
    // "(?m)" makes "^" and "$" match at line feeds too.
    const std::string enginePattern = multiline ? "(?m)" + utf8Pattern : utf8Pattern;
    return std::make_unique<RE2>(enginePattern, EngineOptions(caseSensitive));
}

}  // namespace

struct RegexObject::State {
    // Survives Create: compiled patterns, most recently used first.
    std::list<CompiledPattern> compiled;

    // The last run; Create starts these afresh.
    bool engineCreated = false;          // a Create has run, even one whose pattern was rejected
    std::string pattern;                 // GBK, quotes expanded, as GetPattern returns it
    CompiledPattern* current = nullptr;  // null when the pattern was rejected
    // The subject the matches lie in: ownedSubject, or the caller's text for CreateOnUtf8.
    std::string ownedSubject;
    std::string_view utf8Subject;
    int groupCount = 0;
    std::vector<Span> wholeMatches;
    // groupCount spans per match (groups 1..groupCount), made and filled when first read.
    std::vector<Span> groupSpans;
    std::vector<int> groupsFrom;  // per match: the program that filled its spans, -1 none
    QuickWork quickWork;          // the quick matcher's room, kept from match to match
    // Positions are found in the GBK form of the subject, made when first needed. Reads
    // usually go forward, so the walk to a match's start resumes where the last one stopped:
    // a character's start in utf8Subject, the UTF-16 units before it, and a GBK character
    // start at or after that many bytes.
    mutable std::string gbkSubject;
    mutable bool gbkSubjectMade = false;
    mutable std::size_t cursorUtf8 = 0;
    mutable std::size_t cursorUnits = 0;
    mutable std::size_t cursorGbk = 0;

    void Reset();
    CompiledPattern& Compile(const std::string& utf8Pattern, bool caseSensitive, bool multiline);
    void FindAll(bool global);
    void FindAllFrom(bool global, std::size_t from);
    std::size_t QuickFindAll(bool global, bool& done);
    void KeepQuickMatch(const std::vector<QuickSpan>& spans);
    const Span& Group(std::size_t match, int group);
    int ProgramFor(int group);
    int FullProgram();
    bool Extract(std::size_t match, const GroupProgram& program, std::vector<Span>& spans) const;
    std::size_t SearchStart(std::size_t matchBegin) const;
    int Position(std::size_t match, std::string_view gbkText) const;
    const Span* SpanOf(int i, int j);
    std::string ReadText(int i, int j, int* position);
    std::string_view Utf8Text(const Span& span) const {
        if (!span.Participated()) return {};
        return utf8Subject.substr(span.begin, span.end - span.begin);
    }
};

void RegexObject::State::Reset() {
    engineCreated = false;
    pattern.clear();
    current = nullptr;
    ownedSubject.clear();
    utf8Subject = {};
    groupCount = 0;
    wholeMatches.clear();
    groupSpans.clear();
    groupsFrom.clear();
    gbkSubject.clear();
    gbkSubjectMade = false;
    cursorUtf8 = 0;
    cursorUnits = 0;
    cursorGbk = 0;
}

CompiledPattern& RegexObject::State::Compile(const std::string& utf8Pattern, bool caseSensitive,
                                             bool multiline) {
    for (auto it = compiled.begin(); it != compiled.end(); ++it) {
        if (it->utf8Pattern == utf8Pattern && it->caseSensitive == caseSensitive &&
            it->multiline == multiline) {
            compiled.splice(compiled.begin(), compiled, it);
            return compiled.front();
        }
    }
    CompiledPattern entry;
    entry.utf8Pattern = utf8Pattern;
    entry.caseSensitive = caseSensitive;
    entry.multiline = multiline;
    entry.engine = CompileEngine(utf8Pattern, caseSensitive, multiline);
    if (!entry.engine->ok()) {
        entry.engine.reset();
    } else {
        entry.groupOpenings = CapturingGroupOpenings(utf8Pattern);
        entry.prefix = LiteralPrefix(utf8Pattern, caseSensitive);
        entry.looksAround = LooksAroundMatches(utf8Pattern);
        if (!entry.looksAround) {
            entry.quick = QuickMatcher::Make(utf8Pattern, caseSensitive);
            if (entry.quick &&
                entry.quick->GroupCount() != entry.engine->NumberOfCapturingGroups()) {
                entry.quick.reset();
            }
        }
        entry.wanted.assign(static_cast<std::size_t>(entry.engine->NumberOfCapturingGroups()) + 1,
                            false);
    }
    compiled.push_front(std::move(entry));
    if (compiled.size() > kCompiledPatternsKept) compiled.pop_back();
    return compiled.front();
}

// Every match from left to right, each search starting where the previous match ended on the
// whole subject (so "^", "$" and "\b" see the text around the starting point), an empty match
// moving on by one character. Only the whole match is asked for, which RE2 answers with its
// DFAs alone; each search is linear and none goes back, so a page costs one pass however many
// matches or unclosed openings it holds.
//
// When every match begins with a literal text, the search jumps to each place where that text
// stands and asks RE2 for a match anchored there: the first place that has one is where the
// unanchored search would have found its match, and RE2 need not run backwards to find where
// the match began. A place without a match is followed by one ordinary search for the next
// match, and after kFailedStartsAllowed such places the ordinary search does the rest.
//
// The quick matcher goes first when every match begins with a literal: at each place the
// literal stands it finds the match RE2 would find there, with its groups, or that there is
// none. Its budget of steps is shared by the whole subject; once spent, the search above goes
// on from the place where it stopped.
void RegexObject::State::FindAll(bool global) {
    std::size_t from = 0;
    if (current->quick && !current->quick->Prefix().empty()) {
        bool done = false;
        from = QuickFindAll(global, done);
        if (!groupsFrom.empty() || done) {
            // Matches the search below adds have their groups worked out when read.
            if (!done) FindAllFrom(global, from);
            groupSpans.resize(wholeMatches.size() * static_cast<std::size_t>(groupCount));
            groupsFrom.resize(wholeMatches.size(), -1);
            return;
        }
    }
    FindAllFrom(global, from);
}

std::size_t RegexObject::State::QuickFindAll(bool global, bool& done) {
    const QuickMatcher& quick = *current->quick;
    const std::string_view text = utf8Subject;
    std::int64_t spent = 0;
    std::vector<QuickSpan> spans;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t start = FindPrefix(text, quick.Prefix(), from, current->caseSensitive);
        if (start == std::string_view::npos) break;
        const std::int64_t allowed =
            kSearchStepsPerByte * static_cast<std::int64_t>(start) + kSearchHeadStart - spent;
        std::int64_t steps = allowed;
        const QuickMatcher::Outcome outcome =
            steps > 0 ? quick.MatchAt(text, start, text.size(), /*anchorEnd=*/false, spans, steps,
                                      quickWork)
                      : QuickMatcher::Outcome::kUnsure;
        if (outcome == QuickMatcher::Outcome::kUnsure) return start;
        spent += allowed - steps;
        if (outcome == QuickMatcher::Outcome::kNoMatch) {
            from = start + Utf8CharLength(utf8Subject, start);
            continue;
        }
        KeepQuickMatch(spans);
        if (!global) break;
        from = spans[0].end;  // never empty: it holds the prefix
    }
    done = true;
    return from;
}

void RegexObject::State::KeepQuickMatch(const std::vector<QuickSpan>& spans) {
    wholeMatches.push_back(Span{spans[0].begin, spans[0].end});
    for (int g = 1; g <= groupCount; ++g) {
        const QuickSpan& span = spans[static_cast<std::size_t>(g)];
        groupSpans.push_back(Span{span.begin, span.end});
    }
    groupsFrom.push_back(kAllGroupsKnown);
}

void RegexObject::State::FindAllFrom(bool global, std::size_t from) {
    const RE2& engine = *current->engine;
    const std::string_view prefix = current->prefix;
    const bool caseSensitive = current->caseSensitive;
    const re2::StringPiece text(utf8Subject.data(), utf8Subject.size());
    const std::size_t size = utf8Subject.size();
    re2::StringPiece whole;
    int failedStarts = prefix.size() >= kMinimumUsefulPrefix ? 0 : kFailedStartsAllowed;
    while (from <= size) {
        bool found = false;
        if (failedStarts < kFailedStartsAllowed) {
            const std::size_t start = FindPrefix(utf8Subject, prefix, from, caseSensitive);
            if (start == std::string_view::npos) break;  // no match can begin anywhere later
            found = engine.Match(text, start, size, RE2::ANCHOR_START, &whole, 1);
            if (!found) {
                ++failedStarts;
                from = start + Utf8CharLength(utf8Subject, start);
            }
        }
        if (!found && !engine.Match(text, from, size, RE2::UNANCHORED, &whole, 1)) break;
        Span span;
        span.begin = static_cast<std::size_t>(whole.data() - text.data());
        span.end = span.begin + whole.size();
        wholeMatches.push_back(span);
        if (!global) break;
        if (whole.empty()) {
            if (span.end >= size) break;
            from = span.end + Utf8CharLength(utf8Subject, span.end);
        } else {
            from = span.end;
        }
    }
    // Group spans are made room for when a group is first read.
}

// The groups of one match, worked out again on exactly the match's text (with the subject
// around it as context): the same leftmost-first choice RE2 makes when it reports groups.
// spans receives groups 1..groupCount; those the program does not capture are left alone.
bool RegexObject::State::Extract(std::size_t match, const GroupProgram& program,
                                 std::vector<Span>& spans) const {
    const RE2& engine = program.engine ? *program.engine : *current->engine;
    const Span& whole = wholeMatches[match];
    // Without assertions that look beyond the match, its own text is all the engine needs,
    // and a short text lets RE2 go straight to its group-tracking engine.
    const re2::StringPiece text =
        current->looksAround
            ? re2::StringPiece(utf8Subject.data(), utf8Subject.size())
            : re2::StringPiece(utf8Subject.data() + whole.begin, whole.end - whole.begin);
    const std::size_t begin = current->looksAround ? whole.begin : 0;
    const std::size_t end = current->looksAround ? whole.end : text.size();
    std::vector<re2::StringPiece> found(program.groups.size() + 1);
    if (!engine.Match(text, begin, end, RE2::ANCHOR_BOTH, found.data(),
                      static_cast<int>(found.size()))) {
        return false;
    }
    for (std::size_t k = 0; k < program.groups.size(); ++k) {
        Span span;
        if (found[k + 1].data() != nullptr) {
            span.begin = static_cast<std::size_t>(found[k + 1].data() - utf8Subject.data());
            span.end = span.begin + found[k + 1].size();
        }
        spans[static_cast<std::size_t>(program.groups[k] - 1)] = span;
    }
    return true;
}

// The program that captures every group read so far and group: made from a copy of the
// pattern whose other groups do not capture. If the copy cannot be made or does not behave
// exactly like the pattern, the full pattern does the work.
int RegexObject::State::ProgramFor(int group) {
    CompiledPattern& compiledPattern = *current;
    compiledPattern.wanted[static_cast<std::size_t>(group)] = true;
    if (compiledPattern.currentProgram >= 0 &&
        compiledPattern.programs[static_cast<std::size_t>(compiledPattern.currentProgram)]
            .captures[static_cast<std::size_t>(group)]) {
        return compiledPattern.currentProgram;
    }
    GroupProgram program;
    program.captures.assign(compiledPattern.wanted.size(), false);
    program.captures[0] = true;
    for (int g = 1; g <= groupCount; ++g) {
        if (compiledPattern.wanted[static_cast<std::size_t>(g)]) {
            program.groups.push_back(g);
            program.captures[static_cast<std::size_t>(g)] = true;
        }
    }
    const bool allGroups = static_cast<int>(program.groups.size()) == groupCount;
    const bool scannerAgrees = static_cast<int>(compiledPattern.groupOpenings.size()) == groupCount;
    if (!allGroups && scannerAgrees) {
        auto engine = CompileEngine(KeepOnlyGroups(compiledPattern.utf8Pattern,
                                                   compiledPattern.groupOpenings, program.groups),
                                    compiledPattern.caseSensitive, compiledPattern.multiline);
        if (engine->ok() &&
            engine->NumberOfCapturingGroups() == static_cast<int>(program.groups.size())) {
            program.engine = std::move(engine);
        }
    }
    if (!program.engine) {  // the full pattern: every group
        program.groups.clear();
        for (int g = 1; g <= groupCount; ++g) program.groups.push_back(g);
        program.captures.assign(program.captures.size(), true);
        program.checked = true;
    }
    compiledPattern.programs.push_back(std::move(program));
    compiledPattern.currentProgram = static_cast<int>(compiledPattern.programs.size()) - 1;
    return compiledPattern.currentProgram;
}

int RegexObject::State::FullProgram() {
    CompiledPattern& compiledPattern = *current;
    if (compiledPattern.fullProgram < 0) {
        GroupProgram program;
        for (int g = 1; g <= groupCount; ++g) program.groups.push_back(g);
        program.captures.assign(static_cast<std::size_t>(groupCount) + 1, true);
        program.checked = true;
        compiledPattern.programs.push_back(std::move(program));
        compiledPattern.fullProgram = static_cast<int>(compiledPattern.programs.size()) - 1;
    }
    return compiledPattern.fullProgram;
}

const Span& RegexObject::State::Group(std::size_t match, int group) {
    if (groupsFrom.empty()) {
        groupSpans.assign(wholeMatches.size() * static_cast<std::size_t>(groupCount), Span{});
        groupsFrom.assign(wholeMatches.size(), -1);
    }
    const std::size_t base = match * static_cast<std::size_t>(groupCount);
    const int from = groupsFrom[match];
    if (from == kAllGroupsKnown || (from >= 0 && current->programs[static_cast<std::size_t>(from)]
                                                     .captures[static_cast<std::size_t>(group)])) {
        return groupSpans[base + static_cast<std::size_t>(group - 1)];
    }
    const Span& whole = wholeMatches[match];
    if (current->quick) {
        // Every group at once from the match's own text, when the quick matcher is sure.
        std::int64_t steps =
            kQuickStepsPerByte * static_cast<std::int64_t>(whole.end - whole.begin) +
            kQuickStepsFloor;
        std::vector<QuickSpan> spans;
        if (current->quick->MatchAt(utf8Subject, whole.begin, whole.end, /*anchorEnd=*/true, spans,
                                    steps, quickWork) == QuickMatcher::Outcome::kMatch) {
            for (int g = 1; g <= groupCount; ++g) {
                const QuickSpan& span = spans[static_cast<std::size_t>(g)];
                groupSpans[base + static_cast<std::size_t>(g - 1)] = Span{span.begin, span.end};
            }
            groupsFrom[match] = kAllGroupsKnown;
            return groupSpans[base + static_cast<std::size_t>(group - 1)];
        }
    }
    const int programIndex =
        whole.end - whole.begin > kLongMatch ? FullProgram() : ProgramFor(group);
    GroupProgram& program = current->programs[static_cast<std::size_t>(programIndex)];
    std::vector<Span> spans(static_cast<std::size_t>(groupCount));
    bool ok = Extract(match, program, spans);
    if (ok && !program.checked) {
        // The first use of a reduced copy: the full pattern must agree on every group it keeps.
        GroupProgram full;
        for (int g = 1; g <= groupCount; ++g) full.groups.push_back(g);
        std::vector<Span> reference(static_cast<std::size_t>(groupCount));
        const bool referenceOk = Extract(match, full, reference);
        bool same = referenceOk;
        for (const int g : program.groups) {
            const Span& a = spans[static_cast<std::size_t>(g - 1)];
            const Span& b = reference[static_cast<std::size_t>(g - 1)];
            same = same && a.begin == b.begin && a.end == b.end;
        }
        program.checked = true;
        if (!same) {
            program.engine.reset();
            program.groups = full.groups;
            program.captures.assign(program.captures.size(), true);
            spans = reference;
            ok = referenceOk;
        }
    }
    std::copy(spans.begin(), spans.end(), groupSpans.begin() + static_cast<std::ptrdiff_t>(base));
    groupsFrom[match] = ok ? programIndex : -1;
    return groupSpans[base + static_cast<std::size_t>(group - 1)];
}

// Where the search for a returned text begins in the GBK subject: the first character that
// starts at or after byte offset FirstIndex, the match's start counted in UTF-16 units. Every
// character takes one unit and one or two GBK bytes, so this is never past the match itself,
// and starting on a character keeps the search from pairing a second byte with the next.
std::size_t RegexObject::State::SearchStart(std::size_t matchBegin) const {
    if (matchBegin < cursorUtf8) {
        cursorUtf8 = 0;
        cursorUnits = 0;
        cursorGbk = 0;
    }
    while (cursorUtf8 < matchBegin) {
        const std::size_t length = Utf8CharLength(utf8Subject, cursorUtf8);
        cursorUnits += length == 4 ? 2 : 1;  // above U+FFFF: a surrogate pair
        cursorUtf8 += length;
    }
    while (cursorGbk < cursorUnits && cursorGbk < gbkSubject.size()) {
        cursorGbk += static_cast<unsigned char>(gbkSubject[cursorGbk]) >= 0x80 ? 2 : 1;
    }
    return std::min(cursorGbk, gbkSubject.size());
}

// Where a text returned for match is found: the subject, turned back into GBK, is searched for
// it as FindText searches, from where the match begins. A copy of a group's text earlier in
// its match is found first, so that earlier place is the one given. 0-based; -2 when the text
// is not found.
int RegexObject::State::Position(std::size_t match, std::string_view gbkText) const {
    if (!gbkSubjectMade) {
        gbkSubject = Utf8ToGbk(utf8Subject);
        gbkSubjectMade = true;
    }
    const std::size_t start = SearchStart(wholeMatches[match].begin);
    if (gbkSubject.size() >= static_cast<std::size_t>(INT_MAX)) return kPositionNotFound;
    const int found = FindText(gbkSubject, gbkText, static_cast<int>(start) + 1);
    return found == -1 ? kPositionNotFound : found - 1;
}

// Where match i's group j (0: the whole match) lies; null when there is no such match or group.
const Span* RegexObject::State::SpanOf(int i, int j) {
    if (current == nullptr || i < 1 || static_cast<std::size_t>(i) > wholeMatches.size() || j < 0 ||
        j > groupCount) {
        return nullptr;
    }
    const std::size_t match = static_cast<std::size_t>(i - 1);
    return j == 0 ? &wholeMatches[match] : &Group(match, j);
}

// Match i's group j (0: the whole match) in GBK; "" and position -2 when there is none.
std::string RegexObject::State::ReadText(int i, int j, int* position) {
    if (position) *position = kPositionNotFound;
    const Span* found = SpanOf(i, j);
    if (found == nullptr || !found->Participated()) return {};  // nothing, so no place for it
    const Span& span = *found;
    const std::size_t match = static_cast<std::size_t>(i - 1);
    const std::string_view utf8 = Utf8Text(span);
    std::string text = j == 0 ? Utf8ToGbk(ComposeCombiningSequences(utf8)) : Utf8ToGbk(utf8);
    if (position) *position = Position(match, text);
    return text;
}

RegexObject::RegexObject() : state_(std::make_unique<State>()) {}

RegexObject::~RegexObject() = default;

bool RegexObject::Create(std::string_view pattern, std::string_view subject, bool caseSensitive,
                         bool multiline, bool global, bool expandQuotes) {
    state_->Reset();
    state_->ownedSubject = GbkToUtf8(subject);
    state_->utf8Subject = state_->ownedSubject;
    return Run(pattern, caseSensitive, multiline, global, expandQuotes);
}

bool RegexObject::CreateOnUtf8(std::string_view pattern, std::string_view utf8Subject,
                               bool caseSensitive, bool multiline, bool global, bool expandQuotes) {
    state_->Reset();
    // Read where it lies: a page is not copied once per pattern. A text that round-trips has
    // no zero byte, so there is nothing to cut.
    state_->utf8Subject = utf8Subject;
    return Run(pattern, caseSensitive, multiline, global, expandQuotes);
}

// The rest of a Create once the subject is in place.
bool RegexObject::Run(std::string_view pattern, bool caseSensitive, bool multiline, bool global,
                      bool expandQuotes) {
    State& state = *state_;
    state.engineCreated = true;
    const std::string gbkPattern =
        expandQuotes ? ExpandQuotes(pattern) : std::string(BeforeZero(pattern));
    const std::string utf8Pattern = GbkToUtf8(gbkPattern);
    state.pattern = Utf8ToGbk(utf8Pattern);
    CompiledPattern& compiledPattern = state.Compile(utf8Pattern, caseSensitive, multiline);
    if (!compiledPattern.engine) return false;
    state.current = &compiledPattern;
    state.groupCount = compiledPattern.engine->NumberOfCapturingGroups();
    state.FindAll(global);
    return true;
}

std::string RegexObject::GetPattern() const { return state_->engineCreated ? state_->pattern : ""; }

std::string RegexObject::ReplaceMatches(std::string_view replacement) const {
    const State& state = *state_;
    if (state.current == nullptr) return {};
    const std::string utf8Replacement = GbkToUtf8(replacement);
    const bool readsGroups = utf8Replacement.find('$') != std::string::npos;
    GroupProgram full;
    for (int g = 1; g <= state.groupCount; ++g) full.groups.push_back(g);
    std::vector<Span> groups(static_cast<std::size_t>(state.groupCount));
    const std::string_view subject = state.utf8Subject;
    std::string result;
    result.reserve(subject.size());
    std::size_t copied = 0;
    for (std::size_t match = 0; match < state.wholeMatches.size(); ++match) {
        const Span& whole = state.wholeMatches[match];
        result.append(subject.substr(copied, whole.begin - copied));
        std::fill(groups.begin(), groups.end(), Span{});
        if (readsGroups && state.groupCount > 0) state.Extract(match, full, groups);
        const auto groupText = [&](int group) {
            return state.Utf8Text(groups[static_cast<std::size_t>(group - 1)]);
        };
        // "$n" and "$nn" name groups 1 to 99 (two digits win when that group exists), "$&" is
        // the whole match and "$$" a dollar sign; any other "$" stands for itself.
        const std::string_view text = utf8Replacement;
        const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
        for (std::size_t at = 0; at < text.size();) {
            const char next = at + 1 < text.size() ? text[at + 1] : '\0';
            if (text[at] != '$' || next == '\0') {
                result.push_back(text[at]);
                ++at;
            } else if (next == '$') {
                result.push_back('$');
                at += 2;
            } else if (next == '&') {
                result.append(state.Utf8Text(whole));
                at += 2;
            } else {
                const int one = isDigit(next) ? next - '0' : 0;
                const char third = at + 2 < text.size() ? text[at + 2] : '\0';
                const int two = one * 10 + (isDigit(third) ? third - '0' : 0);
                if (isDigit(next) && isDigit(third) && two >= 1 && two <= state.groupCount) {
                    result.append(groupText(two));
                    at += 3;
                } else if (one >= 1 && one <= state.groupCount) {
                    result.append(groupText(one));
                    at += 2;
                } else {
                    result.push_back('$');
                    ++at;
                }
            }
        }
        copied = whole.end;
    }
    result.append(subject.substr(copied));
    return Utf8ToGbk(result);
}

int RegexObject::MatchCount() const { return static_cast<int>(state_->wholeMatches.size()); }

std::string RegexObject::MatchText(int i, int* position) const {
    return state_->ReadText(i, 0, position);
}

std::string RegexObject::SubMatchText(int i, int j, int* position) const {
    if (j < 1) {  // group 0 is the whole match, read through MatchText only
        if (position) *position = kPositionNotFound;
        return {};
    }
    return state_->ReadText(i, j, position);
}

std::string_view RegexObject::SubMatchUtf8(int i, int j) const {
    const Span* span = j >= 1 ? state_->SpanOf(i, j) : nullptr;
    return span == nullptr ? std::string_view() : state_->Utf8Text(*span);
}

int RegexObject::SubMatchCount() const {
    return state_->wholeMatches.empty() ? 0 : state_->groupCount;
}

std::string PatternProblem(std::string_view utf8Pattern, int* groupCount) {
    const RE2 engine(re2::StringPiece(utf8Pattern.data(), utf8Pattern.size()),
                     EngineOptions(/*caseSensitive=*/true));
    if (!engine.ok()) return engine.error();
    if (groupCount != nullptr) *groupCount = engine.NumberOfCapturingGroups();
    return {};
}

}  // namespace lq
