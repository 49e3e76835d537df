#include "web/weboutcome.h"

namespace lq {

bool IsFailedExchange(const WebOutcome& outcome) {
    switch (outcome.failure) {
        case WebFailure::kNone:
        case WebFailure::kBodyCut:
            return outcome.status >= 400;
        case WebFailure::kStopped:
            return false;
        default:
            return true;
    }
}

}  // namespace lq
