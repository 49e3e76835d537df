// The window never waits on the network: it is shown and answers input while a silent site
// holds the start-up requests, applies the hot list and then the notice as each arrives,
// resolves a go page off the GUI thread (a newer double-click superseding an older one), and
// closing it ends the event loop whatever it is waiting for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "app/resultsmodel.h"
#include "app/superbutton.h"
#include "tests/app/windowtesting.h"
#include "tests/support/fixturesite.h"
#include "text/codepage.h"

namespace lq::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kSilent = std::chrono::hours(1);  // held until the test lifts the hold
const std::string kTopList = "/top/?b=3";
const std::string kNotice = "/vrx.txt";
const std::string kSilentGo = "/go/silent1";
constexpr int kWatchdogStatus = 99;

class NeverWaits : public testing::Test {
protected:
    void SetUp() override {
        SharedSite().SetTopTitles({"甲", "乙?"});
        SharedSite().SetNotice("欢迎使用");
        SharedSite().ClearCounts();
    }

    void TearDown() override {
        for (const std::string& target : {kTopList, kNotice, kSilentGo}) {
            SharedSite().Delay(target, 0ms);
        }
    }

    // The window as the program starts it: the created event returns at once, then it is shown.
    static std::unique_ptr<MainWindow> StartedWindow() {
        auto window = std::make_unique<MainWindow>();
        window->RaiseCreated(MainWindow::StartUpWait::kReturnAtOnce);
        window->ShowCentred();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    // Input reaches the window and a posted call runs: the GUI thread is serving events.
    static void ExpectResponsive(MainWindow& window) {
        auto* box = Find<QLineEdit>(window, "编辑框1");
        box->clear();
        QTest::keyClicks(box, QStringLiteral("abc"));
        EXPECT_EQ(box->text(), QStringLiteral("abc"));
        auto* speed = Find<QCheckBox>(window, "选择框1");
        const bool checked = speed->isChecked();
        QTest::mouseClick(speed, Qt::LeftButton);
        EXPECT_NE(speed->isChecked(), checked);
        bool posted = false;
        QTimer::singleShot(0, &window, [&posted] { posted = true; });
        EXPECT_TRUE(WaitUntil([&posted] { return posted; }));
    }

    // Closes the window from inside the event loop and runs the loop as the program does;
    // returns the loop's status (kWatchdogStatus when the loop had to be ended from outside).
    static int CloseInsideEventLoop(MainWindow& window) {
        QTimer::singleShot(0, &window, [&window] { window.close(); });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout,
                         [] { QCoreApplication::exit(kWatchdogStatus); });
        watchdog.start(10'000);
        return QApplication::exec();
    }

    // Stops, releases and joins what the window still runs; generous: a hang would be an hour.
    static void ExpectPromptShutdown(std::unique_ptr<MainWindow>& window) {
        QElapsedTimer timer;
        timer.start();
        window.reset();
        EXPECT_LT(timer.elapsed(), 5000);
    }
};

TEST_F(NeverWaits, TheWindowIsShownAndAnswersWhileTheStartUpRequestsAreHeld) {
    SharedSite().Delay(kTopList, kSilent);
    SharedSite().Delay(kNotice, kSilent);
    auto window = StartedWindow();
    ASSERT_TRUE(SharedSite().WaitForRequest(kTopList, 10s));
    EXPECT_TRUE(window->isVisible());
    ExpectResponsive(*window);
    EXPECT_EQ(window->HotButton(1), nullptr);
    // The notice is asked for only once the top list has answered, as before.
    EXPECT_EQ(SharedSite().Requests(), std::vector<std::string>{kTopList});

    // The buttons appear as soon as the top list arrives, while the notice is still held.
    SharedSite().Delay(kTopList, 0ms);
    ASSERT_TRUE(WaitUntil([&] { return window->HotButton(100) != nullptr; }));
    EXPECT_EQ(window->HotButton(1)->Caption(), QStringLiteral("甲"));
    EXPECT_EQ(window->HotButton(2)->Caption(), QStringLiteral("乙"));
    EXPECT_EQ(window->HotButton(2)->ToolTipText(), QStringLiteral("乙"));
    EXPECT_EQ(window->HotButton(3)->Caption(), QStringLiteral("超级按钮"));
    EXPECT_FALSE(window->HotButton(100)->isHidden());
    ASSERT_TRUE(SharedSite().WaitForRequest(kNotice, 10s));
    EXPECT_TRUE(window->PartText(0).isEmpty());
    ExpectResponsive(*window);

    SharedSite().Delay(kNotice, 0ms);
    ASSERT_TRUE(WaitUntil([&] { return window->StartUpEnded(); }));
    EXPECT_EQ(window->PartText(0), QStringLiteral("欢迎使用"));
    EXPECT_EQ(SharedSite().Requests(), (std::vector<std::string>{kTopList, kNotice}));
    EXPECT_EQ(window->HotTitles(), (std::vector<std::string>{Utf8ToGbk("甲"), Utf8ToGbk("乙")}));
}

TEST_F(NeverWaits, ClosingWhileTheStartUpRequestsAreHeldEndsTheEventLoop) {
    SharedSite().Delay(kTopList, kSilent);
    auto window = StartedWindow();
    ASSERT_TRUE(SharedSite().WaitForRequest(kTopList, 10s));
    EXPECT_EQ(CloseInsideEventLoop(*window), 0) << "the event loop did not end";
    ExpectPromptShutdown(window);
}

class NeverWaitsToOpen : public NeverWaits {
protected:
    void SetUp() override {
        NeverWaits::SetUp();
        window = StartedWindow();
        ASSERT_TRUE(WaitUntil([this] { return window->StartUpEnded(); }));
        window->SetOpener([this](const QString& address) {
            opened.push_back(address.toStdString());
            return true;
        });
        list = Find<QTableView>(*window, "超级列表框1");
        SharedSite().Delay(kSilentGo, kSilent);
        AddRow(QStringLiteral("慢"), Qs(SharedSite().Base() + kSilentGo));
        AddRow(QStringLiteral("快"), QStringLiteral("https://pan.example.com/s/fast"));
        window->Results().Publish();
    }

    void AddRow(const QString& name, const QString& address) {
        const int row = window->Results().AppendRow();
        window->Results().SetCellText(row, 1, name);
        window->Results().SetCellText(row, 4, address);
    }

    void DoubleClickRow(int row) {
        list->selectRow(row);
        const QRect cell = list->visualRect(window->Results().index(row, 1));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }

    std::unique_ptr<MainWindow> window;
    QTableView* list = nullptr;
    std::vector<std::string> opened;
};

TEST_F(NeverWaitsToOpen, ASilentGoPageLeavesTheWindowFreeAndANewerDoubleClickWins) {
    DoubleClickRow(0);
    ASSERT_TRUE(SharedSite().WaitForRequest(kSilentGo, 10s));
    ExpectResponsive(*window);
    EXPECT_TRUE(opened.empty());

    DoubleClickRow(1);
    ASSERT_TRUE(WaitUntil([this] { return !opened.empty(); }));
    // The older double-click never opens anything, even once its go page would answer.
    SharedSite().Delay(kSilentGo, 0ms);
    ASSERT_TRUE(WaitForRunsToEnd(*window));
    EXPECT_EQ(opened, std::vector<std::string>{"https://pan.example.com/s/fast"});
}

TEST_F(NeverWaitsToOpen, ClosingWhileAGoPageIsHeldEndsTheEventLoop) {
    DoubleClickRow(0);
    ASSERT_TRUE(SharedSite().WaitForRequest(kSilentGo, 10s));
    EXPECT_EQ(CloseInsideEventLoop(*window), 0) << "the event loop did not end";
    ExpectPromptShutdown(window);
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace lq::test
