// The pause a site profile asks for between the requests of a run: the first request goes at
// once, every later one after the delay. A stop request ends a pause at once.
#pragma once

#include <stop_token>

namespace lq {

class RequestPause {
public:
    explicit RequestPause(int delayMs) : delayMs_(delayMs) {}

    // Waits the delay before every request but the first; false when stop ended the wait (or
    // had been asked before it).
    bool BeforeRequest(const std::stop_token& stop);

private:
    int delayMs_;
    bool first_ = true;
};

}  // namespace lq
