// The threads of this process right now, for tests that check that nothing was left running:
// read from /proc/self/task on Linux, from a Toolhelp snapshot on Windows (also under Wine).
#pragma once

#include <string>

namespace lq::test {

int ThreadCount();
// One word per thread (its name on Linux, its id on Windows), for a failure message.
std::string ThreadNames();

}  // namespace lq::test
