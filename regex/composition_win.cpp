// Composition of combining sequences with Windows' NormalizeString, one sequence at a time.
// Windows has no call that says where a sequence starts, so a character joins the sequence
// before it when it begins with a combining mark, or when composing the two together gives
// something other than composing each on its own.
#include <windows.h>

#include <string>

#include "regex/composition.h"

namespace lq {

namespace {

// U+0345 has the highest combining class (240): canonical ordering moves any other combining
// mark in front of it, and leaves a character of class 0 where it is.
constexpr wchar_t kHighestClassMark = 0x0345;

bool IsAscii(std::string_view text) {
    for (const char ch : text) {
        if (static_cast<unsigned char>(ch) >= 0x80) return false;
    }
    return true;
}

std::wstring Normalize(NORM_FORM form, const std::wstring& text) {
    if (text.empty()) return text;
    std::wstring result(text.size() * 3 + 8, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int made = NormalizeString(form, text.data(), static_cast<int>(text.size()),
                                         result.data(), static_cast<int>(result.size()));
        if (made > 0) {
            result.resize(static_cast<std::size_t>(made));
            return result;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return text;
        result.resize(result.size() * 2);
    }
    return text;
}

std::wstring Widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int count =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), count);
    return wide;
}

std::string Narrow(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int count = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                          nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), count,
                        nullptr, nullptr);
    return utf8;
}

std::size_t CharacterLength(const std::wstring& text, std::size_t at) {
    const bool pair = text[at] >= 0xD800 && text[at] <= 0xDBFF && at + 1 < text.size() &&
                      text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF;
    return pair ? 2 : 1;
}

// Whether the character's decomposition begins with a mark of a nonzero combining class.
bool StartsWithCombiningMark(const std::wstring& character) {
    const std::wstring decomposed = Normalize(NormalizationD, character);
    const std::wstring first = decomposed.substr(0, CharacterLength(decomposed, 0));
    if (first.size() == 1 && first[0] == kHighestClassMark) return true;
    const std::wstring probe = kHighestClassMark + first;
    return Normalize(NormalizationD, probe) != probe;
}

bool JoinsSequence(const std::wstring& sequence, const std::wstring& character) {
    if (StartsWithCombiningMark(character)) return true;
    return Normalize(NormalizationC, sequence + character) !=
           Normalize(NormalizationC, sequence) + Normalize(NormalizationC, character);
}

}  // namespace

std::string ComposeCombiningSequences(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    const std::wstring source = Widen(utf8);
    std::wstring composed;
    std::wstring sequence;
    std::size_t characters = 0;
    // A lone character is kept as it is; a sequence of two or more is composed.
    const auto flush = [&] {
        composed += characters <= 1 ? sequence : Normalize(NormalizationC, sequence);
        sequence.clear();
        characters = 0;
    };
    for (std::size_t at = 0; at < source.size();) {
        const std::size_t length = CharacterLength(source, at);
        const std::wstring character = source.substr(at, length);
        if (characters > 0 && !JoinsSequence(sequence, character)) flush();
        sequence += character;
        ++characters;
        at += length;
    }
    flush();
    return Narrow(composed);
}

}  // namespace lq
