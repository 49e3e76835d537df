// lumaquest: the window program. Reads its options, builds the window hidden, starts the
// start-up work in the background, shows the window centred at once and, once it is closed,
// stops and joins the runs and the background work.
#include <QApplication>
#include <QIcon>
#include <optional>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "app/scriptedsession.h"
#include "ui/commandline.h"

int main(int argc, char* argv[]) {
    const lq::CommandLine line =
        lq::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const std::optional<int> status = lq::AnswerWithoutWindow(line, LUMAQUEST_VERSION)) {
        return *status;
    }
    lq::ApplySiteOptions(line);  // before anything reads the settings or starts a thread

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lumaquest"));
    QApplication::setApplicationVersion(QStringLiteral(LUMAQUEST_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("lumaquest"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/lumaquest.png")));

    int status = 0;
    {
        lq::MainWindow window;  // the runs, the gate and every control; hidden
        // Hot searches, then the notice, on a background thread: the window never waits for them.
        window.RaiseCreated(lq::MainWindow::StartUpWait::kReturnAtOnce);
        window.ShowCentred();
        lq::ScriptedSession session(window, line);
        session.Begin();
        status = QApplication::exec();
        window.Shutdown();  // stop the threads, close the gate, release and join them
    }
    return status;
}
