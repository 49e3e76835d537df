/*
 * Decides before Qt starts whether a window can be opened, and turns Qt's fatal platform-start
 * message into a one-line exit. PlatformStartGuard installs Guard as Qt's message handler. Guard
 * keeps every non-fatal message in one process-wide Held under its mutex, and stores the first
 * line of the first non-debug one as the reason. A fatal message prints NoDisplayLine with that
 * reason and exits with status 1. Destroying the guard restores the previous handler and replays
 * the held messages to it, or to stderr.
 */
#include "app/displaycheck.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace lq {
namespace {

// Longer reasons are cut to this many bytes and get "..." appended.
constexpr std::size_t kMaxReasonBytes = 200;

struct Held {
    std::mutex mutex;
    // In arrival order, so the destructor replays them as Qt sent them.
    std::vector<std::pair<QtMsgType, QString>> messages;
    std::string firstWarning;  // the platform's own words for what went wrong
};

// A function-local static, built on first use and shared by Guard and the guard's destructor.
Held& HeldMessages() {
    static Held held;
    return held;
}

void Guard(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
    Held& held = HeldMessages();
    if (type == QtFatalMsg) {
        std::string reason;
        {
            std::lock_guard lock(held.mutex);
            reason = held.firstWarning;
        }
        // Used when no warning came before the fatal message.
        if (reason.empty()) reason = "the window system cannot be reached";
        const std::string line = NoDisplayLine(reason);
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        // Ends the process at once with status 1, so Qt's abort after a fatal message is never
        // reached.
        std::_Exit(1);
    }
    std::lock_guard lock(held.mutex);
    if (type != QtDebugMsg && held.firstWarning.empty()) {
        held.firstWarning = message.section(QLatin1Char('\n'), 0, 0).toStdString();
    }
    held.messages.emplace_back(type, message);
}

}  // namespace

std::optional<std::string> MissingDisplay(const std::function<const char*(const char*)>& lookup) {
    auto set = [&](const char* name) {
        const char* value = lookup(name);
        return value != nullptr && *value != '\0';
    };
    // Any one non-empty variable is enough; a variable set to "" counts as unset.
    if (set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return std::nullopt;
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

std::string NoDisplayLine(std::string_view reason) {
    std::string shown;
    for (const char c : reason.substr(0, kMaxReasonBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes and DEL become spaces so the reason stays on one line, e.g. "a\nb" shows
        // as "a b"; bytes from 0x80 up are kept.
        shown += byte < 0x20 || byte == 0x7F ? ' ' : c;
    }
    // A 250-byte reason shows its first 200 bytes followed by "...".
    if (reason.size() > kMaxReasonBytes) shown += "...";
    return "lumaquest: no display: " + shown + "; use lumaquest-cli to search without a window\n";
}

PlatformStartGuard::PlatformStartGuard() : previous_(qInstallMessageHandler(Guard)) {}

PlatformStartGuard::~PlatformStartGuard() {
    qInstallMessageHandler(previous_);
    Held& held = HeldMessages();
    std::lock_guard lock(held.mutex);
    for (const auto& [type, message] : held.messages) {
        if (previous_ != nullptr) {
            // The original context is not kept, so an empty one is passed.
            previous_(type, QMessageLogContext(), message);
        } else {
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        }
    }
    held.messages.clear();
}

}  // namespace lq
