// What an empty results list says about why it is empty: the one line a window draws over the
// list's empty area when a run ends without rows. Free of any toolkit, so every window shares
// the wording.
#pragma once

#include <string>
#include <string_view>

#include "search/runoutcome.h"

namespace lq {

// The line for a run that ended with outcome after searching keyword (GBK), or "" when the
// list has rows or the run was stopped. One line of plain GBK text: control characters become
// spaces and long addresses, keywords and reasons are cut short.
std::string EmptyListText(const RunOutcome& outcome, std::string_view keyword);

// A failed request's reason in words a user understands (GBK), e.g. "连接被拒绝".
std::string FailureInWords(const WebOutcome& web);

}  // namespace lq
