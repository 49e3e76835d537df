// lumaquest-cli: the command-line front end. Arguments and output are UTF-8.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/climain.h"
#include "web/tlstrust.h"

int main(int argc, char** argv) {
    // The CA file that curl users name for their own servers is trusted as well as the system's
    // CAs (added, never in their place); certificates are checked either way.
    if (const char* caFile = std::getenv("CURL_CA_BUNDLE"); caFile != nullptr && *caFile != '\0') {
        lq::SetExtraTrustedCaFile(caFile);
    }
    return lq::CliMain(std::vector<std::string>(argv + 1, argv + argc), isatty(STDERR_FILENO) == 1);
}
