// Cutting an address into host, port and request path. Plain text cuts: only a "/" ends the host,
// and user information, brackets and percent-escapes get no special treatment.
#include "web/url.h"

#include <climits>

#include "text/gbktext.h"

namespace lq {

bool IsSecureAddress(std::string_view address) {
    return AsciiLower(address.substr(0, 5)) == "https";
}

namespace {

// The host with its port text, lower-cased.
std::string HostAndPort(std::string_view address) {
    std::string lowered = AsciiLower(address);
    if (lowered.empty() || lowered.back() != '/') lowered += '/';
    if (lowered.starts_with("https://")) return TextBetween(lowered, "https://", "/");
    if (FindText(lowered, "http://") == -1) lowered.insert(0, "http://");
    return TextBetween(lowered, "http://", "/");
}

std::string WithoutPort(const std::string& hostAndPort) {
    return hostAndPort.substr(0, hostAndPort.find(':'));
}

int PortOf(const std::string& hostAndPort, bool secure) {
    const std::size_t colon = hostAndPort.rfind(':');
    if (colon == std::string::npos) return secure ? 443 : 80;
    // The leading digits only; a run of digits too long for an int saturates instead of wrapping,
    // and such a port is refused when the connection is made.
    long long port = 0;
    for (std::size_t i = colon + 1; i < hostAndPort.size(); ++i) {
        const char c = hostAndPort[i];
        if (c < '0' || c > '9') break;
        port = port * 10 + (c - '0');
        if (port > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(port);
}

std::string PathAfter(std::string_view address, const std::string& host) {
    const int hostAt = FindText(address, host, 1, true);
    if (hostAt == -1) return "/";
    const std::size_t slash = address.find('/', static_cast<std::size_t>(hostAt - 1));
    if (slash == std::string_view::npos) return "/";
    return std::string(address.substr(slash));
}

}  // namespace

std::string UrlHost(std::string_view address, bool keepPort) {
    std::string hostAndPort = HostAndPort(address);
    return keepPort ? hostAndPort : WithoutPort(hostAndPort);
}

int UrlPort(std::string_view address) {
    return PortOf(HostAndPort(address), IsSecureAddress(address));
}

std::string UrlPath(std::string_view address) {
    return PathAfter(address, WithoutPort(HostAndPort(address)));
}

UrlPieces SplitUrl(std::string_view address) {
    UrlPieces pieces;
    pieces.hostAndPort = HostAndPort(address);
    pieces.host = WithoutPort(pieces.hostAndPort);
    pieces.port = PortOf(pieces.hostAndPort, IsSecureAddress(address));
    pieces.path = PathAfter(address, pieces.host);
    return pieces;
}

}  // namespace lq
