// Reads the code page 936 mapping out of the platform's converter once: every single byte and
// every byte pair is decoded, and the encoding table is the inverse of what was decoded.
#include "text/cp936table.h"

#include <algorithm>
#include <vector>

#include "text/cp936decoder.h"
#include "text/utf8.h"

namespace lq {

const Cp936Table& Cp936Table::Get() {
    static const Cp936Table table;
    return table;
}

Cp936Table::Cp936Table()
    : singles_(0x80, 0),
      pairs_(static_cast<std::size_t>(kLastLead - kFirstLead + 1) * kSecondCount, 0),
      encode_(0x10000, 0),
      comesBack_(0x10000, 0),
      rowComesBack_(0x400, 0) {
    const Cp936Decoder decoder;
    if (!decoder.Valid()) return;  // no code page 936 here: every non-ASCII byte is unknown
    std::vector<unsigned char> seconds;
    for (unsigned second = kFirstSecond; second <= kLastSecond; ++second) {
        if (IsSecond(static_cast<unsigned char>(second))) {
            seconds.push_back(static_cast<unsigned char>(second));
        }
    }
    std::vector<char16_t> row(seconds.size());
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
        decoder.DecodePairs(static_cast<unsigned char>(lead), seconds.data(), seconds.size(),
                            row.data());
        for (std::size_t i = 0; i < seconds.size(); ++i) {
            const unsigned second = seconds[i];
            const char16_t unit = row[i];
            pairs_[(lead - kFirstLead) * kSecondCount + (second - kFirstSecond)] = unit;
            // The first pair that names a character is the one it encodes to, and decodes to
            // that character again.
            if (unit >= 0x80 && encode_[unit] == 0) {
                encode_[unit] = static_cast<std::uint16_t>(lead << 8 | second);
                // A lone surrogate a converter might give is no character UTF-8 can carry.
                comesBack_[unit] = IsSurrogate(unit) ? 0 : 1;
            }
        }
    }
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        const char single = static_cast<char>(byte);
        const char16_t unit = decoder.DecodeOne(&single, 1);
        singles_[byte - 0x80] = unit;
        if (unit >= 0x80) {
            encode_[unit] = static_cast<std::uint16_t>(byte);
            comesBack_[unit] =
                IsLead(static_cast<unsigned char>(byte)) || IsSurrogate(unit) ? 0 : 1;
        }
    }
    constexpr std::size_t kRow = 64;
    for (std::size_t row = 0x800 / kRow; row < rowComesBack_.size(); ++row) {
        const auto first = comesBack_.begin() + static_cast<std::ptrdiff_t>(row * kRow);
        rowComesBack_[row] =
            std::all_of(first, first + kRow, [](std::uint8_t back) { return back != 0; }) ? 1 : 0;
    }
    std::size_t runStart = 0;
    std::size_t longest = 0;
    for (std::size_t row = 0; row < rowComesBack_.size(); ++row) {
        if (rowComesBack_[row] == 0) {
            runStart = row + 1;
        } else if (row + 1 - runStart > longest) {
            longest = row + 1 - runStart;
            longestWholeRowRun_ = {static_cast<std::uint16_t>(runStart),
                                   static_cast<std::uint16_t>(row)};
        }
    }
}

}  // namespace lq
