// Background work: a piece runs off the calling thread, a stop request reaches it, and shutting
// down stops and joins whatever is still running.
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "ui/backgroundwork.h"

namespace lq {
namespace {

TEST(BackgroundWork, RunsOffTheCallingThreadAndStopsWhenSuperseded) {
    BackgroundWork work;
    std::promise<std::thread::id> ranOn;
    work.Start([&ranOn](std::stop_token) { ranOn.set_value(std::this_thread::get_id()); });
    EXPECT_NE(ranOn.get_future().get(), std::this_thread::get_id());

    std::promise<bool> sawStop;
    std::stop_source older = work.Start([&sawStop](std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        wake.wait(lock, stop, [] { return false; });
        sawStop.set_value(stop.stop_requested());
    });
    older.request_stop();  // what a newer double-click does to an unfinished one
    EXPECT_TRUE(sawStop.get_future().get());
}

TEST(BackgroundWork, ShuttingDownStopsAndJoinsPiecesStillWaiting) {
    std::atomic<int> ended{0};
    {
        BackgroundWork work;
        for (int i = 0; i < 3; ++i) {
            work.Start([&ended](std::stop_token stop) {
                std::mutex mutex;
                std::condition_variable_any wake;
                std::unique_lock lock(mutex);
                wake.wait(lock, stop, [] { return false; });
                ++ended;
            });
        }
    }  // the destructor stops and joins
    EXPECT_EQ(ended.load(), 3);
}

}  // namespace
}  // namespace lq
