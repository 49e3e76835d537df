// The test sockets' ownership, the same on every platform; the platform's calls are in
// testsocket_posix.cpp and testsocket_win.cpp.
#include "tests/support/testsocket.h"

#include <utility>

namespace lq::test {

TestSocket::TestSocket(std::uintptr_t handle) : handle_(handle) {}

TestSocket::~TestSocket() { Close(); }

TestSocket::TestSocket(TestSocket&& other) noexcept
    : handle_(std::exchange(other.handle_, kNone)) {}

TestSocket& TestSocket::operator=(TestSocket&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, kNone);
    }
    return *this;
}

bool TestSocket::Valid() const { return handle_ != kNone; }

}  // namespace lq::test
