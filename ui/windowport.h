// WindowPort: the few toolkit primitives the window's actions need, each window's own. The Qt
// window and the Win32 window implement it; the actions (WindowActions) are written once against
// it. Texts cross as UTF-8, which every toolkit's strings convert to and from without loss.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "search/searchview.h"

namespace lq {

// A control of the window as its toolkit knows it (a QWidget*, an HWND); only compared.
using ControlRef = const void*;

class WindowPort {
public:
    virtual ~WindowPort() = default;

    // On the window's thread.
    virtual void SetKeywordUtf8(const std::string& text) = 0;
    // What a run started now is given: the keyword box's text (GBK) and the speed option's
    // flag, which follows the box for as long as the run lasts.
    virtual RunInput CurrentRunInput() const = 0;
    // A super button's caption; nothing for a control that is none.
    virtual std::optional<std::string> SuperButtonCaptionUtf8(ControlRef control) const = 0;
    virtual void SelectPage(int page) = 0;
    // The address cell of the first selected row; "" for none.
    virtual std::string SelectedAddressUtf8() const = 0;
    // Hands address to the browser; false when the system could not start one for it.
    virtual bool OpenAddressUtf8(const std::string& address) = 0;
    virtual void PutOnClipboardUtf8(const std::string& text) = 0;
    virtual void ShowMessageUtf8(const std::string& text, const std::string& title) = 0;  // modal
    virtual void SetStatusTextUtf8(const std::string& text) = 0;
    // The line over the results list's empty area: shown while the list has no rows, until the
    // next run clears it. "" when none is shown.
    virtual void ShowEmptyListLineUtf8(const std::string& text) = 0;
    virtual std::string EmptyListLineUtf8() const = 0;
    // A clone of the hot-button template at the hot grid's place (row, column from 1), shown;
    // with a caption, that caption and the same tooltip, else the template's caption and none.
    virtual void PlaceHotButton(int row, int column,
                                const std::optional<std::string>& captionUtf8) = 0;
    // Handles the window's events for about this long.
    virtual void WaitProcessingEvents(int milliseconds) = 0;
    // The moment before a run starts, for what the window itself clears then.
    virtual void RunStarting() = 0;

    // From any thread: carries call out on the window's thread while the caller waits, through
    // the window's gate. Returns whether it ran: not once the window is going.
    virtual bool CarryOut(const std::function<void()>& call) = 0;
};

}  // namespace lq
