// lumaquest-cli.exe: the command-line front end on Windows. Arguments arrive as UTF-16 and are
// turned into UTF-8; stdout and stderr carry UTF-8 bytes exactly as on Linux, whatever the
// console's code page (the C runtime's text mode would turn every "\n" into "\r\n").
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/climain.h"

namespace {

std::string Utf8(const wchar_t* wide) {
    const int length = static_cast<int>(std::wcslen(wide));
    if (length == 0) return {};
    const int count = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8.data(), count, nullptr, nullptr);
    return utf8;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(Utf8(argv[i]));
    return lq::CliMain(arguments, _isatty(_fileno(stderr)) != 0);
}
