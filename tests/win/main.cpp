// The Win32 window tests' runner: the settings pointed at the fixture site once, before any
// window or run exists, then GoogleTest. Every window is built and driven on this thread.
#include <gtest/gtest.h>

#include "search/settings.h"
#include "tests/support/fixturesite.h"

namespace lq::test {

FixtureSite& SharedSite() {
    static FixtureSite site(FixtureSite::Unserved::DemoPages);
    return site;
}

}  // namespace lq::test

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    const std::string base = lq::test::SharedSite().Base();
    lq::OverrideSites(base, base);
    return RUN_ALL_TESTS();
}
