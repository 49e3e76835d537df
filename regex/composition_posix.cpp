// Composition of combining sequences with ICU's NFC normalizer, one sequence at a time (Linux).
// ICU is loaded the first time a text needs it rather than with the program: most texts are
// ASCII or come back from GBK as they are and never get here, and the C++ runtime ICU brings
// along is most of what the command line would otherwise pay at every start. Only ICU's C
// calls are used, so nothing of one C++ runtime crosses into another.
#include <dlfcn.h>
#include <unicode/unorm2.h>
#include <unicode/uvernum.h>

#include <memory>
#include <string>
#include <vector>

#include "regex/composition.h"
#include "text/codepage.h"
#include "text/utf8.h"

namespace lq {

namespace {

// ICU's C names carry its version (unorm2_normalize is a macro for unorm2_normalize_72): the
// names looked up are the ones its headers give.
#define LQ_ICU_NAME_TEXT(name) #name
#define LQ_ICU_NAME(name) LQ_ICU_NAME_TEXT(name)

constexpr char32_t kReplacement = 0xFFFD;

struct LibraryCloser {
    void operator()(void* library) const { dlclose(library); }
};

// The normalizer's three calls, or none when ICU could not be loaded.
struct IcuNfc {
    std::unique_ptr<void, LibraryCloser> library;
    const UNormalizer2* nfc = nullptr;
    decltype(&unorm2_hasBoundaryBefore) hasBoundaryBefore = nullptr;
    decltype(&unorm2_normalize) normalize = nullptr;

    bool Usable() const { return nfc != nullptr && hasBoundaryBefore && normalize; }
};

IcuNfc LoadIcu() {
    IcuNfc icu;
    // Never unloaded, even when the handle is closed at exit: another thread may still be
    // composing then.
    icu.library.reset(
        dlopen("libicuuc.so." U_ICU_VERSION_SHORT, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    if (!icu.library) return icu;
    void* const library = icu.library.get();
    const auto getNfc = reinterpret_cast<decltype(&unorm2_getNFCInstance)>(
        dlsym(library, LQ_ICU_NAME(unorm2_getNFCInstance)));
    icu.hasBoundaryBefore = reinterpret_cast<decltype(&unorm2_hasBoundaryBefore)>(
        dlsym(library, LQ_ICU_NAME(unorm2_hasBoundaryBefore)));
    icu.normalize = reinterpret_cast<decltype(&unorm2_normalize)>(
        dlsym(library, LQ_ICU_NAME(unorm2_normalize)));
    if (getNfc != nullptr) {
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2* nfc = getNfc(&status);
        if (U_SUCCESS(status)) icu.nfc = nfc;
    }
    return icu;
}

// Loaded once for the process, by whichever thread gets here first.
const IcuNfc& Icu() {
    static const IcuNfc icu = LoadIcu();
    return icu;
}

bool IsAscii(std::string_view text) {
    for (const char ch : text) {
        if (static_cast<unsigned char>(ch) >= 0x80) return false;
    }
    return true;
}

// NFC of one sequence, appended as UTF-8, or false when ICU refused it.
bool AppendNormalized(const IcuNfc& icu, std::string_view utf8Sequence, std::vector<UChar>& room,
                      std::string& utf8) {
    const std::u16string sequence = ToUtf16(utf8Sequence, kCodePageUtf8);
    const auto length = static_cast<int32_t>(sequence.size());
    room.resize(sequence.size() * 3 + 8);
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t made = icu.normalize(icu.nfc, sequence.data(), length, room.data(),
                                           static_cast<int32_t>(room.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && made > 0) {
            room.resize(static_cast<std::size_t>(made));
            continue;
        }
        if (U_FAILURE(status) || made < 0) return false;
        utf8 += FromUtf16(std::u16string_view(room.data(), static_cast<std::size_t>(made)),
                          kCodePageUtf8);
        return true;
    }
    return false;
}

}  // namespace

std::string ComposeCombiningSequences(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    const IcuNfc& icu = Icu();
    if (!icu.Usable()) return std::string(utf8);
    std::string composed;
    composed.reserve(utf8.size());
    std::vector<UChar> room;
    std::size_t sequenceStart = 0;  // where the sequence's bytes begin in utf8
    std::size_t sequenceCharacters = 0;
    bool sequenceWellFormed = true;
    // A sequence runs from one character that starts a sequence up to the next one; a
    // character standing alone keeps its bytes, and a stray byte goes through as U+FFFD, so
    // what comes out is well-formed. The code-page conversions end a text at a zero byte, so a
    // sequence that starts with one keeps its bytes too.
    const auto flush = [&](std::size_t end) {
        const std::string_view bytes = utf8.substr(sequenceStart, end - sequenceStart);
        const bool composes =
            (sequenceCharacters > 1 || !sequenceWellFormed) && bytes.front() != '\0';
        if (!composes || !AppendNormalized(icu, bytes, room, composed)) composed.append(bytes);
        sequenceCharacters = 0;
        sequenceWellFormed = true;
        sequenceStart = end;
    };
    std::size_t at = 0;
    while (at < utf8.size()) {
        const Utf8Char read = ReadUtf8Char(utf8, at);
        const char32_t c = read.length == 0 ? kReplacement : read.codePoint;
        if (sequenceCharacters > 0 && icu.hasBoundaryBefore(icu.nfc, static_cast<UChar32>(c))) {
            flush(at);
        }
        ++sequenceCharacters;
        sequenceWellFormed = sequenceWellFormed && read.length != 0;
        at += read.length == 0 ? 1 : read.length;
    }
    flush(utf8.size());
    return composed;
}

}  // namespace lq
