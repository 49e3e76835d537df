/*
 * Adds the page tabs and shows each registered control only while its own visibility is on and its
 * page is the current one or is negative, which means it stands on no page. WindowPlace and
 * PlaceOf convert places between the tab control's corner and the window.
 */
#include "win/tabpages.h"

#include <commctrl.h>

#include <string>

#include "win/dpi.h"
#include "win/widetext.h"

namespace lq {

void TabPages::Attach(HWND tabs, int left96, int top96,
                      const std::vector<std::string_view>& captions) {
    tabs_ = tabs;
    left96_ = left96;
    top96_ = top96;
    int index = 0;
    for (std::string_view caption : captions) {
        std::wstring wide = Utf8ToWide(caption);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = wide.data();
        SendMessageW(tabs_, TCM_INSERTITEMW, static_cast<WPARAM>(index++),
                     reinterpret_cast<LPARAM>(&item));
    }
    // The first page starts out selected.
    SendMessageW(tabs_, TCM_SETCURSEL, 0, 0);
}

int TabPages::Current() const { return static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)); }

void TabPages::Select(int page) {
    SendMessageW(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
    ApplyVisibility();
}

void TabPages::ApplyVisibility() {
    const int current = Current();
    for (const auto& [hwnd, control] : controls_.All()) {
        // A control on page 2 whose own visibility is on stays hidden while page 1 is current; a
        // control with a negative page depends only on its own visibility.
        const bool shown = control.ownVisible && (control.page < 0 || control.page == current);
        // SW_SHOWNA shows a control without activating it.
        ShowWindow(hwnd, shown ? SW_SHOWNA : SW_HIDE);
    }
}

void TabPages::SetOwnVisible(HWND control, bool visible) {
    ControlState* state = controls_.Find(control);
    if (state == nullptr) return;
    state->ownVisible = visible;
    const bool shown = visible && (state->page < 0 || state->page == Current());
    ShowWindow(control, shown ? SW_SHOWNA : SW_HIDE);
}

bool TabPages::OwnVisible(HWND control) const {
    const ControlState* state = controls_.Find(control);
    return state != nullptr && state->ownVisible;
}

RECT TabPages::WindowPlace(const ControlState& state, int dpi) const {
    RECT place = ScaledRect(state.left, state.top, state.width, state.height, dpi);
    // Only page controls are offset, by the tab control's corner scaled to the same dpi.
    if (state.page >= 0) OffsetRect(&place, ScaleToDpi(left96_, dpi), ScaleToDpi(top96_, dpi));
    return place;
}

RECT TabPages::PlaceOf(HWND control, HWND window, int dpi) const {
    RECT place{};
    GetWindowRect(control, &place);
    // The two corners of the rectangle are mapped from screen coordinates to the window's client
    // area.
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&place), 2);
    const ControlState* state = controls_.Find(control);
    if (state != nullptr && state->page >= 0) {
        // The reverse of the offset in WindowPlace, so a page control's place counts from the tab
        // control's corner again.
        OffsetRect(&place, -ScaleToDpi(left96_, dpi), -ScaleToDpi(top96_, dpi));
    }
    return place;
}

}  // namespace lq
