// lumaquest-stall-probe: the GUI thread's longest stall while the window waits on the network
// or fills its list. Starts the window as lumaquest's main does, then a timer on the GUI thread
// ticks every 2 ms and the largest gap between two ticks is the longest time the thread was
// busy with something else (or not scheduled: on a loaded machine that counts too).
//   lumaquest-stall-probe startup --site BASE [--news-site BASE] [--watch-ms N]
//       the start-up itself: from the first tick of the event loop (so the first paint is
//       included) for N ms (2000) while the hot list and notice are fetched
//   lumaquest-stall-probe open --site BASE [--news-site BASE] --address ADDRESS [--watch-ms N]
//       a double-click on a row holding ADDRESS (a go address), watched for N ms from just
//       before the double-click; the start-up has had 500 ms to settle and the row to be
//       painted before
//   lumaquest-stall-probe idle --site BASE [--news-site BASE] [--watch-ms N]
//       nothing at all after the same 500 ms: the floor the machine's own scheduling sets
//   lumaquest-stall-probe search --site BASE [--news-site BASE] --keyword KEYWORD [--untick]
//       a run for KEYWORD with the speed option ticked (or not), watched from just before the
//       click until 200 ms after the run has ended
// Output lines: "longest_stall_ms X" (wall time), "longest_busy_ms X" (the most CPU time the
// GUI thread spent within one gap: the stall's own work, without the time the thread merely
// waited to be scheduled on a loaded machine), "ticks N", "watched_ms T"; search adds "rows R"
// and "run_ms T".
#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "app/mainwindow.h"
#include "app/resultsmodel.h"
#include "search/searchrun.h"
#include "search/settings.h"
#include "text/codepage.h"

namespace {

constexpr int kTickMs = 2;
constexpr int kSettleMs = 500;
constexpr int kAfterRunMs = 200;

struct Options {
    std::string scenario;
    std::optional<std::string> site;
    std::optional<std::string> newsSite;
    std::string address;
    std::string keyword;
    bool ticked = true;
    int watchMs = 2000;
};

int Usage() {
    std::fputs(
        "usage: lumaquest-stall-probe startup|open|idle|search --site BASE [--news-site BASE]\n"
        "       [--address ADDRESS] [--keyword KEYWORD] [--untick] [--watch-ms N]\n",
        stderr);
    return 2;
}

std::optional<Options> ParseOptions(int argc, char* argv[]) {
    if (argc < 2) return std::nullopt;
    Options options;
    options.scenario = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--untick") {
            options.ticked = false;
            continue;
        }
        if (i + 1 >= argc) return std::nullopt;
        const char* value = argv[++i];
        if (option == "--site") {
            options.site = lq::Utf8ToGbk(value);
        } else if (option == "--news-site") {
            options.newsSite = lq::Utf8ToGbk(value);
        } else if (option == "--address") {
            options.address = value;
        } else if (option == "--keyword") {
            options.keyword = value;
        } else if (option == "--watch-ms") {
            options.watchMs = std::atoi(value);
        } else {
            return std::nullopt;
        }
    }
    const bool known = options.scenario == "startup" || options.scenario == "idle" ||
                       (options.scenario == "open" && !options.address.empty()) ||
                       (options.scenario == "search" && !options.keyword.empty());
    if (!known || !options.site || options.watchMs <= 0) return std::nullopt;
    return options;
}

// Ticks on the GUI thread and keeps the largest gap between two ticks since the last Reset.
class StallProbe {
public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(kTickMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    }
    void Start() {
        Reset();
        timer_.start();
    }
    void Reset() {
        clock_.start();
        watched_.start();
        lastCpuMs_ = ThreadCpuMs();
        longestMs_ = 0;
        longestBusyMs_ = 0;
        ticks_ = 0;
    }
    void Report() const {
        std::printf("longest_stall_ms %.2f\nlongest_busy_ms %.2f\nticks %d\nwatched_ms %lld\n",
                    longestMs_, longestBusyMs_, ticks_, static_cast<long long>(watched_.elapsed()));
    }

private:
    static double ThreadCpuMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    void Tick() {
        const double gapMs = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
        clock_.start();
        const double cpuMs = ThreadCpuMs();
        const double busyMs = cpuMs - lastCpuMs_;
        lastCpuMs_ = cpuMs;
        ++ticks_;
        if (gapMs > longestMs_) longestMs_ = gapMs;
        if (busyMs > longestBusyMs_) longestBusyMs_ = busyMs;
    }

    QTimer timer_;
    QElapsedTimer clock_;
    QElapsedTimer watched_;
    double lastCpuMs_ = 0;
    double longestMs_ = 0;
    double longestBusyMs_ = 0;
    int ticks_ = 0;
};

void DoubleClickRow(lq::MainWindow& window, int row) {
    auto* list = window.findChild<QTableView*>(QStringLiteral("超级列表框1"));
    list->selectRow(row);
    const QPoint place = list->visualRect(window.Results().index(row, 1)).center();
    QMouseEvent event(QEvent::MouseButtonDblClick, place, list->viewport()->mapToGlobal(place),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &event);
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::optional<Options> parsed = ParseOptions(argc, argv);
    if (!parsed) return Usage();
    const Options& options = *parsed;
    lq::OverrideSites(options.site, options.newsSite);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lumaquest"));
    QApplication::setDesktopFileName(QStringLiteral("lumaquest"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/lumaquest.png")));
    int status = 0;
    {
        lq::MainWindow window;
        // The browser is not the window's stall.
        window.SetOpener([](const QString&) { return true; });
        StallProbe probe;
        QElapsedTimer run;
        QTimer::singleShot(0, &window, [&] { probe.Start(); });
        window.RaiseCreated(lq::MainWindow::StartUpWait::kReturnAtOnce);
        window.ShowCentred();

        const auto finish = [&] {
            probe.Report();
            window.close();
        };
        if (options.scenario == "startup") {
            QTimer::singleShot(options.watchMs, &window, finish);
        } else if (options.scenario == "idle") {
            QTimer::singleShot(kSettleMs, &window, [&] {
                probe.Reset();
                QTimer::singleShot(options.watchMs, &window, finish);
            });
        } else if (options.scenario == "open") {
            QTimer::singleShot(kSettleMs / 2, &window, [&] {
                lq::ResultsModel& rows = window.Results();
                const int row = rows.AppendRow();
                rows.SetCellText(row, 1, QStringLiteral("stall probe"));
                rows.SetCellText(row, lq::kAddressColumn, QString::fromStdString(options.address));
                rows.Publish();
            });
            QTimer::singleShot(kSettleMs, &window, [&] {
                probe.Reset();
                DoubleClickRow(window, 0);
                QTimer::singleShot(options.watchMs, &window, finish);
            });
        } else {
            auto* poll = new QTimer(&window);
            QTimer::singleShot(kSettleMs, &window, [&, poll] {
                window.SetKeywordText(QString::fromStdString(options.keyword));
                window.findChild<QWidget*>(QStringLiteral("选择框1"))
                    ->setProperty("checked", options.ticked);
                probe.Reset();
                run.start();
                window.Runs().StartSearch(window.CurrentRunInput());
                poll->start(10);
            });
            QObject::connect(poll, &QTimer::timeout, &window, [&, poll] {
                if (window.Runs().AnyRunning()) return;
                poll->stop();
                const qint64 runMs = run.elapsed();
                QTimer::singleShot(kAfterRunMs, &window, [&, runMs] {
                    std::printf("rows %d\nrun_ms %lld\n", window.Results().RowCount(),
                                static_cast<long long>(runMs));
                    finish();
                });
            });
        }
        status = QApplication::exec();
        window.Shutdown();
    }
    return status;
}
