// The test servers' sockets over Winsock.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <stdexcept>
#include <utility>

#include "tests/support/testsocket.h"

namespace lq::test {

namespace {

// Winsock is started once for the process and left running until it ends.
void StartWinsock() {
    // A function-local static is initialised once even with several threads calling; later calls
    // reuse the result, and a failed start throws on every call.
    static const bool started = [] {
        WSADATA data{};
        // Asks for Winsock version 2.2.
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) throw std::runtime_error("test server: Winsock did not start");
}

SOCKET Native(std::uintptr_t handle) { return static_cast<SOCKET>(handle); }

bool WaitFor(SOCKET socket, short events, std::chrono::milliseconds wait) {
    // Like poll: a positive count only when the socket is ready, 0 on timeout, SOCKET_ERROR on
    // failure.
    WSAPOLLFD entry{socket, events, 0};
    return WSAPoll(&entry, 1, static_cast<INT>(wait.count())) > 0;
}

void MakeNonBlocking(SOCKET socket) {
    u_long on = 1;
    // FIONBIO with a nonzero value turns non-blocking mode on.
    ioctlsocket(socket, FIONBIO, &on);
}

std::ptrdiff_t Failure() {
    // Reads the last error, so it must be called right after the failed call, before anything else
    // can change it.
    return WSAGetLastError() == WSAEWOULDBLOCK ? TestSocket::kWouldBlock : TestSocket::kFailed;
}

}  // namespace

TestSocket TestSocket::ListenOnLoopback(int backlog) {
    // Only listener creation starts Winsock; every other socket comes from a listener, so it
    // already runs.
    StartWinsock();
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket == INVALID_SOCKET) throw std::runtime_error("test server: no socket");
    // Wrapped at once so that a throw below closes the socket.
    TestSocket listener(static_cast<std::uintptr_t>(socket));
    // Windows lets a second listener take a busy port unless the first one forbids it.
    BOOL exclusive = TRUE;
    ::setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
                 sizeof exclusive);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; LocalPort reads it back.
    address.sin_port = 0;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket, backlog) != 0) {
        throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    }
    // Non-blocking, so Accept returns at once when the waiting connection has gone.
    MakeNonBlocking(socket);
    return listener;
}

int TestSocket::LocalPort() const {
    sockaddr_in address{};
    int length = sizeof address;
    ::getsockname(Native(handle_), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

TestSocket TestSocket::Accept() const {
    const SOCKET socket = ::accept(Native(handle_), nullptr, nullptr);
    if (socket == INVALID_SOCKET) return TestSocket();
    // Set on the accepted socket too, so its mode does not depend on what it takes over from the
    // listener.
    MakeNonBlocking(socket);
    return TestSocket(static_cast<std::uintptr_t>(socket));
}

bool TestSocket::WaitReadable(std::chrono::milliseconds wait) const {
    return Valid() && WaitFor(Native(handle_), POLLRDNORM, wait);
}

bool TestSocket::WaitWritable(std::chrono::milliseconds wait) const {
    return Valid() && WaitFor(Native(handle_), POLLWRNORM, wait);
}

std::ptrdiff_t TestSocket::Receive(char* buffer, std::size_t size) {
    if (!Valid()) return kFailed;
    // The size is narrowed to the int that Winsock takes; a 0 from recv passes through as kClosed.
    const int got = ::recv(Native(handle_), buffer, static_cast<int>(size), 0);
    return got == SOCKET_ERROR ? Failure() : got;
}

std::ptrdiff_t TestSocket::Send(std::string_view bytes) {
    if (!Valid()) return kFailed;
    const int sent = ::send(Native(handle_), bytes.data(), static_cast<int>(bytes.size()), 0);
    // Windows has no SIGPIPE, so no flag is needed as on POSIX; a gone peer gives SOCKET_ERROR,
    // mapped to kFailed.
    return sent == SOCKET_ERROR ? Failure() : sent;
}

void TestSocket::Reset() {
    if (!Valid()) return;
    // A zero linger time makes closesocket send a reset and drop whatever is unsent.
    linger hard{1, 0};
    ::setsockopt(Native(handle_), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&hard),
                 sizeof hard);
    Close();
}

void TestSocket::Close() {
    // handle_ becomes kNone before closesocket, so a second Close or the destructor does nothing.
    if (Valid()) ::closesocket(Native(std::exchange(handle_, kNone)));
}

}  // namespace lq::test
