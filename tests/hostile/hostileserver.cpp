// The scripted raw server over the shared test server: each connection reads one request and
// runs the script on it.
#include "hostileserver.h"

namespace lq::test {

HostileServer::HostileServer(Script script)
    : script_(std::move(script)), server_([this](Connection& connection) {
          const std::optional<std::string> request = connection.ReadRequest();
          if (!request) return;
          {
              std::lock_guard lock(mutex_);
              requestLines_.push_back(request->substr(0, request->find("\r\n")));
          }
          script_(connection, *request);
      }) {}

std::vector<std::string> HostileServer::RequestLines() const {
    std::lock_guard lock(mutex_);
    return requestLines_;
}

}  // namespace lq::test
