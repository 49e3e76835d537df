// The proxy chosen for an address: --proxy for all, else the environment's variables as curl
// reads them, with no_proxy's hosts, domains and ranges; and the --proxy values refused.
#include "web/proxychoice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace lq {
namespace {

// FromEnvironment feeds ProxyFromEnvironment a lookup over a map, so each case sees only the
// variables it lists and never the process environment. ProxyForAddress then picks the scheme's
// own variable, or all_proxy when that one is missing or empty, unless a no_proxy entry matches
// the host. A given proxy overrides all of this. ProxyOptionProblem accepts host:port with
// optional http, https or socks schemes and refuses everything else with a message of one fixed
// opening.
ProxyChoice FromEnvironment(const std::map<std::string, std::string>& environment) {
    return ProxyFromEnvironment([&](const char* name) -> const char* {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    });
}

TEST(ProxyChoice, TheEnvironmentAsCurlReadsIt) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::string address;
        std::string proxy;
    };
    // For http only lowercase http_proxy counts. For https either case counts, and lowercase wins.
    // Matching in no_proxy is case-insensitive and works on whole labels, so "ample" misses
    // "a.example". A port in an entry is ignored. IP addresses match exactly or by a valid CIDR
    // range, so /99 matches nothing. A set lowercase no_proxy hides NO_PROXY entirely, even when
    // none of its own entries match.
    const Case cases[] = {
        {{}, "http://a.example/", ""},
        {{{"http_proxy", "p:1"}}, "http://a.example/", "p:1"},
        {{{"HTTP_PROXY", "p:1"}}, "http://a.example/", ""},  // uppercase is not read for http
        {{{"http_proxy", "p:1"}}, "https://a.example/", ""},
        {{{"https_proxy", "s:2"}}, "https://a.example/", "s:2"},
        {{{"HTTPS_PROXY", "s:2"}}, "HTTPS://a.example/", "s:2"},
        {{{"https_proxy", "s:2"}, {"HTTPS_PROXY", "S:3"}}, "https://a.example/", "s:2"},
        {{{"ALL_PROXY", "x:4"}}, "http://a.example/", "x:4"},
        {{{"all_proxy", "x:4"}, {"http_proxy", "p:1"}}, "http://a.example/", "p:1"},
        {{{"http_proxy", ""}, {"all_proxy", "x:4"}}, "http://a.example/", "x:4"},
        {{{"http_proxy", "p:1"}, {"no_proxy", "*"}}, "http://a.example/", ""},
        {{{"http_proxy", "p:1"}, {"no_proxy", "example"}}, "http://a.example/", ""},
        {{{"http_proxy", "p:1"}, {"no_proxy", ".a.example"}}, "http://a.example:8080/", ""},
        {{{"http_proxy", "p:1"}, {"no_proxy", "A.Example"}}, "http://b.a.example/x", ""},
        {{{"http_proxy", "p:1"}, {"no_proxy", "ample"}}, "http://a.example/", "p:1"},
        {{{"http_proxy", "p:1"}, {"NO_PROXY", "x.org, a.example:80"}}, "http://a.example/", ""},
        {{{"http_proxy", "p:1"}, {"no_proxy", "x.org"}, {"NO_PROXY", "*"}},
         "http://a.example/",
         "p:1"},
        {{{"http_proxy", "p:1"}, {"no_proxy", "127.0.0.1"}}, "http://127.0.0.1:8080/", ""},
        {{{"http_proxy", "p:1"}, {"no_proxy", "127.0.0.1"}}, "http://127.0.0.10/", "p:1"},
        {{{"http_proxy", "p:1"}, {"no_proxy", "10.0.0.0/8"}}, "http://10.2.3.4/", ""},
        {{{"http_proxy", "p:1"}, {"no_proxy", "10.0.0.0/8"}}, "http://11.2.3.4/", "p:1"},
        {{{"http_proxy", "p:1"}, {"no_proxy", "10.0.0.0/99"}}, "http://10.2.3.4/", "p:1"},
        {{{"http_proxy", "p:1"}, {"no_proxy", "::1"}}, "http://[::1]:8080/", ""},
        {{{"http_proxy", "p:1"}, {"no_proxy", "a.example"}}, "http://u@a.example/", ""},
    };
    for (const Case& c : cases) {
        // The trace lists the address and every variable set, so a failing case can be told apart
        // among the others.
        std::string trace = c.address;
        for (const auto& [name, value] : c.environment) trace += " " + name + "=" + value;
        SCOPED_TRACE(trace);
        EXPECT_EQ(ProxyForAddress(FromEnvironment(c.environment), c.address), c.proxy);
    }
}

// With given set, both schemes use it, even with no_proxy "*". ChooseProxy with a value leaves the
// environment fields empty.
TEST(ProxyChoice, TheGivenProxyTakesEveryAddressAndTheEnvironmentIsNotRead) {
    ProxyChoice choice = FromEnvironment({{"http_proxy", "env:1"}, {"no_proxy", "*"}});
    choice.given = "given:3128";
    EXPECT_EQ(ProxyForAddress(choice, "http://a.example/"), "given:3128");
    EXPECT_EQ(ProxyForAddress(choice, "https://a.example/"), "given:3128");
    EXPECT_EQ(ChooseProxy(std::string("h:1")).given, "h:1");
    EXPECT_TRUE(ChooseProxy(std::string("h:1")).httpProxy.empty());
}

TEST(ProxyChoice, ProxyValues) {
    for (const char* fine :
         {"127.0.0.1:3128", "proxy.example", "http://p:8080", "HTTPS://p:443", "socks5h://p:1080",
          "socks4a://p", "http://user:pw@p:8080/", "[::1]:3128", "http://[::1]"}) {
        EXPECT_EQ(ProxyOptionProblem(fine), "") << fine;
    }
    // Refused values: no host, no port, port 0 or above 65535, trailing non-digits, other schemes,
    // a path, whitespace or a newline, an unclosed bracket, and extra colons.
    for (const char* bad : {"", ":3128", "p:", "p:0", "p:65536", "p:12x", "ftp://p:21", "http://",
                            "http://p:1/path", "p 1", "p:1\n", "[::1", "[::1]x", "a:b:c"}) {
        const std::string problem = ProxyOptionProblem(bad);
        EXPECT_TRUE(problem.starts_with("--proxy needs HOST:PORT")) << bad;
    }
}

}  // namespace
}  // namespace lq
