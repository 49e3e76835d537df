// Background tasks on the run registry: they run off the caller's thread, count as running
// until they return, are stopped by their own stop source or by shutting down, and a task that
// throws ends quietly.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "search/searchrun.h"
#include "tests/support/recordingview.h"

namespace lq {
namespace {

using namespace std::chrono_literals;

// Generous: only a task that hangs gets near it.
constexpr auto kNoHang = 10s;

template <typename Predicate>
bool EventuallyTrue(Predicate done) {
    const auto until = std::chrono::steady_clock::now() + kNoHang;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Blocks until its stop token fires; tells when it began and when it saw the stop.
struct WaitForStop {
    std::atomic<bool> began = false;
    std::atomic<bool> stopped = false;
    std::atomic<std::thread::id> thread;

    void operator()(const std::stop_token& stop) {
        thread = std::this_thread::get_id();
        began = true;
        std::mutex mutex;
        std::condition_variable_any woken;
        std::unique_lock lock(mutex);
        woken.wait(lock, stop, [] { return false; });
        stopped = stop.stop_requested();
    }
};

TEST(SearchRunsTask, RunsOffTheCallersThreadUntilItsOwnStopSourceStopsIt) {
    test::RecordingView view;
    SearchRuns runs(view);
    WaitForStop first;
    WaitForStop second;
    std::stop_source stopFirst = runs.StartTask([&first](std::stop_token s) { first(s); });
    runs.StartTask([&second](std::stop_token s) { second(s); });
    ASSERT_TRUE(EventuallyTrue([&] { return first.began && second.began; }));
    EXPECT_NE(first.thread.load(), std::this_thread::get_id());
    EXPECT_TRUE(runs.AnyRunning());

    stopFirst.request_stop();  // only that task
    ASSERT_TRUE(EventuallyTrue([&] { return first.stopped.load(); }));
    EXPECT_FALSE(second.stopped);
    EXPECT_TRUE(runs.AnyRunning());

    runs.StopAndJoinAll();
    EXPECT_TRUE(second.stopped);
    EXPECT_FALSE(runs.AnyRunning());
    EXPECT_TRUE(view.Calls().empty());  // tasks are not runs: the view hears nothing
}

TEST(SearchRunsTask, ATaskThatThrowsEndsQuietlyAndIsReaped) {
    test::RecordingView view;
    SearchRuns runs(view);
    runs.StartTask([](std::stop_token) { throw std::runtime_error("no"); });
    EXPECT_TRUE(EventuallyTrue([&runs] { return !runs.AnyRunning(); }));
}

TEST(SearchRunsTask, DestroyingTheRegistryStopsAndJoinsItsTasks) {
    test::RecordingView view;
    WaitForStop task;
    {
        SearchRuns runs(view);
        runs.StartTask([&task](std::stop_token s) { task(s); });
        ASSERT_TRUE(EventuallyTrue([&task] { return task.began.load(); }));
    }
    EXPECT_TRUE(task.stopped);
}

}  // namespace
}  // namespace lq
