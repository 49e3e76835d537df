/*
 * A test proxy: each request line it reads is appended under the mutex, and RequestLines copies
 * that list out under the same mutex. A CONNECT is answered 502 and the connection ends. Any other
 * line's middle word is fetched as an address with redirects off, and the status and body are sent
 * back with only the Location and Content-Type headers. A malformed line or a failed send closes
 * the connection.
 */
#include "tests/cli/recordingproxy.h"

#include "text/bytes.h"
#include "web/webexchange.h"

namespace lq::test {

// The handler captures this; mutex_ and lines_ are declared before server_, so they are built
// before any connection is served.
RecordingProxy::RecordingProxy()
    : server_([this](TcpTestServer::Connection& connection) { Serve(connection); }) {}

std::string RecordingProxy::HostAndPort() const {
    return "127.0.0.1:" + std::to_string(server_.Port());
}

std::vector<std::string> RecordingProxy::RequestLines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void RecordingProxy::Serve(TcpTestServer::Connection& connection) {
    while (const std::optional<std::string> request = connection.ReadRequest()) {
        // The request line runs up to the first CRLF, or is the whole request if there is none.
        const std::string line = request->substr(0, request->find("\r\n"));
        {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        }
        if (line.starts_with("CONNECT ")) {
            connection.Send(TcpTestServer::Response("HTTP/1.1 502 Bad Gateway", "", ""));
            return;
        }
        // "GET http://host:port/path HTTP/1.1": the site is asked directly, as a proxy would.
        const std::size_t from = line.find(' ');
        const std::size_t to = line.rfind(' ');
        // A line without two separate spaces has no target to forward, so the connection is
        // dropped.
        if (from == std::string::npos || to <= from) return;
        WebRequest forwarded;
        forwarded.address = line.substr(from + 1, to - from - 1);
        // Redirects are not followed here, so a Location reaches the client unchanged.
        forwarded.noRedirect = true;
        const WebResponse response = WebExchange(forwarded);
        const std::string status =
            "HTTP/1.1 " +
            std::to_string(response.outcome.status > 0 ? response.outcome.status : 502) +
            " Forwarded";
        std::string headers;
        for (const std::string name : {"Location:", "Content-Type:"}) {
            const std::size_t at = response.responseHeaders.find(name);
            if (at != std::string::npos) {
                // Each header is copied from its name up to its own CRLF, then given a CRLF again.
                headers += response.responseHeaders.substr(
                               at, response.responseHeaders.find("\r\n", at) - at) +
                           "\r\n";
            }
        }
        if (!connection.Send(TcpTestServer::Response(
                status, headers, std::string(response.body.begin(), response.body.end())))) {
            return;
        }
    }
}

}  // namespace lq::test
