// Resolving a row's address for opening: go addresses are fetched, and only http and https
// addresses are ever handed on.
#include "search/openresult.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "search/settings.h"
#include "search/sharesite.h"
#include "tests/support/fixturesite.h"
#include "text/codepage.h"

namespace lq {
namespace {

using ::testing::ElementsAre;

// IsWebAddress accepts an http or https scheme in any letter case, followed by a non-empty host; a
// user part, port, bracketed IPv6 host, query or GBK bytes in the path still pass. A missing host,
// a single slash, any other scheme, a leading space, or a space, tab, line break, DEL or zero byte
// anywhere gives false.
TEST(OpenResult, IsWebAddress) {
    struct Case {
        std::string address;
        bool web;
    };
    const Case cases[] = {
        {"http://pan.example.com/s/1aB", true},
        {"https://pan.example.com", true},
        {"HTTPS://PAN.EXAMPLE.COM/", true},
        {"hTtP://h?x=1", true},
        {"http://user@h:8080/x", true},
        {"http://[::1]:8080/", true},
        {"http://h/" + Utf8ToGbk("三体"), true},
        {"", false},
        {"pan", false},
        {"/go/abc", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://h/", false},
        {"http:/h", false},
        {"http://", false},
        {"http:///path", false},
        {"http://:80/", false},
        {"http://user@/x", false},
        {"http://?x", false},
        {"http://h/a b", false},
        {" http://h/", false},
        {"http://h/\t", false},
        {"http://h/\r\nx", false},
        {"http://h/\x7F", false},
        {std::string("http://h/\0x", 11), false},
    };
    // The address goes into the failure message because the table's cases have no names of their
    // own.
    for (const Case& c : cases) EXPECT_EQ(IsWebAddress(c.address), c.web) << c.address;
}

// Each address here is either opened unchanged or refused, and none is fetched: the "/GO/" case
// shows the marker is matched with case. The javascript and file cases hold "/go/" but still give
// an empty result, because they are not web addresses.
TEST(OpenResult, AddressesWithoutTheGoMarkerAreNotFetched) {
    test::FixtureSite site;
    // The base points at the fixture, so any go-page fetch would be recorded by it.
    OverrideSites(site.Base(), std::nullopt);
    struct Case {
        std::string address, opened;
    };
    const Case cases[] = {
        {"http://pan.example.com/s/1aB", "http://pan.example.com/s/1aB"},
        {site.Base() + "/GO/abc", site.Base() + "/GO/abc"},  // the marker is looked for with case
        {"", ""},
        {"pan.example.com/s/1aB", ""},
        {"javascript:alert('/go/')", ""},
        {"file:///tmp/go/x", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveForOpening(c.address), c.opened) << c.address;
    // An empty request log shows that no case here, including those that contain "/go/", reached
    // the site.
    EXPECT_TRUE(site.Requests().empty());
}

// A go page is fetched, and the address it carries is handed on only if it passes as a web
// address. A script or file address, or a page with no address at all, gives an empty result even
// though the page answered with 200.
TEST(OpenResult, GoAddressesAreResolvedThroughTheirGoPage) {
    test::FixtureSite site;
    OverrideSites(site.Base(), std::nullopt);
    site.Serve("/go/good", test::GoPageHtml("http://pan.example.com/s/1good"));
    site.Serve("/go/script", test::GoPageHtml("javascript:alert(1)"));
    site.Serve("/go/local", test::GoPageHtml("file:///etc/passwd"));
    site.Serve("/go/none", "<html>moved</html>");
    site.Serve("/deep/go/x", test::GoPageHtml("https://pan.example.com/s/1deep"));
    struct Case {
        std::string address, opened;
        // The 404 case shows that a missing go page still fills the status, with an empty result.
        int status;  // of the go page, as the outcome tells it
    };
    const Case cases[] = {
        {GoPageAddress("good"), "http://pan.example.com/s/1good", 200},
        {GoPageAddress("script"), "", 200},
        {GoPageAddress("local"), "", 200},
        {GoPageAddress("none"), "", 200},
        {GoPageAddress("missing"), "", 404},                                   // empty body
        {site.Base() + "/deep/go/x", "https://pan.example.com/s/1deep", 200},  // "/go/" anywhere
    };
    for (const Case& c : cases) {
        // A fresh outcome for each case keeps one case's status from hiding a missing write in the
        // next.
        WebOutcome outcome;
        EXPECT_EQ(ResolveForOpening(c.address, {}, &outcome), c.opened) << c.address;
        EXPECT_EQ(outcome.status, c.status) << c.address;
    }
    // One request per resolve, every time: nothing is remembered.
    EXPECT_EQ(ResolveForOpening(GoPageAddress("good")), "http://pan.example.com/s/1good");
    // The log ends with a second "/go/good", from the resolve on the line above, so repeated
    // resolves are not cached.
    EXPECT_THAT(site.Requests(), ElementsAre("/go/good", "/go/script", "/go/local", "/go/none",
                                             "/go/missing", "/deep/go/x", "/go/good"));
}

// A token stopped before the call gives an empty result and the failure kStopped.
TEST(OpenResult, StoppedResolveOpensNothing) {
    test::FixtureSite site;
    OverrideSites(site.Base(), std::nullopt);
    site.Serve("/go/good", test::GoPageHtml("http://pan.example.com/s/1good"));
    std::stop_source stop;
    stop.request_stop();
    WebOutcome outcome;
    EXPECT_EQ(ResolveForOpening(GoPageAddress("good"), stop.get_token(), &outcome), "");
    EXPECT_EQ(outcome.failure, WebFailure::kStopped);
}

// The fixture is destroyed at the end of its block, so its port refuses connections and the fetch
// fails with kConnectionRefused.
TEST(OpenResult, AnUnreachableGoPageSaysWhy) {
    std::string base;
    {
        test::FixtureSite gone;  // a port that was just in use and is now closed
        base = gone.Base();
    }
    OverrideSites(base, std::nullopt);
    WebOutcome outcome;
    EXPECT_EQ(ResolveForOpening(GoPageAddress("x"), {}, &outcome), "");
    EXPECT_EQ(outcome.failure, WebFailure::kConnectionRefused);
    EXPECT_TRUE(IsFailedExchange(outcome));

    // An address that is opened as it is makes no request and leaves the outcome alone.
    WebOutcome untouched{WebFailure::kOther, "before", 7};
    EXPECT_EQ(ResolveForOpening("http://pan.example.com/s/1", {}, &untouched),
              "http://pan.example.com/s/1");
    EXPECT_EQ(untouched.reason, "before");
}

}  // namespace
}  // namespace lq
