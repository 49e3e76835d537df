// The user's configuration folder on Windows: the roaming application data folder.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "search/profilechoice.h"
#include "text/codepage.h"

namespace lq {

std::string ConfigFolderProfilePath() {
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (appData == nullptr || appData[0] == L'\0') return {};
    const std::wstring path = std::wstring(appData) + L"\\Lumaquest\\site.toml";
    // wchar_t is a UTF-16 unit on Windows.
    return FromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(path.data()), path.size()),
        kCodePageUtf8);
}

}  // namespace lq
