// Putting a text on the Windows clipboard.
#pragma once

#include <windows.h>

#include <string>

namespace lq {

// Replaces the clipboard's content with text (as Unicode text); owner is the window that
// opens the clipboard. A clipboard another program keeps open is left as it is.
void PutOnClipboard(HWND owner, const std::wstring& text);

}  // namespace lq
