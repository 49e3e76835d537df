// The quick matcher: a small parser for a plain subset of RE2's syntax, and a backtracking
// search over it that tries the choices in RE2's order of priority.
#include "regex/quickmatcher.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/utf8.h"

namespace lq {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr int kUnbounded = -1;
// Larger patterns go to RE2: the search recurses once per node along a path.
constexpr int kMostNodes = 256;
constexpr int kDeepestGroup = 32;
constexpr char32_t kLongS = 0x17F;    // folds with "s"
constexpr char32_t kKelvin = 0x212A;  // folds with "k"

char AsciiLower(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch; }
bool IsAsciiLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool IsAsciiDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Characters above U+007F without case forms, which a pattern without case sensitivity may
// hold as literals: CJK punctuation, kana and ideographs, Hangul, full-width punctuation and
// digits, general punctuation.
bool IsCaselessWide(char32_t c) {
    return (c >= 0x2000 && c <= 0x206F) || (c >= 0x2E80 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF01 && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) ||
           (c >= 0xFF5B && c <= 0xFFEF);
}

// The character at text[at] of well-formed UTF-8, and its length.
std::pair<char32_t, std::size_t> Decode(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    if (lead < 0xE0) return {(char32_t{lead & 0x1Fu} << 6) | (byte(1) & 0x3Fu), 2};
    if (lead < 0xF0) {
        return {(char32_t{lead & 0x0Fu} << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu), 3};
    }
    return {(char32_t{lead & 0x07u} << 18) | ((byte(1) & 0x3Fu) << 12) | ((byte(2) & 0x3Fu) << 6) |
                (byte(3) & 0x3Fu),
            4};
}

// A set of characters: the ASCII ones one by one; above them only the two that fold with
// ASCII letters, and all the others together.
struct CharSet {
    std::bitset<128> ascii;
    bool longS = false;
    bool kelvin = false;
    bool others = false;

    bool Has(char32_t c) const {
        if (c < 128) return ascii[c];
        if (c == kLongS) return longS;
        if (c == kKelvin) return kelvin;
        return others;
    }
    void Add(const CharSet& set) {
        ascii |= set.ascii;
        longS = longS || set.longS;
        kelvin = kelvin || set.kelvin;
        others = others || set.others;
    }
    void Negate() {
        ascii.flip();
        longS = !longS;
        kelvin = !kelvin;
        others = !others;
    }
    // Every character the set holds in another case too, as RE2 folds a class.
    void Fold() {
        for (char c = 'a'; c <= 'z'; ++c) {
            const char upper = static_cast<char>(c - 32);
            const bool either =
                ascii[static_cast<std::size_t>(c)] || ascii[static_cast<std::size_t>(upper)];
            ascii[static_cast<std::size_t>(c)] = either;
            ascii[static_cast<std::size_t>(upper)] = either;
        }
        if (ascii['s'] || longS) ascii['s'] = ascii['S'] = longS = true;
        if (ascii['k'] || kelvin) ascii['k'] = ascii['K'] = kelvin = true;
    }
    bool All() const { return ascii.all() && longS && kelvin && others; }
    bool AllButLineFeed() const {
        return ascii.count() == 127 && !ascii['\n'] && longS && kelvin && others;
    }
};

CharSet Range(unsigned char low, unsigned char high) {
    CharSet set;
    for (unsigned c = low; c <= high; ++c) set.ascii.set(c);
    return set;
}

// \d, \s, \w and their negations, folded as RE2 folds them without case sensitivity: the
// positive class folded first, then negated.
CharSet PerlClass(char name, bool caseSensitive) {
    CharSet set;
    const char lower = AsciiLower(name);
    if (lower == 'd') set = Range('0', '9');
    if (lower == 's') {
        set = Range('\t', '\n');
        set.Add(Range('\f', '\r'));
        set.ascii.set(' ');
    }
    if (lower == 'w') {
        set = Range('0', '9');
        set.Add(Range('A', 'Z'));
        set.Add(Range('a', 'z'));
        set.ascii.set('_');
    }
    if (!caseSensitive) set.Fold();
    if (name != lower) set.Negate();
    return set;
}

}  // namespace

// Eight bytes of a literal at offset: the text's eight bytes there stand for them where
// (text | caseBits) & mask == bytes. caseBits holds 0x20 on each letter of a literal without
// case, so that either case of it passes.
struct LiteralWord {
    std::uint64_t bytes = 0;
    std::uint64_t caseBits = 0;
    std::uint64_t mask = 0;
    std::size_t offset = 0;
};

struct QuickMatcher::Node {
    enum class Kind { kLiteral, kRun, kGroup } kind = Kind::kLiteral;
    std::string literal;  // kLiteral; lower case when fold
    bool fold = false;
    bool widerForms = false;  // when fold: literal holds "k" or "s" (see LiteralEnd)
    // The literal in words of eight bytes (the last one overlapping the one before it, a
    // shorter literal in one masked word), to compare it with the text byte for byte.
    std::vector<LiteralWord> words;
    // When widerForms: its bytes before the first "k" or "s" (up to eight), which stand for
    // themselves alone.
    LiteralWord plainHead;
    CharSet set;  // kRun
    // kRun: byteIn says which ASCII characters set holds (false from 0x80 on); asciiOnly, that
    // it holds no others.
    bool asciiOnly = false;
    std::array<bool, 256> byteIn{};
    int least = 1;
    int most = 1;  // kUnbounded for no limit
    bool greedy = true;
    int capture = -1;  // kGroup: its number, -1 for a group that does not capture
    std::vector<std::vector<Node>> alternatives;
};

using Node = QuickMatcher::Node;
using Sequence = std::vector<Node>;

// Where a capturing group opens or closes. Inside one of several alternatives, the search may
// pass it on a way it then leaves, so it is undone on the way back; elsewhere every way passes
// it again after going back to a choice before it, and none passes it after a choice after it.
struct GroupMark {
    int capture;
    bool opens;
    bool undone;
};

// The pattern laid out flat for the search: literals and runs point into the tree, a group
// with several alternatives becomes a split that tries them in order, each ending with a jump
// past the others, and where groups open and close is marked on the step that comes next.
struct Step {
    enum class Op : std::uint8_t { kLiteral, kRun, kSplit, kJump, kEnd } op;
    const Node* node = nullptr;    // kLiteral, kRun
    std::uint32_t target = 0;      // kJump: where to go; kSplit: its entry in splits
    std::uint32_t marksBegin = 0;  // the group marks to set before the step: in marks,
    std::uint32_t marksEnd = 0;    // from marksBegin up to marksEnd
    // kRun, greedy: giving characters back can never help, since none of them can start what
    // follows (a literal, or the end).
    bool keepsAll = false;
    // kRun, lazy: what follows is the literal jumpTo, which starts with jumpByte, so the run
    // ends only where the whole literal stands.
    bool jumps = false;
    char jumpByte = 0;
    const Node* jumpTo = nullptr;
    bool stopsAtLineFeed = false;  // kRun that jumps: "." rather than every character
};

struct QuickMatcher::Program {
    Sequence top;  // the whole pattern, as a sequence with one group of alternatives or none
    int groups = 0;
    std::string prefix;
    std::vector<Step> steps;
    std::vector<std::vector<std::uint32_t>> splits;  // each split's alternatives, in order
    std::vector<GroupMark> marks;
};

namespace {

class Parser {
public:
    Parser(std::string_view pattern, bool caseSensitive)
        : pattern_(pattern), caseSensitive_(caseSensitive) {}

    bool Parse(Sequence& top, int& groups) {
        // A leading "(?s)" lets "." take line feeds too, in the whole pattern.
        if (pattern_.starts_with("(?s)")) {
            dotTakesLineFeed_ = true;
            at_ = 4;
        }
        std::vector<Sequence> alternatives;
        if (!Alternatives(alternatives, 0) || at_ != pattern_.size()) return false;
        if (alternatives.size() == 1) {
            top = std::move(alternatives.front());
        } else {
            Node group;
            group.kind = Node::Kind::kGroup;
            group.alternatives = std::move(alternatives);
            top.push_back(std::move(group));
        }
        groups = groups_;
        return nodes_ <= kMostNodes;
    }

private:
    bool Alternatives(std::vector<Sequence>& alternatives, int depth) {
        if (depth > kDeepestGroup) return false;
        alternatives.emplace_back();
        while (at_ < pattern_.size()) {
            const char ch = pattern_[at_];
            if (ch == ')') return depth > 0;
            if (ch == '|') {
                ++at_;
                alternatives.emplace_back();
                continue;
            }
            if (!Item(alternatives.back(), depth)) return false;
        }
        return depth == 0;
    }

    bool Item(Sequence& sequence, int depth) {
        ++nodes_;
        const char ch = pattern_[at_];
        if (ch == '(') return Group(sequence, depth);
        CharSet set;
        std::string literal;  // one character, when the atom is one
        if (!Atom(set, literal)) return false;
        int least = 1;
        int most = 1;
        bool greedy = true;
        if (!Quantifier(least, most, greedy)) return false;
        if (least == 1 && most == 1 && !literal.empty()) {
            const bool foldLetter = !caseSensitive_;
            if (!sequence.empty() && sequence.back().kind == Node::Kind::kLiteral) {
                sequence.back().literal +=
                    foldLetter ? std::string(1, AsciiLower(literal[0])) + literal.substr(1)
                               : literal;
                return true;
            }
            Node node;
            node.literal = foldLetter ? AsciiLower(literal[0]) + literal.substr(1) : literal;
            node.fold = foldLetter;
            sequence.push_back(std::move(node));
            return true;
        }
        if (!literal.empty()) {
            if (static_cast<unsigned char>(literal[0]) >= 0x80) return false;
            set = CharSet{};
            set.ascii.set(static_cast<unsigned char>(literal[0]));
            if (!caseSensitive_) set.Fold();
        }
        Node node;
        node.kind = Node::Kind::kRun;
        node.set = set;
        node.asciiOnly = !set.others && !set.longS && !set.kelvin;
        for (std::size_t c = 0; c < 128; ++c) node.byteIn[c] = set.ascii[c];
        node.least = least;
        node.most = most;
        node.greedy = greedy;
        sequence.push_back(std::move(node));
        return true;
    }

    bool Group(Sequence& sequence, int depth) {
        ++at_;
        Node node;
        node.kind = Node::Kind::kGroup;
        if (pattern_.substr(at_, 2) == "?:") {
            at_ += 2;
        } else if (pattern_.substr(at_, 3) == "?P<") {
            const std::size_t close = pattern_.find('>', at_);
            if (close == std::string_view::npos) return false;
            at_ = close + 1;
            node.capture = ++groups_;
        } else if (at_ < pattern_.size() && pattern_[at_] == '?') {
            return false;  // flags and other group kinds
        } else {
            node.capture = ++groups_;
        }
        if (!Alternatives(node.alternatives, depth + 1)) return false;
        if (at_ >= pattern_.size() || pattern_[at_] != ')') return false;
        ++at_;
        if (at_ < pattern_.size() && std::strchr("*+?{", pattern_[at_]) != nullptr) return false;
        sequence.push_back(std::move(node));
        return true;
    }

    // One character (literal receives its UTF-8 bytes, folded letters excepted) or a class.
    bool Atom(CharSet& set, std::string& literal) {
        const char ch = pattern_[at_];
        if (std::strchr("*+?{^$", ch) != nullptr) return false;
        if (ch == '[') return Class(set);
        if (ch == '.') {
            ++at_;
            set.ascii.set();
            if (!dotTakesLineFeed_) set.ascii.reset('\n');
            set.longS = set.kelvin = set.others = true;
            return true;
        }
        char32_t single = 0;
        if (ch == '\\') {
            if (at_ + 1 >= pattern_.size()) return false;
            const char name = pattern_[at_ + 1];
            if (std::strchr("dDsSwW", name) != nullptr) {
                at_ += 2;
                set = PerlClass(name, caseSensitive_);
                return true;
            }
            if (!Escape(single)) return false;
        } else {
            const unsigned char lead = static_cast<unsigned char>(ch);
            if (lead >= 0x80) {
                const Utf8Char wide = ReadUtf8Char(pattern_, at_);
                const std::size_t length = wide.length;
                if (length == 0) return false;
                const char32_t c = wide.codePoint;
                if (!caseSensitive_ && !IsCaselessWide(c)) return false;
                literal.assign(pattern_.substr(at_, length));
                at_ += length;
                return true;
            }
            single = lead;
            ++at_;
        }
        literal.assign(1, static_cast<char>(single));
        return true;
    }

    // An escape of one ASCII character at pattern_[at_] == '\\'.
    bool Escape(char32_t& c) {
        const char name = pattern_[at_ + 1];
        const unsigned char byte = static_cast<unsigned char>(name);
        at_ += 2;
        switch (name) {
            case 't':
                c = '\t';
                return true;
            case 'n':
                c = '\n';
                return true;
            case 'r':
                c = '\r';
                return true;
            case 'f':
                c = '\f';
                return true;
            case 'v':
                c = '\v';
                return true;
            case 'x': {
                if (at_ + 2 > pattern_.size()) return false;
                unsigned value = 0;
                for (int k = 0; k < 2; ++k) {
                    const char h = AsciiLower(pattern_[at_ + static_cast<std::size_t>(k)]);
                    if (IsAsciiDigit(h)) {
                        value = value * 16 + static_cast<unsigned>(h - '0');
                    } else if (h >= 'a' && h <= 'f') {
                        value = value * 16 + static_cast<unsigned>(h - 'a' + 10);
                    } else {
                        return false;
                    }
                }
                at_ += 2;
                if (value >= 0x80 || value == 0) return false;
                c = value;
                return true;
            }
            default:
                break;
        }
        if (byte >= 0x80 || IsAsciiLetter(name) || IsAsciiDigit(name) || byte < 0x20) return false;
        c = byte;
        return true;
    }

    bool Class(CharSet& set) {
        ++at_;
        bool negated = false;
        if (at_ < pattern_.size() && pattern_[at_] == '^') {
            negated = true;
            ++at_;
        }
        bool first = true;
        while (true) {
            if (at_ >= pattern_.size()) return false;
            const char ch = pattern_[at_];
            if (ch == ']' && !first) {
                ++at_;
                break;
            }
            first = false;
            if (ch == '[' && at_ + 1 < pattern_.size() && pattern_[at_ + 1] == ':') return false;
            if (ch == '\\' && at_ + 1 < pattern_.size() &&
                std::strchr("dDsSwW", pattern_[at_ + 1]) != nullptr) {
                set.Add(PerlClass(pattern_[at_ + 1], caseSensitive_));
                at_ += 2;
                continue;
            }
            char32_t low = 0;
            if (!ClassChar(low)) return false;
            char32_t high = low;
            if (at_ + 1 < pattern_.size() && pattern_[at_] == '-' && pattern_[at_ + 1] != ']') {
                ++at_;
                if (!ClassChar(high) || high < low) return false;
            }
            CharSet range =
                Range(static_cast<unsigned char>(low), static_cast<unsigned char>(high));
            if (!caseSensitive_) range.Fold();
            set.Add(range);
        }
        if (negated) set.Negate();
        return true;
    }

    bool ClassChar(char32_t& c) {
        const char ch = pattern_[at_];
        if (ch == '\\') {
            if (at_ + 1 >= pattern_.size()) return false;
            return Escape(c);
        }
        if (static_cast<unsigned char>(ch) >= 0x80) return false;
        c = static_cast<unsigned char>(ch);
        ++at_;
        return true;
    }

    bool Number(int& value) {
        const std::size_t start = at_;
        value = 0;
        while (at_ < pattern_.size() && IsAsciiDigit(pattern_[at_]) && at_ - start < 5) {
            value = value * 10 + (pattern_[at_] - '0');
            ++at_;
        }
        return at_ > start;
    }

    bool Quantifier(int& least, int& most, bool& greedy) {
        if (at_ >= pattern_.size()) return true;
        const char ch = pattern_[at_];
        if (ch == '*') {
            least = 0;
            most = kUnbounded;
        } else if (ch == '+') {
            least = 1;
            most = kUnbounded;
        } else if (ch == '?') {
            least = 0;
            most = 1;
        } else if (ch == '{') {
            ++at_;
            if (!Number(least)) return false;
            most = least;
            if (at_ < pattern_.size() && pattern_[at_] == ',') {
                ++at_;
                most = kUnbounded;
                if (at_ < pattern_.size() && pattern_[at_] != '}' && !Number(most)) return false;
            }
            if (at_ >= pattern_.size() || pattern_[at_] != '}') return false;
            if (most != kUnbounded && most < least) return false;
        } else {
            return true;
        }
        ++at_;
        if (at_ < pattern_.size() && pattern_[at_] == '?') {
            greedy = false;
            ++at_;
        }
        return at_ >= pattern_.size() || std::strchr("*+?{", pattern_[at_]) == nullptr;
    }

    std::string_view pattern_;
    bool caseSensitive_;
    std::size_t at_ = 0;
    int groups_ = 0;
    int nodes_ = 0;
    bool dotTakesLineFeed_ = false;
};

// Lays each literal out in words (see LiteralWord).
void LayLiteralWords(Sequence& sequence) {
    for (Node& node : sequence) {
        if (node.kind == Node::Kind::kGroup) {
            for (Sequence& alternative : node.alternatives) LayLiteralWords(alternative);
            continue;
        }
        if (node.kind != Node::Kind::kLiteral) continue;
        const std::string& literal = node.literal;
        node.widerForms = node.fold && literal.find_first_of("ks") != std::string::npos;
        const std::size_t size = literal.size();
        for (std::size_t offset = 0; offset < size; offset += 8) {
            LiteralWord word;
            word.offset = size >= 8 ? std::min(offset, size - 8) : 0;
            for (std::size_t k = 0; k < 8 && word.offset + k < size; ++k) {
                const char ch = literal[word.offset + k];
                const unsigned shift = 8 * static_cast<unsigned>(k);
                word.bytes |= std::uint64_t{static_cast<unsigned char>(ch)} << shift;
                if (node.fold && IsAsciiLetter(ch)) word.caseBits |= std::uint64_t{0x20} << shift;
                word.mask |= std::uint64_t{0xFF} << shift;
            }
            node.words.push_back(word);
        }
        if (node.widerForms) {
            const std::size_t plain = std::min<std::size_t>(literal.find_first_of("ks"), 8);
            node.plainHead = node.words.front();
            node.plainHead.mask = plain == 0 ? 0 : ~std::uint64_t{0} >> (64 - 8 * plain);
            node.plainHead.bytes &= node.plainHead.mask;
        }
    }
}

static_assert(std::endian::native == std::endian::little, "a literal is compared a word at a time");

// Whether word stands in the eight bytes from start + word.offset.
inline bool WordStands(const LiteralWord& word, const char* start) {
    std::uint64_t here = 0;
    std::memcpy(&here, start + word.offset, sizeof here);
    return ((here | word.caseBits) & word.mask) == word.bytes;
}

// Whether the literal stands at text[at] byte for byte (letters in either case without case);
// the caller has seen that it fits before the limit.
inline bool StandsByteForByte(const Node& node, std::string_view text, std::size_t at) {
    const char* bytes = text.data() + at;
    if (text.size() - at >= 8) {
        for (const LiteralWord& word : node.words) {
            if (!WordStands(word, bytes)) return false;
        }
        return true;
    }
    // A literal shorter than a word, at the very end of the text.
    if (node.words.empty()) return true;
    const LiteralWord& word = node.words.front();
    for (std::size_t k = 0; k < node.literal.size(); ++k) {
        const auto ch = static_cast<unsigned char>(bytes[k]);
        const unsigned shift = 8 * static_cast<unsigned>(k);
        if (((ch | (word.caseBits >> shift)) & 0xFF) != ((word.bytes >> shift) & 0xFF)) {
            return false;
        }
    }
    return true;
}

// LiteralEnd for a literal without case that holds "k" or "s", where the text may hold the
// Kelvin sign or the long s for them, which are longer in UTF-8.
std::size_t WiderLiteralEnd(const Node& node, std::string_view text, std::size_t at,
                            std::size_t limit) {
    for (const char wanted : node.literal) {
        if (at < limit && AsciiLower(text[at]) == wanted) {
            ++at;
        } else if (wanted == 'k' && text.substr(at, 3) == "\xE2\x84\xAA" && limit - at >= 3) {
            at += 3;
        } else if (wanted == 's' && text.substr(at, 2) == "\xC5\xBF" && limit - at >= 2) {
            at += 2;
        } else {
            return kNone;
        }
    }
    return at;
}

// Where the literal ends when it stands at text[at] (limit: where the text may end), else
// kNone.
inline std::size_t LiteralEnd(const Node& node, std::string_view text, std::size_t at,
                              std::size_t limit) {
    if (node.literal.size() <= limit - at && StandsByteForByte(node, text, at)) {
        return at + node.literal.size();
    }
    if (!node.widerForms) return kNone;
    // Most places are ruled out by the bytes before the first "k" or "s".
    if (text.size() - at >= 8 && !WordStands(node.plainHead, text.data() + at)) return kNone;
    return WiderLiteralEnd(node, text, at, limit);
}

// The first place from from on (before limit) where byte a or byte b stands, else limit. The
// places a lazy run may stop are mostly a few dozen bytes apart: the first blocks are looked at
// here, sixteen bytes at a time, before a long way is left to memchr.
std::size_t FindEither(const char* base, std::size_t from, std::size_t limit, char a, char b) {
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi8(a);
    const __m128i wantB = _mm_set1_epi8(b);
    for (int block = 0; block < 4 && limit - from >= 16; ++block) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + from));
        const auto hits = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, wantA), _mm_cmpeq_epi8(bytes, wantB))));
        if (hits != 0) return from + static_cast<std::size_t>(std::countr_zero(hits));
        from += 16;
    }
#endif
    const auto find = [&](char byte, std::size_t end) {
        const void* found = std::memchr(base + from, byte, end - from);
        return found == nullptr ? end
                                : static_cast<std::size_t>(static_cast<const char*>(found) - base);
    };
    const std::size_t firstA = find(a, limit);
    return a == b ? firstA : find(b, firstA);
}

class Layout {
public:
    explicit Layout(QuickMatcher::Program& program) : program_(program) {}

    void Lay() {
        LaySequence(program_.top);
        Add(Step{Step::Op::kEnd});
        for (std::size_t pc = 0; pc < program_.steps.size(); ++pc) Mark(pc);
    }

private:
    using Op = Step::Op;

    void LaySequence(const Sequence& sequence) {
        for (const Node& node : sequence) {
            if (node.kind == Node::Kind::kLiteral) {
                Add(Step{Op::kLiteral, &node});
            } else if (node.kind == Node::Kind::kRun) {
                Add(Step{Op::kRun, &node});
            } else {
                Group(node);
            }
        }
    }

    void Group(const Node& node) {
        if (node.capture >= 0) pending_.push_back(GroupMark{node.capture, true, alternatives_ > 0});
        if (node.alternatives.size() == 1) {
            LaySequence(node.alternatives.front());
        } else {
            Step split{Op::kSplit};
            split.target = static_cast<std::uint32_t>(program_.splits.size());
            program_.splits.emplace_back();
            const std::uint32_t splitIndex = split.target;
            Add(split);
            std::vector<std::size_t> jumps;
            ++alternatives_;
            for (const Sequence& alternative : node.alternatives) {
                program_.splits[splitIndex].push_back(Here());
                LaySequence(alternative);
                jumps.push_back(program_.steps.size());
                Add(Step{Op::kJump});
            }
            --alternatives_;
            for (const std::size_t jump : jumps) program_.steps[jump].target = Here();
        }
        if (node.capture >= 0)
            pending_.push_back(GroupMark{node.capture, false, alternatives_ > 0});
    }

    // Adds step, with the group marks that came since the last one.
    void Add(Step step) {
        step.marksBegin = static_cast<std::uint32_t>(program_.marks.size());
        program_.marks.insert(program_.marks.end(), pending_.begin(), pending_.end());
        step.marksEnd = static_cast<std::uint32_t>(program_.marks.size());
        pending_.clear();
        program_.steps.push_back(step);
    }

    std::uint32_t Here() const { return static_cast<std::uint32_t>(program_.steps.size()); }

    // The step that reads text next after pc, looking through jumps.
    const Step& Next(std::size_t pc) const {
        const std::vector<Step>& steps = program_.steps;
        std::size_t at = pc + 1;
        while (steps[at].op == Op::kJump) at = steps[at].target;
        return steps[at];
    }

    void Mark(std::size_t pc) {
        Step& step = program_.steps[pc];
        if (step.op != Op::kRun) return;
        const Node& run = *step.node;
        const Step& next = Next(pc);
        if (run.greedy) {
            step.keepsAll =
                next.op == Op::kEnd || (next.op == Op::kLiteral && !CanStart(run.set, *next.node));
            return;
        }
        if (next.op != Op::kLiteral || run.most != kUnbounded) return;
        const char first = next.node->literal[0];
        if (static_cast<unsigned char>(first) >= 0x80 ||
            (next.node->fold && IsAsciiLetter(first))) {
            return;
        }
        if (!run.set.All() && !run.set.AllButLineFeed()) return;
        step.jumps = true;
        step.jumpByte = first;
        step.jumpTo = next.node;
        step.stopsAtLineFeed = !run.set.All();
    }

    // Whether a character of set can be where literal's first character (in any of the forms
    // it matches) stands.
    static bool CanStart(const CharSet& set, const Node& literal) {
        const unsigned char first = static_cast<unsigned char>(literal.literal[0]);
        if (first >= 0x80) return set.Has(Decode(literal.literal, 0).first);
        if (set.Has(first)) return true;
        if (!literal.fold || !IsAsciiLetter(static_cast<char>(first))) return false;
        if (set.Has(static_cast<char32_t>(first - 32))) return true;
        return (first == 'k' && set.Has(kKelvin)) || (first == 's' && set.Has(kLongS));
    }

    QuickMatcher::Program& program_;
    std::vector<GroupMark> pending_;
    int alternatives_ = 0;  // how deep within alternatives the steps being laid are
};

// The search over the flat steps: leftmost-first, with a stack of the choices still open and a
// trail of the group marks to undo when it goes back to one.
class Search {
public:
    using Op = Step::Op;
    using Choice = QuickWork::Choice;

    Search(const QuickMatcher::Program& program, std::string_view text, std::size_t limit,
           bool anchorEnd, std::vector<QuickSpan>& spans, std::int64_t& steps, QuickWork& work)
        : program_(program),
          text_(text),
          limit_(limit),
          anchorEnd_(anchorEnd),
          spans_(spans),
          steps_(steps),
          work_(work) {}

    // The match from at, or false for none; the steps running out (below zero) also give
    // false, and the caller then says it is unsure.
    bool Run(std::size_t at) {
        work_.choices.clear();
        work_.trail.clear();
        work_.opens.assign(spans_.size(), kNone);
        std::uint32_t pc = 0;
        while (true) {
            if (--steps_ < 0) [[unlikely]]
                return false;
            const Step& step = program_.steps[pc];
            for (std::uint32_t k = step.marksBegin; k < step.marksEnd; ++k) {
                const GroupMark& mark = program_.marks[k];
                const auto capture = static_cast<std::size_t>(mark.capture);
                if (!mark.undone) {
                    // Passed once on the way that matches, after any way left: set in place.
                    (mark.opens ? spans_[capture].begin : spans_[capture].end) = at;
                } else if (mark.opens) {
                    Record(spans_.size() + capture, QuickSpan{at, kNone});
                } else {
                    Record(capture, QuickSpan{work_.opens[capture], at});
                }
            }
            bool ok = true;
            switch (step.op) {
                case Op::kLiteral: {
                    const std::size_t end = LiteralEnd(*step.node, text_, at, limit_);
                    ok = end != kNone;
                    at = end;
                    ++pc;
                    break;
                }
                case Op::kRun:
                    ok = step.node->greedy ? Greedy(step, pc, at) : Lazy(step, pc, at);
                    ++pc;
                    break;
                case Op::kSplit: {
                    const std::vector<std::uint32_t>& alternatives = program_.splits[step.target];
                    if (alternatives.size() > 1) Push(Choice::Kind::kAlternative, pc, at, 0, 1);
                    pc = alternatives.front();
                    break;
                }
                case Op::kJump:
                    pc = step.target;
                    break;
                case Op::kEnd:
                    if (!anchorEnd_ || at == limit_) {
                        spans_[0].end = at;
                        return true;
                    }
                    ok = false;
                    break;
            }
            if (!ok && !Back(pc, at)) return false;
        }
    }

private:
    // Sets a group's span, or where it opened (slots from spans_.size() on), keeping the old
    // value on the trail.
    void Record(std::size_t slot, QuickSpan value) {
        if (slot >= spans_.size()) {
            std::size_t& open = work_.opens[slot - spans_.size()];
            work_.trail.push_back(QuickWork::Undo{static_cast<std::uint32_t>(slot), {open, kNone}});
            open = value.begin;
        } else {
            work_.trail.push_back(QuickWork::Undo{static_cast<std::uint32_t>(slot), spans_[slot]});
            spans_[slot] = value;
        }
    }

    void Push(Choice::Kind kind, std::uint32_t pc, std::size_t at, std::size_t start, int count) {
        work_.choices.push_back(
            Choice{at, start, pc, static_cast<std::uint32_t>(work_.trail.size()), count, kind});
    }

    // Goes back to the latest open choice and takes its next way; false when none is left.
    bool Back(std::uint32_t& pc, std::size_t& at) {
        while (!work_.choices.empty()) {
            if (--steps_ < 0) [[unlikely]]
                return false;
            Choice& choice = work_.choices.back();
            Undo(choice.trail);
            const Step& step = program_.steps[choice.pc];
            switch (choice.kind) {
                case Choice::Kind::kAlternative: {
                    const std::vector<std::uint32_t>& alternatives = program_.splits[step.target];
                    pc = alternatives[static_cast<std::size_t>(choice.count)];
                    at = choice.at;
                    if (static_cast<std::size_t>(++choice.count) == alternatives.size()) {
                        work_.choices.pop_back();
                    }
                    return true;
                }
                case Choice::Kind::kGiveBack: {
                    // One character fewer for the greedy run.
                    std::size_t end = choice.at - 1;
                    while (end > choice.start &&
                           (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) {
                        --end;
                    }
                    choice.at = end;
                    at = end;
                    pc = choice.pc + 1;
                    if (--choice.count <= step.node->least) work_.choices.pop_back();
                    return true;
                }
                case Choice::Kind::kTakeMore: {
                    // One character more for the lazy run.
                    const Node& run = *step.node;
                    const std::size_t length = run.most != kUnbounded && choice.count >= run.most
                                                   ? 0
                                                   : InSet(run.set, choice.at);
                    if (length == 0) {
                        work_.choices.pop_back();
                        continue;
                    }
                    choice.at += length;
                    ++choice.count;
                    at = choice.at;
                    pc = choice.pc + 1;
                    return true;
                }
                case Choice::Kind::kNextStop: {
                    // The next place the lazy run's following byte stands.
                    const std::size_t to = Stop(step, choice.at + 1, choice.at);
                    if (to == kNone) {
                        work_.choices.pop_back();
                        continue;
                    }
                    choice.at = to;
                    at = to;
                    pc = choice.pc + 1;
                    return true;
                }
            }
        }
        return false;
    }

    void Undo(std::uint32_t height) {
        while (work_.trail.size() > height) {
            const QuickWork::Undo& undo = work_.trail.back();
            if (undo.slot >= spans_.size()) {
                work_.opens[undo.slot - spans_.size()] = undo.old.begin;
            } else {
                spans_[undo.slot] = undo.old;
            }
            work_.trail.pop_back();
        }
    }

    // The character at text_[at] when it is in set: its length, else 0.
    std::size_t InSet(const CharSet& set, std::size_t at) const {
        if (at >= limit_) return 0;
        const auto lead = static_cast<unsigned char>(text_[at]);
        if (lead < 0x80) return set.ascii[lead] ? 1 : 0;
        const auto [c, length] = Decode(text_, at);
        if (length > limit_ - at) return 0;
        return set.Has(c) ? length : 0;
    }

    bool Greedy(const Step& step, std::uint32_t pc, std::size_t& at) {
        const Node& run = *step.node;
        const std::size_t start = at;
        // ASCII characters are a byte each: straight on to the first byte not in the run.
        const std::size_t room = limit_ - at;
        const std::size_t end =
            at +
            (run.most == kUnbounded ? room : std::min(room, static_cast<std::size_t>(run.most)));
        while (at < end && run.byteIn[static_cast<unsigned char>(text_[at])]) ++at;
        int count = static_cast<int>(std::min<std::size_t>(at - start, INT_MAX));
        steps_ -= static_cast<std::int64_t>(at - start);
        if (steps_ < 0) [[unlikely]]
            return false;  // spent: the search ends unsure
        // A wider character the run holds, and whatever follows it, one by one.
        while (!run.asciiOnly && (run.most == kUnbounded || count < run.most)) {
            const std::size_t length = InSet(run.set, at);
            if (length == 0) break;
            at += length;
            ++count;
            if (--steps_ < 0) [[unlikely]]
                return false;  // spent: the search ends unsure
        }
        if (count < run.least) return false;
        if (!step.keepsAll && count > run.least)
            Push(Choice::Kind::kGiveBack, pc, at, start, count);
        return true;
    }

    bool Lazy(const Step& step, std::uint32_t pc, std::size_t& at) {
        const Node& run = *step.node;
        int count = 0;
        for (; count < run.least; ++count) {
            const std::size_t length = InSet(run.set, at);
            if (length == 0) return false;
            at += length;
        }
        if (!step.jumps) {
            Push(Choice::Kind::kTakeMore, pc, at, 0, count);
            return true;
        }
        const std::size_t to = Stop(step, at, kNone);
        if (to == kNone) return false;
        Push(Choice::Kind::kNextStop, pc, to, 0, count);
        at = to;
        return true;
    }

    // Where a lazy run that jumps may stop next, from from on: the next place its following
    // literal stands, if the run can reach it (a run of "." cannot pass a line feed). A place
    // where only the literal's first byte stands is passed over here rather than tried, since
    // what follows the run fails there at once. last is the place it stopped before (kNone for
    // none): a line feed there ends the run.
    std::size_t Stop(const Step& step, std::size_t from, std::size_t last) {
        const char* base = text_.data();
        if (step.stopsAtLineFeed && last != kNone && text_[last] == '\n') return kNone;
        // A run of "." passes no line feed, so it looks no further than its line.
        const char alsoStopAt = step.stopsAtLineFeed ? '\n' : step.jumpByte;
        for (std::size_t to = from;;) {
            if (to >= limit_) return kNone;
            const std::size_t next = FindEither(base, to, limit_, step.jumpByte, alsoStopAt);
            steps_ -= static_cast<std::int64_t>((next - to) / 16);
            if (next == limit_ || text_[next] != step.jumpByte) return kNone;
            if (LiteralEnd(*step.jumpTo, text_, next, limit_) != kNone) return next;
            // What trying the place would have cost: going back to the run, and the literal.
            steps_ -= 2;
            if (steps_ < 0 || (step.stopsAtLineFeed && text_[next] == '\n')) return kNone;
            to = next + 1;
        }
    }

    const QuickMatcher::Program& program_;
    std::string_view text_;
    std::size_t limit_;
    bool anchorEnd_;
    std::vector<QuickSpan>& spans_;
    std::int64_t& steps_;
    QuickWork& work_;
};

}  // namespace

QuickMatcher::QuickMatcher(std::unique_ptr<Program> program) : program_(std::move(program)) {}

QuickMatcher::~QuickMatcher() = default;

std::unique_ptr<QuickMatcher> QuickMatcher::Make(std::string_view utf8Pattern, bool caseSensitive) {
    auto program = std::make_unique<Program>();
    Parser parser(utf8Pattern, caseSensitive);
    if (!parser.Parse(program->top, program->groups)) return nullptr;
    LayLiteralWords(program->top);
    Layout(*program).Lay();
    if (!program->top.empty() && program->top.front().kind == Node::Kind::kLiteral) {
        // Folded, up to the first "k" or "s", which may stand for wider characters.
        const std::string& literal = program->top.front().literal;
        program->prefix = caseSensitive ? literal : literal.substr(0, literal.find_first_of("ks"));
    }
    return std::make_unique<QuickMatcher>(std::move(program));
}

int QuickMatcher::GroupCount() const { return program_->groups; }

const std::string& QuickMatcher::Prefix() const { return program_->prefix; }

QuickMatcher::Outcome QuickMatcher::MatchAt(std::string_view text, std::size_t at,
                                            std::size_t limit, bool anchorEnd,
                                            std::vector<QuickSpan>& spans,
                                            std::int64_t& steps) const {
    QuickWork work;
    return MatchAt(text, at, limit, anchorEnd, spans, steps, work);
}

QuickMatcher::Outcome QuickMatcher::MatchAt(std::string_view text, std::size_t at,
                                            std::size_t limit, bool anchorEnd,
                                            std::vector<QuickSpan>& spans, std::int64_t& steps,
                                            QuickWork& work) const {
    spans.assign(static_cast<std::size_t>(program_->groups) + 1, QuickSpan{});
    if (at > limit || limit > text.size()) return Outcome::kNoMatch;
    spans[0].begin = at;
    Search search(*program_, text, limit, anchorEnd, spans, steps, work);
    const bool found = search.Run(at);
    if (steps < 0) return Outcome::kUnsure;  // a match is only found with steps left
    if (!found) spans[0] = QuickSpan{};
    return found ? Outcome::kMatch : Outcome::kNoMatch;
}

}  // namespace lq
