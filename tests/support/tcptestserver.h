// The raw TCP test server that the web, hostile-site and wire-fuzz tests share: it listens on
// 127.0.0.1 on a free port, hands every connection to a handler on a thread of its own, and on
// destruction wakes every handler that waits, sends or pauses, and joins them.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "tests/support/testsocket.h"

namespace lq::test {

class TcpTestServer {
public:
    // One accepted connection. After the handler returns it is closed normally, unless the
    // handler reset it.
    class Connection {
    public:
        Connection(TcpTestServer& server, TestSocket socket);
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;

        // The next request whole: its head through the blank line and any Content-Length
        // body. Nothing once the peer has closed or the server is stopping.
        std::optional<std::string> ReadRequest();
        // False once the peer has gone or the server is stopping.
        bool Send(std::string_view bytes);
        // One byte per interval; false as soon as a byte cannot be sent or the server stops.
        bool Trickle(std::string_view bytes, std::chrono::milliseconds interval);
        // Waits until the peer closes (the client gave up, say) or the server stops.
        void WaitForPeerToClose();
        // Ends the connection with a TCP reset instead of an orderly close.
        void Reset();
        // Waits for duration unless the server stops first; false when it stops.
        bool Pause(std::chrono::milliseconds duration) { return server_.Pause(duration); }
        bool Stopping() const { return server_.stopping_; }

    private:
        TcpTestServer& server_;
        TestSocket socket_;
        std::string pending_;  // bytes received past the last request
    };

    using Handler = std::function<void(Connection& connection)>;

    explicit TcpTestServer(Handler handler);  // listening when this returns
    ~TcpTestServer();
    TcpTestServer(const TcpTestServer&) = delete;
    TcpTestServer& operator=(const TcpTestServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string Address(std::string_view path) const;
    int Accepts() const { return accepts_; }

    // A complete response with a Content-Length for body.
    static std::string Response(std::string_view statusLine, std::string_view headerLines,
                                std::string_view body);

private:
    struct Worker {
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void AcceptLoop();
    void ReapFinishedWorkers();
    bool Pause(std::chrono::milliseconds duration);

    Handler handler_;
    TestSocket listener_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> accepts_{0};
    std::mutex mutex_;
    std::condition_variable stopped_;
    std::list<Worker> workers_;  // only the accepting thread adds and reaps
    std::thread acceptor_;
};

}  // namespace lq::test
