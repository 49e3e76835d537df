/*
 * Keeps each piece of work as a jthread in a list guarded by mutex_, with a shared flag the thread
 * sets when its work returns. Start reaps pieces whose flag is set before adding the new one, and
 * shutdown requests a stop on every piece, then joins them all.
 */
#include "ui/backgroundwork.h"

#include <utility>

namespace lq {

BackgroundWork::~BackgroundWork() { StopAndJoinAll(); }

std::stop_source BackgroundWork::Start(std::function<void(std::stop_token)> work) {
    std::lock_guard lock(mutex_);
    ReapFinished();
    // Shared between the list entry and the thread's lambda, so the thread can mark itself done
    // while the list checks it.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread([work = std::move(work), finished](std::stop_token stop) {
        work(stop);
        finished->store(true);  // the very last thing: joining it now never blocks
    });
    std::stop_source source = thread.get_stop_source();
    pieces_.push_back(Piece{std::move(finished), std::move(thread)});
    return source;
}

void BackgroundWork::ReapFinished() {
    // Erasing a piece destroys its jthread, which joins; with the flag set the work has returned,
    // so that join does not wait on work.
    pieces_.remove_if([](Piece& piece) { return piece.finished->load(); });
}

void BackgroundWork::RequestStopAll() {
    std::lock_guard lock(mutex_);
    for (Piece& piece : pieces_) piece.thread.request_stop();
}

void BackgroundWork::JoinAll() {
    std::list<Piece> pieces;
    {
        std::lock_guard lock(mutex_);
        // Swapping empties pieces_, so Start may run while these threads are joined; work started
        // meanwhile is not joined by this call.
        pieces.swap(pieces_);
    }
    pieces.clear();  // joins, outside the lock
}

void BackgroundWork::StopAndJoinAll() {
    RequestStopAll();
    JoinAll();
}

}  // namespace lq
