// The quick matcher: a small parser for a plain subset of RE2's syntax, and a backtracking
// search over it that tries the choices in RE2's order of priority.
#include "regex/quickmatcher.h"

#include <bitset>
#include <cstring>
#include <utility>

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

struct QuickMatcher::Node {
    enum class Kind { kLiteral, kRun, kGroup } kind = Kind::kLiteral;
    std::string literal;  // kLiteral; lower case when fold
    bool fold = false;
    std::string caseBits;     // when fold: 0x20 where literal holds a letter, else 0
    bool widerForms = false;  // when fold: literal holds "k" or "s" (see LiteralEnd)
    CharSet set;              // kRun
    int least = 1;
    int most = 1;  // kUnbounded for no limit
    bool greedy = true;
    int capture = -1;  // kGroup: its number, -1 for a group that does not capture
    std::vector<std::vector<Node>> alternatives;
};

using Node = QuickMatcher::Node;
using Sequence = std::vector<Node>;

struct QuickMatcher::Program {
    Sequence top;  // the whole pattern, as a sequence with one group of alternatives or none
    int groups = 0;
    std::string prefix;
};

namespace {

class Parser {
public:
    Parser(std::string_view pattern, bool caseSensitive)
        : pattern_(pattern), caseSensitive_(caseSensitive) {}

    bool Parse(Sequence& top, int& groups) {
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
            set.ascii.reset('\n');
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
};

// Literal compares without case byte for byte as (text | caseBits) == literal, eight at a time.
void MarkCaseBits(Sequence& sequence) {
    for (Node& node : sequence) {
        if (node.kind == Node::Kind::kGroup) {
            for (Sequence& alternative : node.alternatives) MarkCaseBits(alternative);
        } else if (node.kind == Node::Kind::kLiteral && node.fold) {
            node.caseBits.assign(node.literal.size(), '\0');
            for (std::size_t k = 0; k < node.literal.size(); ++k) {
                if (IsAsciiLetter(node.literal[k])) node.caseBits[k] = 0x20;
            }
            node.widerForms = node.literal.find_first_of("ks") != std::string::npos;
        }
    }
}

bool SameWithoutCase(const char* text, const std::string& literal, const std::string& caseBits) {
    const std::size_t size = literal.size();
    std::size_t k = 0;
    for (; k + 8 <= size; k += 8) {
        std::uint64_t word = 0;
        std::uint64_t bits = 0;
        std::uint64_t wanted = 0;
        std::memcpy(&word, text + k, 8);
        std::memcpy(&bits, caseBits.data() + k, 8);
        std::memcpy(&wanted, literal.data() + k, 8);
        if ((word | bits) != wanted) return false;
    }
    for (; k < size; ++k) {
        if ((text[k] | caseBits[k]) != literal[k]) return false;
    }
    return true;
}

// A place to go on from when a sequence ends: the rest of the enclosing sequence, closing a
// capture on the way.
struct Continuation {
    const Sequence* sequence;
    std::size_t index;
    int capture;
    std::size_t captureBegin;
    const Continuation* next;
};

class Search {
public:
    Search(std::string_view text, std::size_t limit, bool anchorEnd, std::vector<QuickSpan>& spans,
           std::int64_t& steps)
        : text_(text), limit_(limit), anchorEnd_(anchorEnd), spans_(spans), steps_(steps) {}

    bool unsure = false;

    bool Match(const Sequence& sequence, std::size_t index, std::size_t at,
               const Continuation* next) {
        if (unsure || --steps_ < 0) {
            unsure = true;
            return false;
        }
        if (index == sequence.size()) return Continue(at, next);
        const Node& node = sequence[index];
        switch (node.kind) {
            case Node::Kind::kLiteral: {
                const std::size_t end = LiteralEnd(node, at);
                if (end == kNone) return false;
                return Match(sequence, index + 1, end, next);
            }
            case Node::Kind::kRun:
                return node.greedy ? Greedy(sequence, index, at, next)
                                   : Lazy(sequence, index, at, next);
            case Node::Kind::kGroup:
                for (const Sequence& alternative : node.alternatives) {
                    const Continuation after{&sequence, index + 1, node.capture, at, next};
                    if (Match(alternative, 0, at, &after)) return true;
                    if (unsure) return false;
                }
                return false;
        }
        return false;
    }

private:
    bool Continue(std::size_t at, const Continuation* next) {
        if (next == nullptr) {
            if (anchorEnd_ && at != limit_) return false;
            spans_[0].end = at;
            return true;
        }
        if (next->capture < 0) return Match(*next->sequence, next->index, at, next->next);
        QuickSpan& span = spans_[static_cast<std::size_t>(next->capture)];
        const QuickSpan saved = span;
        span = QuickSpan{next->captureBegin, at};
        if (Match(*next->sequence, next->index, at, next->next)) return true;
        span = saved;
        return false;
    }

    // Where the literal ends when it stands at text_[at], else kNone. Folded, "k" and "s"
    // also stand for the Kelvin sign and the long s, which are longer in UTF-8.
    std::size_t LiteralEnd(const Node& node, std::size_t at) const {
        const std::string& literal = node.literal;
        if (!node.fold) {
            if (literal.size() > limit_ - at) return kNone;
            return text_.compare(at, literal.size(), literal) == 0 ? at + literal.size() : kNone;
        }
        if (literal.size() <= limit_ - at &&
            SameWithoutCase(text_.data() + at, literal, node.caseBits)) {
            return at + literal.size();
        }
        if (!node.widerForms) return kNone;
        for (const char wanted : literal) {
            if (at < limit_ && AsciiLower(text_[at]) == wanted) {
                ++at;
            } else if (wanted == 'k' && text_.substr(at, 3) == "\xE2\x84\xAA" && limit_ - at >= 3) {
                at += 3;
            } else if (wanted == 's' && text_.substr(at, 2) == "\xC5\xBF" && limit_ - at >= 2) {
                at += 2;
            } else {
                return kNone;
            }
        }
        return at;
    }

    // The character at text_[at] when it is in set: its length, else 0.
    std::size_t InSet(const CharSet& set, std::size_t at) const {
        if (at >= limit_) return 0;
        const auto [c, length] = Decode(text_, at);
        if (length > limit_ - at) return 0;
        return set.Has(c) ? length : 0;
    }

    bool Greedy(const Sequence& sequence, std::size_t index, std::size_t at,
                const Continuation* next) {
        const Node& node = sequence[index];
        const std::size_t start = at;
        int count = 0;
        while (node.most == kUnbounded || count < node.most) {
            const std::size_t length = InSet(node.set, at);
            if (length == 0) break;
            at += length;
            ++count;
            if (--steps_ < 0) {
                unsure = true;
                return false;
            }
        }
        while (count >= node.least) {
            if (Match(sequence, index + 1, at, next)) return true;
            if (unsure || at == start) return false;
            --at;
            while (at > start && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80) --at;
            --count;
        }
        return false;
    }

    bool Lazy(const Sequence& sequence, std::size_t index, std::size_t at,
              const Continuation* next) {
        const Node& node = sequence[index];
        // Followed by a literal that starts with a byte no folding touches, the run can only
        // stop where that byte stands: jump there instead of trying each character.
        const Node* following = Following(sequence, index + 1, next);
        const bool jumps = following != nullptr && node.most == kUnbounded &&
                           static_cast<unsigned char>(following->literal[0]) < 0x80 &&
                           !(following->fold && IsAsciiLetter(following->literal[0])) &&
                           (node.set.All() || node.set.AllButLineFeed());
        int count = 0;
        while (true) {
            if (count >= node.least) {
                if (jumps) return Jumping(sequence, index, at, next, following->literal[0]);
                if (Match(sequence, index + 1, at, next)) return true;
                if (unsure) return false;
            }
            if (node.most != kUnbounded && count >= node.most) return false;
            const std::size_t length = InSet(node.set, at);
            if (length == 0) return false;
            at += length;
            ++count;
        }
    }

    // The node matched next after sequence[index - 1], looking through the ends of groups.
    static const Node* Following(const Sequence& sequence, std::size_t index,
                                 const Continuation* next) {
        const Sequence* at = &sequence;
        while (index == at->size()) {
            if (next == nullptr) return nullptr;
            at = next->sequence;
            index = next->index;
            next = next->next;
        }
        const Node& node = (*at)[index];
        return node.kind == Node::Kind::kLiteral ? &node : nullptr;
    }

    bool Jumping(const Sequence& sequence, std::size_t index, std::size_t at,
                 const Continuation* next, char first) {
        const bool stopsAtLineFeed = !sequence[index].set.All();
        const char* base = text_.data();
        std::size_t lineEnd = kNone;
        while (at < limit_) {
            const void* found = std::memchr(base + at, first, limit_ - at);
            const std::size_t to =
                found == nullptr ? limit_
                                 : static_cast<std::size_t>(static_cast<const char*>(found) - base);
            steps_ -= static_cast<std::int64_t>((to - at) / 16);
            if (stopsAtLineFeed) {
                if (lineEnd == kNone || lineEnd < at) {
                    const void* feed = std::memchr(base + at, '\n', limit_ - at);
                    lineEnd = feed == nullptr
                                  ? limit_
                                  : static_cast<std::size_t>(static_cast<const char*>(feed) - base);
                }
                if (lineEnd < to) return false;
            }
            if (found == nullptr) return false;
            if (Match(sequence, index + 1, to, next)) return true;
            if (unsure) return false;
            // A run that stops at a line feed cannot take the one it stopped at.
            if (stopsAtLineFeed && to == lineEnd) return false;
            at = to + 1;
        }
        return false;
    }

    std::string_view text_;
    std::size_t limit_;
    bool anchorEnd_;
    std::vector<QuickSpan>& spans_;
    std::int64_t& steps_;
};

}  // namespace

QuickMatcher::QuickMatcher(std::unique_ptr<Program> program) : program_(std::move(program)) {}

QuickMatcher::~QuickMatcher() = default;

std::unique_ptr<QuickMatcher> QuickMatcher::Make(std::string_view utf8Pattern, bool caseSensitive) {
    auto program = std::make_unique<Program>();
    Parser parser(utf8Pattern, caseSensitive);
    if (!parser.Parse(program->top, program->groups)) return nullptr;
    MarkCaseBits(program->top);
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
    spans.assign(static_cast<std::size_t>(program_->groups) + 1, QuickSpan{});
    if (at > limit || limit > text.size()) return Outcome::kNoMatch;
    spans[0].begin = at;
    Search search(text, limit, anchorEnd, spans, steps);
    const bool found = search.Match(program_->top, 0, at, nullptr);
    if (search.unsure) return Outcome::kUnsure;
    if (!found) spans[0] = QuickSpan{};
    return found ? Outcome::kMatch : Outcome::kNoMatch;
}

}  // namespace lq
