/*
 * Carries out the command-line options on a shown window. Begin fills the keyword and presses
 * search before selecting the page, then starts polling if a screenshot is wanted. Poll waits for
 * the search runs to end, for about a minute at most, and TakeScreenshot then saves the window's
 * image and closes it.
 */
#include "app/scriptedsession.h"

#include <QCoreApplication>
#include <QPixmap>
#include <cstdio>

#include "app/mainwindow.h"
#include "search/searchrun.h"

namespace lq {
namespace {

constexpr int kPollMs = 100;
constexpr int kLongestSearchMs = 60'000;  // screenshot anyway after this long

}  // namespace

ScriptedSession::ScriptedSession(MainWindow& window, const CommandLine& line)
    : window_(window), line_(line) {
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &ScriptedSession::Poll);
}

void ScriptedSession::Begin() {
    if (line_.quitAfterMs) {
        QTimer::singleShot(*line_.quitAfterMs, &window_, [this] { window_.close(); });
    }
    if (line_.search) {
        window_.SetKeywordText(QString::fromStdString(*line_.search));
        window_.PressSearchButton();
    }
    if (line_.page) window_.SelectPage(*line_.page);
    if (line_.screenshot) {
        // 60,000 / 100 gives 600 polls, the cap on waiting for a search that keeps running.
        pollsLeft_ = kLongestSearchMs / kPollMs;
        poll_.start();
    }
}

void ScriptedSession::Poll() {
    // The count drops only while a run is still going; once no run is left, the polling stops at
    // the next tick.
    if (window_.Runs().AnyRunning() && --pollsLeft_ > 0) return;
    poll_.stop();
    // One more round of events so the last rows are painted.
    QTimer::singleShot(200, this, &ScriptedSession::TakeScreenshot);
}

void ScriptedSession::TakeScreenshot() {
    const QString file = QString::fromStdString(*line_.screenshot);
    if (!window_.grab().save(file)) {
        std::fprintf(stderr, "lumaquest: cannot write the screenshot to %s\n",
                     line_.screenshot->c_str());
        // Ends the event loop with code 1 instead of closing the window, so the failure shows in
        // the exit status.
        QCoreApplication::exit(1);
        return;
    }
    window_.close();
}

}  // namespace lq
