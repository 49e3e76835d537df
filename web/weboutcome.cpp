/*
 * Reduces a WebOutcome to a yes-or-no verdict on whether the response is usable, and to a short
 * English line. Both functions switch on the failure kind first and look at the status only for
 * kNone and kBodyCut.
 */
#include "web/weboutcome.h"

namespace lq {

// A whole or cut response fails only on an error status: kBodyCut with 200 passes and kNone with
// 404 fails, while a stop is never counted as failed.
bool IsFailedExchange(const WebOutcome& outcome) {
    switch (outcome.failure) {
        case WebFailure::kNone:
        case WebFailure::kBodyCut:
            return outcome.status >= 400;
        case WebFailure::kStopped:
            return false;
        default:
            return true;
    }
}

std::string DescribeWebOutcome(const WebOutcome& outcome) {
    const std::string status = "HTTP status " + std::to_string(outcome.status);
    switch (outcome.failure) {
        case WebFailure::kNone:
            return outcome.status != 0 ? status : "no response";
        case WebFailure::kNameNotResolved:
            return "host name not found";
        case WebFailure::kConnectionRefused:
            return "connection refused";
        case WebFailure::kTimedOut:
            return "timed out";
        case WebFailure::kTls:
            return outcome.reason.empty() ? "TLS failed" : "TLS: " + outcome.reason;
        case WebFailure::kTooManyRedirects:
            return "too many redirects";
        case WebFailure::kBodyCut:
            // The body is kept up to the cap: an error status is the news, not the cut.
            return outcome.status >= 400 ? status : "response too large, cut at the size limit";
        case WebFailure::kConnectionLost:
            return "connection lost before the response was complete";
        case WebFailure::kStopped:
            return "stopped";
        // kOther leaves the switch, so libcurl's reason, when there is one, follows the generic
        // wording.
        case WebFailure::kOther:
            break;
    }
    return outcome.reason.empty() ? "request failed" : "request failed: " + outcome.reason;
}

}  // namespace lq
