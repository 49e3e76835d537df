// A TCP socket of the test servers, owned and non-blocking: the platform's sockets (BSD sockets
// or Winsock) behind one small interface, so the servers themselves are the same on every build.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lq::test {

class TestSocket {
public:
    // What Receive and Send return besides a byte count.
    static constexpr std::ptrdiff_t kClosed = 0;
    static constexpr std::ptrdiff_t kFailed = -1;
    static constexpr std::ptrdiff_t kWouldBlock = -2;

    TestSocket() = default;
    ~TestSocket();
    TestSocket(TestSocket&& other) noexcept;
    TestSocket& operator=(TestSocket&& other) noexcept;
    TestSocket(const TestSocket&) = delete;
    TestSocket& operator=(const TestSocket&) = delete;

    // A listener on 127.0.0.1 on a free port; throws std::runtime_error when there is none.
    static TestSocket ListenOnLoopback(int backlog);
    int LocalPort() const;
    // The next waiting connection, or an invalid socket when none is waiting.
    TestSocket Accept() const;

    bool Valid() const;
    // True when the socket became ready within the wait.
    bool WaitReadable(std::chrono::milliseconds wait) const;
    bool WaitWritable(std::chrono::milliseconds wait) const;
    // Bytes received, kClosed when the peer closed, kWouldBlock or kFailed.
    std::ptrdiff_t Receive(char* buffer, std::size_t size);
    // Bytes sent (never raises SIGPIPE), kWouldBlock or kFailed.
    std::ptrdiff_t Send(std::string_view bytes);
    // Closes with a TCP reset instead of an orderly close, dropping whatever is unsent.
    void Reset();
    void Close();

private:
    explicit TestSocket(std::uintptr_t handle);
    static constexpr std::uintptr_t kNone = ~std::uintptr_t{0};
    std::uintptr_t handle_ = kNone;  // a file descriptor, or a Winsock SOCKET
};

}  // namespace lq::test
