// Whether the window program has a display to open its window on, told in one line before Qt
// would abort (it ends with SIGABRT when no platform plugin can start).
#pragma once

#include <QtGlobal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lq {

// Why no window can be opened, judged from the environment alone (lookup returns nullptr for
// an unset name): neither DISPLAY nor WAYLAND_DISPLAY set, unless QT_QPA_PLATFORM chooses a
// platform itself. Nothing when a display may be there.
std::optional<std::string> MissingDisplay(const std::function<const char*(const char*)>& lookup);

// The line said for a missing display: "lumaquest: no display: REASON; use lumaquest-cli ...".
// The reason is shown as plain text on one line, bounded.
std::string NoDisplayLine(std::string_view reason);

// While it lives, a Qt failure to start its platform (a display named but not reachable) ends
// the process with NoDisplayLine on stderr and exit status 1 instead of an abort. Qt's other
// messages meanwhile are held and passed on when the guard goes.
class PlatformStartGuard {
public:
    PlatformStartGuard();
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;

private:
    QtMessageHandler previous_;
};

}  // namespace lq
