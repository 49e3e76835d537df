// The extra-CA setting, kept like the web limits: one value behind a mutex.
#include "web/tlstrust.h"

#include <mutex>
#include <utility>

namespace lq {

namespace {

std::mutex& TrustMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& CaFile() {
    static std::string file;
    return file;
}

}  // namespace

void SetExtraTrustedCaFile(std::string pemFile) {
    std::lock_guard lock(TrustMutex());
    CaFile() = std::move(pemFile);
}

std::string ExtraTrustedCaFile() {
    std::lock_guard lock(TrustMutex());
    return CaFile();
}

}  // namespace lq
