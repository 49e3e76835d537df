// The code page tables against their source on Linux: iconv's CP936, character for character.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

#include "text/codepage.h"

namespace lq {
namespace {

// The lookup tables must say exactly what iconv's CP936 says, character for character.
class IconvReference {
public:
    IconvReference(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~IconvReference() {
        if (handle_ != reinterpret_cast<iconv_t>(-1)) iconv_close(handle_);
    }
    IconvReference(const IconvReference&) = delete;
    IconvReference& operator=(const IconvReference&) = delete;
    // The whole conversion of input, or nothing when iconv refuses any of it.
    std::string Convert(std::string input) const {
        // Resets iconv's shift state, so a failed earlier call leaves nothing behind for this one.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char output[16] = {};
        char* in = input.data();
        std::size_t inLeft = input.size();
        char* out = output;
        std::size_t outLeft = sizeof output;
        // iconv returns (size_t)-1 on any refusal, including a lead byte with no second byte or
        // output that would not fit in the 16 bytes, and then the whole result is dropped.
        if (iconv(handle_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) return {};
        // The bytes written are the buffer size minus what iconv left unused.
        return std::string(output, sizeof output - outLeft);
    }

private:
    iconv_t handle_;
};

TEST(Cp936, TablesAgreeWithIconvEverywhere) {
    const IconvReference encoder("CP936", "UTF-16LE");
    int mismatches = 0;
    for (unsigned unit = 0x80; unit <= 0xFFFF; ++unit) {
        if (unit >= 0xD800 && unit <= 0xDFFF) continue;
        const char16_t ch = static_cast<char16_t>(unit);
        // Little-endian order puts the low byte first: U+4E2D becomes 2D 4E.
        std::string utf16le(2, '\0');
        utf16le[0] = static_cast<char>(unit & 0xFF);
        utf16le[1] = static_cast<char>(unit >> 8);
        std::string expected = encoder.Convert(utf16le);
        // Where iconv has no CP936 form, the tables are expected to give "?".
        if (expected.empty()) expected = "?";
        // Only the first nine mismatches are reported, but every one is counted for the final
        // check.
        if (FromUtf16(std::u16string_view(&ch, 1), kCodePageGbk) != expected && ++mismatches < 10) {
            ADD_FAILURE() << "U+" << std::hex << unit;
        }
    }
    const IconvReference decoder("UTF-16LE", "CP936");
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
        for (unsigned second = 0x40; second <= 0xFE; ++second) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(second)};
            const std::string single{static_cast<char>(lead)};
            const std::u16string got = ToUtf16(pair, kCodePageGbk);
            // What iconv makes of the pair, or of the lead standing alone and then the second.
            std::string reference = decoder.Convert(pair);
            std::u16string expected;
            if (!reference.empty()) {
                expected.resize(reference.size() / 2);
                std::memcpy(expected.data(), reference.data(), reference.size());
            } else {
                const std::string alone = decoder.Convert(single);
                // A lead in 0x81..0xFE with any second byte but 0x7F is read as one bad character,
                // so the pair gives one U+FFFD.
                const bool pairShaped = lead >= 0x81 && lead <= 0xFE && second != 0x7F;
                // A lead that iconv decodes by itself to one unit keeps that unit, and the second
                // byte is converted on its own after it.
                if (alone.size() == 2) {
                    char16_t unit = 0;
                    std::memcpy(&unit, alone.data(), 2);
                    expected = std::u16string(1, unit) +
                               ToUtf16(std::string(1, static_cast<char>(second)), kCodePageGbk);
                } else if (pairShaped) {
                    expected = u"\uFFFD";
                } else {
                    // Otherwise the lead alone is bad: 0xFF 0x41 gives U+FFFD then "A".
                    expected = u"\uFFFD" +
                               ToUtf16(std::string(1, static_cast<char>(second)), kCodePageGbk);
                }
            }
            if (got != expected && ++mismatches < 10) {
                ADD_FAILURE() << std::hex << lead << " " << second;
            }
        }
    }
    // Counts every mismatch from both directions, including those not reported.
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace lq
