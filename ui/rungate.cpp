#include "ui/rungate.h"

#include <chrono>

namespace lq {

bool RunGate::Enter() {
    std::lock_guard lock(mutex_);
    if (!open_) return false;
    ++inFlight_;
    return true;
}

void RunGate::Leave() {
    {
        std::lock_guard lock(mutex_);
        --inFlight_;
    }
    left_.notify_all();
}

bool RunGate::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

bool RunGate::CarryOut(const std::function<void()>& call, bool onWindowThread,
                       const Delivery& deliver) {
    if (!Enter()) return false;
    // The toolkit's hand-over may report success for a call that never ran (its window gone),
    // so the call records it itself.
    bool ran = false;
    const std::function<void()> guarded = [this, &call, &ran] {
        if (!IsOpen()) return;
        call();
        ran = true;
    };
    if (onWindowThread) {
        guarded();
    } else {
        deliver(guarded);
    }
    Leave();
    return ran;
}

void RunGate::CloseAndDrain(const std::function<void()>& deliverPosted) {
    std::unique_lock lock(mutex_);
    open_ = false;
    while (inFlight_ > 0) {
        // A run that entered may not have posted its call yet: deliver, then look again.
        lock.unlock();
        deliverPosted();
        lock.lock();
        left_.wait_for(lock, std::chrono::milliseconds(2), [this] { return inFlight_ == 0; });
    }
}

}  // namespace lq
