// lumaquest: the window program. Reads its options, builds the window hidden, starts the
// start-up work in the background, shows the window centred at once and, once it is closed,
// stops and joins the runs and the background work.
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/displaycheck.h"
#include "app/gbkstring.h"
#include "app/mainwindow.h"
#include "app/scriptedsession.h"
#include "tools/demo-site/demosite.h"
#include "ui/commandline.h"
#include "ui/windowsite.h"

int main(int argc, char* argv[]) {
    lq::CommandLine line = lq::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const std::optional<int> status = lq::AnswerWithoutWindow(line, LUMAQUEST_VERSION)) {
        return *status;
    }
    // --demo: the demo site, in this process, for as long as the window is open.
    std::optional<lq::demosite::DemoSite> demoSite;
    if (line.demo) {
        if (!demoSite.emplace().Start()) {
            std::fputs("lumaquest: the demo site could not be started on 127.0.0.1\n", stderr);
            return 1;
        }
        line.site = line.newsSite = demoSite->BaseAddress();
    }
    // Before anything reads the site or starts a thread.
    const lq::WindowSite site = lq::ChooseWindowSite(line);

    // Without a display Qt would abort: said in one line instead, with exit status 1.
    if (const std::optional<std::string> missing =
            lq::MissingDisplay([](const char* name) { return std::getenv(name); })) {
        // A profile that cannot be used has been said on stderr already and keeps its status.
        if (site.exitStatus) return *site.exitStatus;
        std::fputs(lq::NoDisplayLine(*missing).c_str(), stderr);
        return 1;
    }
    std::optional<lq::PlatformStartGuard> guard(std::in_place);
    QApplication app(argc, argv);
    guard.reset();
    QApplication::setApplicationName(QStringLiteral("lumaquest"));
    QApplication::setApplicationVersion(QStringLiteral(LUMAQUEST_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("lumaquest"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/lumaquest.png")));

    // A scripted session has nobody to close a message box: the problems are on stderr.
    const bool scripted = line.quitAfterMs || line.screenshot;
    const QString problems = QString::fromStdString(lq::ProfileProblemsText(site));
    if (site.exitStatus) {
        if (!scripted) QMessageBox::critical(nullptr, QStringLiteral("Lumaquest"), problems);
        return *site.exitStatus;
    }

    int status = 0;
    {
        lq::MainWindow window;  // the runs, the gate and every control; hidden
        // Hot searches, then the notice, on a background thread: the window never waits for them.
        window.RaiseCreated(lq::MainWindow::StartUpWait::kReturnAtOnce);
        window.ShowCentred();
        if (site.fellBack) {
            window.ShowEmptyListText(lq::FromGbk(lq::FellBackLine(site)));
            if (!scripted) {
                auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Lumaquest"),
                                            problems, QMessageBox::Ok, &window);
                box->setAttribute(Qt::WA_DeleteOnClose);
                box->show();
            }
        }
        lq::ScriptedSession session(window, line);
        session.Begin();
        status = QApplication::exec();
        window.Shutdown();  // stop the threads, close the gate, release and join them
    }
    return status;
}
