// The rules of the window's actions that hold for every toolkit: which address each about-tab
// button opens, what a control's text is, what the account box copies and says, where a press
// drags the window, what a double-click may open. Texts are GBK unless named utf8.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controltable.h"
#include "ui/emptylisttext.h"
#include "ui/eventbindings.h"

namespace lq {

// The hot-keyword click waits this long, handling events, before it searches.
inline constexpr int kHotKeywordWaitMs = 10;

// The account box's message box (UTF-8).
inline constexpr std::string_view kAccountCopiedText = "账号已复制";
inline constexpr std::string_view kAccountCopiedTitle = "信息：";

// The program's own fixed address an about-tab action opens (opened as it is), or nothing for
// an action that opens no fixed address.
std::optional<std::string> FixedLinkAddress(WindowAction action);

// The text a control shows when it is built (UTF-8): the table's own or a settings text.
std::string InitialTextUtf8(const ControlRow& row);

// What the account box puts on the clipboard: the setting itself, not the box's text (UTF-8).
std::string DonationAccountUtf8();

// A left-button press on a control of this kind drags the window (labels and the progress
// bar; a free point of the client area does too).
bool PressDragsWindow(ControlKind kind);

// What a double-click on a row comes to, for the row's address cell (GBK): the address to hand
// to the browser, or why there is none. No row (an empty cell) and a stop come to neither.
struct OpenDecision {
    std::string target;                  // an http or https address, or ""
    std::optional<OpenFailure> failure;  // with no target: why the row was not opened
    WebOutcome web;                      // how the go page's request ended, when one was made
};
// A go address is resolved: a request, so call it off the GUI thread.
OpenDecision DecideOpening(std::string_view addressCell, std::stop_token stop = {});

// The tab control's page captions in order (UTF-8), split from its row's text.
std::vector<std::string_view> TabCaptions(const ControlRow& row);

}  // namespace lq
