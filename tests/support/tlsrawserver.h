// A scripted server on 127.0.0.1 for https tests, over OpenSSL: it records every request's bytes
// exactly as they arrived after decryption, counts accepted connections and answers with canned
// bytes. Or it stalls: takes the connection and never answers the TLS handshake. Without an
// identity it speaks plain HTTP, as the other end of a redirect between http and https.
#pragma once

#include <openssl/ssl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/testcerts.h"

namespace lq::test {

class TlsRawServer {
public:
    struct Answer {
        std::string bytes;
        bool close = false;  // false: keep the connection for the next request
    };
    using Handler = std::function<Answer(const std::string& request)>;
    enum class Handshake {
        kComplete,
        kStall,  // accept the connection, read nothing, send nothing
    };

    // identity: the certificate and key to serve; none: plain HTTP.
    TlsRawServer(std::optional<TlsIdentity> identity, Handler handler,
                 Handshake handshake = Handshake::kComplete);
    ~TlsRawServer();
    TlsRawServer(const TlsRawServer&) = delete;
    TlsRawServer& operator=(const TlsRawServer&) = delete;

    int Port() const { return port_; }
    // "https://127.0.0.1:PORT" (or http without an identity) followed by path; host may name
    // another host that reaches 127.0.0.1 ("localhost").
    std::string Address(std::string_view path, std::string_view host = "127.0.0.1") const;
    std::vector<std::string> Requests() const;
    int Accepts() const { return accepts_; }

    // A complete response with a Content-Length for body.
    static std::string Response(std::string_view statusLine, std::string_view headerLines,
                                std::string_view body);

private:
    void AcceptLoop();
    void Serve(int fd);

    struct ContextFree {
        void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
    };
    std::unique_ptr<SSL_CTX, ContextFree> context_;  // null for plain HTTP
    Handler handler_;
    Handshake handshake_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> accepts_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace lq::test
