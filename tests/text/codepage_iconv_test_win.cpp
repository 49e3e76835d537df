// The Windows build has no iconv to check its tables against; the tables come from code page 936
// of the Win32 API there, and Cp936.ConversionsAreTheSameOnEveryBuild shows they agree with the
// Linux build's.
#include <gtest/gtest.h>

namespace lq {
namespace {

TEST(Cp936, TablesAgreeWithIconvEverywhere) {
    GTEST_SKIP() << "no iconv on Windows: Cp936.ConversionsAreTheSameOnEveryBuild compares this "
                    "build's conversions with the Linux build's instead";
}

}  // namespace
}  // namespace lq
