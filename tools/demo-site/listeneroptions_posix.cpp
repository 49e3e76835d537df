// Listening-socket options with BSD sockets. httplib's default also sets SO_REUSEPORT, which
// would let a second site share a busy port unnoticed; address reuse alone lets a restarted site
// take its port back at once.
#include <sys/socket.h>

#include "tools/demo-site/listeneroptions.h"

namespace lq::demosite {

void SetListenerOptions(std::uintptr_t socket) {
    const int yes = 1;
    setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

}  // namespace lq::demosite
