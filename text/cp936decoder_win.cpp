// Code page 936 through the Win32 API. Named explicitly: the process's ANSI code page may be
// anything (Wine's is 1252). Windows gives the user-defined areas private-use characters and
// maps a few stray single bytes, where the C library's CP936 refuses both; those are refused
// here too, so the tables are the same as the Linux build's.
#include <windows.h>

#include "text/cp936decoder.h"

namespace lq {

namespace {

constexpr UINT kCodePage936 = 936;

bool IsPrivateUse(wchar_t unit) { return unit >= 0xE000 && unit <= 0xF8FF; }

}  // namespace

struct Cp936Decoder::Handle {};

Cp936Decoder::Cp936Decoder() : handle_(std::make_unique<Handle>()) {}

Cp936Decoder::~Cp936Decoder() = default;

bool Cp936Decoder::Valid() const { return IsValidCodePage(kCodePage936) != 0; }

char16_t Cp936Decoder::DecodeOne(const char* bytes, std::size_t length) const {
    wchar_t units[2] = {};
    const int made = MultiByteToWideChar(kCodePage936, MB_ERR_INVALID_CHARS, bytes,
                                         static_cast<int>(length), units, 2);
    if (made != 1 || IsPrivateUse(units[0])) return 0;
    return static_cast<char16_t>(units[0]);
}

void Cp936Decoder::DecodePairs(unsigned char lead, const unsigned char* seconds, std::size_t count,
                               char16_t* units) const {
    for (std::size_t i = 0; i < count; ++i) {
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(seconds[i])};
        units[i] = DecodeOne(pair, 2);
    }
}

}  // namespace lq
