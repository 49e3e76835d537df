// Bytes: a response body or any other raw byte sequence, never taken for text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lq {

using Bytes = std::vector<std::uint8_t>;

// The bytes before the first zero byte (all of them when there is none): where a text ends.
std::string_view BeforeZero(std::string_view text);
// A body's bytes, all of them, read as text where they lie.
std::string_view AsText(const Bytes& bytes);
// The same for a body, as a text.
std::string TextBeforeZero(const Bytes& bytes);

inline Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

}  // namespace lq
