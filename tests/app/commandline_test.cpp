// The program's command line, and the real program run as a child process: --help, --version,
// bad arguments, and closing the window while a slow search or the start-up requests are under
// way.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "tests/support/fixturesite.h"
#include "ui/commandline.h"

namespace lq::test {
namespace {

TEST(CommandLine, ParsesOptionsAndRejectsBadOnes) {
    struct Case {
        std::vector<std::string> arguments;
        bool ok;
        std::optional<std::string> site, newsSite;
    };
    const Case cases[] = {
        {{}, true, {}, {}},
        {{"--site", "http://127.0.0.1:8080"}, true, "http://127.0.0.1:8080", {}},
        {{"--news-site", "http://n.example", "--site", "http://s.example/"},
         true,
         "http://s.example/",
         "http://n.example"},
        {{"--site"}, false, {}, {}},
        {{"--site", ""}, false, {}, {}},
        // Only an http or https address with a host names a site.
        {{"--site", "file:///etc"}, false, {}, {}},
        {{"--news-site", "javascript:alert(1)"}, false, {}, {}},
        {{"--site", "http://127.0.0.1:8080\r\nX-Forged: 1"}, false, {}, {}},
        {{"--news-site", "https://"}, false, {}, {}},
        {{"--site", "HTTPS://S.Example:8443/base"}, true, "HTTPS://S.Example:8443/base", {}},
        {{"--bogus"}, false, {}, {}},
        {{"stray"}, false, {}, {}},
        {{"--page", "3"}, false, {}, {}},
        {{"--page", "x"}, false, {}, {}},
        {{"--quit-after-ms", "-1"}, false, {}, {}},
        {{"--proxy", "127.0.0.1:3128"}, true, {}, {}},
        {{"--proxy", "socks5h://p.example:1080"}, true, {}, {}},
        {{"--proxy"}, false, {}, {}},
        {{"--proxy", "ftp://p.example:21"}, false, {}, {}},
        {{"--proxy", "p.example:99999"}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.error.empty(), c.ok) << line.error;
        if (!c.ok) {
            EXPECT_EQ(line.error.find('\n'), std::string::npos);
            continue;
        }
        EXPECT_EQ(line.site, c.site);
        EXPECT_EQ(line.newsSite, c.newsSite);
    }
    const CommandLine scripted = ParseCommandLine(
        {"--search", "电影", "--page", "1", "--screenshot", "a.png", "--quit-after-ms", "250"});
    ASSERT_TRUE(scripted.error.empty());
    EXPECT_EQ(scripted.search, "电影");
    EXPECT_EQ(scripted.page, 1);
    EXPECT_EQ(scripted.screenshot, "a.png");
    EXPECT_EQ(scripted.quitAfterMs, 250);
}

struct Outcome {
    bool finished = false;
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out, err;
    qint64 elapsedMs = 0;
};

Outcome RunProgram(const QStringList& arguments, int timeoutMs = 15'000,
                   const QString& configHome = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!configHome.isEmpty()) environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(LUMAQUEST_BINARY), arguments);
    Outcome outcome;
    outcome.finished = process.waitForFinished(timeoutMs);
    outcome.elapsedMs = timer.elapsed();
    if (!outcome.finished) {
        process.kill();
        process.waitForFinished();
    }
    outcome.exitCode = process.exitCode();
    outcome.status = process.exitStatus();
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

TEST(Program, HelpVersionAndBadArguments) {
    const Outcome help = RunProgram({QStringLiteral("--help")});
    ASSERT_TRUE(help.finished);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--site BASE")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("--news-site BASE")));

    const Outcome version = RunProgram({QStringLiteral("--version")});
    ASSERT_TRUE(version.finished);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("lumaquest 0.2.0\n"));

    for (const QStringList& bad :
         {QStringList{QStringLiteral("--nope")}, QStringList{QStringLiteral("--site")},
          QStringList{QStringLiteral("--site"), QStringLiteral("file:///etc")}}) {
        const Outcome outcome = RunProgram(bad);
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.err.count(QLatin1Char('\n')), 1) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.out.isEmpty());
    }
}

// Without a display the program says so in one line and exits with 1, where Qt alone aborts:
// no display named at all, and a display named that nobody serves.
TEST(Program, WithoutADisplayOneLineAndExitStatusOne) {
    struct Case {
        const char* what;
        QString display;  // "" leaves DISPLAY unset
        QString reason;
    };
    const Case cases[] = {
        {"nothing named", {}, QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set")},
        {"nobody there", QStringLiteral(":97"), QStringLiteral(":97")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
            environment.remove(QString::fromLatin1(name));
        }
        if (!c.display.isEmpty()) environment.insert(QStringLiteral("DISPLAY"), c.display);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(LUMAQUEST_BINARY), {});
        ASSERT_TRUE(process.waitForFinished(15'000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
        EXPECT_TRUE(err.startsWith(QStringLiteral("lumaquest: no display: "))) << err.toStdString();
        EXPECT_TRUE(err.contains(c.reason)) << err.toStdString();
        EXPECT_TRUE(
            err.endsWith(QStringLiteral("; use lumaquest-cli to search without a window\n")));
    }
}

TEST(Program, AProfileWithProblemsIsSaidAndEndsTheProgramOrFallsBack) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString broken = folder.filePath(QStringLiteral("lumaquest/site.toml"));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("lumaquest")));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("format = 1\nname = 3\n");
    file.close();
    const QString problem =
        broken + QStringLiteral(":2:8: \"name\" must be a string, not an integer");

    // Given with --profile: said (on stderr in a scripted session) and the program ends with 2.
    const Outcome given = RunProgram({QStringLiteral("--profile"), broken,
                                      QStringLiteral("--quit-after-ms"), QStringLiteral("100")});
    ASSERT_TRUE(given.finished);
    EXPECT_EQ(given.exitCode, 2);
    EXPECT_TRUE(given.err.contains(problem)) << given.err.toStdString();

    // Found in the configuration folder: said, and the window goes on with the built-in one.
    const Outcome found =
        RunProgram({QStringLiteral("--site"), QStringLiteral("http://127.0.0.1:9"),
                    QStringLiteral("--quit-after-ms"), QStringLiteral("100")},
                   15'000, folder.path());
    ASSERT_TRUE(found.finished);
    EXPECT_EQ(found.exitCode, 0);
    EXPECT_TRUE(found.err.contains(problem)) << found.err.toStdString();
}

TEST(Program, ClosingTheWindowDuringASlowSearchEndsTheProcessPromptly) {
    FixtureSite slowSite(FixtureSite::Unserved::DemoPages);  // its own site: result pages take 30 s
    slowSite.SetSearchDelay(std::chrono::seconds(30));
    const QString base = QString::fromStdString(slowSite.Base());
    constexpr int kQuitAfterMs = 1500;
    const Outcome outcome =
        RunProgram({QStringLiteral("--site"), base, QStringLiteral("--news-site"), base,
                    QStringLiteral("--search"), QStringLiteral("slow"),
                    QStringLiteral("--quit-after-ms"), QString::number(kQuitAfterMs)});
    ASSERT_TRUE(outcome.finished) << "still running after 15 s";
    EXPECT_EQ(outcome.status, QProcess::NormalExit);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    ASSERT_FALSE(slowSite.SearchedKeywords().empty());  // the run was waiting on the site
    // Start-up plus the wait before closing plus a generous second or two for the shutdown;
    // a hang would last the site's 30 s.
    EXPECT_LT(outcome.elapsedMs, kQuitAfterMs + 4000);
}

TEST(Program, ClosingTheWindowWhileTheStartUpRequestsAreHeldEndsTheProcessPromptly) {
    FixtureSite silentSite(FixtureSite::Unserved::DemoPages);  // never answers the top list
    silentSite.Delay("/top/?b=3", std::chrono::hours(1));
    const QString base = QString::fromStdString(silentSite.Base());
    constexpr int kQuitAfterMs = 500;
    const Outcome outcome =
        RunProgram({QStringLiteral("--site"), base, QStringLiteral("--news-site"), base,
                    QStringLiteral("--quit-after-ms"), QString::number(kQuitAfterMs)});
    ASSERT_TRUE(outcome.finished) << "still running after 15 s";
    EXPECT_EQ(outcome.status, QProcess::NormalExit);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    // The window was up and closed while the site still held the first start-up request.
    EXPECT_EQ(silentSite.Requests(), std::vector<std::string>{"/top/?b=3"});
    EXPECT_LT(outcome.elapsedMs, kQuitAfterMs + 4000);  // generous; a hang would be an hour
}

TEST(Program, WithoutNetworkTheWindowStillAppears) {
    std::string closedBase;
    {
        FixtureSite gone;  // bound, then closed again: connections to its port are refused
        closedBase = gone.Base();
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString image = dir.filePath(QStringLiteral("window.png"));
    const QString base = QString::fromStdString(closedBase);
    const Outcome outcome = RunProgram(
        {QStringLiteral("--site"), base, QStringLiteral("--news-site"), base,
         QStringLiteral("--page"), QStringLiteral("1"), QStringLiteral("--screenshot"), image});
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    // The image is taken of the shown window, so the window did appear.
    const QImage shot(image);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(603, 468));
}

// --demo serves the demo site in-process: a search lists its hits (the list's area of the
// picture differs from the window without a search), and it takes no site of another.
TEST(Program, DemoOpensTheWindowOnTheDemoSite) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString before = dir.filePath(QStringLiteral("before.png"));
    const QString after = dir.filePath(QStringLiteral("after.png"));
    const Outcome idle =
        RunProgram({QStringLiteral("--demo"), QStringLiteral("--screenshot"), before});
    const Outcome searched =
        RunProgram({QStringLiteral("--demo"), QStringLiteral("--search"), QStringLiteral("电影"),
                    QStringLiteral("--screenshot"), after});
    ASSERT_TRUE(idle.finished && searched.finished);
    EXPECT_EQ(idle.exitCode, 0) << idle.err.toStdString();
    EXPECT_EQ(searched.exitCode, 0) << searched.err.toStdString();
    const QImage empty(before);
    const QImage listed(after);
    ASSERT_FALSE(empty.isNull() || listed.isNull());
    ASSERT_EQ(empty.size(), listed.size());
    int changed = 0;
    for (int y = 60; y < 380; ++y) {
        for (int x = 10; x < 590; ++x) changed += empty.pixel(x, y) != listed.pixel(x, y) ? 1 : 0;
    }
    EXPECT_GT(changed, 2000) << "the list shows rows after the search";

    const Outcome both = RunProgram(
        {QStringLiteral("--demo"), QStringLiteral("--site"), QStringLiteral("http://a.example")});
    ASSERT_TRUE(both.finished);
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_TRUE(both.err.contains(QStringLiteral("--demo"))) << both.err.toStdString();
}

}  // namespace
}  // namespace lq::test
