// Code page 936 through iconv ("CP936", the C library's GBK with the euro sign at 0x80).
#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

#include "text/cp936decoder.h"

namespace lq {

namespace {

constexpr const char* kGbkCharset = "CP936";
// The C library's own wide characters (UCS-4 in the machine's order): GBK is converted to them
// in one step, where UTF-16 would take a second.
constexpr const char* kWideCharset = "WCHAR_T";

// A character the table can hold: in the Basic Multilingual Plane, not a surrogate.
bool FitsOneUnit(char32_t c) { return c < 0x10000 && !(c >= 0xD800 && c <= 0xDFFF); }

}  // namespace

struct Cp936Decoder::Handle {
    iconv_t descriptor;
};

Cp936Decoder::Cp936Decoder()
    : handle_(std::make_unique<Handle>(Handle{iconv_open(kWideCharset, kGbkCharset)})) {}

Cp936Decoder::~Cp936Decoder() {
    if (Valid()) iconv_close(handle_->descriptor);
}

// iconv_open reports failure as (iconv_t)-1.
bool Cp936Decoder::Valid() const {
    return handle_->descriptor !=
           reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
}

char16_t Cp936Decoder::DecodeOne(const char* bytes, std::size_t length) const {
    iconv(handle_->descriptor, nullptr, nullptr, nullptr, nullptr);
    char input[2] = {};
    std::memcpy(input, bytes, length);
    char32_t wide[2] = {};
    char* in = input;
    std::size_t inLeft = length;
    char* out = reinterpret_cast<char*>(wide);
    std::size_t outLeft = sizeof wide;
    const std::size_t result = iconv(handle_->descriptor, &in, &inLeft, &out, &outLeft);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0 ||
        outLeft != sizeof wide - sizeof(char32_t) || !FitsOneUnit(wide[0])) {
        return 0;
    }
    return static_cast<char16_t>(wide[0]);
}

void Cp936Decoder::DecodePairs(unsigned char lead, const unsigned char* seconds, std::size_t count,
                               char16_t* units) const {
    std::vector<char> input(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        input[2 * i] = static_cast<char>(lead);
        input[2 * i + 1] = static_cast<char>(seconds[i]);
    }
    // Room for two characters a pair: a full buffer is never the reason a conversion stops.
    std::vector<char32_t> made(2 * count + 2);
    std::size_t next = 0;
    while (next < count) {
        iconv(handle_->descriptor, nullptr, nullptr, nullptr, nullptr);
        char* in = input.data() + 2 * next;
        std::size_t inLeft = 2 * (count - next);
        char* out = reinterpret_cast<char*>(made.data());
        std::size_t outLeft = made.size() * sizeof(char32_t);
        const std::size_t result = iconv(handle_->descriptor, &in, &inLeft, &out, &outLeft);
        const int stoppedBy = errno;
        const std::size_t readBytes = 2 * (count - next) - inLeft;
        const std::size_t madeChars = made.size() - outLeft / sizeof(char32_t);
        const std::size_t pairs = readBytes / 2;
        // One character for each pair read, each one unit, pairs each whole: each pair made the
        // character at its own place. Anything else is asked of the converter pair by pair.
        bool oneEach = readBytes % 2 == 0 && madeChars == pairs;
        for (std::size_t i = 0; oneEach && i < pairs; ++i) oneEach = FitsOneUnit(made[i]);
        for (std::size_t i = 0; i < pairs; ++i) {
            units[next + i] = oneEach ? static_cast<char16_t>(made[i])
                                      : DecodeOne(input.data() + 2 * (next + i), 2);
        }
        next += pairs;
        if (result != static_cast<std::size_t>(-1) && inLeft == 0) break;
        // The pair the conversion stopped at (or the rest of a pair cut short), on its own.
        if (readBytes % 2 != 0 || next >= count) {
            for (; next < count; ++next) units[next] = DecodeOne(input.data() + 2 * next, 2);
            break;
        }
        // Refused where it stands, from the converter's first state: refused on its own too.
        const bool refused = result == static_cast<std::size_t>(-1) && stoppedBy == EILSEQ;
        units[next] = refused ? char16_t{0} : DecodeOne(input.data() + 2 * next, 2);
        ++next;
    }
}

}  // namespace lq
