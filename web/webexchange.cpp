// WebExchange: completes the caller's header block, runs the exchange (following redirects in our
// own loop, so every hop's host, port and request path are the program's own cuts of its
// address), then hands back the final response's headers and cookies, and how it all ended.
#include "web/webexchange.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "text/bytes.h"
#include "text/gbktext.h"
#include "web/cookies.h"
#include "web/httpexchange.h"
#include "web/redirect.h"
#include "web/requestheaders.h"
#include "web/requesttarget.h"
#include "web/url.h"

namespace lq {

namespace {

// Response headers when no header block was delivered (none arrived, or it was too long): the
// buffer the headers are read into starts out as this many spaces.
constexpr std::size_t kUndeliveredHeaderSpaces = 5000;

const char* MethodName(int method) {
    switch (method) {
        case 1:
            return "POST";
        case 2:
            return "HEAD";
        default:
            return "GET";
    }
}

long MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
}

}  // namespace

// The stop token is taken by value as declared; every hop reads the same one.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
WebResponse WebExchange(const WebRequest& request, std::stop_token stop) {
    WebResponse response;
    const std::string_view address = BeforeZero(request.address);
    const int method = request.method < 0 || request.method > 2 ? 0 : request.method;
    const bool cookiesSupplied = request.cookieText.has_value();
    const std::string callerHeaders(BeforeZero(request.headerText));
    const std::string agent = ChooseAgent(callerHeaders);

    // Up to here nothing of the caller's is completed: an address whose host or path holds a
    // line break would forge header lines, and is refused before anything else happens.
    if (AddressForgesLines(address)) {
        response.refused = true;
        response.outcome.failure = WebFailure::kOther;
        response.outcome.reason = "the address holds a line break or zero byte";
        return response;
    }
    // Any other address libcurl would read differently from the program's own cuts (a host
    // holding "?", "@" or "#", no host, a port outside 1-65535) fails as a send to an
    // unreachable host does: the block is completed and the cookies merged, nothing arrives.
    std::optional<RequestTarget> target = MakeRequestTarget(address);

    response.headerText =
        CompleteHeaderBlock(callerHeaders, address,
                            cookiesSupplied ? BeforeZero(*request.cookieText) : std::string_view());
    response.postBytes = request.postBytes;
    if (method != 0 && response.postBytes.empty()) {
        response.postBytes = ToBytes(BeforeZero(request.postText));
    }

    const WebLimits limits = request.limits.value_or(CurrentWebLimits());
    const auto callStarted = std::chrono::steady_clock::now();
    std::string hopAddress(address);
    std::string hopMethod = MethodName(method);
    const Bytes* hopBody = method != 0 ? &response.postBytes : nullptr;
    const std::string hopProxy(BeforeZero(request.proxy));
    const std::vector<std::string> headerLines = SplitText(response.headerText, "\r\n");
    // A proxy the caller names (the proxy parameter) is named for the http scheme only when the
    // address is http, and for every scheme when it is secure: an http address redirected to
    // https goes there directly. A proxy choice is asked again for each hop instead.
    const bool proxyForEveryScheme = IsSecureAddress(address);
    ExchangeResult result;
    bool outOfTime = false;
    if (!target) {
        result.outcome.failure = WebFailure::kOther;
        result.outcome.reason = "the address's host or port cannot be used as written";
    }
    for (long hops = 0; target; ++hops) {
        ExchangeRequest exchange;
        exchange.target = &*target;
        exchange.address = hopAddress;
        exchange.method = hopMethod;
        exchange.body = hopBody;
        exchange.headerLines = headerLines;
        exchange.agent = agent;
        exchange.sharedCookies = !cookiesSupplied;
        std::string chosenProxy;
        if (request.proxyChoice != nullptr) {
            chosenProxy = ProxyForAddress(*request.proxyChoice, hopAddress);
            exchange.proxy = chosenProxy;
        } else {
            exchange.proxy =
                proxyForEveryScheme || !IsSecureAddress(hopAddress) ? hopProxy : std::string_view();
        }
        exchange.mayFollowRedirect = !request.noRedirect && hops < limits.maxRedirects;
        // The time limit covers the whole call: each hop gets what the earlier ones left.
        WebLimits hopLimits = limits;
        const long spent = MillisecondsSince(callStarted);
        if (hops > 0 && spent >= limits.totalTimeoutMs) {
            outOfTime = true;
            break;
        }
        hopLimits.totalTimeoutMs = std::max<long>(1, limits.totalTimeoutMs - spent);
        result = RunExchange(exchange, hopLimits, stop);
        if (!result.redirectTo || result.stopped) break;

        // The redirect's own body was skipped; the next hop's response is the result.
        const int status = ResponseStatus(result.headerBlock);
        if (!RedirectKeepsBody(status)) {
            if (hopMethod == "POST") hopMethod = "GET";
            hopBody = nullptr;
        }
        hopAddress = *result.redirectTo;
        target = MakeRequestTarget(hopAddress);
        if (!target) break;  // cannot happen: the exchange checked it before choosing to follow
    }

    response.outcome = result.outcome;
    if (outOfTime) {
        // The last redirect that was followed is what the caller gets.
        response.outcome.failure = WebFailure::kTimedOut;
        response.outcome.reason =
            "redirects took longer than " + std::to_string(limits.totalTimeoutMs) + " milliseconds";
    } else if (response.outcome.failure == WebFailure::kNone && !request.noRedirect) {
        // The hop limit was reached on a redirect that would otherwise have been followed.
        const auto next = RedirectAddress(hopAddress, result.headerBlock);
        if (next && MakeRequestTarget(*next)) {
            response.outcome.failure = WebFailure::kTooManyRedirects;
            response.outcome.reason =
                "more than " + std::to_string(limits.maxRedirects) + " redirects";
        }
    }

    std::string headers =
        result.headersComplete ? result.headerBlock : std::string(kUndeliveredHeaderSpaces, ' ');
    headers = ReplaceAll(headers, "Set-Cookie", "Set-Cookie", true);
    response.receivedCookies = CollectReceivedCookies(headers);
    if (cookiesSupplied) {
        response.cookieText = request.cookieText;
        MergeCookies(*response.cookieText, response.receivedCookies);
    }
    response.responseHeaders = std::move(headers);
    response.body = std::move(result.body);
    return response;
}

}  // namespace lq
