// RegexObject: one regular expression run over one GBK text, with 1-based match and group
// numbers. Backed by RE2 (linear time on any input); matching is on characters, not bytes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace lq {

class RegexObject {
public:
    RegexObject();
    ~RegexObject();
    RegexObject(const RegexObject&) = delete;
    RegexObject& operator=(const RegexObject&) = delete;

    // Runs pattern over subject and keeps every match. False when the pattern is rejected;
    // nothing of an earlier run survives either way.
    bool Create(std::string_view pattern, std::string_view subject, bool caseSensitive = false,
                bool multiline = true, bool global = true, bool expandQuotes = false);

    // As Create over Utf8ToGbk(utf8Subject), for a UTF-8 subject that GbkToUtf8 turns back
    // into the same bytes (RoundTripsThroughGbk says so): every match, group and position is
    // the same, and the subject is neither converted nor copied: the caller keeps it unchanged
    // until the next Create or the object's end.
    bool CreateOnUtf8(std::string_view pattern, std::string_view utf8Subject,
                      bool caseSensitive = false, bool multiline = true, bool global = true,
                      bool expandQuotes = false);

    std::string GetPattern() const;
    std::string ReplaceMatches(std::string_view replacement) const;
    int MatchCount() const;
    // position, when given, receives where the returned text is first found (0-based, in
    // bytes) when the subject, as GBK, is searched for it as FindText searches, from where
    // match i begins: a group whose text also stands earlier in its match gets that earlier
    // place, and an empty text 0 unless the match is at the very end. -2 when it is not found,
    // and for a group that took no part.
    std::string MatchText(int i, int* position = nullptr) const;
    std::string SubMatchText(int i, int j, int* position = nullptr) const;
    // Group j (1 or more) of match i as the UTF-8 text the matching read, whose GBK form
    // SubMatchText gives: "" when there is none. It lies in the subject and stays valid until
    // the next Create.
    std::string_view SubMatchUtf8(int i, int j) const;
    int SubMatchCount() const;

private:
    bool Run(std::string_view pattern, bool caseSensitive, bool multiline, bool global,
             bool expandQuotes);

    struct State;
    std::unique_ptr<State> state_;
};

// Why RE2 refuses a pattern (UTF-8, compiled as Create compiles it with case sensitivity), or
// "" when it takes it; groupCount then receives its number of capturing groups.
std::string PatternProblem(std::string_view utf8Pattern, int* groupCount);

}  // namespace lq
