// Text at the Win32 boundary: the API speaks UTF-16, the program UTF-8 and GBK. Converted once,
// where a text crosses into or out of a control.
#pragma once

#include <string>
#include <string_view>

namespace lq {

std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
std::wstring GbkToWide(std::string_view gbk);
std::string WideToGbk(std::wstring_view wide);

}  // namespace lq
