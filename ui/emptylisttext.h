// What the window says about failures: the one line it draws over the results list's empty area
// when a run ends without rows or the hot list cannot be read at start-up, and the status text
// for a result that cannot be opened. Free of any toolkit, so every window shares the wording.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "search/runoutcome.h"

namespace lq {

// The line for a run that ended with outcome after searching keyword (GBK), or "" when the
// list has rows or the run was stopped. One line of plain GBK text (the window wraps it): control
// characters become spaces, addresses are shown as ReadableAddress gives them, and long addresses,
// keywords and reasons are cut short.
std::string EmptyListText(const RunOutcome& outcome, std::string_view keyword);

// An address (GBK) as a person reads it: runs of percent escapes that hold UTF-8 characters beyond
// ASCII are shown as those characters (kw=%E7%94%B5%E5%BD%B1 as kw=电影), unless a character
// is a control or invisible mark or GBK lacks it; ASCII escapes and every other byte stay as
// they are. The command line's messages keep the exact address.
std::string ReadableAddress(std::string_view gbkAddress);

// A request that failed at address (GBK): its HTTP status, or why it gave no answer, followed by
// the profile's links tried before it that gave none (GBK, one line).
std::string RequestFailureText(std::string_view gbkAddress, const WebOutcome& web,
                               const std::vector<std::pair<std::string, WebOutcome>>& unanswered);

// The line for a hot list that could not be fetched at start-up (GBK).
std::string HotListFailureText(std::string_view gbkAddress, const WebOutcome& web,
                               const std::vector<std::pair<std::string, WebOutcome>>& unanswered);

// Why a double-clicked result was not opened.
enum class OpenFailure {
    kNotAWebAddress,     // the row's address is no http or https address
    kGoPageFailed,       // the go page's request failed (web says how)
    kGoPageGaveNothing,  // the go page answered without a web address to open
    kNoBrowser,          // the system could not hand the address to a browser
};
// The status text for a result not opened, with the address the user may open by hand (GBK).
std::string OpenFailureText(OpenFailure failure, std::string_view gbkAddress,
                            const WebOutcome& web = {});

// A failed request's reason in words a user understands (GBK), e.g. "连接被拒绝".
std::string FailureInWords(const WebOutcome& web);

}  // namespace lq
