/*
 * Paints the owner-drawn super buttons, using the captions and tooltips held in the shared
 * ControlSet rather than in the button windows. TabPages places the buttons and decides whether
 * they are shown. Attach has to run before Clone or SetToolTip, since both use window_ and the
 * tooltip window. ApplyDpi makes the plain and link fonts that Draw and Clone select. The caption
 * and tooltip setters update ControlSet, then repaint the button or update its tool.
 */
#include "win/superbutton.h"

#include <commctrl.h>

#include <utility>

#include "win/dpi.h"

namespace lq {
namespace {

// A negative height passed to CreateFontW asks for this character height in pixels, scaled to the
// DPI.
constexpr int kFontPixelHeight96 = 12;
constexpr COLORREF kLinkBlue = RGB(0, 0, 255);

FontHandle MakeSuperButtonFont(int dpi, bool underline) {
    return FontHandle(CreateFontW(-ScaleToDpi(kFontPixelHeight96, dpi), 0, 0, 0, FW_NORMAL, FALSE,
                                  underline, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                  L"SimSun"));
}

}  // namespace

void SuperButtons::Attach(HWND window, HINSTANCE instance) {
    window_ = window;
    instance_ = instance;
    toolTips_ = CreateWindowExW(
        0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, instance, nullptr);
}

void SuperButtons::ApplyDpi(int dpi) {
    FontHandle font = MakeSuperButtonFont(dpi, false);
    FontHandle linkFont = MakeSuperButtonFont(dpi, true);
    // Only entries flagged as super buttons get the plain font; the link font is not sent to any
    // button and is selected only while drawing.
    for (const auto& [hwnd, state] : controls_.All()) {
        if (state.superButton) {
            SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
        }
    }
    // The old fonts go only once no button holds them.
    font_ = std::move(font);
    linkFont_ = std::move(linkFont);
}

void SuperButtons::Draw(const DRAWITEMSTRUCT& item) const {
    const ControlState* control = controls_.Find(item.hwndItem);
    // A handle the set does not know is left unpainted.
    if (control == nullptr) return;
    RECT area = item.rcItem;
    // The button is pressed while ODS_SELECTED is set; the edge then looks sunken and the text
    // moves 1 pixel right and down.
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    HDC dc = item.hDC;
    if (control->linkLook) {
        FillRect(dc, &area, pageBrush_.get());
        SetTextColor(dc, kLinkBlue);
        SelectObject(dc, linkFont_.get());
    } else {
        FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
        // BF_ADJUST shrinks the area to the inside of the edge, so the caption is centred within
        // the border.
        DrawEdge(dc, &area, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SelectObject(dc, font_.get());
    }
    SetBkMode(dc, TRANSPARENT);
    if (pressed) OffsetRect(&area, 1, 1);
    // Plain text: an "&" in a hot title is drawn as it is.
    DrawTextW(dc, control->caption.c_str(), static_cast<int>(control->caption.size()), &area,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

HWND SuperButtons::Clone(HWND source, int id, int dpi) {
    const ControlState* found = controls_.Find(source);
    if (found == nullptr) return nullptr;
    ControlState copy = *found;  // the same table name, so the same event bindings
    // The clone takes the source's table place, scaled to dpi and offset onto its page.
    const RECT place = pages_.WindowPlace(copy, dpi);
    HWND clone = CreateWindowExW(
        0, L"BUTTON", copy.caption.c_str(), WS_CHILD | WS_CLIPSIBLINGS | BS_OWNERDRAW, place.left,
        place.top, place.right - place.left, place.bottom - place.top, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    SendMessageW(clone, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    // The tooltip and own visibility are taken out before Add, so SetToolTip sees no tip and adds
    // a new tool rather than updating one that was never added. SetOwnVisible then really shows or
    // hides the clone.
    const std::wstring toolTip = copy.toolTip;
    copy.toolTip.clear();
    const bool visible = copy.ownVisible;
    copy.ownVisible = false;
    controls_.Add(clone, std::move(copy));
    SetToolTip(clone, toolTip);
    // It is shown only when its own visibility is on and its page is the current one.
    pages_.SetOwnVisible(clone, visible);
    return clone;
}

std::wstring SuperButtons::Caption(HWND button) const {
    const ControlState* state = controls_.Find(button);
    return state == nullptr ? std::wstring() : state->caption;
}

std::wstring SuperButtons::ToolTipText(HWND button) const {
    const ControlState* state = controls_.Find(button);
    return state == nullptr ? std::wstring() : state->toolTip;
}

void SuperButtons::SetCaption(HWND button, std::wstring caption) {
    ControlState* state = controls_.Find(button);
    if (state == nullptr) return;
    state->caption = std::move(caption);
    // The caption is drawn from the stored state, so the button must be repainted to show it.
    InvalidateRect(button, nullptr, TRUE);
}

void SuperButtons::SetToolTip(HWND button, const std::wstring& text) {
    ControlState* state = controls_.Find(button);
    if (state == nullptr) return;
    // A stored non-empty tip means a tool was already added for this button.
    const bool known = !state->toolTip.empty();
    state->toolTip = text;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // With TTF_IDISHWND the tool is the whole button, named by its handle in uId; TTF_SUBCLASS
    // lets the tooltip watch the button's mouse messages by itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    // Shown as plain text; an empty tip is no tip at all.
    tool.lpszText = state->toolTip.data();
    if (text.empty()) {
        if (known) SendMessageW(toolTips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    } else if (known) {
        SendMessageW(toolTips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    } else {
        SendMessageW(toolTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

}  // namespace lq
