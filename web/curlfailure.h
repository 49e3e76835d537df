// Which of the program's failure kinds a libcurl result code is, so that how an exchange ended
// can be said without libcurl's own numbers.
#pragma once

#include <curl/curl.h>

#include "web/weboutcome.h"

namespace lq {

// kNone for CURLE_OK; kOther for any code the program does not tell apart.
WebFailure FailureOfCurlCode(CURLcode code);

}  // namespace lq
