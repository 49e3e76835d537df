// WebExchange against a raw local listener: how each exchange ended (failure kind, status, reason)
// for servers that answer, refuse, redirect for ever, flood, drop the connection or fall silent.
#include "web/webexchange.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "rawserver.h"
#include "web/curlfailure.h"

namespace lq {
namespace {

using test::RawServer;
using namespace std::chrono_literals;

// Copies the body byte for byte into a string, so EXPECT_EQ can compare it with plain text and
// print it.
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A port nobody listens on: a listener's, after it has closed.
int DeadPort() {
    // The listener is destroyed when the function returns, so the port handed back has no listener
    // by the time a case connects to it; its handler has nothing to answer.
    RawServer closed([](const std::string&) { return RawServer::Answer{}; });
    return closed.Port();
}

// Limits small enough that every case ends quickly: the 300 ms stall ends /silent, 1000 bytes cut
// /flood, and two redirects end /loop.
WebLimits ShortLimits() {
    WebLimits limits;
    limits.connectTimeoutMs = 2000;
    limits.stallTimeoutMs = 300;
    limits.maxBodyBytes = 1000;
    limits.maxRedirects = 2;
    return limits;
}

TEST(WebExchangeTest, EveryWayAnExchangeEndsIsTold) {
    RawServer server([](const std::string& request) {
        // The request line up to " HTTP/" keeps both method and path, e.g. "GET /ok" or "HEAD
        // /head", so the method is part of each match; with no " HTTP/" the whole request is
        // compared and falls to the last reply.
        const auto path = request.substr(0, request.find(" HTTP/"));
        const auto reply = [](std::string bytes, RawServer::Behaviour behaviour) {
            return RawServer::Answer{std::move(bytes), behaviour};
        };
        if (path == "GET /ok")
            return reply(RawServer::Response("HTTP/1.1 200 OK", "", "fine"),
                         RawServer::Behaviour::Reply);
        if (path == "GET /busy") {
            return reply(RawServer::Response("HTTP/1.1 503 Service Unavailable", "", "busy"),
                         RawServer::Behaviour::Reply);
        }
        if (path == "GET /loop") {
            return reply(RawServer::Response("HTTP/1.1 302 Found", "Location: /loop\r\n", "loop"),
                         RawServer::Behaviour::Reply);
        }
        if (path == "GET /moved") {
            return reply(RawServer::Response("HTTP/1.1 302 Found", "Location: /ok\r\n", "moved"),
                         RawServer::Behaviour::Reply);
        }
        if (path == "GET /flood") {
            // Headers with neither a length nor chunking, then body bytes without end, so only
            // maxBodyBytes can stop the transfer.
            return reply("HTTP/1.1 200 OK\r\n\r\n", RawServer::Behaviour::EndlessBody);
        }
        if (path == "GET /dropped") {
            // Announces 100 bytes, sends four and closes, so the exchange keeps status 200 and the
            // four bytes "half" it did receive.
            return reply("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhalf",
                         RawServer::Behaviour::ReplyClose);
        }
        // Closing with nothing written leaves no status line at all, so the expected status is 0,
        // unlike /dropped.
        if (path == "GET /nothing") return reply("", RawServer::Behaviour::ReplyClose);
        if (path == "GET /silent") return reply("", RawServer::Behaviour::Silent);
        if (path == "HEAD /head") {
            return reply("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n",
                         RawServer::Behaviour::Silent);
        }
        // Any unmatched path, such as /garbage, gets a reply that is not HTTP and is closed.
        return reply("not http at all\r\n\r\n", RawServer::Behaviour::ReplyClose);
    });
    // Each case gives the address, the method number, whether redirects are left unfollowed, and
    // the failure kind, status, body and IsFailedExchange result expected; a 503 has no failure
    // kind yet counts as failed, while a body cut at 200 does not, and with noRedirect the 302
    // itself comes back as a plain answer.
    const struct {
        std::string address;
        int method;
        bool noRedirect;
        WebFailure failure;
        int status;
        std::string body;
        bool failed;  // IsFailedExchange
    } cases[] = {
        {server.Address("/ok"), 0, false, WebFailure::kNone, 200, "fine", false},
        {server.Address("/moved"), 0, false, WebFailure::kNone, 200, "fine", false},
        {server.Address("/moved"), 0, true, WebFailure::kNone, 302, "moved", false},
        {server.Address("/busy"), 0, false, WebFailure::kNone, 503, "busy", true},
        {"http://127.0.0.1:" + std::to_string(DeadPort()) + "/x", 0, false,
         WebFailure::kConnectionRefused, 0, "", true},
        // The response after the last allowed hop is handed back, and said to be one too many.
        {server.Address("/loop"), 0, false, WebFailure::kTooManyRedirects, 302, "loop", true},
        {server.Address("/flood"), 0, false, WebFailure::kBodyCut, 200, std::string(1000, 'x'),
         false},
        {server.Address("/dropped"), 0, false, WebFailure::kConnectionLost, 200, "half", true},
        {server.Address("/nothing"), 0, false, WebFailure::kConnectionLost, 0, "", true},
        {server.Address("/silent"), 0, false, WebFailure::kTimedOut, 0, "", true},
        {server.Address("/garbage"), 0, false, WebFailure::kOther, 0, "", true},
        // A HEAD response announcing a body ends at its headers on purpose: no failure.
        {server.Address("/head"), 2, false, WebFailure::kNone, 200, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        WebRequest request;
        request.address = c.address;
        request.method = c.method;
        request.noRedirect = c.noRedirect;
        // Every case runs under the same short limits, so the stall, size and redirect cases end
        // by those limits.
        request.limits = ShortLimits();
        const WebResponse response = WebExchange(request);
        EXPECT_EQ(response.outcome.failure, c.failure) << response.outcome.reason;
        EXPECT_EQ(response.outcome.status, c.status);
        // The flood's expected body is exactly 1000 bytes, the cut point, so substr leaves every
        // expected body unchanged.
        EXPECT_EQ(Text(response.body), c.body.substr(0, 1000));
        EXPECT_EQ(IsFailedExchange(response.outcome), c.failed);
        // None of these addresses holds anything that gets the request refused before sending, so
        // refused stays apart from every failure kind here.
        EXPECT_FALSE(response.refused);
        // Every failure carries a reason; a plain answer carries none.
        EXPECT_EQ(response.outcome.reason.empty(), c.failure == WebFailure::kNone);
    }
}

// No limits are set on this request, so only the stop token can end the wait on a server that
// never answers.
TEST(WebExchangeTest, StopEndsTheCallAsStoppedWhichIsNoFailure) {
    RawServer silent([](const std::string&) {
        return RawServer::Answer{"", RawServer::Behaviour::Silent};
    });
    WebRequest request;
    request.address = silent.Address("/held");
    std::stop_source stop;
    WebResponse response;
    std::thread call([&] { response = WebExchange(request, stop.get_token()); });
    while (silent.Requests().empty()) std::this_thread::sleep_for(1ms);
    // The wait above holds until the server has the request, so the stop arrives in the middle of
    // the exchange and not before it starts.
    stop.request_stop();
    // The thread writes response, so it is read only after join.
    call.join();
    EXPECT_EQ(response.outcome.failure, WebFailure::kStopped);
    EXPECT_FALSE(IsFailedExchange(response.outcome));

    // A token stopped before the call is made also ends as kStopped.
    std::stop_source already;
    already.request_stop();
    EXPECT_EQ(WebExchange(request, already.get_token()).outcome.failure, WebFailure::kStopped);
}

TEST(WebExchangeTest, AddressesThatWouldForgeHeaderLinesAreRefusedUnsent) {
    WebRequest request;
    // The CR LF in the address would begin a header line of its own, so the request is refused
    // before sending and reported as kOther with refused set; the request's own header text holds
    // no CR LF.
    request.address = "http://127.0.0.1/a\r\nX-Forged: 1";
    request.headerText = "X-Mine: 1";
    const WebResponse response = WebExchange(request);
    EXPECT_TRUE(response.refused);
    EXPECT_EQ(response.outcome.failure, WebFailure::kOther);
    EXPECT_TRUE(IsFailedExchange(response.outcome));
    EXPECT_EQ(response.headerText, "");  // nothing completed
}

// Several libcurl codes fold into one kind: both resolve codes, three TLS codes and four
// lost-connection codes, while the other codes listed here fall to kOther.
TEST(WebOutcomeTest, LibcurlCodesAndTheirWords) {
    const struct {
        CURLcode code;
        WebFailure failure;
    } codes[] = {
        {CURLE_OK, WebFailure::kNone},
        {CURLE_COULDNT_RESOLVE_HOST, WebFailure::kNameNotResolved},
        {CURLE_COULDNT_RESOLVE_PROXY, WebFailure::kNameNotResolved},
        {CURLE_COULDNT_CONNECT, WebFailure::kConnectionRefused},
        {CURLE_OPERATION_TIMEDOUT, WebFailure::kTimedOut},
        {CURLE_SSL_CONNECT_ERROR, WebFailure::kTls},
        {CURLE_PEER_FAILED_VERIFICATION, WebFailure::kTls},
        {CURLE_SSL_CACERT_BADFILE, WebFailure::kTls},
        {CURLE_TOO_MANY_REDIRECTS, WebFailure::kTooManyRedirects},
        {CURLE_FILESIZE_EXCEEDED, WebFailure::kBodyCut},
        {CURLE_RECV_ERROR, WebFailure::kConnectionLost},
        {CURLE_SEND_ERROR, WebFailure::kConnectionLost},
        {CURLE_GOT_NOTHING, WebFailure::kConnectionLost},
        {CURLE_PARTIAL_FILE, WebFailure::kConnectionLost},
        {CURLE_ABORTED_BY_CALLBACK, WebFailure::kStopped},
        {CURLE_WEIRD_SERVER_REPLY, WebFailure::kOther},
        {CURLE_OUT_OF_MEMORY, WebFailure::kOther},
    };
    for (const auto& c : codes) {
        // The trace names each case by libcurl's own text for the code.
        SCOPED_TRACE(curl_easy_strerror(c.code));
        EXPECT_EQ(FailureOfCurlCode(c.code), c.failure);
    }

    // DescribeWebOutcome gives the status for kNone even at 200; kTls and kOther add the reason
    // after fixed words; the other kinds give fixed words and drop the reason; a kBodyCut under
    // 502 is described by its status instead.
    const struct {
        WebOutcome outcome;
        const char* words;
    } words[] = {
        {{WebFailure::kNone, "", 503}, "HTTP status 503"},
        {{WebFailure::kNone, "", 200}, "HTTP status 200"},
        {{WebFailure::kNameNotResolved, "Could not resolve host: x.invalid", 0},
         "host name not found"},
        {{WebFailure::kConnectionRefused, "Failed to connect", 0}, "connection refused"},
        {{WebFailure::kTimedOut, "no data received for 300 milliseconds", 0}, "timed out"},
        {{WebFailure::kTls, "certificate has expired", 0}, "TLS: certificate has expired"},
        {{WebFailure::kTooManyRedirects, "more than 10 redirects", 302}, "too many redirects"},
        {{WebFailure::kBodyCut, "body cut", 200}, "response too large, cut at the size limit"},
        {{WebFailure::kBodyCut, "body cut", 502}, "HTTP status 502"},
        {{WebFailure::kConnectionLost, "transfer closed", 200},
         "connection lost before the response was complete"},
        {{WebFailure::kStopped, "stopped by the caller", 0}, "stopped"},
        {{WebFailure::kOther, "Weird server reply", 0}, "request failed: Weird server reply"},
    };
    for (const auto& w : words) {
        SCOPED_TRACE(w.words);
        EXPECT_EQ(DescribeWebOutcome(w.outcome), w.words);
    }
}

}  // namespace
}  // namespace lq
