// TLS settings over libcurl's Schannel back end. Extra CAs are not applied: Schannel has no store
// to add to for one process; CURLOPT_CAINFO there verifies against the named file alone,
// dropping the system's CAs, which this setting must never do (it is for the Linux test suite).
// TLS 1.2 is asked for by name: Windows 7 SP1's Schannel has it but leaves it off unless a
// program enables it, and TLS 1.0 and 1.1 are not worth offering.
#include <curl/curl.h>

#include "web/tlstrust.h"

namespace lq {

void ApplyTlsTrust(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
}

}  // namespace lq
