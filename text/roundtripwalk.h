// The two walks behind RoundTripsThroughGbk: one character at a time, on any processor, and 32
// bytes at a time on x86-64 processors with AVX2, which leaves the first two bytes and the last
// block to the first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lq {

class Cp936Table;

inline constexpr std::size_t kDoesNotComeBack = SIZE_MAX;

// Checks the characters of bytes[0, size) from at, where one starts, up to the first start of a
// character at or past until, and gives that place; kDoesNotComeBack at a character that does
// not come back from GBK, at a zero byte or at ill-formed UTF-8.
std::size_t RoundTripsFrom(const Cp936Table& table, const unsigned char* bytes, std::size_t at,
                           std::size_t until, std::size_t size);

// Whether this processor runs the 32-byte walk (asked once).
bool WideRoundTripWalkRuns();
// RoundTripsThroughGbk's answer by the 32-byte walk; only where WideRoundTripWalkRuns.
bool RoundTripsWidely(const Cp936Table& table, const unsigned char* bytes, std::size_t size);

}  // namespace lq
