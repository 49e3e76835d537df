// Each thread's handles on the heap, found through a pthread key (winpthreads, which the posix
// mingw-w64 compilers build std::thread on) whose destructor releases them when the thread ends.
// Not a thread_local object: with mingw-w64 its destructor can run after the thread's emulated
// TLS block is freed, and then reads the handles out of freed memory. Nor a fiber-local slot:
// its callback runs under the loader lock, where libcurl's cleanup can wait on a resolver thread
// that needs that lock to end.
#include <pthread.h>

#include <memory>

#include "web/threadtransfer.h"
#include "web/websession.h"

namespace lq {

namespace {

void ReleaseTransfer(void* transfer) {
    const std::unique_ptr<ThreadTransfer> owned(static_cast<ThreadTransfer*>(transfer));
}

pthread_key_t TransferKey() {
    static const pthread_key_t key = [] {
        pthread_key_t made{};
        pthread_key_create(&made, ReleaseTransfer);
        return made;
    }();
    return key;
}

}  // namespace

ThreadTransfer& ThreadTransfer::ForThisThread() {
    // The session is made first so that it outlives every thread's handles.
    WebSession::Instance();
    const pthread_key_t key = TransferKey();
    if (auto* transfer = static_cast<ThreadTransfer*>(pthread_getspecific(key))) return *transfer;
    std::unique_ptr<ThreadTransfer> transfer(new ThreadTransfer());
    pthread_setspecific(key, transfer.get());
    return *transfer.release();
}

}  // namespace lq
