// Each thread's handles in a thread_local object, released when the thread ends.
#include "web/threadtransfer.h"
#include "web/websession.h"

namespace lq {

ThreadTransfer& ThreadTransfer::ForThisThread() {
    // The session is made first so that it outlives every thread's handles.
    WebSession::Instance();
    thread_local ThreadTransfer transfer;
    return transfer;
}

}  // namespace lq
