// WebAccess against servers that misbehave on purpose: huge bodies, oversized header blocks,
// endless redirects, a trickle of bytes and a reset in the middle of a body. Each call must end,
// with bounded memory, and hand back what the program's rules say.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "hostileserver.h"
#include "web/webaccess.h"

namespace lq {
namespace {

using test::HostileServer;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Short limits for every test; restored afterwards so no other test sees them.
class HostileWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        WebLimits limits;
        limits.connectTimeoutMs = 2000;
        limits.stallTimeoutMs = 2000;
        SetWebLimits(limits);
    }
    void TearDown() override { SetWebLimits(WebLimits{}); }

    static void SetStallLimit(long milliseconds) {
        WebLimits limits = CurrentWebLimits();
        limits.stallTimeoutMs = milliseconds;
        SetWebLimits(limits);
    }
};

TEST_F(HostileWebTest, TenMegabyteBodyComesBackWholeAndAnyBodyStopsAtTheCap) {
    std::string big(10u << 20, 'x');
    for (std::size_t i = 0; i < big.size(); i += 4099) big[i] = static_cast<char>('a' + i % 26);
    HostileServer server([&](HostileServer::Connection& connection, const std::string&) {
        connection.Send(HostileServer::Response("HTTP/1.1 200 OK", "", big));
    });
    EXPECT_TRUE(Text(WebAccess(server.Address("/s/?kw=big&page=1"))) == big);

    // A smaller cap: the body is cut there and the call still ends.
    WebLimits limits = CurrentWebLimits();
    limits.maxBodyBytes = 1u << 20;
    SetWebLimits(limits);
    const Bytes capped = WebAccess(server.Address("/s/?kw=big&page=2"));
    ASSERT_EQ(capped.size(), 1u << 20);
    EXPECT_TRUE(Text(capped) == big.substr(0, 1u << 20));
}

TEST_F(HostileWebTest, HeaderBlocksFrom5000BytesOnAreNotDelivered) {
    // The block (status line to blank line) must fit in 5000 bytes with a terminating zero:
    // 4999 bytes are delivered, 5000 are not, nor is a block of 70 000. The body comes back
    // either way; without a delivered block no cookie is received.
    const std::string status = "HTTP/1.1 200 OK\r\n";
    const std::string cookie = "Set-Cookie: sid=1; path=/\r\n";
    const std::string length = "Content-Length: 4\r\n";
    const std::size_t fixed = status.size() + cookie.size() + length.size() + 2;
    struct Case {
        std::size_t blockSize;
        bool delivered;
    } cases[] = {{4999, true}, {5000, false}, {5001, false}, {70'000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blockSize);
        // "X-Pad: " + filler + CR LF makes up the rest of the block.
        const std::string pad = "X-Pad: " + std::string(c.blockSize - fixed - 9, 'p') + "\r\n";
        const std::string block = status + pad + cookie + length + "\r\n";
        ASSERT_EQ(block.size(), c.blockSize);
        HostileServer server([&](HostileServer::Connection& connection, const std::string&) {
            connection.Send(block + "body");
        });
        std::string responseHeaders;
        std::string received;
        std::optional<std::string> jar = "old=1";
        const Bytes body =
            WebAccess(server.Address("/h"), 0, {}, &jar, &received, nullptr, &responseHeaders);
        EXPECT_EQ(Text(body), "body");
        if (c.delivered) {
            EXPECT_EQ(responseHeaders, block);
            EXPECT_EQ(received, "sid=1");
            EXPECT_EQ(jar, "sid=1; old=1");
        } else {
            EXPECT_EQ(responseHeaders, std::string(5000, ' '));
            EXPECT_EQ(received, "");
            EXPECT_EQ(jar, "old=1");
        }
    }
}

TEST_F(HostileWebTest, RedirectLoopEndsAtTheRedirectLimit) {
    HostileServer server([](HostileServer::Connection& connection, const std::string& request) {
        // Every answer sends the client on to a new address on the same server.
        const std::string next = "/loop" + std::to_string(request.size());
        connection.Send(HostileServer::Response("HTTP/1.1 302 Found", "Location: " + next + "\r\n",
                                                "still looping"));
    });
    const auto started = Clock::now();
    const Bytes body = WebAccess(server.Address("/loop"));
    EXPECT_LT(Clock::now() - started, 20s);
    // The program's own limit of 10 hops: 11 requests, the last redirect's body handed back.
    EXPECT_EQ(CurrentWebLimits().maxRedirects, 10);
    EXPECT_EQ(server.RequestLines().size(), 11u);
    EXPECT_EQ(Text(body), "still looping");

    // A redirect to another scheme is never followed, whatever the loop.
    HostileServer toFile([](HostileServer::Connection& connection, const std::string&) {
        connection.Send(HostileServer::Response("HTTP/1.1 302 Found",
                                                "Location: file:///etc/passwd\r\n", "moved"));
    });
    EXPECT_EQ(Text(WebAccess(toFile.Address("/f"))), "moved");
    EXPECT_EQ(toFile.RequestLines().size(), 1u);
}

TEST_F(HostileWebTest, CookieValuesInUtf8StayOnTheirOwnHeaderLine) {
    // "中" in UTF-8 is three bytes: walked as GBK pairs, its last byte pairs with the CR that ends
    // the line. The header lines are still cut at every CR LF, so the next line (here one a
    // server could use to forge a header) never becomes part of the cookie, and a jar that
    // carries the cookie to the next request sends no extra header line.
    std::vector<std::string> requests;
    std::mutex mutex;
    HostileServer server([&](HostileServer::Connection& connection, const std::string& request) {
        {
            std::lock_guard lock(mutex);
            requests.push_back(request);
        }
        connection.Send(HostileServer::Response(
            "HTTP/1.1 200 OK",
            "Set-Cookie: name=\xE4\xB8\xAD\r\nX-Forged: 1\r\nSet-Cookie: b=2; path=/\r\n", "ok"));
    });
    std::string received;
    std::optional<std::string> jar = "";
    EXPECT_EQ(Text(WebAccess(server.Address("/first"), 0, {}, &jar, &received)), "ok");
    EXPECT_EQ(received, "name=\xE4\xB8\xAD;b=2");
    EXPECT_EQ(received.find('\n'), std::string::npos);
    EXPECT_EQ(jar->find('\n'), std::string::npos);

    WebAccess(server.Address("/second"), 0, {}, &jar);
    std::lock_guard lock(mutex);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].find("X-Forged"), std::string::npos) << requests[1];
}

TEST_F(HostileWebTest, FoldedHeaderLineFirstInAResponseAfterAnEarlierCall) {
    // A header line that starts with a space continues the line before it. As the first header
    // line of a response it continues nothing; it must not reach back into the headers of an
    // earlier response on the same thread, which are gone. (The response below was found by
    // fuzzing: libcurl 7.88 keeps a pointer to the last stored header across transfers.)
    const std::string folded("HTTP/1.1 308\rO\n KrTansfer-E308ding: chunked\r\n\r\n");
    HostileServer server([&](HostileServer::Connection& connection, const std::string& request) {
        connection.Send(
            request.starts_with("GET /second ")
                ? folded
                : HostileServer::Response("HTTP/1.1 200 OK", "X-Earlier: 1\r\n", "one"));
    });
    std::thread([&] {
        EXPECT_EQ(Text(WebAccess(server.Address("/first"))), "one");
        WebAccess(server.Address("/second"));
    }).join();
}

// A server that sends its body one byte a second. The stall limit measures the time since the
// last byte, so it ends the call only when the gap between two bytes is longer than the limit;
// the total limit ends the call however the bytes trickle in; a stop request ends it at any time.
TEST_F(HostileWebTest, TrickleOfOneByteASecond) {
    const std::string body(20, 't');
    HostileServer server([&](HostileServer::Connection& connection, const std::string&) {
        if (connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n")) {
            connection.Trickle(body, 1000ms);
        }
    });
    const auto millis = [](Clock::duration d) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    };

    // Stall limit shorter than the gap: the call ends after the first gap, with what it read.
    SetStallLimit(400);
    auto started = Clock::now();
    Bytes result = WebAccess(server.Address("/trickle/stall"));
    EXPECT_LT(Clock::now() - started, 5s);
    EXPECT_LE(result.size(), 2u);

    // Stall limit longer than the gap: every byte restarts the stall timer, and the total limit
    // of the call ends it.
    WebLimits limits = CurrentWebLimits();
    limits.stallTimeoutMs = 1500;
    limits.totalTimeoutMs = 2500;
    SetWebLimits(limits);
    started = Clock::now();
    result = WebAccess(server.Address("/trickle/total"));
    auto took = Clock::now() - started;
    std::cout << "trickle: total limit 2.5 s ended the call after " << millis(took) << " ms with "
              << result.size() << " bytes\n";
    EXPECT_GE(took, 2000ms);  // the stall limit did not end it
    EXPECT_LT(took, 6s);
    EXPECT_GE(result.size(), 2u);
    EXPECT_LT(result.size(), body.size());
    EXPECT_EQ(Text(result), body.substr(0, result.size()));

    // With the program's own limits only the stop request (a superseding search, shutting down)
    // ends it sooner; it does so promptly.
    SetWebLimits(WebLimits{});
    EXPECT_EQ(CurrentWebLimits().totalTimeoutMs, 60'000);
    std::stop_source stop;
    std::thread stopper([&] {
        std::this_thread::sleep_for(2s);
        stop.request_stop();
    });
    started = Clock::now();
    result = WebAccess(server.Address("/trickle/stop"), stop.get_token());
    took = Clock::now() - started;
    stopper.join();
    EXPECT_GE(took, 1500ms);
    EXPECT_LT(took, 4s);
    EXPECT_EQ(Text(result), body.substr(0, result.size()));
}

TEST_F(HostileWebTest, ResetMidBodyGivesTheBytesSentBeforeIt) {
    std::string body(300'000, 'r');
    for (std::size_t i = 0; i < body.size(); i += 1000) body[i] = static_cast<char>('0' + i % 10);
    struct Case {
        const char* name;
        std::string head;  // the response up to where the body starts
        std::string sent;  // what goes out before the reset
    } cases[] = {
        {"length-delimited", "HTTP/1.1 200 OK\r\nContent-Length: 300000\r\n\r\n",
         body.substr(0, 100'000)},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
         "186a0\r\n" + body.substr(0, 100'000) + "\r\n1000\r\n" + body.substr(100'000, 100)},
        {"close-delimited", "HTTP/1.0 200 OK\r\n\r\n", body.substr(0, 100'000)},
        {"inside the headers", "HTTP/1.1 200 OK\r\nContent-Le", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostileServer server([&](HostileServer::Connection& connection, const std::string&) {
            connection.Send(c.head + c.sent);
            std::this_thread::sleep_for(100ms);  // let the bytes reach the client first
            connection.Reset();
        });
        std::string responseHeaders;
        const Bytes result =
            WebAccess(server.Address("/reset"), 0, {}, nullptr, nullptr, nullptr, &responseHeaders);
        // Every body byte that arrived before the reset, in order, and nothing that was never
        // sent: the first 100 000 bytes of the body went out whole (the chunked case has up to
        // 100 more, of a chunk cut short).
        EXPECT_GE(result.size(), c.sent.empty() ? 0u : 100'000u);
        EXPECT_LE(result.size(), 100'100u);
        EXPECT_TRUE(Text(result) == body.substr(0, result.size()));
        if (c.sent.empty()) {
            EXPECT_TRUE(result.empty());
            EXPECT_EQ(responseHeaders, std::string(5000, ' '));
        }
    }
}

}  // namespace
}  // namespace lq
