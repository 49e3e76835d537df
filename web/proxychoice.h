// The proxy a request goes through. Chosen once at start-up (--proxy, else on Linux the
// environment as curl reads it) and handed to every request the program makes as its proxy
// parameter; WebExchange itself never looks at the environment.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lq {

struct ProxyChoice {
    std::string given;       // --proxy: every request goes through it, whatever its address
    std::string httpProxy;   // http_proxy (lowercase only, as curl)
    std::string httpsProxy;  // https_proxy, else HTTPS_PROXY
    std::string allProxy;    // all_proxy, else ALL_PROXY: when the scheme's own is not set
    std::string noProxy;     // no_proxy, else NO_PROXY: hosts reached directly
};

// The environment's proxy settings as curl reads them; lookup returns nullptr for an unset name.
ProxyChoice ProxyFromEnvironment(const std::function<const char*(const char*)>& lookup);
// This process's environment on Linux; nothing on Windows, where the environment is not read.
ProxyChoice ProxyFromProcessEnvironment();

// The choice for a command line: --proxy when given, else the process's environment.
ProxyChoice ChooseProxy(const std::optional<std::string>& given);

// The proxy for address under choice, "" for a direct connection: --proxy for every address;
// else the scheme's variable (or the all_proxy one) unless no_proxy names the host ("*" names
// every host; "example.com" and ".example.com" name it and its subdomains; an IP address or
// an IPv4 range such as 10.0.0.0/8 names those addresses; ports are ignored).
std::string ProxyForAddress(const ProxyChoice& choice, std::string_view address);

// The usage error for a --proxy value, "" when it is fine: HOST:PORT, HOST, or
// SCHEME://HOST[:PORT] with SCHEME one of http, https, socks4, socks4a, socks5, socks5h; no
// space or control character. One line naming the option, without the value.
std::string ProxyOptionProblem(std::string_view value);

// The process-wide choice: set once at start-up before any request, read by every request
// (WebRequest::proxyChoice), which asks it again for each redirect hop.
void UseProxyChoice(ProxyChoice choice);
const ProxyChoice& ProxyChoiceInForce();

}  // namespace lq
