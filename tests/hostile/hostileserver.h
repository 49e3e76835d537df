// A raw TCP server on 127.0.0.1 (any free port) whose every connection is handed to a script:
// the script reads the request and may answer, answer in pieces, trickle bytes, go silent or
// reset the connection. For tests of what the program does when a site misbehaves.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/tcptestserver.h"

namespace lq::test {

class HostileServer {
public:
    // One accepted connection. After the script returns the connection is closed normally,
    // unless the script reset it.
    using Connection = TcpTestServer::Connection;
    using Script = std::function<void(Connection& connection, const std::string& request)>;

    explicit HostileServer(Script script);
    // Destruction wakes every script that waits or trickles, then joins them.

    // "http://127.0.0.1:<port>" followed by path.
    std::string Address(std::string_view path) const { return server_.Address(path); }
    int Port() const { return server_.Port(); }
    // Request lines ("GET /x HTTP/1.1") in arrival order.
    std::vector<std::string> RequestLines() const;
    int Connections() const { return server_.Accepts(); }

    // A complete response with a Content-Length for body.
    static std::string Response(std::string_view statusLine, std::string_view headerLines,
                                std::string_view body) {
        return TcpTestServer::Response(statusLine, headerLines, body);
    }

private:
    Script script_;
    mutable std::mutex mutex_;
    std::vector<std::string> requestLines_;
    TcpTestServer server_;  // last: stopped and joined before the rest goes
};

}  // namespace lq::test
