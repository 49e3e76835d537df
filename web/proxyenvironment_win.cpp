// On Windows the environment's proxy variables are not a convention programs follow: only
// --proxy names a proxy.
#include "web/proxychoice.h"

namespace lq {

ProxyChoice ProxyFromProcessEnvironment() { return {}; }

}  // namespace lq
