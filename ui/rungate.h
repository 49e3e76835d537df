// The gate every window operation of a search run passes, whatever the toolkit. The window
// closes it when it is about to go; after that an operation returns at once and does nothing,
// so shutting down never waits for a run that is blocked in a window operation.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace lq {

class RunGate {
public:
    RunGate() = default;
    RunGate(const RunGate&) = delete;
    RunGate& operator=(const RunGate&) = delete;

    // Counts an operation in flight; false once the gate is closed.
    bool Enter();
    void Leave();
    bool IsOpen() const;

    // Carries call out on the window's thread while the caller waits: directly when the caller
    // is that thread (onWindowThread), otherwise through deliver, the toolkit's blocking hand-over
    // to the window's thread. Returns whether call ran: never once the gate is closed, and not
    // when the gate closed while the call was on its way.
    using Delivery = std::function<void(const std::function<void()>& call)>;
    bool CarryOut(const std::function<void()>& call, bool onWindowThread, const Delivery& deliver);

    // On the GUI thread: closes the gate, then calls deliverPosted (the toolkit's way of
    // carrying out calls posted to the GUI thread) until no operation is in flight, so a run
    // waiting for its call to be carried out is released.
    void CloseAndDrain(const std::function<void()>& deliverPosted);

private:
    mutable std::mutex mutex_;
    std::condition_variable left_;
    bool open_ = true;
    int inFlight_ = 0;
};

}  // namespace lq
