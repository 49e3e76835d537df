// lumaquest-cli over https: the built program, run as a child process, against the demo site
// served over TLS with a certificate from the test CA. The child trusts that CA through
// CURL_CA_BUNDLE, which adds it to the system's CAs.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/childprocess.h"
#include "tests/support/testcerts.h"
#include "tools/demo-site/demohits.h"
#include "tools/demo-site/demopages.h"
#include "tools/demo-site/demosite.h"

namespace lq {
namespace {

using test::ChildResult;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string LastField(const std::string& line) { return line.substr(line.rfind('\t') + 1); }

demosite::DemoSiteTls TlsOf(const test::TestCertificates& certs) {
    const test::TlsIdentity identity = certs.Identity(test::ServerCert::kGood);
    return {identity.certFile, identity.keyFile};
}

class HttpsCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The site's threads, made in Start, inherit this thread's signal mask: with SIGPIPE
        // blocked, an https write to a client that refused the certificate fails instead of
        // ending the test process (OpenSSL writes without MSG_NOSIGNAL). The child processes
        // are started with the usual mask again.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        sigset_t before;
        pthread_sigmask(SIG_BLOCK, &pipe, &before);
        const bool started = site_.Start();
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        ASSERT_TRUE(started);
        ASSERT_EQ(Base(), "https://localhost:" + std::to_string(site_.Port()));
    }

    std::string Base() const { return site_.BaseAddress(); }

    // lumaquest-cli with both sites at the TLS demo site; the test CA trusted when caTrusted.
    // The environment is set by env(1), run directly: no shell is involved.
    ChildResult Cli(const std::vector<std::string>& args, bool caTrusted = true) const {
        std::vector<std::string> argv = {"/usr/bin/env", "-u", "CURL_CA_BUNDLE"};
        if (caTrusted) argv.push_back("CURL_CA_BUNDLE=" + certs_.CaFile());
        argv.insert(argv.end(), {LUMAQUEST_CLI_PATH, "--site", Base(), "--news-site", Base()});
        argv.insert(argv.end(), args.begin(), args.end());
        return test::RunChild(argv);
    }

    test::TestCertificates certs_;
    demosite::DemoSite site_{{}, TlsOf(certs_)};
};

TEST_F(HttpsCli, SearchReadsEveryPageOverOneTlsConnection) {
    const ChildResult result = Cli({"search", "电影#p3"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<demosite::DemoHit> expected = demosite::DemoHitsOfEveryPage("电影#p3");
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(LastField(lines[i]), Base() + "/go/" + expected[i].shareId) << lines[i];
    }
    EXPECT_EQ(site_.Stats().requests, 3u);
    EXPECT_EQ(site_.Stats().connections, 1u) << "the three pages travel on one TLS connection";
}

TEST_F(HttpsCli, SearchResolveFollowsEveryGoPageOverHttps) {
    const ChildResult result = Cli({"search", "--resolve", "三体#p2"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<demosite::DemoHit> expected = demosite::DemoHitsOfEveryPage("三体#p2");
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(LastField(lines[i]), Base() + "/share/" + expected[i].shareId) << lines[i];
    }
    EXPECT_EQ(site_.Stats().requests, 2u + expected.size());
}

TEST_F(HttpsCli, HotReadsTheTopListOverHttps) {
    const ChildResult result = Cli({"hot"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string expected;
    for (std::string title : demosite::TopTitles()) {
        std::erase(title, '?');
        expected += title + "\n";
    }
    EXPECT_EQ(result.out, expected);
}

TEST_F(HttpsCli, WithoutTheTestCaTheSiteIsRefused) {
    // The request a command depends on fails (exit 4), and its one line names the address and
    // the certificate check that refused it: neither a usage error, a crash nor a refused
    // connection looks like this.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"search", "电影#p3"}, std::vector<std::string>{"hot"}}) {
        SCOPED_TRACE(args[0]);
        const ChildResult result = Cli(args, false);
        EXPECT_EQ(result.exitCode, 4) << result.err;
        EXPECT_EQ(result.out, "") << "no row from a site whose certificate failed its checks";
        const std::vector<std::string> lines = Lines(result.err);
        ASSERT_EQ(lines.size(), 1u) << result.err;
        EXPECT_NE(lines[0].find(Base() + "/"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("TLS: SSL certificate problem"), std::string::npos) << lines[0];
    }
    EXPECT_EQ(site_.Stats().requests, 0u) << "no request was sent to the refused site";
}

}  // namespace
}  // namespace lq
