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
constexpr const char* kUtf16Charset =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

}  // namespace

struct Cp936Decoder::Handle {
    iconv_t descriptor;
};

Cp936Decoder::Cp936Decoder()
    : handle_(std::make_unique<Handle>(Handle{iconv_open(kUtf16Charset, kGbkCharset)})) {}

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
    char16_t units[2] = {};
    char* in = input;
    std::size_t inLeft = length;
    char* out = reinterpret_cast<char*>(units);
    std::size_t outLeft = sizeof units;
    const std::size_t result = iconv(handle_->descriptor, &in, &inLeft, &out, &outLeft);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0 ||
        outLeft != sizeof units - sizeof(char16_t)) {
        return 0;
    }
    return units[0];
}

void Cp936Decoder::DecodePairs(unsigned char lead, const unsigned char* seconds, std::size_t count,
                               char16_t* units) const {
    std::vector<char> input(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        input[2 * i] = static_cast<char>(lead);
        input[2 * i + 1] = static_cast<char>(seconds[i]);
    }
    // Room for two units a pair: a full buffer is never the reason a conversion stops.
    std::vector<char16_t> made(2 * count + 2);
    std::size_t next = 0;
    while (next < count) {
        iconv(handle_->descriptor, nullptr, nullptr, nullptr, nullptr);
        char* in = input.data() + 2 * next;
        std::size_t inLeft = 2 * (count - next);
        char* out = reinterpret_cast<char*>(made.data());
        std::size_t outLeft = made.size() * sizeof(char16_t);
        const std::size_t result = iconv(handle_->descriptor, &in, &inLeft, &out, &outLeft);
        const int stoppedBy = errno;
        const std::size_t readBytes = 2 * (count - next) - inLeft;
        const std::size_t madeUnits = made.size() - outLeft / sizeof(char16_t);
        const std::size_t pairs = readBytes / 2;
        // One unit for each pair read, none a surrogate, pairs each whole: each pair made the
        // unit at its own place. Anything else is asked of the converter pair by pair.
        bool oneEach = readBytes % 2 == 0 && madeUnits == pairs;
        for (std::size_t i = 0; oneEach && i < pairs; ++i) oneEach = !IsSurrogate(made[i]);
        for (std::size_t i = 0; i < pairs; ++i) {
            units[next + i] = oneEach ? made[i] : DecodeOne(input.data() + 2 * (next + i), 2);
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
