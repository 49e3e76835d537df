// Start-up against the fixture site: the 100 hot-keyword buttons, their captions, places and
// tooltips; the notice rule; untrusted titles and notices shown as plain text; a hot-button
// click that searches for its caption and shows the results page.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include "app/resultsmodel.h"
#include "app/superbutton.h"
#include "app/tabcontrol.h"
#include "tests/app/windowtesting.h"
#include "tests/support/fixturesite.h"
#include "text/codepage.h"

namespace lq::test {
namespace {

// Fixture that gives each test its own MainWindow against the shared fixture site. The site
// outlives single tests, so StartWith sets its top titles and notice and clears its counts before
// the created event reads them.
class StartUp : public testing::Test {
protected:
    // The site is set up before RaiseCreated because start-up fetches the hot list and the notice
    // at that point. The window is shown only afterwards, so the checks see a window that has
    // already been filled.
    void StartWith(const std::vector<std::string>& titles, const std::string& notice) {
        SharedSite().SetTopTitles(titles);
        SharedSite().SetNotice(notice);
        SharedSite().ClearCounts();
        window.RaiseCreated();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Places are taken relative to the tab control "选择夹1", which keeps them the same wherever the
    // window sits on screen. For example, button 1 maps to {10, 25}.
    QPoint TabPlace(QWidget* control) {
        return control->mapTo(Find(window, "选择夹1"), QPoint(0, 0));
    }

    MainWindow window;
};

// What a tooltip shows once Qt has rendered it.
QString RenderedToolTip(const QString& toolTip) {
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

// The title "b?" becomes the caption "b", which shows that a "?" is stripped. Buttons 4 to 100
// keep the template caption "超级按钮".
TEST_F(StartUp, ThreeTitlesGiveThreeCaptionedButtonsAndNinetySevenSpares) {
    StartWith({"a", "b?", "c"}, "");
    window.SelectPage(1);
    QWidget* page = Find<TabControl>(window, "选择夹1")->widget(1);
    struct Case {
        int number;
        const char* caption;
        QPoint place;
    };
    // The cases sample the first row, the wrap to row two at button 6, and the last cell. For
    // button 100: r = 20 and c = 5, giving 10 + 116·4 = 474 and 25 + 17·19 = 348.
    const Case cases[] = {
        {1, "a", {10, 25}},
        {2, "b", {126, 25}},
        {3, "c", {242, 25}},
        {4, "超级按钮", {358, 25}},
        {5, "超级按钮", {474, 25}},
        {6, "超级按钮", {10, 42}},
        {100, "超级按钮", {474, 348}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        SuperButton* button = window.HotButton(c.number);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(TabPlace(button), c.place);
        EXPECT_EQ(button->size(), QSize(106, 16));
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->parentWidget(), page);
        // Only buttons that carry a title have tooltip text. Spares have none, so their tooltip is
        // compared with an empty string.
        const bool titled = c.number <= 3;
        EXPECT_EQ(button->ToolTipText(), titled ? button->Caption() : QString());
        if (titled) {
            // The tooltip is rendered as Qt would show it, so any markup in it would change the
            // text and fail this comparison.
            EXPECT_EQ(RenderedToolTip(button->toolTip()), button->Caption());
        }
    }
    // Every grid cell, row by row: 10 + 116 (c - 1), 25 + 17 (r - 1).
    for (int n = 1; n <= 100; ++n) {
        // Worked example: for n = 6, r = 2 and c = 1, which gives (10, 42), the first cell of row
        // two.
        const int r = (n - 1) / 5 + 1;
        const int c = (n - 1) % 5 + 1;
        ASSERT_EQ(TabPlace(window.HotButton(n)), QPoint(10 + 116 * (c - 1), 25 + 17 * (r - 1)));
    }
    // Button numbers are 1-based and stop at 100, so number 101 yields nullptr.
    EXPECT_EQ(window.HotButton(101), nullptr);
    // The template is never shown; the used title lost its "?".
    EXPECT_TRUE(Find(window, "超级按钮1")->isHidden());
    // The template stays at its own place (14, 34), away from the grid, and remains hidden.
    EXPECT_EQ(TabPlace(Find(window, "超级按钮1")), QPoint(14, 34));
    ASSERT_EQ(window.HotTitles().size(), 3u);
    EXPECT_EQ(window.HotTitles()[1], "b");
    // The 100 grid buttons plus the hidden template make 101 SuperButton children on page 1.
    EXPECT_EQ(page->findChildren<SuperButton*>().size(), 101);
}

// With 103 titles, the first 100 become cleaned captions. Titles 101 to 103 stay in HotTitles
// unchanged, so "t101?" keeps its "?".
TEST_F(StartUp, MoreThanAHundredTitlesFillEveryButtonAndLeaveTheRestUncleaned) {
    std::vector<std::string> titles;
    for (int i = 1; i <= 103; ++i) titles.push_back("t" + std::to_string(i) + "?");
    StartWith(titles, "");
    EXPECT_EQ(window.HotButton(1)->Caption(), QStringLiteral("t1"));
    EXPECT_EQ(window.HotButton(100)->Caption(), QStringLiteral("t100"));
    ASSERT_EQ(window.HotTitles().size(), 103u);
    EXPECT_EQ(window.HotTitles()[99], "t100");
    EXPECT_EQ(window.HotTitles()[100], "t101?");
}

// Titles and the notice carry markup and entities. Captions and rendered tooltips must show them
// literally. The third title, "?&?", loses both question marks and leaves "&".
TEST_F(StartUp, MarkupInTitlesAndNoticeIsShownAsText) {
    StartWith({"<b>x</b>", "A&amp;B &amp; C", "?&?"}, "<b>注意</b> <a href='x'>y</a>");
    EXPECT_EQ(window.HotButton(1)->Caption(), QStringLiteral("<b>x</b>"));
    EXPECT_EQ(RenderedToolTip(window.HotButton(1)->toolTip()), QStringLiteral("<b>x</b>"));
    EXPECT_EQ(window.HotButton(2)->Caption(), QStringLiteral("A&amp;B &amp; C"));
    EXPECT_EQ(RenderedToolTip(window.HotButton(2)->toolTip()), QStringLiteral("A&amp;B &amp; C"));
    EXPECT_EQ(window.HotButton(3)->Caption(), QStringLiteral("&"));
    // Status part 0 holds the notice verbatim. Every label in the status bar uses plain-text
    // format, so its tags are never interpreted.
    EXPECT_EQ(window.PartText(0), QStringLiteral("<b>注意</b> <a href='x'>y</a>"));
    for (QLabel* label : Find(window, "状态条1")->findChildren<QLabel*>()) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
}

// The cases pin down which notices reach status part 0. An HTML error page, a bare gateway error,
// an ordinary sentence with a number, and an empty notice all leave it empty. Plain text is shown,
// including the two-line one with spaced digits.
TEST_F(StartUp, NoticeRule) {
    struct Case {
        const char* notice;
        const char* shown;
    };
    const Case cases[] = {
        {"欢迎使用本软件，祝您搜索愉快！", "欢迎使用本软件，祝您搜索愉快！"},
        {"<html><title>404 Not Found</title></html>", ""},
        {"502 Bad Gateway", ""},
        {"本站今日新增50个资源", ""},
        {"", ""},
        {"第一行\n第二行 4 0 5 0", "第一行\n第二行 4 0 5 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        // Each case uses a fresh, unshown window, so its start-up reads only this case's notice.
        // The top list is emptied so that only the notice differs between cases.
        MainWindow fresh;
        SharedSite().SetTopTitles({});
        SharedSite().SetNotice(c.notice);
        fresh.RaiseCreated();
        EXPECT_EQ(fresh.PartText(0), QString::fromUtf8(c.shown));
    }
}

// An empty top list makes all 100 buttons spares. Each is visible, has the template caption and
// has no tooltip text.
TEST_F(StartUp, WithNoTopListEveryButtonIsASpare) {
    StartWith({}, "");
    for (int n = 1; n <= 100; ++n) {
        ASSERT_EQ(window.HotButton(n)->Caption(), QStringLiteral("超级按钮"));
        ASSERT_TRUE(window.HotButton(n)->ToolTipText().isEmpty());
        ASSERT_FALSE(window.HotButton(n)->isHidden());
    }
}

// A click puts the button's cleaned caption into the keyword box "编辑框1" and switches to page 0. It
// then starts a search, whose first keyword at the site must match that caption.
TEST_F(StartUp, HotButtonClickSearchesForItsCaptionAndShowsTheResults) {
    StartWith({"a", "电影?", "c"}, "");
    window.SelectPage(1);
    QTest::mouseClick(window.HotButton(2), Qt::LeftButton);
    EXPECT_EQ(Find<QLineEdit>(window, "编辑框1")->text(), QStringLiteral("电影"));
    EXPECT_EQ(window.CurrentPage(), 0);
    ASSERT_TRUE(WaitForRunsToEnd(window));
    const std::vector<std::string> searched = SharedSite().SearchedKeywords();
    ASSERT_FALSE(searched.empty());
    EXPECT_EQ(searched.front(), "电影");
    EXPECT_GT(window.Results().RowCount(), 0);

    // A spare button searches for its caption too.
    SharedSite().ClearCounts();
    window.SelectPage(1);
    QTest::mouseClick(window.HotButton(50), Qt::LeftButton);
    EXPECT_EQ(Find<QLineEdit>(window, "编辑框1")->text(), QStringLiteral("超级按钮"));
    ASSERT_TRUE(WaitForRunsToEnd(window));
    ASSERT_FALSE(SharedSite().SearchedKeywords().empty());
    EXPECT_EQ(SharedSite().SearchedKeywords().front(), "超级按钮");
}

// The zero-delay timer fires while the first click's handler is still waiting and serving events.
// innerRanInsideWait is true only if outerReturned was still false at that moment. Afterwards the
// box shows "b", and every keyword the site saw is "b".
TEST_F(StartUp, AClickDuringTheShortWaitRunsInsideItAndItsKeywordIsSearchedLast) {
    StartWith({"a", "b"}, "");
    window.SelectPage(1);
    // The second click arrives while the first click's handler waits and serves events.
    bool outerReturned = false;
    bool innerRanInsideWait = false;
    QTimer::singleShot(0, &window, [&] {
        innerRanInsideWait = !outerReturned;
        QTest::mouseClick(window.HotButton(2), Qt::LeftButton);
    });
    QTest::mouseClick(window.HotButton(1), Qt::LeftButton);
    outerReturned = true;
    EXPECT_TRUE(innerRanInsideWait);
    EXPECT_EQ(Find<QLineEdit>(window, "编辑框1")->text(), QStringLiteral("b"));
    EXPECT_EQ(window.CurrentPage(), 0);
    ASSERT_TRUE(WaitForRunsToEnd(window));
    const std::vector<std::string> searched = SharedSite().SearchedKeywords();
    ASSERT_FALSE(searched.empty());
    for (const std::string& keyword : searched) EXPECT_EQ(keyword, "b");
}

// The caption "R&D <i>" checks that an ampersand and markup survive cloning. A clone copies the
// template's caption, size, place, hidden state and parent.
TEST_F(StartUp, ClonesKeepTheTemplatesCaptionAndClickBinding) {
    StartWith({}, "");
    auto* templ = Find<SuperButton>(window, "超级按钮1");
    templ->SetCaption(QStringLiteral("R&D <i>"));
    SuperButton* clone = window.CloneSuperButton(*templ);
    EXPECT_EQ(clone->Caption(), QStringLiteral("R&D <i>"));
    EXPECT_EQ(clone->size(), templ->size());
    EXPECT_EQ(TabPlace(clone), TabPlace(templ));
    EXPECT_TRUE(clone->isHidden());
    EXPECT_EQ(clone->parentWidget(), templ->parentWidget());
    // A clone starts hidden like its template, so it is shown first to make the click land on it.
    clone->setVisible(true);
    window.SelectPage(1);
    QTest::mouseClick(clone, Qt::LeftButton);
    EXPECT_EQ(Find<QLineEdit>(window, "编辑框1")->text(), QStringLiteral("R&D <i>"));
    EXPECT_EQ(window.CurrentPage(), 0);
    ASSERT_TRUE(WaitForRunsToEnd(window));

    // A clone of a clone still answers clicks with the hot-keyword click.
    SuperButton* second = window.CloneSuperButton(*clone);
    second->SetCaption(QStringLiteral("second"));
    window.SelectPage(1);
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(Find<QLineEdit>(window, "编辑框1")->text(), QStringLiteral("second"));
    EXPECT_EQ(window.CurrentPage(), 0);
    ASSERT_TRUE(WaitForRunsToEnd(window));
}

}  // namespace
}  // namespace lq::test
