// Writes 8-bit RGB pixels as a PNG file without a compression library: the picture's data
// stays uncompressed inside the zlib stream (stored blocks), which every reader accepts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lq {

// rgb holds width * height pixels, three bytes each, row by row from the top.
bool WritePng(const std::wstring& path, int width, int height,
              const std::vector<std::uint8_t>& rgb);

}  // namespace lq
