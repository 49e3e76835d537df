/*
 * Converts between UTF-8 and UTF-16 in two passes: a call with no buffer measures the result, then
 * a second call fills a string of exactly that size. Neither result has a terminator added,
 * because the length is passed explicitly.
 */
#include "win/widetext.h"

#include <windows.h>

#include "text/codepage.h"

namespace lq {

std::wstring Utf8ToWide(std::string_view utf8) {
    // Empty input returns at once, since a zero length would make the measuring call fail.
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), units);
    return wide;
}

std::string WideToUtf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

// Through the program's own code-page table, so both builds give the same characters.
std::wstring GbkToWide(std::string_view gbk) { return Utf8ToWide(GbkToUtf8(gbk)); }
std::string WideToGbk(std::wstring_view wide) { return Utf8ToGbk(WideToUtf8(wide)); }

}  // namespace lq
