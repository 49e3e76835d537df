// Code page 936 through iconv ("CP936", the C library's GBK with the euro sign at 0x80).
#include <iconv.h>

#include <bit>
#include <cstring>

#include "text/cp936decoder.h"

namespace lq {

namespace {

constexpr const char* kGbkCharset = "CP936";
constexpr const char* kUtf16Charset =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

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

}  // namespace lq
