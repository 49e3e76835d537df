// The platform's own code page 936 converter, asked while Cp936Table is built: iconv's "CP936" on
// Linux, MultiByteToWideChar with code page 936 on Windows. Both give the same answers, so both
// builds have the same tables.
#pragma once

#include <cstddef>
#include <memory>

namespace lq {

class Cp936Decoder {
public:
    Cp936Decoder();
    ~Cp936Decoder();
    Cp936Decoder(const Cp936Decoder&) = delete;
    Cp936Decoder& operator=(const Cp936Decoder&) = delete;

    // False when the platform has no code page 936: every non-ASCII byte is then unknown.
    bool Valid() const;
    // The one UTF-16 unit that the bytes (one or two) decode to as a whole, or 0 when the
    // converter refuses them or they make anything other than exactly one unit.
    char16_t DecodeOne(const char* bytes, std::size_t length) const;
    // DecodeOne for each pair lead, seconds[i] into units[i]: the same answers, asked of the
    // converter a row at a time where it can be, since a program pays for the table at start.
    void DecodePairs(unsigned char lead, const unsigned char* seconds, std::size_t count,
                     char16_t* units) const;

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

}  // namespace lq
