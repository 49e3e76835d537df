// Waiting between requests on the run's stop token, never a plain sleep.
#include "search/requestpause.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace lq {

bool RequestPause::BeforeRequest(const std::stop_token& stop) {
    if (first_ || delayMs_ <= 0) {
        first_ = false;
        return !stop.stop_requested();
    }
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    // Nothing notifies but the stop token: the wait ends at the deadline or at the stop.
    woken.wait_for(lock, stop, std::chrono::milliseconds(delayMs_), [] { return false; });
    return !stop.stop_requested();
}

}  // namespace lq
