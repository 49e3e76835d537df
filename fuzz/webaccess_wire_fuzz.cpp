// Fuzzes WebAccess's handling of what a server sends back, over a real socket: a listener on
// 127.0.0.1 answers every request with the fuzzer's bytes and closes. Every request goes through
// that listener as a proxy, so a redirect to any host comes back here without a name lookup.
// Properties: the call ends, the body stays within its cap, the response headers are either a
// whole block under 5000 bytes with clean CR LF lines or the 5000 spaces of an undelivered
// block, and the received cookies are those of the delivered block's Set-Cookie lines. Where
// every such line is a plain "Set-Cookie: name=value[; attributes]" in ASCII, the received
// cookies and the caller's merged jar are compared with a plain model of the cookie rules,
// written here without the program's own cookie functions.
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzzsupport.h"
#include "tests/support/tcptestserver.h"
#include "text/gbktext.h"
#include "web/requestheaders.h"
#include "web/webaccess.h"

namespace {

using lq::fuzz::Require;

constexpr std::size_t kBodyCap = 64 * 1024;
// The caller's cookie text when the input asks for one.
constexpr std::string_view kOldJar = "a=1; old=2; c=3";

// The listener: every connection reads its request whole (closing with unread bytes would reset
// the connection and could drop the reply), is answered with the current reply and closed.
class ReplyServer {
public:
    int Port() const { return server_.Port(); }
    void SetReply(std::string reply) {
        std::lock_guard lock(mutex_);
        reply_ = std::move(reply);
    }

private:
    void Answer(lq::test::TcpTestServer::Connection& connection) {
        if (!connection.ReadRequest()) return;
        std::string reply;
        {
            std::lock_guard lock(mutex_);
            reply = reply_;
        }
        connection.Send(reply);
    }

    std::mutex mutex_;
    std::string reply_;
    lq::test::TcpTestServer server_{
        [this](lq::test::TcpTestServer::Connection& connection) { Answer(connection); }};
};

ReplyServer& Server() {
    // The process ends with the fuzzer; the server and its threads are never torn down.
    [[clang::no_destroy]] static ReplyServer server;
    return server;
}

// The "name=value" of every Set-Cookie line of a delivered block, when each line that holds
// "Set-Cookie" is a plain one in printable ASCII; nothing when one is not (the model then says
// nothing about it).
std::optional<std::vector<std::string>> PlainSetCookies(std::string_view block) {
    std::vector<std::string> cookies;
    for (const unsigned char c : block) {
        if (c >= 0x80 || c == '\0') return std::nullopt;
    }
    std::size_t start = 0;
    while (start < block.size()) {
        std::size_t end = block.find("\r\n", start);
        if (end == std::string_view::npos) end = block.size();
        std::string_view line = block.substr(start, end - start);
        start = end + 2;
        if (line.find("Set-Cookie") == std::string_view::npos) continue;
        constexpr std::string_view kPrefix = "Set-Cookie:";
        if (!line.starts_with(kPrefix)) return std::nullopt;
        line.remove_prefix(kPrefix.size());
        if (line.find("Set-Cookie") != std::string_view::npos) return std::nullopt;  // twice
        while (line.starts_with(' ')) line.remove_prefix(1);
        const std::size_t semicolon = line.find(';');
        std::string_view item = line.substr(0, semicolon);
        while (item.ends_with(' ')) item.remove_suffix(1);
        // A token of printable characters, no space, with a name before its "=".
        if (item.empty() || item.find('=') == 0 || item.find('=') == std::string_view::npos) {
            return std::nullopt;
        }
        for (const char c : item) {
            if (c <= ' ' || c > '~') return std::nullopt;
        }
        cookies.emplace_back(item);
    }
    return cookies;
}

std::string Joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string text;
    for (const std::string& item : items) {
        if (!text.empty()) text += separator;
        text += item;
    }
    return text;
}

std::string NameOf(const std::string& item) { return item.substr(0, item.find('=')); }

// The merge rule: the received cookies first, then the old ones whose names were not received;
// items whose value is "deleted" and repeated items dropped.
std::string PlainMerge(const std::vector<std::string>& old,
                       const std::vector<std::string>& received) {
    std::vector<std::string> items = received;
    for (const std::string& item : old) {
        bool named = false;
        for (const std::string& other : items) named = named || NameOf(other) == NameOf(item);
        if (!named) items.push_back(item);
    }
    std::vector<std::string> kept;
    for (const std::string& item : items) {
        const bool deleted = item.size() >= 8 && item.compare(item.size() - 8, 8, "=deleted") == 0;
        bool repeated = false;
        for (const std::string& other : kept) repeated = repeated || other == item;
        if (!deleted && !repeated) kept.push_back(item);
    }
    return Joined(kept, "; ");
}

bool CleanLines(std::string_view block) {
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (block[i] == '\0') return false;
        if (block[i] == '\r' && (i + 1 == block.size() || block[i + 1] != '\n')) return false;
        if (block[i] == '\n' && (i == 0 || block[i - 1] != '\r')) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lq::WebLimits limits;
    limits.connectTimeoutMs = 2000;
    limits.stallTimeoutMs = 3000;
    limits.maxBodyBytes = kBodyCap;
    limits.maxRedirects = 3;
    lq::SetWebLimits(limits);
    Server();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 128 * 1024) return 0;
    const unsigned flags = data[0];
    ReplyServer& server = Server();
    server.SetReply(std::string(lq::fuzz::AsText(data + 1, size - 1)));

    const std::string address = "http://fuzz.invalid/page?x=1";
    const std::string proxy = "127.0.0.1:" + std::to_string(server.Port());
    std::optional<std::string> jar;
    if (flags & 1) jar = std::string(kOldJar);
    const int method = (flags & 2) ? 2 : ((flags & 4) ? 1 : 0);
    const bool noRedirect = (flags & 8) != 0;
    std::string received;
    std::string headerText;
    std::string responseHeaders;
    lq::Bytes postBytes;

    const auto began = std::chrono::steady_clock::now();
    const lq::Bytes body = lq::WebAccess(address, method, "k=v", &jar, &received, &headerText,
                                         &responseHeaders, noRedirect, &postBytes, proxy);
    const auto took = std::chrono::steady_clock::now() - began;

    Require(took < std::chrono::seconds(20), "the call ends");
    Require(body.size() <= kBodyCap, "the body stays within its cap");
    const bool undelivered = responseHeaders == std::string(5000, ' ');
    if (!undelivered) {
        Require(responseHeaders.size() < 5000, "a delivered header block is under 5000 bytes");
        // libcurl takes the status line's "HTTP/" in any case, and so the block hands it on.
        Require(lq::AsciiLower(responseHeaders).starts_with("http/"),
                "a delivered block starts with the status line");
        Require(responseHeaders.ends_with("\r\n\r\n"),
                "a delivered block ends with its blank line");
        Require(CleanLines(responseHeaders), "header lines hold no stray CR, LF or zero byte");
    }
    Require(lq::ReplaceAll(responseHeaders, "Set-Cookie", "Set-Cookie", true) == responseHeaders,
            "Set-Cookie is spelled one way in the response headers");
    if (const auto plain = undelivered ? std::optional<std::vector<std::string>>()
                                       : PlainSetCookies(responseHeaders)) {
        // A caller's jar takes the received cookies in with every space removed, so the
        // received text then has none either.
        Require(received == Joined(*plain, jar ? ";" : "; "),
                "the received cookies are the block's Set-Cookie items");
        if (jar) {
            Require(*jar == PlainMerge({"a=1", "old=2", "c=3"}, *plain),
                    "the caller's jar holds the received cookies, then the old ones not received");
        }
    }
    if (undelivered) {
        Require(received.empty(), "an undelivered block sets no cookie");
        Require(!jar || *jar == kOldJar, "an undelivered block leaves the caller's jar as it was");
    }
    Require(
        undelivered || received.empty() || responseHeaders.find("Set-Cookie") != std::string::npos,
        "cookies come only from Set-Cookie lines");
    return 0;
}
