// Bytes: turning a raw body into the text that stands before its first zero byte.
#include "text/bytes.h"

namespace lq {

std::string_view BeforeZero(std::string_view text) { return text.substr(0, text.find('\0')); }

std::string_view AsText(const Bytes& bytes) {
    if (bytes.empty()) return {};
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string TextBeforeZero(const Bytes& bytes) { return std::string(BeforeZero(AsText(bytes))); }

}  // namespace lq
