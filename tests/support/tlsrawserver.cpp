// The scripted TLS listener: one thread accepts, one thread per connection does the handshake,
// reads requests (header end plus any Content-Length body) and answers them. Sockets are
// non-blocking and every wait is a short poll, so the server stops promptly whatever the client
// does.
#include "tests/support/tlsrawserver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace lq::test {

namespace {

constexpr int kPollMs = 20;

struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};

bool WaitFor(int fd, short events) {
    pollfd entry{fd, events, 0};
    return ::poll(&entry, 1, kPollMs) > 0;
}

std::size_t ContentLength(const std::string& head) {
    std::string lowered;
    for (const char c : head) lowered += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    const std::size_t at = lowered.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    return std::strtoul(head.c_str() + at + 17, nullptr, 10);
}

// One accepted connection, plain or TLS, with reads and writes that wait in short polls and give
// up when the server stops or the peer goes.
class Link {
public:
    Link(int fd, SSL_CTX* context, const std::atomic<bool>& stopping)
        : fd_(fd), stopping_(stopping) {
        if (context != nullptr) {
            ssl_.reset(SSL_new(context));
            if (ssl_) SSL_set_fd(ssl_.get(), fd);
        }
    }
    ~Link() {
        if (ssl_ && handshakeDone_)
            SSL_shutdown(ssl_.get());  // close_notify; no wait for the reply
        ::close(fd_);
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    bool Handshake() {
        if (!ssl_) return true;
        handshakeDone_ = Retry([this] { return SSL_accept(ssl_.get()); });
        return handshakeDone_;
    }

    // Some bytes into chunk; 0 when the peer closed or the server stops.
    std::size_t Read(char* chunk, std::size_t size) {
        for (;;) {
            if (stopping_) return 0;
            if (!ssl_) {
                if (!WaitFor(fd_, POLLIN)) continue;
                const ssize_t got = ::recv(fd_, chunk, size, 0);
                return got > 0 ? static_cast<std::size_t>(got) : 0;
            }
            std::size_t got = 0;
            if (Retry([&] { return SSL_read_ex(ssl_.get(), chunk, size, &got); })) return got;
            return 0;
        }
    }

    bool Write(std::string_view bytes) {
        while (!bytes.empty()) {
            if (stopping_) return false;
            std::size_t sent = 0;
            if (!ssl_) {
                if (!WaitFor(fd_, POLLOUT)) continue;
                const ssize_t wrote = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                if (wrote <= 0) return false;
                sent = static_cast<std::size_t>(wrote);
            } else if (!Retry([&] {
                           return SSL_write_ex(ssl_.get(), bytes.data(), bytes.size(), &sent);
                       })) {
                return false;
            }
            bytes.remove_prefix(sent);
        }
        return true;
    }

private:
    // Repeats an OpenSSL call while it only waits for the socket; true once it succeeds.
    template <typename Call>
    bool Retry(Call call) {
        while (!stopping_) {
            if (call() == 1) return true;
            const int error = SSL_get_error(ssl_.get(), 0);
            if (error == SSL_ERROR_WANT_READ) {
                WaitFor(fd_, POLLIN);
            } else if (error == SSL_ERROR_WANT_WRITE) {
                WaitFor(fd_, POLLOUT);
            } else {
                return false;
            }
        }
        return false;
    }

    int fd_;
    const std::atomic<bool>& stopping_;
    std::unique_ptr<SSL, SslFree> ssl_;
    bool handshakeDone_ = false;
};

}  // namespace

TlsRawServer::TlsRawServer(std::optional<TlsIdentity> identity, Handler handler,
                           Handshake handshake)
    : handler_(std::move(handler)), handshake_(handshake) {
    if (identity) {
        context_.reset(SSL_CTX_new(TLS_server_method()));
        if (!context_ ||
            SSL_CTX_use_certificate_chain_file(context_.get(), identity->certFile.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(context_.get(), identity->keyFile.c_str(),
                                        SSL_FILETYPE_PEM) != 1) {
            throw std::runtime_error("TLS test server: cannot load its certificate");
        }
        // Writes may take part of a buffer; the retry then hands over the same bytes.
        SSL_CTX_set_mode(context_.get(), SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    }
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listenFd_ < 0 ||
        ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 16) != 0) {
        if (listenFd_ >= 0) ::close(listenFd_);
        throw std::runtime_error("TLS test server: cannot listen on 127.0.0.1");
    }
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

TlsRawServer::~TlsRawServer() {
    stopping_ = true;
    acceptor_.join();
    ::close(listenFd_);
    for (std::thread& connection : connections_) connection.join();
}

std::string TlsRawServer::Address(std::string_view path, std::string_view host) const {
    return std::string(context_ ? "https://" : "http://") + std::string(host) + ":" +
           std::to_string(port_) + std::string(path);
}

std::vector<std::string> TlsRawServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string TlsRawServer::Response(std::string_view statusLine, std::string_view headerLines,
                                   std::string_view body) {
    return std::string(statusLine) + "\r\n" + std::string(headerLines) +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

void TlsRawServer::AcceptLoop() {
    while (!stopping_) {
        if (!WaitFor(listenFd_, POLLIN)) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++accepts_;
        // Only the acceptor adds threads, and the destructor joins them after it has ended.
        connections_.emplace_back([this, fd] { Serve(fd); });
    }
}

void TlsRawServer::Serve(int fd) {
    // OpenSSL writes to the socket without MSG_NOSIGNAL: a client that has gone (one that refused
    // the certificate) would kill the test process with SIGPIPE. Blocked in this thread, the
    // write just fails.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    Link link(fd, context_.get(), stopping_);
    if (handshake_ == Handshake::kStall) {
        // Takes in what the client sends (its hello) and never answers, until the client gives up.
        char ignored[1024];
        while (!stopping_) {
            if (!WaitFor(fd, POLLIN)) continue;
            const ssize_t got = ::recv(fd, ignored, sizeof ignored, 0);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return;
        }
        return;
    }
    if (!link.Handshake()) return;  // the client refused the certificate, say
    std::string pending;
    char chunk[4096];
    for (;;) {
        const std::size_t headEnd = pending.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            const std::size_t total = headEnd + 4 + ContentLength(pending.substr(0, headEnd + 2));
            if (pending.size() >= total) {
                const std::string request = pending.substr(0, total);
                pending.erase(0, total);
                {
                    std::lock_guard lock(mutex_);
                    requests_.push_back(request);
                }
                const Answer answer = handler_(request);
                if (!link.Write(answer.bytes) || answer.close) return;
                continue;
            }
        }
        const std::size_t got = link.Read(chunk, sizeof chunk);
        if (got == 0) return;
        pending.append(chunk, got);
    }
}

}  // namespace lq::test
