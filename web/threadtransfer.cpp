// One multi handle per thread and the easy handle of its latest request. Where each thread keeps
// its own (ForThisThread) is in threadtransfer_posix.cpp and threadtransfer_win.cpp.
#include "web/threadtransfer.h"

namespace lq {

ThreadTransfer::ThreadTransfer() : multi_(curl_multi_init()) {
    if (multi_ != nullptr) {
        // One connection per host is enough for sequential requests; a few stay open.
        curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, 4L);
    }
}

CURL* ThreadTransfer::FreshEasy() {
    if (easy_ != nullptr) curl_easy_cleanup(easy_);
    easy_ = curl_easy_init();
    return easy_;
}

ThreadTransfer::~ThreadTransfer() {
    if (easy_ != nullptr) curl_easy_cleanup(easy_);
    if (multi_ != nullptr) curl_multi_cleanup(multi_);
}

}  // namespace lq
