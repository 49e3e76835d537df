// lumaquest-cli: the command-line front end. Arguments and output are UTF-8.
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/climain.h"

int main(int argc, char** argv) {
    return lq::CliMain(std::vector<std::string>(argv + 1, argv + argc), isatty(STDERR_FILENO) == 1);
}
