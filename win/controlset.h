// The window's controls as the Win32 window keeps them: for each child window its name in the
// control table, its page, its own visibility, its 96-DPI place, and a super button's caption,
// tooltip and look. Clones share their template's name, so the same event bindings reach them.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace lq {

struct ControlState {
    std::string_view tableName;
    int page = -1;  // tab page, -1 on the window
    bool ownVisible = true;
    // Where it stands at 96 DPI, in its parent's coordinates (the tab control's for page
    // controls): the window places it at any DPI from this.
    int left = 0, top = 0, width = 0, height = 0;
    std::wstring caption;  // super buttons
    std::wstring toolTip;
    bool linkLook = false;
    bool superButton = false;
};

class ControlSet {
public:
    void Add(HWND control, ControlState state);
    void Name(HWND control, std::string_view name);  // a table row's own control

    ControlState* Find(HWND control);
    const ControlState* Find(HWND control) const;
    HWND Named(std::string_view utf8Name) const;
    const std::map<HWND, ControlState>& All() const { return controls_; }

private:
    std::map<HWND, ControlState> controls_;
    std::map<std::string, HWND, std::less<>> byName_;
};

}  // namespace lq
