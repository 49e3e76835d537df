// The shared raw test server. Every wait is a short poll that also watches the stop flag, so
// destroying the server never waits on a client.
#include "tests/support/tcptestserver.h"

#include <cstdlib>

namespace lq::test {

namespace {

// Every wait polls for at most this long and then looks at stopping_ again, so a handler or the
// acceptor notices a stopping server within about 20 ms.
constexpr std::chrono::milliseconds kPoll{20};
constexpr int kBacklog = 64;

// Matches the header name on a lowered copy, so any letter case counts; the pattern needs a CRLF
// before it, so only a header line can match, never the request line. 17 is the length of
// "\r\ncontent-length:", strtoul skips the spaces after the colon, and a head without the header
// gives 0.
std::size_t ContentLength(std::string_view head) {
    std::string lowered(head);
    for (char& c : lowered) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    const std::size_t at = lowered.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    return std::strtoul(lowered.c_str() + at + 17, nullptr, 10);
}

// The length of the first whole request in bytes, or 0 while it is incomplete.
std::size_t RequestLength(const std::string& pending) {
    const std::size_t headEnd = pending.find("\r\n\r\n");
    if (headEnd == std::string::npos) return 0;
    // For "POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello" the blank line starts at 34, so
    // total is 34 + 4 + 5 = 43, the whole input; with only 40 bytes received the result is 0 and
    // the caller reads more.
    const std::size_t total =
        headEnd + 4 + ContentLength(std::string_view(pending).substr(0, headEnd + 2));
    return pending.size() >= total ? total : 0;
}

}  // namespace

TcpTestServer::Connection::Connection(TcpTestServer& server, TestSocket socket)
    : server_(server), socket_(std::move(socket)) {}

std::optional<std::string> TcpTestServer::Connection::ReadRequest() {
    char chunk[4096];
    for (;;) {
        // A request already buffered, such as a second one the client pipelined, is returned
        // before any stop check or read.
        if (const std::size_t length = RequestLength(pending_); length > 0) {
            std::string request = pending_.substr(0, length);
            pending_.erase(0, length);
            return request;
        }
        if (server_.stopping_) return std::nullopt;
        // A timeout, like a kWouldBlock after a spurious wake, loops back to the stop check.
        if (!socket_.WaitReadable(kPoll)) continue;
        const std::ptrdiff_t got = socket_.Receive(chunk, sizeof chunk);
        if (got == TestSocket::kWouldBlock) continue;
        // Covers kClosed (0) and kFailed (-1).
        if (got <= 0) return std::nullopt;
        pending_.append(chunk, static_cast<std::size_t>(got));
    }
}

bool TcpTestServer::Connection::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        if (!socket_.Valid() || server_.stopping_) return false;
        if (!socket_.WaitWritable(kPoll)) continue;
        const std::ptrdiff_t sent = socket_.Send(bytes);
        if (sent == TestSocket::kWouldBlock) continue;
        if (sent <= 0) return false;
        // Send may take only part of the bytes; the rest goes on the next pass.
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    // With nothing left to send the result is whether the socket is still open, so it is false
    // after Reset.
    return socket_.Valid();
}

bool TcpTestServer::Connection::Trickle(std::string_view bytes,
                                        std::chrono::milliseconds interval) {
    for (const char byte : bytes) {
        // The pause follows every byte, the last one too, so "abc" at 100 ms takes about 300 ms.
        if (!Send(std::string_view(&byte, 1))) return false;
        if (!Pause(interval)) return false;
    }
    return true;
}

void TcpTestServer::Connection::WaitForPeerToClose() {
    char chunk[4096];
    while (socket_.Valid() && !server_.stopping_) {
        if (!socket_.WaitReadable(kPoll)) continue;
        const std::ptrdiff_t got = socket_.Receive(chunk, sizeof chunk);
        // Whatever the peer still sends is read and dropped; byte counts and kWouldBlock keep the
        // loop going.
        if (got == TestSocket::kClosed || got == TestSocket::kFailed) return;
    }
}

void TcpTestServer::Connection::Reset() { socket_.Reset(); }

TcpTestServer::TcpTestServer(Handler handler)
    : handler_(std::move(handler)), listener_(TestSocket::ListenOnLoopback(kBacklog)) {
    port_ = listener_.LocalPort();
    // Members are initialised in declaration order and acceptor_ is declared last, so the listener
    // and port_ are ready before the thread starts.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

TcpTestServer::~TcpTestServer() {
    {
        // Setting the flag under the mutex keeps a Pause that has just tested its predicate from
        // missing the notify below.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    // The acceptor is joined first because it alone adds to and reaps workers_; once it has ended
    // the list no longer changes and each handler sees stopping_ within a poll, so the joins below
    // end.
    acceptor_.join();
    listener_.Close();
    for (Worker& worker : workers_) worker.thread.join();
}

std::string TcpTestServer::Address(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::string TcpTestServer::Response(std::string_view statusLine, std::string_view headerLines,
                                    std::string_view body) {
    // Response("HTTP/1.1 200 OK", "X: y\r\n", "hi") gives "HTTP/1.1 200 OK\r\nX:
    // y\r\nContent-Length: 2\r\n\r\nhi"; each header line must bring its own CRLF.
    return std::string(statusLine) + "\r\n" + std::string(headerLines) +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

bool TcpTestServer::Pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    // wait_for with a predicate returns the predicate's last value, so true means the server
    // stops, and the result is inverted.
    return !stopped_.wait_for(lock, duration, [this] { return stopping_.load(); });
}

void TcpTestServer::AcceptLoop() {
    while (!stopping_) {
        ReapFinishedWorkers();
        if (!listener_.WaitReadable(kPoll)) continue;
        TestSocket socket = listener_.Accept();
        // The non-blocking accept finds nothing when the wake was spurious or the client left
        // first.
        if (!socket.Valid()) continue;
        ++accepts_;
        // workers_ is a std::list so the reference the thread captures stays valid while other
        // workers are added or erased.
        Worker& worker = workers_.emplace_back();
        worker.thread = std::thread([this, &worker, socket = std::move(socket)]() mutable {
            {
                Connection connection(*this, std::move(socket));
                handler_(connection);
            }
            // done is set only after the Connection, and so its socket, is gone, which lets a reap
            // join this thread without waiting long.
            worker.done = true;
        });
    }
}

// A long-lived server (the wire fuzzer's) accepts many thousands of connections.
void TcpTestServer::ReapFinishedWorkers() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->done) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace lq::test
