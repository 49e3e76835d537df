// The test servers' sockets over BSD sockets.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

#include "tests/support/testsocket.h"

namespace lq::test {

namespace {

int Fd(std::uintptr_t handle) { return static_cast<int>(handle); }

// poll returns the number of ready entries, 0 on timeout and -1 on error or interrupt, so only a
// positive count is true; a hang-up or error on the socket also counts, so a waiting reader wakes
// and Receive then reports it.
bool WaitFor(int fd, short events, std::chrono::milliseconds wait) {
    pollfd entry{fd, events, 0};
    return ::poll(&entry, 1, static_cast<int>(wait.count())) > 0;
}

// Reads the current flags and adds O_NONBLOCK, keeping the others.
void MakeNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

TestSocket TestSocket::ListenOnLoopback(int backlog) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("test server: no socket");
    // Wrapped at once so that a throw below closes the descriptor.
    TestSocket listener(static_cast<std::uintptr_t>(fd));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; LocalPort reads it back.
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, backlog) != 0) {
        throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    }
    // Non-blocking, so Accept returns at once when the waiting connection has gone.
    MakeNonBlocking(fd);
    return listener;
}

int TestSocket::LocalPort() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(Fd(handle_), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

TestSocket TestSocket::Accept() const {
    const int fd = ::accept(Fd(handle_), nullptr, nullptr);
    if (fd < 0) return TestSocket();
    // The accepted socket is made non-blocking itself; on Linux it does not take O_NONBLOCK over
    // from the listener.
    MakeNonBlocking(fd);
    return TestSocket(static_cast<std::uintptr_t>(fd));
}

bool TestSocket::WaitReadable(std::chrono::milliseconds wait) const {
    return Valid() && WaitFor(Fd(handle_), POLLIN, wait);
}

bool TestSocket::WaitWritable(std::chrono::milliseconds wait) const {
    return Valid() && WaitFor(Fd(handle_), POLLOUT, wait);
}

std::ptrdiff_t TestSocket::Receive(char* buffer, std::size_t size) {
    if (!Valid()) return kFailed;
    const ssize_t got = ::recv(Fd(handle_), buffer, size, 0);
    // A 0 from recv passes through unchanged as kClosed.
    if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? kWouldBlock : kFailed;
    return got;
}

std::ptrdiff_t TestSocket::Send(std::string_view bytes) {
    if (!Valid()) return kFailed;
    // With MSG_NOSIGNAL a gone peer yields EPIPE, mapped to kFailed, instead of a signal.
    const ssize_t sent = ::send(Fd(handle_), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? kWouldBlock : kFailed;
    return sent;
}

void TestSocket::Reset() {
    if (!Valid()) return;
    // A zero linger time makes close send a reset and drop whatever is unsent.
    linger hard{1, 0};
    ::setsockopt(Fd(handle_), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    Close();
}

void TestSocket::Close() {
    // handle_ becomes kNone before close, so a second Close or the destructor does nothing.
    if (Valid()) ::close(Fd(std::exchange(handle_, kNone)));
}

}  // namespace lq::test
