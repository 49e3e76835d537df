// The code page 936 mapping (GBK with the euro sign at 0x80), read once from the platform's
// converter into lookup tables, so converting a page costs a table look-up per character
// instead of a converter call per run of characters.
#pragma once

#include <cstdint>
#include <vector>

namespace lq {

class Cp936Table {
public:
    // The process-wide table, built on first use (thread-safe) and never changed afterwards.
    static const Cp936Table& Get();

    Cp936Table(const Cp936Table&) = delete;
    Cp936Table& operator=(const Cp936Table&) = delete;

    // The character of a single byte of 0x80 or more that stands alone (0x80, the euro sign),
    // or 0 when the byte is not a character by itself.
    char16_t DecodeSingle(unsigned char byte) const { return singles_[byte & 0x7F]; }
    // The character of the pair lead (0x81-0xFE), second (0x40-0x7E, 0x80-0xFE); 0 when the
    // pair names no character (the user-defined areas among them).
    char16_t DecodePair(unsigned char lead, unsigned char second) const {
        return pairs_[static_cast<std::size_t>(lead - kFirstLead) * kSecondCount +
                      static_cast<std::size_t>(second - kFirstSecond)];
    }
    // The GBK form of a character of U+0080 to U+FFFF: 0 when there is none, a value below
    // 0x100 for a single byte, otherwise lead * 256 + second.
    std::uint16_t Encode(char16_t unit) const { return encode_[unit]; }
    // By UTF-16 unit, 1 when the character comes back unchanged from its GBK form read again,
    // else 0: it has a code, that code is not a single byte that is also a lead byte (such a
    // byte is read as the start of a pair), and it is no lone surrogate. Made with the table.
    const std::uint8_t* ComesBackByUnit() const { return comesBack_.data(); }
    // By row of 64 code points (code point / 64), 1 when every character of the row comes
    // back, for reading Chinese text a row look-up per character. The rows below U+0800 read
    // 0: three UTF-8 bytes for them are overlong.
    const std::uint8_t* ThreeByteRowComesBack() const { return rowComesBack_.data(); }
    // The longest run of rows that come back whole, first to last (none when first > last):
    // the ideographs, which Chinese text mostly is, so they can be judged by range.
    struct RowRun {
        std::uint16_t first = 1;
        std::uint16_t last = 0;
    };
    RowRun LongestWholeRowRun() const { return longestWholeRowRun_; }

    static bool IsLead(unsigned char byte) { return byte >= kFirstLead && byte <= kLastLead; }
    static bool IsSecond(unsigned char byte) {
        return byte >= kFirstSecond && byte <= kLastSecond && byte != 0x7F;
    }

private:
    Cp936Table();

    static constexpr unsigned char kFirstLead = 0x81;
    static constexpr unsigned char kLastLead = 0xFE;
    static constexpr unsigned char kFirstSecond = 0x40;
    static constexpr unsigned char kLastSecond = 0xFE;
    static constexpr std::size_t kSecondCount = kLastSecond - kFirstSecond + 1;

    std::vector<char16_t> singles_;           // bytes 0x80-0xFF
    std::vector<char16_t> pairs_;             // (lead - 0x81) * 191 + (second - 0x40)
    std::vector<std::uint16_t> encode_;       // indexed by UTF-16 unit
    std::vector<std::uint8_t> comesBack_;     // indexed by UTF-16 unit; 1 or 0
    std::vector<std::uint8_t> rowComesBack_;  // 1024 rows of 64 units; 1 or 0
    RowRun longestWholeRowRun_;
};

}  // namespace lq
