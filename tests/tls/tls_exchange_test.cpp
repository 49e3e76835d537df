// https through the web layer against a scripted TLS server on 127.0.0.1: the exact request
// bytes the server decrypts, keep-alive, redirects between http and https, refused certificates
// with libcurl's reason, a handshake that never ends, and cookies over https.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/testcerts.h"
#include "tests/support/tlsrawserver.h"
#include "web/tlstrust.h"
#include "web/webaccess.h"
#include "web/webexchange.h"

namespace lq {
namespace {

using test::ServerCert;
using test::TlsRawServer;
using ::testing::HasSubstr;

// The last two header lines the exact-bytes test expects after Referer; a change to the headers
// the web layer sends has to be made here as well.
const std::string kTail =
    "Accept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded\r\n";

// Copies the bytes into a string so that EXPECT_EQ compares them and prints them as readable text.
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A 200 response with the given body; each extra header line must end in "\r\n", as the Set-Cookie
// use below shows.
TlsRawServer::Answer Ok(std::string_view body, std::string_view headerLines = "") {
    return {TlsRawServer::Response("HTTP/1.1 200 OK", headerLines, body)};
}

// The status line is given whole, e.g. "HTTP/1.1 302 Found", and Location gets its own
// CRLF-terminated line with the body "moved".
TlsRawServer::Answer Redirect(std::string_view status, const std::string& location) {
    return {TlsRawServer::Response(status, "Location: " + location + "\r\n", "moved")};
}

// A WebRequest with only the address set, so every other field keeps its default; used where the
// outcome's failure, status or reason is checked rather than just the body.
WebResponse Get(const std::string& address) {
    WebRequest request;
    request.address = address;
    return WebExchange(request);
}

class TlsExchange : public ::testing::Test {
protected:
    // Every test starts by trusting the test CA, with both limits raised to 5000 ms so a slow
    // handshake is not cut short; the stall test lowers them per case.
    void SetUp() override {
        SetExtraTrustedCaFile(certs.CaFile());
        WebLimits limits;
        limits.connectTimeoutMs = 5000;
        limits.stallTimeoutMs = 5000;
        SetWebLimits(limits);
    }
    // Trust and limits are process-wide settings, so both are put back here; the empty path means
    // the system CAs alone, as the kSystemOnly case shows.
    void TearDown() override {
        SetExtraTrustedCaFile({});
        SetWebLimits(WebLimits{});
    }

    test::TlsIdentity Identity(ServerCert cert = ServerCert::kGood) const {
        return certs.Identity(cert);
    }

    test::TestCertificates certs;
};

// The server records each request after decrypting it, so comparing the raw bytes shows that https
// sends exactly what plain http would.
TEST_F(TlsExchange, GetAndPostReachTheServerAsTheExactBytesOfThePlainExchange) {
    TlsRawServer server(Identity(), [](const std::string&) { return Ok("secret page"); });
    const std::string address = server.Address("/s/?kw=abc&page=1");
    // Shared by both cases: the rest of the request line, then Host with the port, the agent,
    // Accept, a Referer equal to the address itself, and kTail.
    const std::string head = "HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
                             "\r\nUser-Agent: " + std::string(kDefaultAgent) +
                             "\r\nAccept: */*\r\nReferer: " + address + "\r\n" + kTail;
    // Method 0 is GET and 1 is POST, as the expected request lines show; the POST case adds
    // Content-Length 7 for "a=1&b=2".
    const struct {
        int method;
        const char* postText;
        std::string request;
    } cases[] = {
        {0, "", "GET /s/?kw=abc&page=1 " + head + "\r\n"},
        {1, "a=1&b=2", "POST /s/?kw=abc&page=1 " + head + "Content-Length: 7\r\n\r\na=1&b=2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        Bytes postBytes;
        // The last argument receives the bytes actually posted, which are checked against
        // postText; for the GET case they are empty.
        const Bytes body = WebAccess(address, c.method, c.postText, nullptr, nullptr, nullptr,
                                     nullptr, false, &postBytes);
        EXPECT_EQ(Text(body), "secret page");
        // This is an ASSERT because back() on an empty vector would be undefined.
        ASSERT_FALSE(server.Requests().empty());
        EXPECT_EQ(server.Requests().back(), c.request);
        EXPECT_EQ(Text(postBytes), c.postText);
    }
}

TEST_F(TlsExchange, ThreeRequestsFromOneThreadShareOneTlsConnection) {
    // Each answer echoes its request line up to " HTTP/1.1", e.g. "GET /s/?kw=x&page=2", so every
    // body proves which request it answers.
    TlsRawServer server(Identity(), [](const std::string& request) {
        return Ok(request.substr(0, request.find(" HTTP/1.1")));
    });
    for (const char* page : {"1", "2", "3"}) {
        const std::string path = std::string("/s/?kw=x&page=") + page;
        EXPECT_EQ(Text(WebAccess(server.Address(path))), "GET " + path);
    }
    EXPECT_EQ(server.Requests().size(), 3u);
    // Accepts counts the server's accepted connections; a value of 1 for three requests means the
    // connection was reused.
    EXPECT_EQ(server.Accepts(), 1) << "the TLS connection is kept alive from page to page";
}

TEST_F(TlsExchange, RedirectsBetweenHttpAndHttpsAreFollowed) {
    // The lambdas capture by reference so one server can name another's address; an empty Answer
    // is given to any request other than the expected one.
    TlsRawServer secure(Identity(), [&](const std::string& request) {
        return request.starts_with("GET /landing ") ? Ok("over tls") : TlsRawServer::Answer{};
    });
    TlsRawServer plain(std::nullopt, [&](const std::string& request) {
        return request.starts_with("GET /plain ") ? Ok("over plain http") : TlsRawServer::Answer{};
    });
    TlsRawServer upgrading(std::nullopt, [&](const std::string&) {
        // The target uses the name localhost, and the Host check below confirms the redirected
        // request carried it.
        return Redirect("HTTP/1.1 301 Moved Permanently", secure.Address("/landing", "localhost"));
    });
    TlsRawServer downgrading(Identity(), [&](const std::string&) {
        return Redirect("HTTP/1.1 302 Found", plain.Address("/plain"));
    });

    // An http site that moved to https: the name in the certificate is checked for the new host.
    const WebResponse up = Get(upgrading.Address("/old"));
    EXPECT_EQ(Text(up.body), "over tls");
    EXPECT_EQ(up.outcome.failure, WebFailure::kNone);
    EXPECT_EQ(up.outcome.status, 200);
    ASSERT_EQ(secure.Requests().size(), 1u);
    EXPECT_THAT(secure.Requests()[0],
                HasSubstr("\r\nHost: localhost:" + std::to_string(secure.Port()) + "\r\n"));

    // Leaving https for http is followed as well, as browsers do; the final body is plain http's.
    const WebResponse down = Get(downgrading.Address("/secure"));
    EXPECT_EQ(Text(down.body), "over plain http");
    EXPECT_EQ(down.outcome.status, 200);
    EXPECT_EQ(plain.Requests().size(), 1u);
}

// kSystemOnly clears the extra CA file; kMissingFile points to a path next to the CA file that
// does not exist.
enum class Trust { kTestCa, kSystemOnly, kMissingFile };

struct RefusedCase {
    const char* name;
    ServerCert cert;
    Trust trust;
    const char* reason;  // in libcurl's words
};

// The reason is matched as a substring of outcome.reason, so extra text from the web layer around
// libcurl's words does not fail a case.
const RefusedCase kRefused[] = {
    {"self-signed", ServerCert::kSelfSigned, Trust::kTestCa,
     "SSL certificate problem: self-signed certificate"},
    {"signed by an unknown CA", ServerCert::kUnknownCa, Trust::kTestCa,
     "SSL certificate problem: unable to get local issuer certificate"},
    {"test CA not trusted", ServerCert::kGood, Trust::kSystemOnly,
     "SSL certificate problem: unable to get local issuer certificate"},
    {"expired", ServerCert::kExpired, Trust::kTestCa,
     "SSL certificate problem: certificate has expired"},
    {"for another name", ServerCert::kOtherName, Trust::kTestCa,
     "SSL: no alternative certificate subject name matches target host name '127.0.0.1'"},
    // A CA file that cannot be read fails the handshake; it never falls back to trusting less
    // or more than asked.
    {"extra CA file missing", ServerCert::kGood, Trust::kMissingFile,
     "error signaled by ssl ctx callback"},
};

// Exchange overrides the trust that SetUp set, according to the case, before a single GET.
class TlsRefusedCertificate : public TlsExchange {
protected:
    // The exchange with a server showing c's certificate, trusting what c says.
    WebResponse Exchange(const RefusedCase& c, TlsRawServer& server) {
        switch (c.trust) {
            case Trust::kTestCa:
                SetExtraTrustedCaFile(certs.CaFile());
                break;
            case Trust::kSystemOnly:
                SetExtraTrustedCaFile({});
                break;
            case Trust::kMissingFile:
                SetExtraTrustedCaFile(certs.CaFile() + ".missing");
                break;
        }
        return Get(server.Address("/s/?kw=x"));
    }
};

// Every refusal must happen before the request is written; the empty Requests() shows that no
// request byte reached the server.
TEST_F(TlsRefusedCertificate, GivesAnEmptyBodyAndSendsNoRequest) {
    for (const RefusedCase& c : kRefused) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh server, so Requests() holds only that case's traffic.
        TlsRawServer server(Identity(c.cert), [](const std::string&) { return Ok("never sent"); });
        const WebResponse response = Exchange(c, server);
        EXPECT_TRUE(response.body.empty());
        // A refused exchange leaves responseHeaders as exactly 5000 spaces in every case.
        EXPECT_EQ(response.responseHeaders, std::string(5000, ' '));
        EXPECT_TRUE(server.Requests().empty()) << "no request byte left before the check";
    }
}

TEST_F(TlsRefusedCertificate, IsReportedAsATlsFailureWithLibcurlsReason) {
    for (const RefusedCase& c : kRefused) {
        SCOPED_TRACE(c.name);
        TlsRawServer server(Identity(c.cert), [](const std::string&) { return Ok("never sent"); });
        const WebResponse response = Exchange(c, server);
        EXPECT_EQ(response.outcome.failure, WebFailure::kTls);
        EXPECT_THAT(response.outcome.reason, HasSubstr(c.reason));
        EXPECT_EQ(response.outcome.status, 0);
        // Status 0 together with kTls is what IsFailedExchange must count as failed.
        EXPECT_TRUE(IsFailedExchange(response.outcome));
    }
}

// The first case's 300 ms connect limit ends the stalled handshake as "SSL connection timeout"; in
// the second, the 5000 ms connect limit leaves it to the 300 ms stall limit, whose reason names
// the 300.
TEST_F(TlsExchange, AServerThatStallsTheHandshakeEndsByTheLimits) {
    // The handshake is part of connecting, so the connect limit ends it; with a longer connect
    // limit the stall limit does.
    const struct {
        long connectMs;
        long stallMs;
        const char* reason;
    } cases[] = {
        {300, 5000, "SSL connection timeout"},
        {5000, 300, "no data received for 300 milliseconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        WebLimits limits;
        limits.connectTimeoutMs = c.connectMs;
        limits.stallTimeoutMs = c.stallMs;
        SetWebLimits(limits);
        // kStall makes the server accept the connection but never finish the handshake, so no
        // request can arrive.
        TlsRawServer server(
            Identity(), [](const std::string&) { return Ok("never sent"); },
            TlsRawServer::Handshake::kStall);

        const WebResponse response = Get(server.Address("/s/?kw=x"));

        EXPECT_TRUE(response.body.empty());
        EXPECT_TRUE(server.Requests().empty());
        // Both limits report kTimedOut rather than kTls, even though the stall happens during the
        // TLS handshake.
        EXPECT_EQ(response.outcome.failure, WebFailure::kTimedOut);
        EXPECT_EQ(response.outcome.reason, c.reason);
    }
}

TEST_F(TlsExchange, CookiesSetOverHttpsComeBackOnTheNextHttpsRequest) {
    // The cookie store lives as long as the process: a path of this server's own keeps the
    // cookie away from every other test.
    TlsRawServer server(Identity(), [](const std::string& request) {
        // From "GET /cookies1234/set HTTP/1.1" this takes "/cookies1234/set"; folder becomes
        // "/cookies1234", the cookie's Path.
        const std::string target = request.substr(4, request.find(' ', 4) - 4);  // after "GET "
        const std::string folder = target.substr(0, target.rfind('/'));
        return target.ends_with("/set") ? Ok("set", "Set-Cookie: tls_sid=s3cr3t; Path=" + folder +
                                                        "; Secure; HttpOnly\r\n")
                                        : Ok("read");
    });
    // The same port-based folder the server puts in Path, so the cookie is sent only to this
    // test's paths.
    const std::string folder = "/cookies" + std::to_string(server.Port());

    std::string received;
    // The fifth argument receives the cookie the response set, in name=value form.
    WebAccess(server.Address(folder + "/set", "localhost"), 0, {}, nullptr, &received);
    EXPECT_EQ(received, "tls_sid=s3cr3t");
    EXPECT_EQ(Text(WebAccess(server.Address(folder + "/read", "localhost"))), "read");

    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The first request must not carry the cookie and the second must, which shows the cookie was
    // stored from the https response.
    EXPECT_THAT(requests[0], ::testing::Not(HasSubstr("Cookie:")));
    EXPECT_THAT(requests[1], HasSubstr("\r\nCookie: tls_sid=s3cr3t\r\n"));
    // Whether a Secure cookie stays off plain http cannot be shown here: libcurl counts
    // localhost and 127.0.0.1 as secure origins, as browsers do, and only loopback is reachable.
}

}  // namespace
}  // namespace lq
