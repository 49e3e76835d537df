// A forwarding HTTP proxy on 127.0.0.1 that records the request line of everything that passes
// through it. A plain-http request (its line naming the whole address) is fetched from the site
// it names and the answer handed back; a CONNECT (https) is recorded and refused with 502, so a
// test sees that the tunnel was asked of the proxy and that nothing went around it.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "tests/support/tcptestserver.h"

namespace lq::test {

class RecordingProxy {
public:
    RecordingProxy();
    RecordingProxy(const RecordingProxy&) = delete;
    RecordingProxy& operator=(const RecordingProxy&) = delete;

    // "127.0.0.1:<port>", as --proxy takes it.
    std::string HostAndPort() const;
    // Every request line received, in order ("GET http://127.0.0.1:8080/s/?kw=x HTTP/1.1").
    std::vector<std::string> RequestLines() const;

private:
    void Serve(TcpTestServer::Connection& connection);

    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    TcpTestServer server_;  // last: stopped and joined before the rest goes
};

}  // namespace lq::test
