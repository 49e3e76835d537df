// WebAccess against a raw local listener: the exact request bytes on the wire, the out-parameters,
// redirects, cookies, proxies, and servers that misbehave.
#include "web/webaccess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "rawserver.h"
#include "tests/support/scopedenvironment.h"
#include "web/webexchange.h"
#include "web/weboutcome.h"

namespace lq {
namespace {

using test::RawServer;
using namespace std::chrono_literals;

// Each test runs a RawServer on loopback with canned answers, calls WebAccess or WebExchange
// against it, and compares the exact request bytes logged, the result and the out-parameters.
// Positionally, WebAccess takes address, method, post text, cookies, received cookies, header
// block, response headers, no-redirect flag, post bytes and proxy. SetUp lowers the connect and
// stall limits to 2 s and TearDown restores the default WebLimits. Some tests tighten limits
// further. kTail is the end of the header block WebAccess completes.
const std::string kTail =
    "Accept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded\r\n";

// The body is copied byte for byte, NUL and high bytes included, so binary bodies compare exactly.
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Response adds Content-Length, and the default Reply behaviour keeps the connection open for
// another request.
RawServer::Answer Ok(std::string_view body) {
    return {RawServer::Response("HTTP/1.1 200 OK", "", body)};
}

// Each search restarts one byte past the last hit, so overlapping hits count: "aa" in "aaa" gives
// 2. The tests use it to check that a header line appears exactly once.
int CountOf(const std::string& text, std::string_view what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

class WebAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        WebLimits shortLimits;
        shortLimits.connectTimeoutMs = 2000;
        shortLimits.stallTimeoutMs = 2000;
        SetWebLimits(shortLimits);
    }
    void TearDown() override { SetWebLimits(WebLimits{}); }

    // "Host: 127.0.0.1:<port>\r\n" for server.
    static std::string HostLine(const RawServer& server) {
        return "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n";
    }
    static std::string AgentLine() { return "User-Agent: " + std::string(kDefaultAgent) + "\r\n"; }
};

TEST_F(WebAccessTest, PlainGetSendsTheDefaultBlockAndReturnsTheBodyUnchanged) {
    // The length 10 is given explicitly because the literal holds a NUL, which would otherwise end
    // the string early.
    const std::string body("bin\0\xFF\x80 body", 10);
    RawServer server([&](const std::string&) { return Ok(body); });
    const std::string address = server.Address("/s/?kw=abc&page=1");
    std::string headerText;
    std::string responseHeaders = "old";
    std::string received = "old";

    // With no cookies supplied, the out-parameters still change. The header block gets the
    // completed text without a final CRLF. Referer defaults to the address itself. responseHeaders
    // gets the raw block with its blank line, and "old" in received becomes empty because no
    // Set-Cookie came.
    const Bytes result =
        WebAccess(address, 0, {}, nullptr, &received, &headerText, &responseHeaders);

    EXPECT_EQ(Text(result), body);
    // On the wire, the request line comes first, then Host, the default User-Agent, and then the
    // completed block.
    EXPECT_EQ(server.LastRequest(), "GET /s/?kw=abc&page=1 HTTP/1.1\r\n" + HostLine(server) +
                                        AgentLine() + "Accept: */*\r\nReferer: " + address +
                                        "\r\n" + kTail + "\r\n");
    EXPECT_EQ(headerText, "Accept: */*\r\nReferer: " + address +
                              "\r\nAccept-Language: zh-cn\r\n"
                              "Content-Type: application/x-www-form-urlencoded");
    EXPECT_EQ(responseHeaders, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n");
    EXPECT_EQ(received, "");
}

// Method codes other than 1 and 2 fall back to GET. With no post text, no request carries a
// Content-Length.
TEST_F(WebAccessTest, MethodsOutsideTheRangeAreGetAndHeadWithoutBodyIsPlain) {
    RawServer server([](const std::string&) { return Ok("x"); });
    const struct {
        int method;
        const char* requestLine;
    } cases[] = {
        {7, "GET /m HTTP/1.1\r\n"}, {-1, "GET /m HTTP/1.1\r\n"}, {2, "HEAD /m HTTP/1.1\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        WebAccess(server.Address("/m"), c.method);
        EXPECT_TRUE(server.LastRequest().starts_with(c.requestLine)) << server.LastRequest();
        EXPECT_EQ(CountOf(server.LastRequest(), "Content-Length"), 0);
    }
}

// postBytes receives the bytes sent. Content-Length 7 matches "a=1&b=2". Only the block's
// Content-Type is sent, and no Expect line.
TEST_F(WebAccessTest, PostSendsThePostTextAsBytesAndHandsThemBack) {
    RawServer server([](const std::string&) { return Ok("posted"); });
    Bytes postBytes;
    const Bytes result = WebAccess(server.Address("/form"), 1, "a=1&b=2", nullptr, nullptr, nullptr,
                                   nullptr, false, &postBytes);
    EXPECT_EQ(Text(result), "posted");
    EXPECT_EQ(Text(postBytes), "a=1&b=2");
    const std::string request = server.LastRequest();
    EXPECT_TRUE(request.starts_with("POST /form HTTP/1.1\r\n")) << request;
    EXPECT_TRUE(request.ends_with(kTail + "Content-Length: 7\r\n\r\na=1&b=2")) << request;
    EXPECT_EQ(CountOf(request, "Content-Type"), 1);
    EXPECT_EQ(CountOf(request, "Expect"), 0);
}

// Bytes already in postBytes are sent in place of the text, with length 3, and are left as they
// were.
TEST_F(WebAccessTest, PostBytesWinOverThePostText) {
    RawServer server([](const std::string&) { return Ok(""); });
    Bytes postBytes = ToBytes("x=9");
    WebAccess(server.Address("/form"), 1, "a=1", nullptr, nullptr, nullptr, nullptr, false,
              &postBytes);
    EXPECT_TRUE(server.LastRequest().ends_with("Content-Length: 3\r\n\r\nx=9"));
    EXPECT_EQ(Text(postBytes), "x=9");
}

// The 100-byte body never comes and the server stays silent. The call must still return well
// before the 2 s stall limit, and the result is empty. The post text still follows the HEAD
// request's blank line.
TEST_F(WebAccessTest, HeadWithABodyEndsWhenTheHeadersEnd) {
    // The response announces a body that a HEAD response never carries.
    RawServer server([](const std::string&) {
        return RawServer::Answer{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n",
                                 RawServer::Behaviour::Silent};
    });
    std::string responseHeaders;
    const auto started = std::chrono::steady_clock::now();
    const Bytes result =
        WebAccess(server.Address("/h"), 2, "q=1", nullptr, nullptr, nullptr, &responseHeaders);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);
    EXPECT_TRUE(result.empty());
    EXPECT_EQ(responseHeaders, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
    EXPECT_TRUE(server.LastRequest().starts_with("HEAD /h HTTP/1.1\r\n"));
    EXPECT_TRUE(server.LastRequest().ends_with("\r\n\r\nq=1"));
}

// Missing lines are appended in a fixed order: Accept, Referer, Accept-Language, Content-Type. Any
// that are already present are skipped. Referer defaults to the address.
TEST_F(WebAccessTest, CallerHeaderBlocksAreCompletedAndSentInOrder) {
    RawServer server([](const std::string&) { return Ok(""); });
    const std::string address = server.Address("/p");
    const struct {
        std::string callerBlock;
        std::string completed;
        bool ownAgentLine;  // the default agent is sent on a line of its own
    } cases[] = {
        {"Referer: x",
         "Referer: x\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
         "Content-Type: application/x-www-form-urlencoded",
         true},
        // The Accept test is case-sensitive: both lines go out, libcurl adds no third.
        {"accept: text/html",
         "accept: text/html\r\nAccept: */*\r\nReferer: " + address +
             "\r\nAccept-Language: zh-cn\r\n"
             "Content-Type: application/x-www-form-urlencoded",
         true},
        // Lines with an empty value go out as written, and they count as present.
        {"X-Empty:\r\nReferer:",
         "X-Empty:\r\nReferer:\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
         "Content-Type: application/x-www-form-urlencoded",
         true},
        // The caller's agent line is the one User-Agent line sent.
        {"User-Agent: TestAgent/1.0",
         "User-Agent: TestAgent/1.0\r\nAccept: */*\r\nReferer: " + address +
             "\r\nAccept-Language: zh-cn\r\n"
             "Content-Type: "
             "application/x-www-form-urlencoded",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.callerBlock);
        std::string headerText = c.callerBlock;
        WebAccess(address, 0, {}, nullptr, nullptr, &headerText);
        EXPECT_EQ(headerText, c.completed);
        // The default agent goes out between Host and the block only when the block has no
        // User-Agent line of its own.
        EXPECT_EQ(server.LastRequest(), "GET /p HTTP/1.1\r\n" + HostLine(server) +
                                            (c.ownAgentLine ? AgentLine() : "") + c.completed +
                                            "\r\n\r\n");
    }
}

// The supplied text is the only Cookie line, at the end. Afterwards the caller's text becomes the
// received cookies followed by the supplied ones: "b=2; a=1". received keeps only the name=value
// part, without the path attribute.
TEST_F(WebAccessTest, SuppliedCookieTextIsSentAloneAndMerged) {
    RawServer server([](const std::string&) {
        return RawServer::Answer{
            RawServer::Response("HTTP/1.1 200 OK", "Set-Cookie: b=2; path=/\r\n", "")};
    });
    std::optional<std::string> cookies = "a=1";
    std::string received;
    WebAccess(server.Address("/c"), 0, {}, &cookies, &received);
    EXPECT_TRUE(server.LastRequest().ends_with(kTail + "Cookie: a=1\r\n\r\n"));
    EXPECT_EQ(CountOf(server.LastRequest(), "Cookie:"), 1);
    EXPECT_EQ(cookies, "b=2; a=1");
    EXPECT_EQ(received, "b=2");

    // Supplied but empty: no Cookie line at all, and the merge still happens.
    std::optional<std::string> empty = "";
    WebAccess(server.Address("/c"), 0, {}, &empty);
    EXPECT_EQ(CountOf(server.LastRequest(), "Cookie:"), 0);
    EXPECT_EQ(empty, "b=2");
}

// Lowercase set-cookie arrives in responseHeaders as Set-Cookie. received joins each name=value
// with "; " and drops the attributes.
TEST_F(WebAccessTest, SetCookieLinesAreCaseFoldedAndCollected) {
    RawServer server([](const std::string&) {
        return RawServer::Answer{RawServer::Response(
            "HTTP/1.1 200 OK", "set-cookie: SID=abc; path=/casefold\r\nSet-Cookie: lang=en\r\n",
            "")};
    });
    std::string received;
    std::string responseHeaders;
    WebAccess(server.Address("/casefold/page"), 0, {}, nullptr, &received, nullptr,
              &responseHeaders);
    EXPECT_TRUE(responseHeaders.starts_with(
        "HTTP/1.1 200 OK\r\nSet-Cookie: SID=abc; path=/casefold\r\nSet-Cookie: lang=en\r\n"))
        << responseHeaders;
    EXPECT_EQ(received, "SID=abc; lang=en");
}

// With the no-redirect flag, the 302 itself is the result, with its body and Location, and only
// one request is made.
TEST_F(WebAccessTest, NoRedirectReturnsTheRedirectItself) {
    RawServer server([](const std::string&) {
        return RawServer::Answer{
            RawServer::Response("HTTP/1.1 302 Found", "Location: /next\r\n", "moved")};
    });
    std::string responseHeaders;
    const Bytes result = WebAccess(server.Address("/start"), 0, {}, nullptr, nullptr, nullptr,
                                   &responseHeaders, true);
    EXPECT_EQ(Text(result), "moved");
    EXPECT_NE(responseHeaders.find("\r\nLocation: /next\r\n"), std::string::npos);
    EXPECT_EQ(server.Requests().size(), 1u);
}

// The relative "done" from /dir/post302 resolves to /dir/done. A 302 turns the POST into a GET
// without its body, a 307 keeps both, and a 301 leads to the other listener.
TEST_F(WebAccessTest, RedirectsAreFollowedWithTheProgramsOwnPieces) {
    RawServer other([](const std::string&) { return Ok("elsewhere"); });
    RawServer server([&](const std::string& request) {
        const auto redirect = [](std::string_view status, const std::string& location) {
            return RawServer::Answer{
                RawServer::Response(status, "Location: " + location + "\r\n", "redirect body")};
        };
        if (request.starts_with("POST /dir/post302 "))
            return redirect("HTTP/1.1 302 Found", "done");
        if (request.starts_with("POST /post307 ")) {
            return redirect("HTTP/1.1 307 Temporary Redirect", "/done");
        }
        if (request.starts_with("GET /away ")) {
            return redirect("HTTP/1.1 301 Moved", other.Address("/there?x=1"));
        }
        return Ok("final");
    });
    const struct {
        const char* path;
        int method;
        const char* body;
        const char* secondRequestStart;
        RawServer* secondServer;
    } cases[] = {
        // A relative Location, and a POST that becomes a GET without its body.
        {"/dir/post302", 1, "final", "GET /dir/done HTTP/1.1\r\n", &server},
        {"/post307", 1, "final", "POST /done HTTP/1.1\r\n", &server},
        {"/away", 0, "elsewhere", "GET /there?x=1 HTTP/1.1\r\n", &other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string address = server.Address(c.path);
        std::string responseHeaders;
        const Bytes result =
            WebAccess(address, c.method, "k=v", nullptr, nullptr, nullptr, &responseHeaders);
        EXPECT_EQ(Text(result), c.body);
        EXPECT_TRUE(responseHeaders.starts_with("HTTP/1.1 200 OK\r\n"));
        const std::string second = c.secondServer->LastRequest();
        EXPECT_TRUE(second.starts_with(c.secondRequestStart)) << second;
        // The block is the one completed for the address the caller asked for.
        EXPECT_NE(second.find("\r\nReferer: " + address + "\r\n"), std::string::npos);
        // "k=v" ends the second request exactly when it is still a POST.
        EXPECT_EQ(second.ends_with("k=v"), std::string(c.secondRequestStart).starts_with("POST"));
    }
    // The other listener sees a Host line of its own exactly once, not the first hop's.
    EXPECT_EQ(CountOf(other.LastRequest(),
                      "\r\nHost: 127.0.0.1:" + std::to_string(other.Port()) + "\r\n"),
              1);
}

// With maxRedirects 3, the first request plus three followed hops makes 4 requests. The fourth
// answer is still a redirect, and its body is returned.
TEST_F(WebAccessTest, RedirectChainsStopAtTheLimit) {
    RawServer server([](const std::string&) {
        return RawServer::Answer{
            RawServer::Response("HTTP/1.1 302 Found", "Location: /again\r\n", "loop")};
    });
    WebLimits limits = CurrentWebLimits();
    limits.maxRedirects = 3;
    SetWebLimits(limits);
    const Bytes result = WebAccess(server.Address("/again"));
    // The response after the last allowed hop is handed back as it is.
    EXPECT_EQ(Text(result), "loop");
    EXPECT_EQ(server.Requests().size(), 4u);
}

// Spaces, GBK bytes and the fragment all go onto the request line untouched.
TEST_F(WebAccessTest, OddAddressesKeepTheirOwnPathOnTheRequestLine) {
    RawServer server([](const std::string&) { return Ok("odd"); });
    const std::string address = server.Address("/a b/\xCB\xD1?Q=1#frag");
    EXPECT_EQ(Text(WebAccess(address)), "odd");
    EXPECT_TRUE(server.LastRequest().starts_with("GET /a b/\xCB\xD1?Q=1#frag HTTP/1.1\r\n"));
}

TEST_F(WebAccessTest, FailuresGiveAnEmptyResult) {
    int deadPort = 0;
    {
        RawServer closed([](const std::string&) { return Ok(""); });
        deadPort = closed.Port();
    }
    std::string headerText;
    std::string responseHeaders;
    std::string received = "old";
    std::optional<std::string> cookies = "a=1; a=2";
    const Bytes result = WebAccess("http://127.0.0.1:" + std::to_string(deadPort) + "/x", 0, {},
                                   &cookies, &received, &headerText, &responseHeaders);
    EXPECT_TRUE(result.empty());
    // A failed call fills responseHeaders with 5000 spaces and empties received. The header block
    // is still completed, with the supplied Cookie line at its end. The duplicate name in the
    // cookies merges to the first value, "a=1".
    EXPECT_EQ(responseHeaders, std::string(5000, ' '));
    EXPECT_EQ(received, "");
    EXPECT_TRUE(headerText.ends_with("\r\nCookie: a=1; a=2"));
    EXPECT_EQ(cookies, "a=1");  // a supplied cookie text is still merged

    // Addresses libcurl would read differently from the program's cuts fail as the send does;
    // addresses that would forge header lines change nothing of the caller's.
    const struct {
        const char* address;
        bool refused;
    } odd[] = {
        {"http://127.0.0.1:0/", false},
        {"http://127.0.0.1:99999/", false},
        {"http://example.com?x=1", false},
        {"http://user@127.0.0.1/x", false},
        {"http://a#b/x", false},
        {"http://127.0.0.1/a\r\nX-Forged: 1", true},
        {"http://127.0.0.1:80\r\nX-Forged: 1", true},
    };
    for (const auto& c : odd) {
        SCOPED_TRACE(c.address);
        std::string oddHeaders = "X-Mine: 1";
        std::string oddResponse = "keep";
        std::string oddReceived = "keep";
        std::optional<std::string> oddCookies = "b=1; b=2";
        EXPECT_TRUE(
            WebAccess(c.address, 0, {}, &oddCookies, &oddReceived, &oddHeaders, &oddResponse)
                .empty());
        // Addresses containing CR LF are refused before any send and leave every caller value as
        // it was. The others fail like a send that did not work: block completed, 5000 spaces,
        // received empty, duplicate cookie merged.
        if (c.refused) {
            EXPECT_EQ(oddHeaders, "X-Mine: 1");
            EXPECT_EQ(oddResponse, "keep");
            EXPECT_EQ(oddReceived, "keep");
            EXPECT_EQ(oddCookies, "b=1; b=2");
        } else {
            EXPECT_EQ(oddHeaders, "X-Mine: 1\r\nAccept: */*\r\nReferer: " + std::string(c.address) +
                                      "\r\nAccept-Language: zh-cn\r\nContent-Type: "
                                      "application/x-www-form-urlencoded\r\nCookie: b=1; b=2");
            EXPECT_EQ(oddResponse, std::string(5000, ' '));
            EXPECT_EQ(oddReceived, "");
            EXPECT_EQ(oddCookies, "b=1");
        }
    }
}

// Each attempt adds one accept on the plain listener, but it never logs a request. The https
// address fails directly, and the same happens after a followed 302 from http.
TEST_F(WebAccessTest, SecureAddressesSpeakTlsAndFollowRedirectsFromHttp) {
    // A plain listener cannot complete a TLS handshake: the call fails with an empty result and
    // no plain request ever reaches it. The listener waits for a request end that never comes, so
    // the stall limit ends the handshake.
    WebLimits limits = CurrentWebLimits();
    limits.stallTimeoutMs = 300;
    SetWebLimits(limits);
    RawServer plain([](const std::string&) { return Ok("plain"); });
    const std::string secure = "https://127.0.0.1:" + std::to_string(plain.Port()) + "/s";
    EXPECT_TRUE(WebAccess(secure).empty());
    EXPECT_EQ(plain.Accepts(), 1);

    RawServer redirecting([&](const std::string&) {
        return RawServer::Answer{
            RawServer::Response("HTTP/1.1 302 Found", "Location: " + secure + "\r\n", "moved")};
    });
    EXPECT_TRUE(WebAccess(redirecting.Address("/to-https")).empty());
    EXPECT_EQ(plain.Accepts(), 2);
    EXPECT_TRUE(plain.Requests().empty());
}

// Through a proxy text, an http address goes out in absolute form with the target's Host line. An
// https address sends CONNECT to port 443. A redirect to https bypasses the proxy, which is why
// plain counts one accept. An http_proxy variable is never consulted, so proxy keeps its single
// request.
TEST_F(WebAccessTest, ProxiesAreTheCallersOnly) {
    RawServer proxy([](const std::string&) { return Ok("via proxy"); });
    const std::string proxyText = "127.0.0.1:" + std::to_string(proxy.Port());
    const Bytes viaProxy = WebAccess("http://example.invalid/x?y=1", 0, {}, nullptr, nullptr,
                                     nullptr, nullptr, false, nullptr, proxyText);
    EXPECT_EQ(Text(viaProxy), "via proxy");
    EXPECT_TRUE(proxy.LastRequest().starts_with("GET http://example.invalid/x?y=1 HTTP/1.1\r\n"))
        << proxy.LastRequest();
    EXPECT_NE(proxy.LastRequest().find("\r\nHost: example.invalid\r\n"), std::string::npos);

    // A secure address goes through the same proxy, tunnelled; this proxy refuses the tunnel.
    RawServer refusing([](const std::string&) {
        return RawServer::Answer{RawServer::Response("HTTP/1.1 403 Forbidden", "", "")};
    });
    EXPECT_TRUE(WebAccess("https://example.invalid/s", 0, {}, nullptr, nullptr, nullptr, nullptr,
                          false, nullptr, "127.0.0.1:" + std::to_string(refusing.Port()))
                    .empty());
    EXPECT_TRUE(refusing.LastRequest().starts_with("CONNECT example.invalid:443 HTTP/1.1\r\n"))
        << refusing.LastRequest();

    // The proxy is named for the http scheme only: an http address redirected to https goes to
    // the secure hop directly. The plain listener cannot finish the handshake; the stall limit
    // ends it.
    WebLimits limits = CurrentWebLimits();
    limits.stallTimeoutMs = 300;
    SetWebLimits(limits);
    RawServer plain([](const std::string&) { return Ok("plain"); });
    const std::string secure = "https://127.0.0.1:" + std::to_string(plain.Port()) + "/s";
    RawServer redirectingProxy([&](const std::string&) {
        return RawServer::Answer{
            RawServer::Response("HTTP/1.1 302 Found", "Location: " + secure + "\r\n", "moved")};
    });
    EXPECT_TRUE(WebAccess("http://example.invalid/hop", 0, {}, nullptr, nullptr, nullptr, nullptr,
                          false, nullptr, "127.0.0.1:" + std::to_string(redirectingProxy.Port()))
                    .empty());
    ASSERT_EQ(redirectingProxy.Requests().size(), 1u);
    EXPECT_TRUE(redirectingProxy.LastRequest().starts_with("GET http://example.invalid/hop "));
    EXPECT_EQ(plain.Accepts(), 1);

    // A proxy in the environment is not used behind the caller's back.
    RawServer server([](const std::string&) { return Ok("direct"); });
    Bytes direct;
    {
        const test::ScopedEnvironmentVariable inEnvironment("http_proxy", "http://" + proxyText);
        direct = WebAccess(server.Address("/d"));
    }
    EXPECT_EQ(Text(direct), "direct");
    EXPECT_EQ(proxy.Requests().size(), 1u);
}

// A ProxyChoice with given set is asked again on each hop. The https redirect is therefore
// tunnelled through the same proxy, which answers its CONNECT with 403. That makes two requests at
// the proxy and none sent directly.
TEST_F(WebAccessTest, AProxyChoiceIsAskedAgainForEveryRedirectHop) {
    // --proxy means every request: an http page redirected to https is tunnelled through the
    // same proxy (which refuses the tunnel), never fetched around it.
    RawServer proxy([](const std::string& request) {
        if (request.starts_with("CONNECT ")) {
            return RawServer::Answer{RawServer::Response("HTTP/1.1 403 Forbidden", "", "")};
        }
        return RawServer::Answer{RawServer::Response(
            "HTTP/1.1 302 Found", "Location: https://example.invalid/s\r\n", "moved")};
    });
    ProxyChoice choice;
    choice.given = "127.0.0.1:" + std::to_string(proxy.Port());
    WebRequest request;
    request.address = "http://example.invalid/hop";
    request.proxyChoice = &choice;
    const WebResponse response = WebExchange(request);
    EXPECT_TRUE(response.body.empty());
    const std::vector<std::string> seen = proxy.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].starts_with("GET http://example.invalid/hop HTTP/1.1\r\n")) << seen[0];
    EXPECT_TRUE(seen[1].starts_with("CONNECT example.invalid:443 HTTP/1.1\r\n")) << seen[1];
}

// Calls without their own cookies share one store across threads, so sid set by /jar/set is sent
// by later calls on any thread. A call with its own cookies neither sends stored cookies nor
// stores what it receives: leak=1 goes only into its own text and never appears later.
TEST_F(WebAccessTest, SharedCookieStoreServesEveryThreadButNotCallsWithTheirOwnCookies) {
    RawServer server([](const std::string& request) {
        std::string setCookie;
        if (request.starts_with("GET /jar/set ")) setCookie = "Set-Cookie: sid=abc; Path=/jar\r\n";
        if (request.starts_with("GET /jar/own ")) setCookie = "Set-Cookie: leak=1; Path=/jar\r\n";
        return RawServer::Answer{RawServer::Response("HTTP/1.1 200 OK", setCookie, "")};
    });
    WebAccess(server.Address("/jar/set"));

    WebAccess(server.Address("/jar/same-thread"));
    EXPECT_NE(server.LastRequest().find("\r\nCookie: sid=abc\r\n"), std::string::npos);

    std::thread([&] { WebAccess(server.Address("/jar/other-thread")); }).join();
    EXPECT_NE(server.LastRequest().find("\r\nCookie: sid=abc\r\n"), std::string::npos);

    std::optional<std::string> own = "a=1";
    WebAccess(server.Address("/jar/own"), 0, {}, &own);
    EXPECT_EQ(server.LastRequest().find("sid=abc"), std::string::npos);
    EXPECT_EQ(own, "leak=1; a=1");

    // A second call with its own cookies does not get the first one's cookie either.
    std::optional<std::string> second = "b=2";
    WebAccess(server.Address("/jar/own-again"), 0, {}, &second);
    EXPECT_TRUE(server.LastRequest().ends_with("\r\nCookie: b=2\r\n\r\n"));
    EXPECT_EQ(CountOf(server.LastRequest(), "Cookie:"), 1) << server.LastRequest();

    WebAccess(server.Address("/jar/after"));
    EXPECT_NE(server.LastRequest().find("sid=abc"), std::string::npos);
    EXPECT_EQ(server.LastRequest().find("leak=1"), std::string::npos) << server.LastRequest();
}

// All four calls run on one new thread, and one accepted connection serves the four requests.
TEST_F(WebAccessTest, SequentialCallsOnOneThreadReuseOneConnection) {
    RawServer server([](const std::string&) { return Ok("page"); });
    std::thread([&] {
        for (int page = 1; page <= 4; ++page) {
            EXPECT_EQ(Text(WebAccess(server.Address("/s/?page=" + std::to_string(page)))), "page");
        }
    }).join();
    EXPECT_EQ(server.Requests().size(), 4u);
    EXPECT_EQ(server.Accepts(), 1);
}

// The handler echoes the path between "GET " and " HTTP/", so "GET /t0/1 HTTP/1.1" answers
// "/t0/1". Six threads of five calls each must all match, 30 in all.
TEST_F(WebAccessTest, CallsFromSeveralThreadsAtOnceAllSucceed) {
    RawServer server([](const std::string& request) {
        return Ok(request.substr(4, request.find(" HTTP/") - 4));
    });
    std::vector<std::thread> threads;
    threads.reserve(6);
    std::atomic<int> good{0};
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                const std::string path = "/t" + std::to_string(t) + "/" + std::to_string(i);
                if (Text(WebAccess(server.Address(path))) == path) ++good;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(good, 30);
}

// Nothing is ever sent, so only the 300 ms stall limit ends the call. The 3 s bound leaves room,
// and the headers show the failure fill.
TEST_F(WebAccessTest, SilentServerEndsByTheStallLimit) {
    RawServer server([](const std::string&) {
        return RawServer::Answer{"", RawServer::Behaviour::Silent};
    });
    WebLimits limits = CurrentWebLimits();
    limits.stallTimeoutMs = 300;
    SetWebLimits(limits);
    std::string responseHeaders;
    const auto started = std::chrono::steady_clock::now();
    const Bytes result =
        WebAccess(server.Address("/silent"), 0, {}, nullptr, nullptr, nullptr, &responseHeaders);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_TRUE(result.empty());
    EXPECT_EQ(responseHeaders, std::string(5000, ' '));
}

// The body is cut at exactly maxBodyBytes, 100000, while the headers that did arrive are still
// delivered.
TEST_F(WebAccessTest, EndlessBodyIsCappedAndTheCallReturns) {
    RawServer server([](const std::string&) {
        return RawServer::Answer{"HTTP/1.1 200 OK\r\n\r\n", RawServer::Behaviour::EndlessBody};
    });
    WebLimits limits = CurrentWebLimits();
    limits.maxBodyBytes = 100'000;
    SetWebLimits(limits);
    std::string responseHeaders;
    const Bytes result =
        WebAccess(server.Address("/endless"), 0, {}, nullptr, nullptr, nullptr, &responseHeaders);
    EXPECT_EQ(result.size(), 100'000u);
    EXPECT_EQ(responseHeaders, "HTTP/1.1 200 OK\r\n\r\n");
}

// A 6000-byte header line makes the header block too large. The headers get the failure fill and
// received stays empty, yet the body is still returned.
TEST_F(WebAccessTest, OversizedHeaderBlockIsNotDelivered) {
    RawServer server([](const std::string&) {
        return RawServer::Answer{RawServer::Response(
            "HTTP/1.1 200 OK", "X-Filler: " + std::string(6000, 'f') + "\r\nSet-Cookie: big=1\r\n",
            "body")};
    });
    std::string received = "old";
    std::string responseHeaders;
    EXPECT_EQ(Text(WebAccess(server.Address("/bigheaders/x"), 0, {}, nullptr, &received, nullptr,
                             &responseHeaders)),
              "body");
    EXPECT_EQ(responseHeaders, std::string(5000, ' '));
    EXPECT_EQ(received, "");
}

// Starts an exchange on its own thread, asks it to stop after a while, and returns how long the
// call took to come back after the stop request: negative when it came back on its own first.
std::chrono::milliseconds StopToReturn(const std::string& address, WebResponse& response) {
    std::stop_source stop;
    std::chrono::steady_clock::time_point returned;
    std::thread call([&] {
        WebRequest request;
        request.address = address;
        response = WebExchange(request, stop.get_token());
        returned = std::chrono::steady_clock::now();
    });
    // The 300 ms pause lets the exchange reach the server and start waiting before the stop is
    // asked for.
    std::this_thread::sleep_for(300ms);
    const auto requested = std::chrono::steady_clock::now();
    stop.request_stop();
    call.join();
    // Return time minus stop time. A negative value means the call ended before the stop was
    // requested.
    return std::chrono::duration_cast<std::chrono::milliseconds>(returned - requested);
}

TEST_F(WebAccessTest, StopRequestEndsASilentOrStreamingTransferPromptly) {
    // Only the stop request can end these calls within the test's lifetime.
    WebLimits limits = CurrentWebLimits();
    // The 10 s stall limit is far beyond the 1 s bounds below, so a quick return can only come
    // from the stop.
    limits.stallTimeoutMs = 10'000;
    SetWebLimits(limits);
    RawServer silent([](const std::string&) {
        return RawServer::Answer{"", RawServer::Behaviour::Silent};
    });
    RawServer streaming([](const std::string&) {
        return RawServer::Answer{"HTTP/1.1 200 OK\r\n\r\n", RawServer::Behaviour::Trickle};
    });
    WebResponse response;
    const auto silentDelay = StopToReturn(silent.Address("/silent"), response);
    // The stop ended the call, after it was asked for: not a limit or a failure before it.
    EXPECT_GE(silentDelay, 0ms);
    EXPECT_EQ(response.outcome.failure, WebFailure::kStopped)
        << DescribeWebOutcome(response.outcome);
    EXPECT_TRUE(response.body.empty());
    const auto streamingDelay = StopToReturn(streaming.Address("/stream"), response);
    EXPECT_GE(streamingDelay, 0ms);
    EXPECT_EQ(response.outcome.failure, WebFailure::kStopped)
        << DescribeWebOutcome(response.outcome);
    EXPECT_FALSE(response.body.empty());  // what was read before the stop comes back
    std::cout << "stop-to-return: silent " << silentDelay.count() << " ms, streaming "
              << streamingDelay.count() << " ms\n";
    EXPECT_LT(silentDelay, 1s);
    EXPECT_LT(streamingDelay, 1s);

    std::stop_source already;
    already.request_stop();
    // A token that is already stopped makes the call return empty against the silent listener.
    EXPECT_TRUE(WebAccess(silent.Address("/never"), already.get_token()).empty());
}

}  // namespace
}  // namespace lq
