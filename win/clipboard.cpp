#include "win/clipboard.h"

#include <cstring>

namespace lq {
namespace {

// The clipboard, open for as long as the object lives.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
    ~OpenClipboardScope() {
        if (open_) CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    bool IsOpen() const { return open_; }

private:
    bool open_;
};

}  // namespace

void PutOnClipboard(HWND owner, const std::wstring& text) {
    OpenClipboardScope clipboard(owner);
    if (!clipboard.IsOpen()) return;  // not detected further: the message box follows anyway
    EmptyClipboard();
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) return;
    if (void* target = GlobalLock(memory)) {
        std::memcpy(target, text.c_str(), bytes);
        GlobalUnlock(memory);
        // The clipboard owns the memory once SetClipboardData succeeds.
        if (SetClipboardData(CF_UNICODETEXT, memory) != nullptr) return;
    }
    GlobalFree(memory);
}

}  // namespace lq
