// The window's data holds together whatever toolkit builds it: unique names, parents that exist,
// every control inside its parent, every binding on a control of the table, the hot grid's cells.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "search/searchview.h"
#include "ui/actionrules.h"
#include "ui/controltable.h"
#include "ui/eventbindings.h"
#include "ui/hotbuttongrid.h"

namespace lq {
namespace {

// These tests check the window description from MainWindowControls, MainWindowBindings,
// TabCaptions, ResultListColumns and the hot grid helpers, without building any toolkit window.
// The control rows are walked in table order, so a child listed before its parent fails. Each
// rectangle is checked against the client area or against its tab control. Bindings must name a
// row of the table, or the window itself for the single Created event. The grid cases pin the cell
// arithmetic with worked positions.
TEST(WindowTable, NamesAreUniqueAndParentsComeFirstAndHoldTheirPages) {
    std::set<std::string_view> seen;
    const WindowProperties& window = MainWindowProperties();
    for (const ControlRow& row : MainWindowControls()) {
        SCOPED_TRACE(std::string(row.name));
        // set::insert reports false in second on a repeated name.
        EXPECT_TRUE(seen.insert(row.name).second) << "duplicate name";
        // The lookup must return this very row, not another row with the same name.
        EXPECT_EQ(FindControlRow(row.name), &row);
        int parentWidth = window.clientWidth;
        int parentHeight = window.clientHeight;
        // Top-level rows carry page -1. Children must be on a tab control page whose index is
        // below the number of captions.
        if (row.parent == kWindowParent) {
            EXPECT_EQ(row.page, -1);
        } else {
            // seen holds only rows already walked, so this fails when a parent is listed after its
            // child.
            ASSERT_TRUE(seen.contains(row.parent)) << "parent is built after its child";
            const ControlRow* parent = FindControlRow(row.parent);
            ASSERT_EQ(parent->kind, ControlKind::TabControl);
            EXPECT_GE(row.page, 0);
            EXPECT_LT(row.page, static_cast<int>(TabCaptions(*parent).size()));
            parentWidth = parent->width;
            parentHeight = parent->height;
        }
        // For example, a control at left 10 with width 106 fits a parent at least 116 wide.
        EXPECT_GE(row.left, 0);
        EXPECT_GE(row.top, 0);
        EXPECT_LE(row.left + row.width, parentWidth);
        EXPECT_LE(row.top + row.height, parentHeight);
    }
    EXPECT_EQ(seen.size(), 25u);
    EXPECT_EQ(FindControlRow("no such control"), nullptr);
}

TEST(WindowTable, TheStatusBarEndsTheClientAreaAndTheAddressColumnIsHidden) {
    const WindowProperties& window = MainWindowProperties();
    const ControlRow* bar = FindControlRow("状态条1");
    ASSERT_NE(bar, nullptr);
    // The status bar spans the full client width, and its bottom edge equals the client height.
    EXPECT_EQ(bar->width, window.clientWidth);
    EXPECT_EQ(bar->top + bar->height, window.clientHeight);
    const auto columns = ResultListColumns();
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[kAddressColumn].heading, "地址");
    // A width of 0 hides the address column while the column itself stays in the list.
    EXPECT_EQ(columns[kAddressColumn].width, 0);
}

TEST(WindowTable, EveryBindingNamesAControlOfTheTableOrTheWindow) {
    int created = 0;
    for (const EventBinding& binding : MainWindowBindings()) {
        SCOPED_TRACE(std::string(binding.control));
        // An empty control name stands for the window. Only that binding may use Created, and
        // exactly one does.
        if (binding.control.empty()) {
            EXPECT_EQ(binding.event, ControlEvent::Created);
            ++created;
            continue;
        }
        EXPECT_NE(FindControlRow(binding.control), nullptr);
        EXPECT_NE(binding.event, ControlEvent::Created);
    }
    EXPECT_EQ(created, 1);
}

TEST(WindowTable, TabCaptionsInPageOrder) {
    const ControlRow* tabs = FindControlRow("选择夹1");
    ASSERT_NE(tabs, nullptr);
    const auto captions = TabCaptions(*tabs);
    ASSERT_EQ(captions.size(), 3u);
    EXPECT_EQ(captions[0], "搜索结果");
    EXPECT_EQ(captions[1], "热门搜索");
    EXPECT_EQ(captions[2], "关于");
}

TEST(HotGrid, CellsNumbersAndTheLastRowInsideTheTabControl) {
    struct Case {
        int r, c, number, left, top;
    };
    // Numbers run row by row: (r-1)*5+c, so row 2, column 1 is 6 and row 20, column 5 is 100. Left
    // is 10 plus 116 per column, so column 5 is 474. Top is 25 plus 17 per row, so row 20 is 348.
    const Case cases[] = {
        {1, 1, 1, 10, 25}, {1, 2, 2, 126, 25},     {1, 3, 3, 242, 25},
        {2, 1, 6, 10, 42}, {20, 5, 100, 474, 348},
    };
    for (const Case& e : cases) {
        SCOPED_TRACE(e.number);
        const GridPlace place = HotGridPlace(e.r, e.c);
        EXPECT_EQ(HotButtonNumber(e.r, e.c), e.number);
        EXPECT_EQ(place.left, e.left);
        EXPECT_EQ(place.top, e.top);
        EXPECT_EQ(place.width, 106);
        EXPECT_EQ(place.height, FindControlRow("超级按钮1")->height);
    }
    // 348 plus the cell height of 16 gives 364, which must not pass the tab control's bottom.
    const GridPlace last = HotGridPlace(kHotGridRows, kHotGridColumns);
    EXPECT_EQ(last.top + last.height, 364);
    EXPECT_LE(last.top + last.height, FindControlRow("选择夹1")->height);
}

}  // namespace
}  // namespace lq
