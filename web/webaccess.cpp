// WebAccess: the ten-parameter call as a thin adapter over WebExchange. The request value is made
// from the arguments and the response value is written back into the out-parameters.
#include "web/webaccess.h"

#include <mutex>
#include <utility>

#include "web/webexchange.h"

namespace lq {

namespace {

std::mutex& LimitsMutex() {
    static std::mutex mutex;
    return mutex;
}

WebLimits& Limits() {
    static WebLimits limits;
    return limits;
}

}  // namespace

WebLimits CurrentWebLimits() {
    std::lock_guard lock(LimitsMutex());
    return Limits();
}

void SetWebLimits(const WebLimits& limits) {
    std::lock_guard lock(LimitsMutex());
    Limits() = limits;
}

Bytes WebAccess(std::string_view address, int method, std::string_view postText,
                std::optional<std::string>* cookieText, std::string* receivedCookies,
                std::string* headerText, std::string* responseHeaders, bool noRedirect,
                // NOLINTNEXTLINE(performance-unnecessary-value-param)
                Bytes* postBytes, std::string_view proxy, std::stop_token stop) {
    WebRequest request;
    request.address = std::string(address);
    request.method = method;
    if (postBytes != nullptr) request.postBytes = *postBytes;
    request.postText = std::string(postText);
    if (headerText != nullptr) request.headerText = *headerText;
    if (cookieText != nullptr) request.cookieText = *cookieText;
    request.noRedirect = noRedirect;
    request.proxy = std::string(proxy);

    WebResponse response = WebExchange(request, std::move(stop));
    // An address that cannot be sent changes nothing of the caller's.
    if (response.refused) return {};
    if (headerText != nullptr) *headerText = std::move(response.headerText);
    if (postBytes != nullptr) *postBytes = std::move(response.postBytes);
    if (cookieText != nullptr && response.cookieText) *cookieText = std::move(response.cookieText);
    if (responseHeaders != nullptr) *responseHeaders = std::move(response.responseHeaders);
    if (receivedCookies != nullptr) *receivedCookies = std::move(response.receivedCookies);
    return std::move(response.body);
}

}  // namespace lq
