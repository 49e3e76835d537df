// Extra CAs over libcurl's Schannel back end: not applied. Schannel has no store to add to for
// one process; CURLOPT_CAINFO there verifies against the named file alone, dropping the system's
// CAs, which this setting must never do. The setting is for the Linux test suite.
#include "web/tlstrust.h"

namespace lq {

void ApplyTlsTrust(CURL*) {}

}  // namespace lq
