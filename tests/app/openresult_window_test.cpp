// Double-clicking the results list: the first selected row's address is resolved on a
// background thread and handed to the opener on the GUI thread; only web addresses ever reach
// it, and a newer double-click supersedes one still waiting for its go page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "app/resultsmodel.h"
#include "tests/app/windowtesting.h"
#include "tests/support/fixturesite.h"
#include "tools/demo-site/demohits.h"

namespace lq::test {
namespace {

// Fixture with a shown window and an opener stub that records each address it is handed.
// browserStarts sets the stub's answer, so a test can make starting the browser fail.
class DoubleClick : public testing::Test {
protected:
    void SetUp() override {
        window.SetOpener([this](const QString& address) {
            opened.push_back(address);
            return browserStarts;
        });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        list = Find<QTableView>(window, "超级列表框1");
        SharedSite().ClearCounts();
    }

    // Rows fill column 0 (number), column 1 (name) and column 4 (address). They reach the view
    // only once Publish is called.
    void AddRow(const QString& name, const QString& address) {
        const int row = window.Results().AppendRow();
        window.Results().SetCellText(row, 0, QString::number(row + 1));
        window.Results().SetCellText(row, 1, name);
        window.Results().SetCellText(row, 4, address);
    }

    void DoubleClickRow(int row) {
        window.Results().Publish();  // the view hears of new rows in batches
        list->selectRow(row);
        // The double-click lands on the centre of the selected row's name cell.
        const QRect cell = list->visualRect(window.Results().index(row, 1));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_TRUE(WaitForRunsToEnd(window));  // the opening is resolved off the GUI thread
    }

    // Double-clicks at a given point without touching the selection. This shows that the
    // selection, not the clicked point, picks the row.
    void DoubleClickAt(QPoint place) {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place);
        ASSERT_TRUE(WaitForRunsToEnd(window));
    }

    MainWindow window;
    QTableView* list = nullptr;
    std::vector<QString> opened;
    bool browserStarts = true;
};

// A search for "openme#p1" fills the list with go addresses. Double-clicking row 2 costs one go
// request and hands the opener the real share address.
TEST_F(DoubleClick, GoAddressFromASearchIsResolvedAndTheRealAddressOpened) {
    const std::string keyword = "openme#p1";
    Find<QLineEdit>(window, "编辑框1")->setText(Qs(keyword));
    QTest::mouseClick(Find<QPushButton>(window, "按钮1"), Qt::LeftButton);
    ASSERT_TRUE(WaitForRunsToEnd(window));
    const auto hits = demosite::DemoHits(demosite::ParseDemoKeyword(keyword), 1);
    ASSERT_GE(window.Results().RowCount(), 3);

    DoubleClickRow(2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], Qs(FixtureSite::ShareAddress(hits[2].shareId)));
    EXPECT_EQ(SharedSite().GoRequests(), 1);
    // The list keeps the go address: a second double-click fetches the go page again.
    EXPECT_EQ(window.Results().CellText(2, 4), Qs(SharedSite().Base() + "/go/" + hits[2].shareId));
    // Resolution is not cached: the second double-click makes a second go request and a second
    // opening.
    DoubleClickRow(2);
    EXPECT_EQ(SharedSite().GoRequests(), 2);
    EXPECT_EQ(opened.size(), 2u);
}

// Direct http and https addresses reach the opener in any letter case without a go request. A go
// page costs one request, and only its web targets are opened. Script, file, relative and empty
// addresses open nothing and request nothing.
TEST_F(DoubleClick, OnlyWebAddressesReachTheOpener) {
    const QString base = Qs(SharedSite().Base());
    SharedSite().SetGoTarget("toscript", "javascript:alert(1)");
    SharedSite().SetGoTarget("tofile", "file:///etc/passwd");
    SharedSite().SetGoTarget("toweb", "http://share.example.org/s/1");
    struct Case {
        QString address;
        QString opens;  // empty: nothing may be opened
        int goRequests;
    };
    const Case cases[] = {
        {QStringLiteral("https://pan.example.com/s/1abc"),
         QStringLiteral("https://pan.example.com/s/1abc"), 0},
        {QStringLiteral("HTTP://PAN.EXAMPLE.COM/GO/abc"),
         QStringLiteral("HTTP://PAN.EXAMPLE.COM/GO/abc"), 0},
        {base + QStringLiteral("/go/toweb"), QStringLiteral("http://share.example.org/s/1"), 1},
        {base + QStringLiteral("/go/toscript"), {}, 1},
        {base + QStringLiteral("/go/tofile"), {}, 1},
        {QStringLiteral("javascript:alert(document.cookie)"), {}, 0},
        {QStringLiteral("file:///etc/passwd"), {}, 0},
        {QStringLiteral("/go/relative"), {}, 0},
        {QString(), {}, 0},
    };
    // Every row is added first, then each is double-clicked in turn. Clearing per row makes
    // goRequests count that row alone.
    for (const Case& c : cases) AddRow(QStringLiteral("名"), c.address);
    for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
        SCOPED_TRACE(cases[row].address.toStdString());
        opened.clear();
        SharedSite().ClearCounts();
        DoubleClickRow(row);
        if (cases[row].opens.isEmpty()) {
            EXPECT_TRUE(opened.empty());
        } else {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], cases[row].opens);
        }
        EXPECT_EQ(SharedSite().GoRequests(), cases[row].goRequests);
    }
}

// Failures replace the earlier status text "公告" with the reason and the address. The browser
// message shows %E7%94%B5 as 电. No modal dialog is left open.
TEST_F(DoubleClick, AResultThatCannotBeOpenedIsSaidOnTheStatusBarWithItsAddress) {
    const std::string base = SharedSite().Base();
    SharedSite().ServeStatus("/go/gone404", 404, "<html>Not Found</html>");
    window.SetPartText(0, QStringLiteral("公告"));
    AddRow(QStringLiteral("甲"), Qs(base + "/go/gone404"));
    AddRow(QStringLiteral("乙"), QStringLiteral("https://pan.example.com/s/%E7%94%B5"));

    DoubleClickRow(0);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(window.PartText(0),
              Qs("无法打开结果：网站返回错误 HTTP 404：" + base + "/go/gone404"));

    // The stub now reports that the browser did not start, while still recording the address.
    browserStarts = false;
    DoubleClickRow(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(window.PartText(0),
              QStringLiteral("无法启动浏览器，请手动打开：https://pan.example.com/s/电"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A double-click below the rows opens nothing while no row is selected. After row 1 is selected,
// the same point opens row 1's address.
TEST_F(DoubleClick, AnywhereOnTheListOpensTheSelectedRowAndNothingWithoutSelection) {
    AddRow(QStringLiteral("甲"), QStringLiteral("http://a.example/1"));
    AddRow(QStringLiteral("乙"), QStringLiteral("http://a.example/2"));
    window.Results().Publish();
    // A point near the bottom of the viewport, below the two rows.
    const QPoint belowRows(100, list->viewport()->height() - 10);
    DoubleClickAt(belowRows);
    EXPECT_TRUE(opened.empty());

    list->selectRow(1);
    DoubleClickAt(belowRows);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QStringLiteral("http://a.example/2"));
    EXPECT_EQ(window.SelectedRow(), 1);
}

}  // namespace
}  // namespace lq::test
