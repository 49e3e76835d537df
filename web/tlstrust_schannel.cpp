// The server's certificate under libcurl's Schannel back end. libcurl leaves the check to
// Schannel's automatic validation during the handshake; this build also checks the chain itself
// once the connection is up and before the request is sent (libcurl's pre-request callback):
// the chain must end in a root the system trusts, be valid now and name the host. Where Schannel
// validates, both checks agree; where it does not (Wine), this one still refuses.
// Extra CAs are not applied: Schannel has no store to add to for one process; CURLOPT_CAINFO
// there verifies against the named file alone, dropping the system's CAs, which this setting
// must never do. The setting is for the Linux test suite.
// TLS 1.2 is asked for by name: Windows 7 SP1's Schannel has it but leaves it off unless a
// program enables it, and TLS 1.0 and 1.1 are not worth offering.
#define SECURITY_WIN32
#include <windows.h>
// After windows.h, which they need.
#include <schannel.h>
#include <security.h>
#include <wincrypt.h>

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <string>

#include "text/codepage.h"
#include "web/tlstrust.h"

namespace lq {

namespace {

std::string DescribeChainError(DWORD error) {
    switch (error) {
        case static_cast<DWORD>(CERT_E_UNTRUSTEDROOT):
            return "certificate chain ends in a root that is not trusted";
        case static_cast<DWORD>(CERT_E_CHAINING):
            return "certificate chain does not reach a trusted root";
        case static_cast<DWORD>(CERT_E_EXPIRED):
            return "certificate has expired or is not valid yet";
        case static_cast<DWORD>(CERT_E_CN_NO_MATCH):
            return "certificate is for another host name";
        case static_cast<DWORD>(CERT_E_WRONG_USAGE):
            return "certificate is not for a server";
        case static_cast<DWORD>(CERT_E_REVOKED):
            return "certificate has been revoked";
        case static_cast<DWORD>(TRUST_E_CERT_SIGNATURE):
            return "certificate signature does not verify";
        default:
            break;
    }
    char text[64];
    std::snprintf(text, sizeof text, "certificate refused (error 0x%08lX)",
                  static_cast<unsigned long>(error));
    return text;
}

// Why the certificate of the connection's server is refused; empty when it is not.
std::string CheckChain(CtxtHandle* context, const std::string& host) {
    PCCERT_CONTEXT raw = nullptr;
    if (QueryContextAttributesW(context, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &raw) != SEC_E_OK ||
        raw == nullptr) {
        return "the server showed no certificate";
    }
    const std::unique_ptr<const CERT_CONTEXT, decltype(&CertFreeCertificateContext)> certificate(
        raw, CertFreeCertificateContext);
    CERT_CHAIN_PARA chainPara{};
    chainPara.cbSize = sizeof chainPara;
    PCCERT_CHAIN_CONTEXT rawChain = nullptr;
    if (!CertGetCertificateChain(nullptr, certificate.get(), nullptr, certificate->hCertStore,
                                 &chainPara, 0, nullptr, &rawChain) ||
        rawChain == nullptr) {
        return "certificate chain could not be built";
    }
    const std::unique_ptr<const CERT_CHAIN_CONTEXT, decltype(&CertFreeCertificateChain)> chain(
        rawChain, CertFreeCertificateChain);
    std::u16string serverName = ToUtf16(host, kCodePageGbk);
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
    ssl.cbSize = sizeof ssl;
    ssl.dwAuthType = AUTHTYPE_SERVER;
    ssl.pwszServerName = reinterpret_cast<wchar_t*>(serverName.data());  // UTF-16 on Windows
    CERT_CHAIN_POLICY_PARA policy{};
    policy.cbSize = sizeof policy;
    policy.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS status{};
    status.cbSize = sizeof status;
    if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain.get(), &policy, &status)) {
        return "certificate chain could not be checked";
    }
    return status.dwError == 0 ? std::string() : DescribeChainError(status.dwError);
}

// libcurl calls this once the connection (new or reused) is up, before the request is sent.
int CheckPeer(void* data, char*, char*, int, int) {
    auto& check = *static_cast<PeerCheck*>(data);
    curl_tlssessioninfo* session = nullptr;
    if (curl_easy_getinfo(check.easy, CURLINFO_TLS_SSL_PTR, &session) != CURLE_OK ||
        session == nullptr || session->backend != CURLSSLBACKEND_SCHANNEL ||
        session->internals == nullptr) {
        return CURL_PREREQFUNC_OK;  // no TLS on this connection
    }
    check.refusal = CheckChain(static_cast<CtxtHandle*>(session->internals), check.host);
    return check.refusal.empty() ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

}  // namespace

void ApplyTlsTrust(CURL* easy, PeerCheck& check) {
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    check.easy = easy;
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, CheckPeer);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &check);
}

}  // namespace lq
