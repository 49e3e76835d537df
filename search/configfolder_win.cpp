// The user's configuration folder on Windows: the roaming application data folder.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "search/profilechoice.h"

namespace lq {

std::string ConfigFolderProfilePath() {
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (appData == nullptr || appData[0] == L'\0') return {};
    const std::wstring path = std::wstring(appData) + L"\\Lumaquest\\site.toml";
    const int size = WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), utf8.data(),
                            size, nullptr, nullptr);
    }
    return utf8;
}

}  // namespace lq
