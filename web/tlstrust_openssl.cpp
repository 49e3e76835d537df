// Extra CAs over libcurl's OpenSSL back end: they go into the connection's own certificate store,
// the one libcurl fills with the system's CAs (libcurl 7.88 fills it just after this callback,
// later versions just before), so both are trusted. Handing libcurl the file as CURLOPT_CAINFO
// would instead replace the system's bundle, and keep the system's CAs only where a CA directory
// happens to be configured as well (Debian's build has one; others need not).
#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "web/tlstrust.h"

namespace lq {

namespace {

// libcurl calls this for each new TLS connection, before the handshake.
CURLcode AddExtraCas(CURL*, void* sslContext, void*) {
    const std::string file = ExtraTrustedCaFile();
    if (file.empty()) return CURLE_OK;
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    if (store != nullptr && X509_STORE_load_file(store, file.c_str()) == 1) return CURLE_OK;
    // A named file that cannot be read must not look like a certificate that failed its checks.
    ERR_clear_error();
    return CURLE_SSL_CACERT_BADFILE;
}

}  // namespace

// OpenSSL checks the chain and the host name during the handshake itself: check stays unused.
void ApplyTlsTrust(CURL* easy, PeerCheck& /*check*/) {
    if (ExtraTrustedCaFile().empty()) return;
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, AddExtraCas);
}

}  // namespace lq
