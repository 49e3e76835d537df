// What lumaquest-cli does with its arguments once the platform's entry point has them as UTF-8:
// parse, then run the command. Returns the exit status.
#pragma once

#include <string>
#include <vector>

namespace lq {

int CliMain(const std::vector<std::string>& utf8Arguments, bool stderrIsTerminal);

}  // namespace lq
