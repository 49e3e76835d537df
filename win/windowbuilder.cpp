/*
 * Builds one child window per control-table row. ClassFor picks the window class and style from
 * the row's kind and style bits, StateOf copies the row's name, page, 96-DPI box and look into the
 * state the control set keeps, and SetInitialState sends the messages a new control of that kind
 * needs. BuildWindowControls runs these in table order, numbering each child from nextId, and
 * hands the tab control to the pages and the list view to the results list. A second pass restacks
 * the controls before the pages decide which ones are shown.
 */
#include "win/windowbuilder.h"

#include <commctrl.h>

#include <string>

#include "ui/actionrules.h"
#include "ui/controltable.h"
#include "win/widetext.h"

namespace lq {
namespace {

struct ControlClass {
    const wchar_t* name;
    DWORD style;
};

// Every listed kind returns from the switch; the plain STATIC after it only covers a kind value
// outside those cases.
ControlClass ClassFor(const ControlRow& row) {
    const DWORD child = WS_CHILD | WS_CLIPSIBLINGS;
    switch (row.kind) {
        case ControlKind::Label: {
            // SS_NOTIFY: the label hears the press that drags the window.
            DWORD style = child | SS_NOPREFIX | SS_NOTIFY;
            // A wrapped label is centred or left-aligned by kCentred; an unwrapped label stays on
            // one line, and SS_CENTERIMAGE centres that line vertically in its box.
            if (row.style & kWordWrap) {
                style |= (row.style & kCentred) ? SS_CENTER : SS_LEFT;
            } else {
                style |= SS_LEFTNOWORDWRAP | SS_CENTERIMAGE;
            }
            return {L"STATIC", style};
        }
        case ControlKind::EditBox: {
            DWORD style = child | WS_BORDER | ES_AUTOHSCROLL | ES_LEFT | WS_TABSTOP;
            if (row.style & kReadOnly) style |= ES_READONLY;
            return {L"EDIT", style};
        }
        case ControlKind::Button:
            return {L"BUTTON", child | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | WS_TABSTOP};
        case ControlKind::CheckBox:
            return {L"BUTTON", child | BS_AUTOCHECKBOX | WS_TABSTOP};
        case ControlKind::TabControl:
            return {WC_TABCONTROLW, child};
        case ControlKind::ListView:
            // Owner data: the rows live in ResultsList and the list asks for the cells it shows.
            return {WC_LISTVIEWW,
                    child | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDATA};
        case ControlKind::StatusBar:
            return {STATUSCLASSNAMEW, child | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER};
        case ControlKind::ProgressBar:
            return {PROGRESS_CLASSW, child | WS_BORDER | PBS_SMOOTH};
        case ControlKind::SuperButton:
            return {L"BUTTON", child | BS_OWNERDRAW};
    }
    return {L"STATIC", child};
}

// The state a control keeps from its row: name, page, 96-DPI place, look.
ControlState StateOf(const ControlRow& row) {
    ControlState state;
    state.tableName = row.name;
    state.page = row.page;
    // ownVisible is false only for rows marked kHidden; whether the control actually shows is
    // settled later by ApplyVisibility.
    state.ownVisible = (row.style & kHidden) == 0;
    state.left = row.left;
    state.top = row.top;
    state.width = row.width;
    state.height = row.height;
    state.linkLook = (row.style & kLinkLook) != 0;
    state.superButton = row.kind == ControlKind::SuperButton;
    // Only super buttons keep a caption in their state, because an owner-drawn button paints its
    // own text.
    if (state.superButton) state.caption = Utf8ToWide(InitialTextUtf8(row));
    return state;
}

void SetInitialState(HWND control, const ControlRow& row) {
    switch (row.kind) {
        case ControlKind::EditBox:
            SendMessageW(control, EM_SETLIMITTEXT, 0, 0);  // no practical length limit
            break;
        case ControlKind::CheckBox:
            SendMessageW(control, BM_SETCHECK, (row.style & kChecked) ? BST_CHECKED : BST_UNCHECKED,
                         0);
            break;
        case ControlKind::StatusBar: {
            int rightEdges[] = {50000};  // one part spanning the whole bar
            SendMessageW(control, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(rightEdges));
            break;
        }
        case ControlKind::ProgressBar:
            SendMessageW(control, PBM_SETRANGE32, 0, 100);
            SendMessageW(control, PBM_SETPOS, 0, 0);
            break;
        default:
            break;
    }
}

}  // namespace

void BuildWindowControls(HWND window, HINSTANCE instance, int dpi, int& nextId,
                         const BuildTargets& targets) {
    for (const ControlRow& row : MainWindowControls()) {
        ControlState state = StateOf(row);
        const RECT place = targets.pages.WindowPlace(state, dpi);
        const ControlClass controlClass = ClassFor(row);
        // These three get no window text: tabs take their captions through Attach, the list shows
        // cells from ResultsList, and the status text is set later.
        const bool textInWindow = row.kind != ControlKind::TabControl &&
                                  row.kind != ControlKind::ListView &&
                                  row.kind != ControlKind::StatusBar;
        const std::wstring text = Utf8ToWide(InitialTextUtf8(row));
        // place is already scaled to dpi from the row's 96-DPI box; the id is taken and then
        // incremented, so nextId ends one past the last control, ready for later clones.
        HWND control = CreateWindowExW(
            0, controlClass.name, textInWindow ? text.c_str() : nullptr, controlClass.style,
            place.left, place.top, place.right - place.left, place.bottom - place.top, window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId++)), instance, nullptr);
        SetInitialState(control, row);
        targets.controls.Add(control, std::move(state));
        targets.controls.Name(control, row.name);
        if (row.kind == ControlKind::TabControl) {
            // Attach takes the row's unscaled left and top.
            targets.pages.Attach(control, row.left, row.top, TabCaptions(row));
        }
        if (row.kind == ControlKind::ListView) targets.list.Attach(control);
    }
    // A later row lies over an earlier one where their boxes overlap (the about page's second
    // question sits inside the first answer's box), and the tab control under its pages.
    for (const ControlRow& row : MainWindowControls()) {
        // Raising each control to the top in table order leaves the last row topmost, so a later
        // row covers an earlier one where their boxes overlap.
        SetWindowPos(targets.controls.Named(row.name), HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // Done after the restacking pass, which had also raised the tab control with its row.
    SetWindowPos(targets.pages.Handle(), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    targets.pages.ApplyVisibility();
}

}  // namespace lq
