// Listening-socket options with Winsock, where SO_REUSEADDR would let a second site take a busy
// port: the port is claimed exclusively instead.
#include <winsock2.h>

#include "tools/demo-site/listeneroptions.h"

namespace lq::demosite {

void SetListenerOptions(std::uintptr_t socket) {
    const BOOL yes = TRUE;
    setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
               reinterpret_cast<const char*>(&yes), sizeof yes);
}

}  // namespace lq::demosite
