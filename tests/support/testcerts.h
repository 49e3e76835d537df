// Certificates made for one test run with OpenSSL: a test CA and server certificates for the
// names localhost and 127.0.0.1 (one good, one expired, one for another name, one signed by a CA
// nobody trusts, one self-signed), written as PEM files to a temporary folder that goes with
// the object.
#pragma once

#include <string>

namespace lq::test {

enum class ServerCert {
    kGood,        // signed by the test CA, valid now, for localhost and 127.0.0.1
    kExpired,     // as kGood, but its validity ended yesterday
    kOtherName,   // signed by the test CA, valid, for other.invalid only
    kUnknownCa,   // as kGood, but signed by a second CA that nobody is told to trust
    kSelfSigned,  // for localhost and 127.0.0.1, signed by its own key
};

struct TlsIdentity {
    std::string certFile;  // PEM: the server's certificate
    std::string keyFile;   // PEM: its private key
};

class TestCertificates {
public:
    TestCertificates();   // makes every key and certificate; throws when OpenSSL cannot
    ~TestCertificates();  // removes the folder
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    const std::string& CaFile() const { return caFile_; }  // PEM: the test CA's certificate
    TlsIdentity Identity(ServerCert cert) const;

private:
    std::string folder_;
    std::string caFile_;
};

}  // namespace lq::test
