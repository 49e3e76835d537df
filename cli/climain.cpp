// The command line's start, the same on every platform.
#include "cli/climain.h"

#include <iostream>
#include <string_view>

#include "cli/cliargs.h"
#include "cli/clicommands.h"

namespace lq {

int CliMain(const std::vector<std::string>& utf8Arguments, bool stderrIsTerminal) {
    const std::vector<std::string_view> args(utf8Arguments.begin(), utf8Arguments.end());
    const CliParseResult parsed = ParseCliArguments(args);
    if (!parsed.arguments) {
        std::cerr << "lumaquest-cli: " << parsed.error << " (see --help)\n";
        // A parse error stops here with status 2, before any command or the settings are touched.
        return kExitUsage;
    }
    // The caller's terminal check becomes progressOnErr, so page progress is drawn on stderr only
    // when stderr is a terminal.
    return RunCli(*parsed.arguments, std::cout, std::cerr, stderrIsTerminal);
}

}  // namespace lq
