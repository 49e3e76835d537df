// The raw test listener's canned answers over the shared test server: each connection reads
// requests and answers them until an answer ends it.
#include "rawserver.h"

namespace lq::test {

// RawServer hands each accepted connection to Serve. Serve reads requests in a loop, logs each one
// under the mutex, asks the handler for an Answer and sends its bytes. Behaviour then decides
// whether the connection stays open for the next request, closes, or is kept alive by Linger.
// Linger streams 16 KiB blocks, trickles four bytes every 20 ms until a send or pause fails, or
// waits for the client to hang up. Requests and LastRequest copy the log under the same mutex.
RawServer::RawServer(Handler handler)
    : handler_(std::move(handler)),
      server_([this](TcpTestServer::Connection& connection) { Serve(connection); }) {}

std::vector<std::string> RawServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string RawServer::LastRequest() const {
    std::lock_guard lock(mutex_);
    return requests_.empty() ? std::string() : requests_.back();
}

void RawServer::Serve(TcpTestServer::Connection& connection) {
    // The loop ends when ReadRequest yields no further request on this connection.
    while (const std::optional<std::string> request = connection.ReadRequest()) {
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(*request);
        }
        const Answer answer = handler_(*request);
        if (!connection.Send(answer.bytes)) return;
        if (answer.behaviour == Behaviour::Reply) continue;
        // Silent is not a case in Linger's switch, so it falls to the default and waits for the
        // peer to close.
        if (answer.behaviour != Behaviour::ReplyClose) Linger(connection, answer.behaviour);
        return;
    }
}

void RawServer::Linger(TcpTestServer::Connection& connection, Behaviour behaviour) {
    const std::string block(std::size_t{16} * 1024, 'x');
    switch (behaviour) {
        case Behaviour::EndlessBody:
            while (connection.Send(block)) {
            }
            return;
        case Behaviour::Trickle:
            while (connection.Send("xxxx") && connection.Pause(std::chrono::milliseconds(20))) {
            }
            return;
        default:
            connection.WaitForPeerToClose();
            return;
    }
}

}  // namespace lq::test
