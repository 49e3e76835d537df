/*
 * Writes an uncompressed 8-bit RGB PNG. Each row gets a filter byte, and the rows are wrapped in a
 * zlib stream of stored deflate blocks with an Adler-32 trailer. That stream becomes the single
 * IDAT chunk between IHDR and IEND, and Chunk frames each part with its length and a CRC-32.
 */
#include "win/pngfile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

namespace lq {
namespace {

// Table-driven CRC-32 as PNG uses it; the table is built on the first call, and passing an earlier
// result as crc continues it over more bytes.
std::uint32_t Crc32(const std::uint8_t* data, size_t size, std::uint32_t crc = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type,
           const std::vector<std::uint8_t>& body) {
    PutBig32(out, static_cast<std::uint32_t>(body.size()));
    // The CRC covers the four type bytes and the body but not the length before them, so it starts
    // after the length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    PutBig32(out, Crc32(out.data() + start, out.size() - start));
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool WritePng(const std::wstring& path, int width, int height,
              const std::vector<std::uint8_t>& rgb) {
    // rgb must hold width*3*height bytes, row 0 first and without padding; a 2x1 image gives a raw
    // of 7 bytes.
    const size_t stride = static_cast<size_t>(width) * 3;
    std::vector<std::uint8_t> raw;  // each row: filter byte 0, then its pixels
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb.begin() + static_cast<std::ptrdiff_t>(stride * y),
                   rgb.begin() + static_cast<std::ptrdiff_t>(stride * (y + 1)));
    }
    std::vector<std::uint8_t> zlib{0x78, 0x01};
    // Adler-32 of the uncompressed data, written big-endian after the blocks as the zlib trailer.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    // Stored blocks hold at most 65535 bytes, so 70000 bytes become blocks of 65535 and 4465. The
    // at == 0 test still writes one empty final block when raw is empty.
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t length = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + length >= raw.size();
        zlib.push_back(last ? 1 : 0);
        zlib.push_back(static_cast<std::uint8_t>(length));
        zlib.push_back(static_cast<std::uint8_t>(length >> 8));
        // Each block header carries the length and then its ones' complement, each low byte first.
        zlib.push_back(static_cast<std::uint8_t>(~length));
        zlib.push_back(static_cast<std::uint8_t>(~length >> 8));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                    raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        if (last) break;
    }
    PutBig32(zlib, (b << 16) | a);

    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBig32(header, static_cast<std::uint32_t>(width));
    PutBig32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", zlib);
    Chunk(png, "IEND", {});

    std::unique_ptr<std::FILE, FileCloser> file(_wfopen(path.c_str(), L"wb"));
    if (!file) return false;
    return std::fwrite(png.data(), 1, png.size(), file.get()) == png.size();
}

}  // namespace lq
