// What an empty results list says about why it is empty: the one line a window draws over the
// list's empty area when a run ends without rows. Free of any toolkit, so every window shares
// the wording.
#pragma once

#include <string>
#include <string_view>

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

// A failed request's reason in words a user understands (GBK), e.g. "连接被拒绝".
std::string FailureInWords(const WebOutcome& web);

}  // namespace lq
