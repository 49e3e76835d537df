// The line the Win32 window draws over an empty results list after a run: why it is empty.
// Until the shared wording of the Qt window is available, a short stand-in (UTF-8).
#pragma once

#include <string>
#include <string_view>

#include "search/runoutcome.h"

namespace lq {

// "" when the run listed rows: a list with rows says nothing over them.
std::string EmptyListLineUtf8(const RunOutcome& outcome, std::string_view keywordGbk);

}  // namespace lq
