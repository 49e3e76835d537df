// For now an adapter over WebAccess: the outcome is filled in by the exchange itself next.
#include "web/webexchange.h"

#include <utility>

namespace lq {

// NOLINTNEXTLINE(performance-unnecessary-value-param)
WebResponse WebExchange(const WebRequest& request, std::stop_token stop) {
    WebResponse response;
    response.headerText = request.headerText;
    response.cookieText = request.cookieText;
    response.postBytes = request.postBytes;
    std::optional<std::string>* cookies = response.cookieText ? &response.cookieText : nullptr;
    response.body =
        WebAccess(request.address, request.method, request.postText, cookies,
                  &response.receivedCookies, &response.headerText, &response.responseHeaders,
                  request.noRedirect, &response.postBytes, request.proxy, std::move(stop));
    return response;
}

}  // namespace lq
