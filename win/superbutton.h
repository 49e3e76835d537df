// The super buttons: owner-drawn buttons that paint their caption as plain text (a raised button,
// or a blue underlined link on the about page), in a font 12 pixels high at 96 DPI in the GB2312
// character set; clones of a template (the hot-keyword grid); and their tooltips.
#pragma once

#include <windows.h>

#include <string>

#include "win/controlset.h"
#include "win/gdihandles.h"
#include "win/tabpages.h"

namespace lq {

class SuperButtons {
public:
    SuperButtons(ControlSet& controls, TabPages& pages) : controls_(controls), pages_(pages) {}

    // Creates the tooltip window of window's super buttons.
    void Attach(HWND window, HINSTANCE instance);
    // The fonts for dpi; every super button is given the new one.
    void ApplyDpi(int dpi);
    HFONT Font() const { return font_.get(); }

    void Draw(const DRAWITEMSTRUCT& item) const;
    // A new super button like source: the same place, caption, look, tooltip and own visibility,
    // and the same table name, so the same events reach it.
    HWND Clone(HWND source, int id, int dpi);

    std::wstring Caption(HWND button) const;
    std::wstring ToolTipText(HWND button) const;
    void SetCaption(HWND button, std::wstring caption);
    void SetToolTip(HWND button, const std::wstring& text);  // "" for none

private:
    ControlSet& controls_;
    TabPages& pages_;
    HWND window_ = nullptr;
    HINSTANCE instance_ = nullptr;
    HWND toolTips_ = nullptr;  // a child of the window: destroyed with it
    FontHandle font_;
    FontHandle linkFont_;
    BrushHandle pageBrush_{CreateSolidBrush(RGB(255, 255, 255))};
};

}  // namespace lq
