/*
 * Turns a libcurl result code into one of the program's WebFailure kinds with a single switch, so
 * how an exchange ended is reported without libcurl's numbers; several codes often share one kind.
 */
#include "web/curlfailure.h"

namespace lq {

WebFailure FailureOfCurlCode(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return WebFailure::kNone;
        case CURLE_COULDNT_RESOLVE_HOST:
        // A proxy name that cannot be resolved is reported the same as a server name that cannot.
        case CURLE_COULDNT_RESOLVE_PROXY:
            return WebFailure::kNameNotResolved;
        case CURLE_COULDNT_CONNECT:
            return WebFailure::kConnectionRefused;
        case CURLE_OPERATION_TIMEDOUT:
            return WebFailure::kTimedOut;
        case CURLE_SSL_CONNECT_ERROR:
        // Every certificate, cipher, crypto engine and TLS setup code collapses into kTls.
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT:
        case CURLE_USE_SSL_FAILED:
            return WebFailure::kTls;
        case CURLE_TOO_MANY_REDIRECTS:
            return WebFailure::kTooManyRedirects;
        // A size limit that libcurl enforces counts as a cut body.
        case CURLE_FILESIZE_EXCEEDED:
            return WebFailure::kBodyCut;
        case CURLE_RECV_ERROR:
        // Send or receive errors, an empty reply and a short file all mean the connection ended
        // mid-exchange.
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
            return WebFailure::kConnectionLost;
        case CURLE_ABORTED_BY_CALLBACK:
            // A transfer ended by a callback's abort is reported as stopped.
            return WebFailure::kStopped;
        default:
            // Every code not listed above is kOther.
            return WebFailure::kOther;
    }
}

}  // namespace lq
