// Background work of a window that must never hold its GUI thread: the start-up requests and
// the resolving of a go address. Each piece runs on its own thread; finished ones are reaped
// without blocking, and nothing but shutting down ever joins a live one.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace lq {

class BackgroundWork {
public:
    BackgroundWork() = default;
    ~BackgroundWork();  // StopAndJoinAll
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Runs work on a new thread with a stop token of its own; returns that thread's stop source
    // so a newer piece of work can supersede it.
    std::stop_source Start(std::function<void(std::stop_token)> work);
    void RequestStopAll();
    void JoinAll();
    void StopAndJoinAll();

private:
    struct Piece {
        std::shared_ptr<std::atomic<bool>> finished;
        std::jthread thread;
    };
    void ReapFinished();  // mutex_ held

    std::mutex mutex_;
    std::list<Piece> pieces_;
};

}  // namespace lq
