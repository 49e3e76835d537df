// The demo site's listening-socket options, the one piece of the site that differs between the
// platforms: a restarted site takes its port back at once, and no second site shares a busy port.
#pragma once

#include <cstdint>

namespace lq::demosite {

// socket is the platform's socket handle (a descriptor, or a Winsock SOCKET).
void SetListenerOptions(std::uintptr_t socket);

}  // namespace lq::demosite
