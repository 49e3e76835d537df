// How one HTTP exchange ended: the failure kinds the program tells apart, the final status, and
// libcurl's own reason text. Failures are data here; what to say about them is the front ends'.
#pragma once

#include <string>

namespace lq {

enum class WebFailure {
    kNone,               // a response arrived (whatever its status)
    kNameNotResolved,    // the host name could not be looked up
    kConnectionRefused,  // nobody listens there
    kTimedOut,           // connect, stall or total time limit
    kTls,                // handshake or certificate refused
    kTooManyRedirects,   // the redirect limit was reached
    kBodyCut,            // the body reached its cap; what was read is kept
    kConnectionLost,     // the connection dropped before the response was whole
    kStopped,            // the caller's stop request ended the call
    kOther,              // anything else libcurl reports
};

struct WebOutcome {
    WebFailure failure = WebFailure::kNone;
    std::string reason;  // libcurl's reason text (ASCII), empty when there was none
    int status = 0;      // the final response's HTTP status, 0 when no status line arrived
};

// True when the exchange gave no usable response: no response at all (any failure but a body
// cut at its cap or a stop), or an HTTP status of 400 or more.
bool IsFailedExchange(const WebOutcome& outcome);

// How the exchange ended in a few plain English words for the command line: "connection
// refused", "HTTP status 503", "host name not found", "timed out", "TLS: <reason>", ... For a
// response that arrived whole and below status 400: "HTTP status <n>".
std::string DescribeWebOutcome(const WebOutcome& outcome);

}  // namespace lq
