// A raw TCP listener on 127.0.0.1 for WebAccess tests: it records every request's bytes exactly
// as they arrived, counts accepted connections, and answers with canned bytes, or misbehaves on
// purpose (silence, an endless body, a slow trickle).
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/tcptestserver.h"

namespace lq::test {

class RawServer {
public:
    enum class Behaviour {
        Reply,        // send the bytes, keep the connection for the next request
        ReplyClose,   // send the bytes, then close
        Silent,       // send the bytes (often none), then say nothing more
        EndlessBody,  // send the bytes, then body bytes as fast as the client reads
        Trickle,      // send the bytes, then a few body bytes every 20 ms
    };
    struct Answer {
        std::string bytes;
        Behaviour behaviour = Behaviour::Reply;
    };
    using Handler = std::function<Answer(const std::string& request)>;

    explicit RawServer(Handler handler);
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    int Port() const { return server_.Port(); }
    // "http://127.0.0.1:<port>" followed by path.
    std::string Address(std::string_view path) const { return server_.Address(path); }
    std::vector<std::string> Requests() const;
    std::string LastRequest() const;
    int Accepts() const { return server_.Accepts(); }

    // A complete response with a Content-Length for body.
    static std::string Response(std::string_view statusLine, std::string_view headerLines,
                                std::string_view body) {
        return TcpTestServer::Response(statusLine, headerLines, body);
    }

private:
    void Serve(TcpTestServer::Connection& connection);
    static void Linger(TcpTestServer::Connection& connection, Behaviour behaviour);

    Handler handler_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    TcpTestServer server_;  // last: stopped and joined before the rest goes
};

}  // namespace lq::test
