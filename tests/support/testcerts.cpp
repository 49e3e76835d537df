// Test certificates: EC P-256 keys (quick to make), X.509 v3 with the extensions a verifier
// expects (CA basic constraints and key usage, subject alternative names, key identifiers).
#include "tests/support/testcerts.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace lq::test {
namespace {

// Deleters for unique_ptr, so every key, certificate and file is released on each exit, a throw
// from Check included.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

constexpr long kDay = 24L * 60 * 60;

// Each OpenSSL failure becomes a runtime_error naming the step; the constructor lets it propagate.
void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

Key NewKey() {
    Key key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "no key");
    return key;
}

// The context names issuer and subject so values such as "hash" and "keyid:always" can read their
// keys; with no database, values cannot refer to configuration sections. X509_add_ext stores its
// own copy, so the extension built here is freed.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Check(extension != nullptr, "bad extension");
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// A null altNames makes a CA; validity offsets count from now, by default from a day ago to 30
// days ahead.
struct CertShape {
    std::string commonName;
    const char* altNames = nullptr;  // null: a CA
    long validFrom = -kDay;          // seconds from now
    long validTo = 30 * kDay;
};

// A certificate for key, signed by issuerKey as issuer (itself when issuer is null).
Cert MakeCert(const CertShape& shape, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey) {
    Cert cert(X509_new());
    Check(cert != nullptr, "no certificate");
    // The version field is zero-based, so 2 means X.509 v3, which the extensions below need.
    X509_set_version(cert.get(), 2);
    std::uint32_t serial = 0;
    Check(RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial) == 1, "no serial");
    // The shift and the + 1 keep the serial positive and nonzero; raw bytes giving 6 yield serial
    // 4.
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(serial >> 1) + 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), shape.validFrom);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), shape.validTo);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Lumaquest tests"), -1, -1,
                               0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(shape.commonName.c_str()), -1,
                               -1, 0);
    // A self-signed certificate is its own signer, so its issuer name is the subject set just
    // above, which must therefore be filled first.
    X509* signer = issuer != nullptr ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    // The key goes in before the extensions because the "hash" subject key identifier is computed
    // from it.
    X509_set_pubkey(cert.get(), key);
    AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    if (shape.altNames == nullptr) {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        AddExtension(cert.get(), signer, NID_subject_alt_name, shape.altNames);
    }
    // issuerKey must be the signer's key; for a self-signed certificate the caller passes the
    // certificate's own key.
    Check(X509_sign(cert.get(), issuerKey, EVP_sha256()) > 0, "signing failed");
    return cert;
}

void WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
    // "w" creates or truncates the file, and the handle closes on return or throw.
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "w"));
    Check(file != nullptr, "cannot write a file");
    // A null cert or key skips that part, so one call writes only a certificate and another only a
    // key.
    if (cert != nullptr) Check(PEM_write_X509(file.get(), cert) == 1, "cannot write a certificate");
    if (key != nullptr) {
        Check(PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
              "cannot write a key");
    }
}

const char* FileStem(ServerCert cert) {
    switch (cert) {
        case ServerCert::kGood:
            return "good";
        case ServerCert::kExpired:
            return "expired";
        case ServerCert::kOtherName:
            return "othername";
        case ServerCert::kUnknownCa:
            return "unknownca";
        case ServerCert::kSelfSigned:
            return "selfsigned";
    }
    // Reached only for a value outside the listed enumerators, which then maps to the good files.
    return "good";
}

}  // namespace

TestCertificates::TestCertificates() {
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so it needs a
    // writable, NUL-terminated copy of the pattern.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lumaquest-certs-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    Check(::mkdtemp(buffer.data()) != nullptr, "no temporary folder");
    folder_ = buffer.data();
    caFile_ = folder_ + "/ca.pem";

    constexpr const char* kLocalNames = "DNS:localhost,IP:127.0.0.1";
    const Key caKey = NewKey();
    const Cert ca = MakeCert({"Lumaquest test CA"}, caKey.get(), nullptr, caKey.get());
    // Only the test CA is written out; the stranger CA stays in memory and just signs kUnknownCa,
    // so no file of it exists for a client to trust.
    WritePem(caFile_, ca.get(), nullptr);
    const Key strangerKey = NewKey();
    const Cert stranger =
        MakeCert({"Lumaquest stranger CA"}, strangerKey.get(), nullptr, strangerKey.get());

    struct Made {
        ServerCert cert;
        CertShape shape;
        X509* issuer;
        EVP_PKEY* issuerKey;
    };
    // The kExpired entry runs from 30 days ago to one day ago; kSelfSigned has no issuer and no
    // issuer key.
    const Made made[] = {
        {ServerCert::kGood, {"localhost", kLocalNames}, ca.get(), caKey.get()},
        {ServerCert::kExpired,
         {"localhost", kLocalNames, -30 * kDay, -kDay},
         ca.get(),
         caKey.get()},
        {ServerCert::kOtherName, {"other.invalid", "DNS:other.invalid"}, ca.get(), caKey.get()},
        {ServerCert::kUnknownCa, {"localhost", kLocalNames}, stranger.get(), strangerKey.get()},
        {ServerCert::kSelfSigned, {"localhost", kLocalNames}, nullptr, nullptr},
    };
    for (const Made& one : made) {
        const Key key = NewKey();
        // With both null (kSelfSigned) MakeCert signs the new certificate with its own fresh key.
        EVP_PKEY* signingKey = one.issuerKey != nullptr ? one.issuerKey : key.get();
        const Cert cert = MakeCert(one.shape, key.get(), one.issuer, signingKey);
        // File names come from Identity, so they match the paths callers ask for later.
        const TlsIdentity identity = Identity(one.cert);
        WritePem(identity.certFile, cert.get(), nullptr);
        WritePem(identity.keyFile, nullptr, key.get());
    }
}

TestCertificates::~TestCertificates() {
    // The error_code overload keeps remove_all from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

TlsIdentity TestCertificates::Identity(ServerCert cert) const {
    // kExpired gives <folder>/expired-cert.pem and <folder>/expired-key.pem; only paths are built,
    // nothing is checked.
    const std::string stem = folder_ + "/" + FileStem(cert);
    return {stem + "-cert.pem", stem + "-key.pem"};
}

}  // namespace lq::test
