/*
 * Decides which proxy, if any, each address goes through. A choice is built either from a given
 * --proxy value or from the environment's proxy variables. UseProxyChoice stores it in a
 * function-local static, and ProxyChoiceInForce reads it back. ProxyForAddress uses the given
 * proxy when there is one. Otherwise it takes the scheme's variable, then all_proxy, and drops it
 * for hosts named in no_proxy. ProxyOptionProblem separately checks a --proxy value's shape and
 * returns a problem text, or "" when it is acceptable.
 */
#include "web/proxychoice.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <utility>
#include <vector>

#include "text/gbktext.h"
#include "web/url.h"

namespace lq {
namespace {

// Names are tried in order. A variable that is set but empty counts as unset, and if no name is
// set the result is "".
std::string FirstSet(const std::function<const char*(const char*)>& lookup,
                     std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (const char* value = lookup(name); value != nullptr && *value != '\0') return value;
    }
    return {};
}

// The host of an address, lowercase, without port or IPv6 brackets.
std::string HostOf(std::string_view address) {
    std::string host = UrlHost(address, true);
    // Any user information before the last '@' is removed.
    if (const std::size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
    // A bracketed IPv6 host loses its brackets and port, so "[::1]:8080" gives "::1"; with no ']'
    // the rest after '[' is kept.
    if (host.starts_with('[')) {
        const std::size_t close = host.find(']');
        return host.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    // Otherwise everything from the first colon on is the port: "example.com:8080" gives
    // "example.com".
    const std::size_t colon = host.find(':');
    return colon == std::string::npos ? host : host.substr(0, colon);
}

std::optional<std::uint32_t> Ipv4(std::string_view text) {
    std::uint32_t address = 0;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at == end || *at != '.') return std::nullopt;
            ++at;
        }
        unsigned value = 256;
        const auto [stop, fault] = std::from_chars(at, end, value);
        if (fault != std::errc() || stop == at || value > 255) return std::nullopt;
        address = (address << 8) | value;
        at = stop;
    }
    if (at != end) return std::nullopt;
    return address;
}

// One no_proxy entry against a host: "*", a domain (itself and its subdomains), an address,
// or an IPv4 range.
bool EntryNames(std::string_view entry, std::string_view host) {
    if (entry == "*") return true;
    if (const std::size_t slash = entry.find('/'); slash != std::string_view::npos) {
        const std::optional<std::uint32_t> network = Ipv4(entry.substr(0, slash));
        const std::optional<std::uint32_t> address = Ipv4(host);
        unsigned bits = 33;
        const std::string_view length = entry.substr(slash + 1);
        const auto [stop, fault] =
            std::from_chars(length.data(), length.data() + length.size(), bits);
        if (!network || !address || fault != std::errc() || stop != length.data() + length.size() ||
            bits > 32) {
            return false;
        }
        // A zero prefix is handled apart because shifting a 32-bit value by 32 is undefined. Its
        // mask is 0, which matches every IPv4 host.
        const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t{0} << (32 - bits);
        return (*network & mask) == (*address & mask);
    }
    // Brackets around an address are dropped, and ".example.com" is treated like "example.com". An
    // entry left empty, such as "." or "[]", matches nothing.
    if (entry.starts_with('[') && entry.ends_with(']')) entry = entry.substr(1, entry.size() - 2);
    if (entry.starts_with('.')) entry.remove_prefix(1);
    if (entry.empty()) return false;
    if (host == entry) return true;
    return host.size() > entry.size() && host.ends_with(entry) &&
           host[host.size() - entry.size() - 1] == '.';
}

bool NoProxyNames(std::string_view list, std::string_view host) {
    // Only the list is lowered; the host from HostOf is already lowercase. Consecutive separators
    // make empty entries, which are skipped.
    const std::string lowered = AsciiLower(list);
    std::size_t at = 0;
    while (at < lowered.size()) {
        const std::size_t end = lowered.find_first_of(", \t", at);
        std::string_view entry = std::string_view(lowered).substr(
            at, end == std::string::npos ? std::string::npos : end - at);
        // A port on a host name is ignored, as curl does ("example.com:8080").
        if (const std::size_t colon = entry.rfind(':');
            colon != std::string_view::npos && entry.find(':') == colon) {
            // Only a lone colon is taken as a port, so an entry with several colons is compared
            // whole.
            entry = entry.substr(0, colon);
        }
        if (!entry.empty() && EntryNames(entry, host)) return true;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return false;
}

// Created on first use. UseProxyChoice replaces it wholesale.
ProxyChoice& Choice() {
    static ProxyChoice choice;
    return choice;
}

}  // namespace

// Every variable is read through lookup; given stays empty.
ProxyChoice ProxyFromEnvironment(const std::function<const char*(const char*)>& lookup) {
    ProxyChoice choice;
    // curl reads http_proxy in lowercase only: HTTP_PROXY may be set by a web server's CGI
    // from a request header.
    choice.httpProxy = FirstSet(lookup, {"http_proxy"});
    // For these three, the lowercase name wins when both forms are set.
    choice.httpsProxy = FirstSet(lookup, {"https_proxy", "HTTPS_PROXY"});
    choice.allProxy = FirstSet(lookup, {"all_proxy", "ALL_PROXY"});
    choice.noProxy = FirstSet(lookup, {"no_proxy", "NO_PROXY"});
    return choice;
}

ProxyChoice ChooseProxy(const std::optional<std::string>& given) {
    // Even an empty given value returns here, with every field empty, so no address gets a proxy.
    if (given) {
        ProxyChoice choice;
        choice.given = *given;
        return choice;
    }
    return ProxyFromProcessEnvironment();
}

// A given proxy ignores no_proxy. Otherwise, for an https address with only all_proxy set,
// all_proxy is used unless no_proxy names the host.
std::string ProxyForAddress(const ProxyChoice& choice, std::string_view address) {
    if (!choice.given.empty()) return choice.given;
    std::string proxy = IsSecureAddress(address) ? choice.httpsProxy : choice.httpProxy;
    if (proxy.empty()) proxy = choice.allProxy;
    if (proxy.empty() || NoProxyNames(choice.noProxy, HostOf(address))) return {};
    return proxy;
}

std::string ProxyOptionProblem(std::string_view value) {
    const std::string problem =
        "--proxy needs HOST:PORT or SCHEME://HOST:PORT (http, https, socks4, socks4a, socks5, "
        "socks5h)";
    if (value.empty()) return problem;
    // Control bytes, the space and DEL anywhere make the value unusable.
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) return problem;
    }
    std::string_view rest = value;
    // The scheme is compared case-insensitively against the six names.
    if (const std::size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
        static constexpr std::array<std::string_view, 6> kSchemes = {
            "http", "https", "socks4", "socks4a", "socks5", "socks5h"};
        const std::string name = AsciiLower(rest.substr(0, scheme));
        bool known = false;
        for (const std::string_view s : kSchemes) known = known || name == s;
        if (!known) return problem;
        rest.remove_prefix(scheme + 3);
    }
    // Only one trailing slash is allowed: "host:8080/" passes, "host:8080/x" does not.
    if (const std::size_t slash = rest.find('/'); slash != std::string_view::npos) {
        if (rest.substr(slash) != "/") return problem;  // a proxy has no path
        rest = rest.substr(0, slash);
    }
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) {
        rest.remove_prefix(at + 1);
    }
    std::string_view host = rest;
    std::string_view port;
    // "[::1]:1080" gives host "::1" and port "1080". Text after ']' must start with ':' and carry
    // a port.
    if (rest.starts_with('[')) {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) return problem;
        host = rest.substr(1, close - 1);
        const std::string_view after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return problem;
            port = after.substr(1);
            if (port.empty()) return problem;
        }
    } else if (const std::size_t colon = rest.rfind(':'); colon != std::string_view::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        if (port.empty() || host.find(':') != std::string_view::npos) return problem;
    }
    if (host.empty()) return problem;
    // The port is optional, but when present it must be a whole decimal number from 1 to 65535, so
    // "proxy:0" and "proxy:70000" are refused.
    if (!port.empty()) {
        unsigned number = 0;
        const auto [stop, fault] = std::from_chars(port.data(), port.data() + port.size(), number);
        if (fault != std::errc() || stop != port.data() + port.size() || number == 0 ||
            number > 65535) {
            return problem;
        }
    }
    return {};
}

// Replaces what ProxyChoiceInForce returns from now on.
void UseProxyChoice(ProxyChoice choice) { Choice() = std::move(choice); }

const ProxyChoice& ProxyChoiceInForce() { return Choice(); }

}  // namespace lq
