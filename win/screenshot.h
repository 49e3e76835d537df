// A picture of a window's client area, saved as a PNG file (used by the scripted session).
#pragma once

#include <windows.h>

#include <string>

namespace lq {

bool SaveWindowPicture(HWND window, const std::wstring& path);

}  // namespace lq
