// One HTTP exchange as values: a request (address, method, post data, header block, cookie text,
// redirect rule, proxy, limits) in, a response (status, how it ended, body, headers, cookies) out.
#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "text/bytes.h"
#include "web/proxychoice.h"
#include "web/webaccess.h"
#include "web/weboutcome.h"

namespace lq {

struct WebRequest {
    std::string address;  // GBK, as the caller wrote it
    int method = 0;       // 0 GET, 1 POST, 2 HEAD, anything else GET
    Bytes postBytes;      // POST and HEAD: sent as the body; empty: taken from postText
    std::string postText;
    std::string headerText;                 // the caller's header block; completed for sending
    std::optional<std::string> cookieText;  // none: the process-wide cookie store is used
    bool noRedirect = false;
    std::string proxy;  // empty: a direct connection
    // When set, each hop's proxy is chosen from it for that hop's own address (a redirect to
    // another scheme or host included), and proxy is not used.
    const ProxyChoice* proxyChoice = nullptr;
    std::optional<WebLimits> limits;  // none: the process-wide limits
};

struct WebResponse {
    WebOutcome outcome;  // status, failure kind and libcurl's reason
    // The address cannot be sent as the program splits it: nothing was sent, and nothing below
    // was filled in (the outcome says why).
    bool refused = false;
    Bytes body;  // what was read (a failure midway keeps the bytes so far), at most the body cap
    std::string headerText;                 // the completed request header block that was sent
    std::string responseHeaders;            // the final response's header lines
    std::string receivedCookies;            // "name=value; ..." of its Set-Cookie lines
    std::optional<std::string> cookieText;  // the request's cookie text with those merged in
    Bytes postBytes;                        // the body that was sent
};

// One exchange, redirects followed in our own loop unless noRedirect. stop ends the transfer in
// flight (outcome kStopped); what was read until then is kept.
WebResponse WebExchange(const WebRequest& request, std::stop_token stop = {});

}  // namespace lq
