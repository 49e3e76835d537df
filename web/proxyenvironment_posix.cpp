// On Linux the environment's proxy settings are read as curl reads them.
#include <cstdlib>

#include "web/proxychoice.h"

namespace lq {

ProxyChoice ProxyFromProcessEnvironment() {
    return ProxyFromEnvironment([](const char* name) { return std::getenv(name); });
}

}  // namespace lq
