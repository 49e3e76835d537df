// The tab control and its pages: the Win32 tab control has no pages of its own, so the controls
// of a page stand on the window over the tab control and are shown while their page is the
// selected one (and their own state says shown). Also where a control stands in the window at a
// DPI, since a page control's 96-DPI place counts from the tab control's corner.
#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

#include "win/controlset.h"

namespace lq {

class TabPages {
public:
    explicit TabPages(ControlSet& controls) : controls_(controls) {}

    // The tab control, its 96-DPI corner in the window, and its page captions (UTF-8).
    void Attach(HWND tabs, int left96, int top96, const std::vector<std::string_view>& captions);
    HWND Handle() const { return tabs_; }

    int Current() const;
    void Select(int page);  // selecting by message sends no change notice: shown here
    void ApplyVisibility();
    void SetOwnVisible(HWND control, bool visible);
    bool OwnVisible(HWND control) const;

    // Where a control with this state stands in the window's client area at dpi.
    RECT WindowPlace(const ControlState& state, int dpi) const;
    // Where control stands in its parent's coordinates (the tab control's for page controls).
    RECT PlaceOf(HWND control, HWND window, int dpi) const;

private:
    ControlSet& controls_;
    HWND tabs_ = nullptr;
    int left96_ = 0;
    int top96_ = 0;
};

}  // namespace lq
