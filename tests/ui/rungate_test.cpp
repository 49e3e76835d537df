// The run gate: an operation passes while the gate is open, none after it closes, and closing
// releases a run whose operation is waiting for the GUI thread.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "ui/rungate.h"

namespace lq {
namespace {

TEST(RunGate, OperationsPassUntilClosedThenReturnAtOnce) {
    RunGate gate;
    EXPECT_TRUE(gate.IsOpen());
    ASSERT_TRUE(gate.Enter());
    gate.Leave();
    int delivered = 0;
    gate.CloseAndDrain([&delivered] { ++delivered; });
    EXPECT_EQ(delivered, 0) << "nothing in flight, nothing to deliver";
    EXPECT_FALSE(gate.IsOpen());
    EXPECT_FALSE(gate.Enter());
}

// A stand-in GUI thread: the run posts its call and waits; closing delivers it.
TEST(RunGate, ClosingDeliversTheCallARunIsBlockedOn) {
    RunGate gate;
    std::mutex postedMutex;
    std::optional<std::function<void()>> posted;
    std::promise<void> enteredPromise;
    std::atomic<bool> ran{false};

    std::thread run([&] {
        ASSERT_TRUE(gate.Enter());
        std::promise<void> done;
        {
            std::lock_guard lock(postedMutex);
            posted = [&] {
                if (gate.IsOpen()) ran = true;  // the gate rule: closed means do nothing
                done.set_value();
            };
        }
        enteredPromise.set_value();
        done.get_future().wait();
        gate.Leave();
    });
    enteredPromise.get_future().wait();
    gate.CloseAndDrain([&] {
        std::optional<std::function<void()>> call;
        {
            std::lock_guard lock(postedMutex);
            call.swap(posted);
        }
        if (call) (*call)();
    });
    run.join();
    EXPECT_FALSE(ran.load()) << "an operation delivered after closing does nothing";
    EXPECT_FALSE(gate.Enter());
}

}  // namespace
}  // namespace lq
