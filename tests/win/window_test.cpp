// The Win32 window, built without being shown and driven with messages as the user's clicks
// arrive: the controls read back from the real child windows against an independent copy of the
// window definition, a search that fills the list and the progress bar, the check box, a hot
// button, tab selection, a double-click that opens the real address, the about tab's buttons and
// the account box, and closing while a run is busy.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "search/runoutcome.h"
#include "search/searchrun.h"
#include "search/settings.h"
#include "tests/support/fixturesite.h"
#include "text/codepage.h"
#include "tools/demo-site/demohits.h"
#include "tools/demo-site/demopages.h"
#include "ui/actionrules.h"
#include "ui/controltable.h"
#include "win/widetext.h"
#include "win/win32window.h"

namespace lq::test {

// Defined in the runner's main: one fixture site for every test in this process, already set as
// the sites before any test runs.
FixtureSite& SharedSite();

namespace {

// Every wait in this file gives up after this many milliseconds, so a test that would hang fails
// instead.
constexpr DWORD kPatienceMs = 20'000;  // a guard against hanging, never a measured limit

// Handles this thread's messages until done() holds or the guard runs out; returns done().
template <typename Predicate>
bool PumpUntil(Predicate done) {
    // Drains every queued message, then sleeps until new input or 10 ms, so done() is checked
    // again even when another thread changes its state without posting a message.
    const ULONGLONG start = GetTickCount64();
    while (!done() && GetTickCount64() - start < kPatienceMs) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    // Checked once more, so a condition met just as the guard runs out still counts.
    return done();
}

// Handles the messages already waiting, once.
void PumpPending() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Runs work on their own threads and report through this thread's messages, so the loop must pump
// while waiting for them.
bool WaitForRunsToEnd(Win32Window& window) {
    return PumpUntil([&window] { return !window.Runs().AnyRunning(); });
}

std::wstring W(const std::string& utf8) { return Utf8ToWide(utf8); }

// The DPI this run of the tests stands at: LUMAQUEST_TEST_DPI names it when the Wine prefix was
// made with another LogPixels; 96 otherwise.
int ExpectedDpi() {
    wchar_t value[16] = {};
    const DWORD length = GetEnvironmentVariableW(L"LUMAQUEST_TEST_DPI", value, 16);
    // GetEnvironmentVariableW returns 0 when the name is unset and the needed size (over 16) when
    // the value does not fit; both cases fall back to 96.
    return length > 0 && length < 16 ? _wtoi(value) : 96;
}

// A 96-DPI size as the window must show it at dpi.
int Scaled(int px96, int dpi) { return MulDiv(px96, dpi, 96); }

std::wstring TextOf(HWND control) {
    wchar_t buffer[1024] = {};
    // The buffer starts zeroed, so a failed read yields an empty string; longer text is cut at
    // 1023 characters.
    GetWindowTextW(control, buffer, 1024);
    return buffer;
}

std::wstring ClassOf(HWND control) {
    wchar_t buffer[64] = {};
    GetClassNameW(control, buffer, 64);
    return buffer;
}

// A click as the control reports it to its parent.
void Click(Win32Window& window, HWND button) {
    // The same WM_COMMAND a real button sends: its id in the low word, BN_CLICKED in the high word
    // and its handle in lParam, so the window's own click handling runs.
    SendMessageW(window.Handle(), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(button)), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

void SelectTab(Win32Window& window, int page) {
    HWND tabs = window.Control("选择夹1");
    // TCM_SETCURSEL changes the tab without telling the parent, so the TCN_SELCHANGE notification
    // a user's click would bring is sent by hand next.
    SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
    NMHDR notice{tabs, static_cast<UINT_PTR>(GetDlgCtrlID(tabs)), static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageW(window.Handle(), WM_NOTIFY, notice.idFrom, reinterpret_cast<LPARAM>(&notice));
}

void Search(Win32Window& window, const std::string& utf8Keyword) {
    SetWindowTextW(window.Control("编辑框1"), W(utf8Keyword).c_str());
    Click(window, window.Control("按钮1"));
}

std::wstring ListCell(HWND list, int row, int column) {
    wchar_t buffer[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = 512;
    // The list is owner-data, so this text is whatever the window supplies when the list asks it
    // for the cell.
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

struct Expected {
    const char* name;
    const wchar_t* win32Class;
    int left, top, width, height;  // in the window's client area, or in the tab control's
    const wchar_t* text;           // nullptr: checked separately (settings texts)
    bool hidden;
};

// Written out again from the window definition, not taken from the table the window is built
// from.
const Expected kControls[] = {
    {"标签13", L"Static", 8, 13, 88, 16, L"请输入关键字:", false},
    {"编辑框1", L"Edit", 93, 9, 216, 24, L"", false},
    {"按钮1", L"Button", 312, 8, 64, 24, L"搜索", false},
    {"选择框1", L"Button", 384, 4, 96, 24, L"加快搜索速度", false},
    {"标签14", L"Static", 384, 26, 216, 16, L"搜索无结果请重新搜索或者稍后搜索。", false},
    {"选择夹1", L"SysTabControl32", 2, 46, 599, 379, nullptr, false},
    {"进度条1", L"msctls_progress32", 2, 428, 598, 16, nullptr, false},
    {"状态条1", L"msctls_statusbar32", 0, 448, 603, 20, nullptr, false},
    {"超级列表框1", L"SysListView32", 0, 20, 598, 358, nullptr, false},
    {"超级按钮1", L"Button", 14, 34, 56, 16, L"超级按钮", true},
    {"标签2", L"Static", 12, 29, 56, 24, L"常见问题:", false},
    {"标签3", L"Static", 68, 51, 154, 24, L"Q1:为什么杀毒软件报毒?", false},
    {"标签4", L"Static", 69, 76, 472, 48,
     L"A1:因为国产的杀毒软件技术不行,只要是分析不出来的文件都认为是病毒或者风险文件,"
     L"甚至某数字卫士还需要程序开发者缴费1800元做程序认证才不报毒.",
     false},
    {"标签5", L"Static", 68, 102, 154, 24, L"Q2:为什么搜索没结果?", false},
    {"标签6", L"Static", 69, 126, 472, 40,
     L"A2:偶尔搜索引擎大姨妈也是很正常的多点击搜索按钮看看,"
     L"如果还是没有的话说明你搜索的东西可能不存在.",
     false},
    {"标签8", L"Static", 14, 170, 328, 32, L"如果你对软件开发或者IT行业有兴趣的话请戳旁边的按钮→",
     false},
    {"按钮2", L"Button", 344, 173, 120, 24, L"一键加群", false},
    {"标签9", L"Static", 14, 215, 72, 16, L"支付宝账号:", false},
    {"编辑框2", L"Edit", 86, 211, 248, 24, nullptr, false},
    {"按钮3", L"Button", 343, 210, 120, 24, L"捐赠-支付宝", false},
    {"标签10", L"Static", 14, 242, 456, 24, L"金额不限,仅为支持制作更新更多免费软件。", false},
    {"标签11", L"Static", 14, 274, 64, 24, L"官方网站：", false},
    {"超级按钮3", L"Button", 80, 272, 176, 24, nullptr, false},
    {"超级按钮2", L"Button", 267, 271, 176, 24, nullptr, false},
    {"标签7", L"Static", 14, 310, 520, 24,
     L"本软件为免费软件,欢迎分享转载,但是请勿上传淘宝作为商业软件。", false},
};

// A press on a label or on the progress bar drags the window, as on a free point.
bool Drags(const Expected& e) {
    // Every other class in the table must not start a window move.
    return std::wstring_view(e.win32Class) == L"Static" ||
           std::wstring_view(e.win32Class) == L"msctls_progress32";
}

TEST(WinWindow, EveryControlStandsWhereTheDefinitionSaysWithItsTextAndState) {
    // Created without being shown; every message below is sent to it on this thread.
    Win32Window window(GetModuleHandleW(nullptr));
    ASSERT_NE(window.Handle(), nullptr);
    const int dpi = window.Dpi();
    EXPECT_EQ(dpi, ExpectedDpi());
    for (const Expected& e : kControls) {
        SCOPED_TRACE(e.name);
        HWND control = window.Control(e.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(GetParent(control), window.Handle());
        // Class names are compared ignoring case.
        EXPECT_EQ(_wcsicmp(ClassOf(control).c_str(), e.win32Class), 0) << ClassOf(control).size();
        const RECT place = window.PlaceOf(control);
        // MulDiv rounds, so at 120 DPI a left of 88 gives 110 and a top of 13 gives 16.25, shown
        // as 16.
        EXPECT_EQ(place.left, Scaled(e.left, dpi));
        EXPECT_EQ(place.top, Scaled(e.top, dpi));
        EXPECT_EQ(place.right - place.left, Scaled(e.width, dpi));
        EXPECT_EQ(place.bottom - place.top, Scaled(e.height, dpi));
        if (e.text != nullptr) {
            // The super buttons' captions are read through the window rather than as window text,
            // and none of them in the table has a tooltip.
            const bool superButton = std::string_view(e.name).starts_with("超级按钮");
            EXPECT_EQ(superButton ? window.Caption(control) : TextOf(control), e.text);
            if (superButton) {
                EXPECT_EQ(window.ToolTipText(control), L"");
            }
        }
        // Only 超级按钮1 is marked hidden in the table.
        EXPECT_EQ(window.OwnVisible(control), !e.hidden);
    }
    // Every control of the table is one of the definition's.
    for (const ControlRow& row : MainWindowControls()) {
        EXPECT_TRUE(std::any_of(std::begin(kControls), std::end(kControls),
                                [&row](const Expected& e) { return row.name == e.name; }))
            << row.name;
    }
    // The settings texts.
    EXPECT_EQ(window.Caption(window.Control("超级按钮3")),
              GbkToWide(CurrentSettings().officialSiteAddress) + L"(官方)");
    EXPECT_EQ(window.Caption(window.Control("超级按钮2")),
              GbkToWide(CurrentSettings().newsSiteAddress) + L"(IT资讯站)");
    EXPECT_EQ(TextOf(window.Control("编辑框2")), GbkToWide(CurrentSettings().donationAccount));

    // The window: 603 x 468 of client area at 96 DPI (905 x 702 at 144) inside a fixed frame,
    // no maximise box.
    RECT client{};
    GetClientRect(window.Handle(), &client);
    EXPECT_EQ(client.right, Scaled(603, dpi));
    EXPECT_EQ(client.bottom, Scaled(468, dpi));
    const LONG_PTR style = GetWindowLongPtrW(window.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_EQ(TextOf(window.Handle()), L"LumaquestV0.2");

    EXPECT_EQ(SendMessageW(window.Control("选择框1"), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(GetWindowLongPtrW(window.Control("编辑框2"), GWL_STYLE) & ES_READONLY);
    EXPECT_FALSE(GetWindowLongPtrW(window.Control("编辑框1"), GWL_STYLE) & ES_READONLY);
    HWND progress = window.Control("进度条1");
    // Before any search the bar runs from 0 to 100 at 0; a search sets the range to its pages.
    PBRANGE range{};
    SendMessageW(progress, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 100);
    EXPECT_EQ(SendMessageW(progress, PBM_GETPOS, 0, 0), 0);

    HWND tabs = window.Control("选择夹1");
    // ASSERT, so the loop never reads a tab that is not there.
    ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
    const wchar_t* captions[] = {L"搜索结果", L"热门搜索", L"关于"};
    for (int i = 0; i < 3; ++i) {
        wchar_t buffer[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = buffer;
        item.cchTextMax = 64;
        SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        EXPECT_STREQ(buffer, captions[i]);
    }
    EXPECT_EQ(window.CurrentPage(), 0);

    HWND list = window.Control("超级列表框1");
    const LONG_PTR listStyle = GetWindowLongPtrW(list, GWL_STYLE);
    // Owner-data: the list holds only a row count and asks the window for each cell.
    EXPECT_TRUE(listStyle & LVS_OWNERDATA);
    EXPECT_TRUE(listStyle & LVS_SINGLESEL);
    EXPECT_FALSE(listStyle & LVS_SHOWSELALWAYS);  // no selection drawn without the focus
    const wchar_t* headings[] = {L"序号", L"资源名(双击打开)", L"文件大小", L"下载次数", L"地址"};
    // The address column has width 0, so it is out of sight; its text is read through CellText
    // instead.
    const int widths[] = {50, 300, 100, 100, 0};
    for (int i = 0; i < 5; ++i) {
        wchar_t buffer[64] = {};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = buffer;
        column.cchTextMax = 64;
        ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(i),
                                 reinterpret_cast<LPARAM>(&column)));
        EXPECT_STREQ(buffer, headings[i]);
        EXPECT_EQ(column.cx, Scaled(widths[i], dpi));
    }
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST(WinWindow, MovingToAMonitorOfAnotherScaleLaysEverythingOutAgain) {
    Win32Window window(GetModuleHandleW(nullptr));
    // Fills the hot buttons so that the hundredth one exists and can be checked for its place at
    // each scale.
    window.FillHotButtons({"甲"});
    // Each a DPI other than the one before, and back to where it began.
    const int from = window.Dpi();
    // Starting at 96, the steps are 144, 120 and 96 again.
    for (const int to : {from == 144 ? 96 : 144, 120, from}) {
        SCOPED_TRACE(to);
        // What Windows sends: the new DPI twice, and the outer rectangle it suggests.
        RECT suggested{0, 0, Scaled(603, to), Scaled(468, to)};
        // The client size at the new DPI widened by the frame of the window's own style, then
        // moved so its top left is at 40, 30.
        AdjustWindowRectEx(&suggested,
                           static_cast<DWORD>(GetWindowLongPtrW(window.Handle(), GWL_STYLE)), FALSE,
                           0);
        OffsetRect(&suggested, 40 - suggested.left, 30 - suggested.top);
        // The new DPI goes in both words of wParam, x in the low word and y in the high word.
        SendMessageW(window.Handle(), WM_DPICHANGED, MAKEWPARAM(to, to),
                     reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(window.Dpi(), to);
        RECT client{};
        GetClientRect(window.Handle(), &client);
        EXPECT_EQ(client.right, Scaled(603, to));
        EXPECT_EQ(client.bottom, Scaled(468, to));
        for (const char* name : {"编辑框1", "超级列表框1", "状态条1"}) {
            SCOPED_TRACE(name);
            // Checked against the table the window is built from, here at each new DPI.
            const ControlRow& row = *FindControlRow(name);
            const RECT place = window.PlaceOf(window.Control(name));
            EXPECT_EQ(place.left, Scaled(row.left, to));
            EXPECT_EQ(place.top, Scaled(row.top, to));
            EXPECT_EQ(place.right - place.left, Scaled(row.width, to));
            EXPECT_EQ(place.bottom - place.top, Scaled(row.height, to));
        }
        // The last hot button, in the twentieth row and fifth column of the hot page.
        const RECT hot = window.PlaceOf(window.HotButton(100));
        EXPECT_EQ(hot.left, Scaled(474, to));
        EXPECT_EQ(hot.top, Scaled(348, to));
        EXPECT_EQ(hot.right - hot.left, Scaled(106, to));
        LVCOLUMNW column{};
        column.mask = LVCF_WIDTH;
        SendMessageW(window.Control("超级列表框1"), LVM_GETCOLUMNW, 1,
                     reinterpret_cast<LPARAM>(&column));
        // Column widths are scaled again too: 300 at 96 DPI.
        EXPECT_EQ(column.cx, Scaled(300, to));
    }
}

TEST(WinWindow, PressesOnFreePointsLabelsAndTheProgressBarDragTheWindow) {
    Win32Window window(GetModuleHandleW(nullptr));
    // A press on the window itself, away from every control, drags it.
    EXPECT_TRUE(window.StartsWindowMove(window.Handle()));
    for (const Expected& e : kControls) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(window.StartsWindowMove(window.Control(e.name)), Drags(e));
    }
}

TEST(WinWindow, TheSearchButtonFillsTheListAndTheProgressBar) {
    Win32Window window(GetModuleHandleW(nullptr));
    // Counts cleared, so the go requests checked below are this test's alone.
    SharedSite().ClearCounts();
    const std::string keyword = "电影#p3";  // the site gives this keyword three pages
    Search(window, keyword);
    ASSERT_TRUE(WaitForRunsToEnd(window));

    // The expected hits come from the demo site's own generator, not from the window.
    const demosite::DemoQuery query = demosite::ParseDemoKeyword(keyword);
    HWND list = window.Control("超级列表框1");
    ASSERT_EQ(window.RowCount(), 3 * demosite::kHitsPerPage);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), window.RowCount());
    int row = 0;
    for (int page = 1; page <= 3; ++page) {
        for (const demosite::DemoHit& hit : demosite::DemoHits(query, page)) {
            SCOPED_TRACE(row);
            // Read through the list itself: the cells it asks the window for.
            EXPECT_EQ(ListCell(list, row, 0), std::to_wstring(row + 1));
            EXPECT_EQ(ListCell(list, row, 1), W(demosite::HtmlEscape(hit.name)));
            EXPECT_EQ(ListCell(list, row, 2), W(hit.size));
            EXPECT_EQ(ListCell(list, row, 3), W(hit.downloads));
            // The speed option is checked from the start: the go address is kept.
            EXPECT_EQ(window.CellText(row, 4), W(SharedSite().Base() + "/go/" + hit.shareId));
            ++row;
        }
    }
    HWND progress = window.Control("进度条1");
    PBRANGE range{};
    SendMessageW(progress, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    // After the run the bar's range is pages 1 to 3, and it stands at the last page.
    EXPECT_EQ(range.iLow, 1);
    EXPECT_EQ(range.iHigh, 3);
    EXPECT_EQ(SendMessageW(progress, PBM_GETPOS, 0, 0), 3);
    // With the speed option checked no go address is resolved during the search.
    EXPECT_EQ(SharedSite().GoRequests(), 0);
    EXPECT_EQ(window.EmptyListLine(), L"");
}

// A run started now tells its view how it ended, from its own thread, naming the keyword it was
// given; the call is carried out on this thread while the run waits.
void TellOutcomeFromARun(Win32Window& window, const RunOutcome& given) {
    // The window's own current keyword, so the outcome fits the run the window thinks is going on.
    RunOutcome outcome = given;
    outcome.keyword = window.CurrentRunInput().keyword;
    std::atomic<bool> told{false};
    // ShowRunOutcome from this other thread waits until the window's thread carries it out, so
    // this thread must pump until told; joining first would never return.
    std::thread run([&window, &outcome, &told] {
        window.View().ShowRunOutcome(outcome);
        told = true;
    });
    EXPECT_TRUE(PumpUntil([&told] { return told.load(); }));
    run.join();
}

TEST(WinWindow, AnEmptyListSaysWhyUntilTheNextRunClearsIt) {
    Win32Window window(GetModuleHandleW(nullptr));
    SetWindowTextW(window.Control("编辑框1"), L"无此资源");
    RunOutcome noHits;
    noHits.end = RunEnd::kNoHits;
    TellOutcomeFromARun(window, noHits);
    // The line names the keyword the outcome carries.
    EXPECT_NE(window.EmptyListLine().find(L"无此资源"), std::wstring::npos);
    EXPECT_EQ(window.RowCount(), 0) << "drawn over the list, not a row";
    EXPECT_EQ(SendMessageW(window.Control("超级列表框1"), LVM_GETITEMCOUNT, 0, 0), 0);
    // An outcome with no hits changes neither the rows nor the first status part.
    EXPECT_EQ(window.PartText(0), L"") << "the status bar is left alone";

    RunOutcome refused;
    refused.end = RunEnd::kFailed;
    refused.failedPage = 1;
    refused.address = "http://127.0.0.1:9/s/?kw=x";
    refused.web.failure = WebFailure::kConnectionRefused;
    refused.web.reason = "Connection refused";
    TellOutcomeFromARun(window, refused);
    // A failed run's line names the address that could not be fetched.
    EXPECT_NE(window.EmptyListLine().find(L"127.0.0.1:9"), std::wstring::npos);

    // A real run against the site: no hits for the keyword.
    Search(window, "nothing#p0");
    ASSERT_TRUE(WaitForRunsToEnd(window));
    EXPECT_EQ(window.RowCount(), 0);
    EXPECT_NE(window.EmptyListLine().find(L"nothing#p0"), std::wstring::npos);

    // The next run's clearing of the list removes the line; a list with rows says nothing.
    Search(window, "abc#p1");
    ASSERT_TRUE(WaitForRunsToEnd(window));
    EXPECT_GT(window.RowCount(), 0);
    // The new run's clearing of the list removed the no-hit line.
    EXPECT_EQ(window.EmptyListLine(), L"");
    RunOutcome listed;
    listed.end = RunEnd::kRowsListed;
    listed.rows = window.RowCount();
    TellOutcomeFromARun(window, listed);
    // An outcome that lists rows sets no line.
    EXPECT_EQ(window.EmptyListLine(), L"");
}

TEST(WinWindow, AThousandRowsFromARunThreadArriveIntact) {
    Win32Window window(GetModuleHandleW(nullptr));
    const std::string name = "资源 & <名>";
    std::atomic<bool> done{false};
    std::thread run([&window, &done, &name] {
        // Clearing and adding rows from this other thread, as a run would, so the window's thread
        // has to pump for the calls to be carried out.
        SearchView& view = window.View();
        view.ClearRows();
        for (int i = 0; i < 1000; ++i) {
            view.AddRow(ResultRow{
                {std::to_string(i + 1), name, "", "", "http://h/go/" + std::to_string(i)}});
        }
        done = true;
    });
    const bool finished = PumpUntil([&done] { return done.load(); });
    run.join();
    ASSERT_TRUE(finished);
    HWND list = window.Control("超级列表框1");
    ASSERT_EQ(window.RowCount(), 1000);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 1000);
    for (int row : {0, 499, 999}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(ListCell(list, row, 0), std::to_wstring(row + 1));
        // AddRow text is shown exactly as given: "&" and "<" are not changed.
        EXPECT_EQ(ListCell(list, row, 1), L"资源 & <名>");
        EXPECT_EQ(window.CellText(row, 4), L"http://h/go/" + std::to_wstring(row));
    }
    // Rows past the end or before the start give empty text.
    EXPECT_EQ(window.CellText(1000, 0), L"");
    EXPECT_EQ(window.CellText(-1, 4), L"");
}

TEST(WinWindow, UncheckingTheSpeedOptionStoresTheRealAddress) {
    Win32Window window(GetModuleHandleW(nullptr));
    SharedSite().ClearCounts();
    HWND option = window.Control("选择框1");
    // BM_CLICK toggles the box as a user's click would.
    SendMessageW(option, BM_CLICK, 0, 0);  // the user's click toggles the box, nothing else
    ASSERT_EQ(SendMessageW(option, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // Toggling the option starts no run.
    EXPECT_FALSE(window.Runs().AnyRunning());
    Search(window, "abc#p1");
    ASSERT_TRUE(WaitForRunsToEnd(window));
    const auto hits = demosite::DemoHits(demosite::ParseDemoKeyword("abc#p1"), 1);
    ASSERT_EQ(window.RowCount(), static_cast<int>(hits.size()));
    // With the option unchecked, the address column holds the real share address rather than the
    // go address.
    EXPECT_EQ(window.CellText(0, 4), W(FixtureSite::ShareAddress(hits[0].shareId)));
}

TEST(WinWindow, StartUpFillsTheHotButtonsAndAHotClickSearchesAndShowsPageZero) {
    // Set before the window exists, so the start-up fetch reads these titles and the notice.
    SharedSite().SetTopTitles({"甲?乙", "a&b", "丙"});
    SharedSite().SetNotice("欢迎使用");
    Win32Window window(GetModuleHandleW(nullptr));
    // Starts the start-up work of fetching the notice and the hot titles; its results arrive
    // through this thread's messages.
    window.RaiseCreated();
    ASSERT_TRUE(PumpUntil([&window] { return window.StartUpFinished(); }));
    EXPECT_EQ(window.PartText(0), L"欢迎使用");
    struct Case {
        int number;
        const wchar_t* caption;
        int left, top;
    };
    // Five buttons per row, 116 apart with rows 17 apart: button n stands at column (n-1)%5 and
    // row (n-1)/5, so button 100 is at 10+4*116=474 and 25+19*17=348; buttons past the three
    // titles keep the template caption and no tooltip.
    const Case cases[] = {{1, L"甲乙", 10, 25},     {2, L"a&b", 126, 25},
                          {3, L"丙", 242, 25},      {4, L"超级按钮", 358, 25},
                          {6, L"超级按钮", 10, 42}, {100, L"超级按钮", 474, 348}};
    const int dpi = window.Dpi();
    for (const Case& e : cases) {
        SCOPED_TRACE(e.number);
        HWND button = window.HotButton(e.number);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(window.Caption(button), e.caption);
        EXPECT_EQ(window.ToolTipText(button), e.number <= 3 ? e.caption : L"");
        const RECT place = window.PlaceOf(button);
        EXPECT_EQ(place.left, Scaled(e.left, dpi));
        EXPECT_EQ(place.top, Scaled(e.top, dpi));
        EXPECT_EQ(place.right - place.left, Scaled(106, dpi));
        EXPECT_EQ(place.bottom - place.top, Scaled(16, dpi));
        EXPECT_TRUE(window.OwnVisible(button));
    }
    EXPECT_FALSE(window.OwnVisible(window.Control("超级按钮1")));  // the template stays hidden

    // Only the shown page's controls are on the screen.
    SelectTab(window, 1);
    EXPECT_EQ(window.CurrentPage(), 1);
    // Here WS_VISIBLE is read from the style, to see that hiding the other page reaches the real
    // windows.
    EXPECT_TRUE(GetWindowLongPtrW(window.HotButton(1), GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(GetWindowLongPtrW(window.Control("超级列表框1"), GWL_STYLE) & WS_VISIBLE);

    SharedSite().ClearCounts();
    // A hot click copies its caption into the keyword box, shows page 0 and starts a search with
    // that keyword.
    Click(window, window.HotButton(1));
    EXPECT_EQ(TextOf(window.Control("编辑框1")), L"甲乙");
    EXPECT_EQ(window.CurrentPage(), 0);
    EXPECT_TRUE(GetWindowLongPtrW(window.Control("超级列表框1"), GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(GetWindowLongPtrW(window.HotButton(1), GWL_STYLE) & WS_VISIBLE);
    ASSERT_TRUE(WaitForRunsToEnd(window));
    const auto keywords = SharedSite().SearchedKeywords();
    ASSERT_FALSE(keywords.empty());
    // The keyword the site was sent is the caption, "甲乙", without the "?" of the title.
    EXPECT_EQ(keywords.front(), "甲乙");
    EXPECT_GT(window.RowCount(), 0);
}

// Selects row and sends the list the second press of a double-click on it (the first one's drag
// tracking waits for real input).
void DoubleClickRow(Win32Window& window, int row) {
    HWND list = window.Control("超级列表框1");
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // Index -1 clears selection and focus on every row, so afterwards only row is selected.
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&state));
    ASSERT_EQ(window.SelectedRow(), row);
    RECT place{};
    place.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&place));
    // x is a quarter of left plus right, which for a row starting at 0 is a quarter of its width,
    // well inside its visible cells.
    const LPARAM at = MAKELPARAM((place.left + place.right) / 4, (place.top + place.bottom) / 2);
    SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
}

TEST(WinWindow, ADoubleClickResolvesTheGoAddressAndOpensTheRealOne) {
    Win32Window window(GetModuleHandleW(nullptr));
    std::vector<std::wstring> opened;
    // The opener is replaced, so nothing is started; it records each address and reports success.
    window.SetOpener([&opened](const std::wstring& address) {
        opened.push_back(address);
        return true;
    });
    Search(window, "xyz#p1");
    ASSERT_TRUE(WaitForRunsToEnd(window));
    const auto hits = demosite::DemoHits(demosite::ParseDemoKeyword("xyz#p1"), 1);
    ASSERT_GE(window.RowCount(), 2);
    SharedSite().ClearCounts();
    DoubleClickRow(window, 1);
    ASSERT_TRUE(PumpUntil([&opened] { return !opened.empty(); }));
    EXPECT_EQ(opened.front(), W(FixtureSite::ShareAddress(hits[1].shareId)));
    // The double-click fetched the go address once to find the real address.
    EXPECT_EQ(SharedSite().GoRequests(), 1);
    EXPECT_EQ(window.CellText(1, 4), W(SharedSite().Base() + "/go/" + hits[1].shareId))
        << "the list keeps the go address";
}

TEST(WinWindow, AResultThatCannotBeOpenedIsSaidOnTheStatusBarWithItsAddress) {
    Win32Window window(GetModuleHandleW(nullptr));
    std::vector<std::wstring> opened;
    window.SetOpener([&opened](const std::wstring& address) {
        opened.push_back(address);
        return false;  // as ShellExecuteW when no browser takes the address
    });
    const auto hits = demosite::DemoHits(demosite::ParseDemoKeyword("unopened#p1"), 1);
    // This row's go page is set to give this address, which the window does not hand to the
    // opener.
    SharedSite().SetGoTarget(hits[0].shareId, "javascript:alert(1)");
    Search(window, "unopened#p1");
    ASSERT_TRUE(WaitForRunsToEnd(window));
    ASSERT_GE(window.RowCount(), 2);

    DoubleClickRow(window, 0);
    const std::wstring goAddress = W(SharedSite().Base() + "/go/" + hits[0].shareId);
    const std::wstring gaveNothing = L"无法打开结果：跳转页没有给出可以打开的网址：" + goAddress;
    ASSERT_TRUE(PumpUntil([&] { return window.PartText(0) == gaveNothing; }))
        << WideToUtf8(window.PartText(0));
    // The opener is never called for that row.
    EXPECT_TRUE(opened.empty());

    DoubleClickRow(window, 1);
    const std::wstring noBrowser =
        L"无法启动浏览器，请手动打开：" + W(FixtureSite::ShareAddress(hits[1].shareId));
    ASSERT_TRUE(PumpUntil([&] { return window.PartText(0) == noBrowser; }))
        << WideToUtf8(window.PartText(0));
    // The second row reached the opener, whose refusal is reported with the real address.
    EXPECT_EQ(opened.size(), 1u);
}

TEST(WinWindow, AHotListThatCannotBeFetchedAtStartUpIsSaidOverTheEmptyList) {
    Win32Window window(GetModuleHandleW(nullptr));
    {
        struct PointBackAtTheSharedSite {
            // Runs however the block is left, an ASSERT included, so later tests find the settings
            // pointed back at the fixture site.
            ~PointBackAtTheSharedSite() { OverrideSites(SharedSite().Base(), std::nullopt); }
        } pointBack;
        // Nothing listens at port 9 here, so the start-up fetch of the hot list is refused.
        OverrideSites("http://127.0.0.1:9", std::nullopt);
        window.RaiseCreated();
        ASSERT_TRUE(PumpUntil([&window] { return window.StartUpFinished(); }));
    }
    EXPECT_EQ(window.EmptyListLine(),
              L"无法读取热门搜索：无法访问网站 http://127.0.0.1:9/top/?b=3：连接被拒绝");
    // The hot buttons keep the template caption.
    EXPECT_EQ(window.Caption(window.HotButton(1)), L"超级按钮");

    Search(window, "abc#p1");
    ASSERT_TRUE(WaitForRunsToEnd(window));
    EXPECT_GT(window.RowCount(), 0);
    // A later successful run clears the line.
    EXPECT_EQ(window.EmptyListLine(), L"");
}

TEST(WinWindow, AboutButtonsOpenTheirAddressesAndTheAccountBoxCopiesTheAccount) {
    Win32Window window(GetModuleHandleW(nullptr));
    std::vector<std::wstring> opened;
    window.SetOpener([&opened](const std::wstring& address) {
        opened.push_back(address);
        return true;
    });
    std::vector<std::pair<std::wstring, std::wstring>> boxes;
    window.SetMessageShower([&boxes](const std::wstring& text, const std::wstring& title) {
        boxes.emplace_back(text, title);
    });
    // The buttons clicked next are on the about page, so it is shown first.
    SelectTab(window, 2);
    const Settings& settings = CurrentSettings();
    Click(window, window.Control("超级按钮3"));
    Click(window, window.Control("超级按钮2"));
    Click(window, window.Control("按钮2"));
    Click(window, window.Control("按钮3"));
    const std::vector<std::wstring> expected = {
        GbkToWide(settings.officialSiteAddress), GbkToWide(settings.newsSiteAddress),
        GbkToWide(settings.groupJoinLink), GbkToWide(settings.donationPageAddress)};
    // Each of the four buttons opens its settings address, in click order.
    EXPECT_EQ(opened, expected);

    // Clobber the clipboard first, so the copy is seen to replace it.
    SetWindowTextW(window.Control("编辑框1"), L"something else");
    HWND account = window.Control("编辑框2");
    // A press and release inside the box copy the account and show a message through the shower
    // set above.
    SendMessageW(account, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(account, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_TRUE(PumpUntil([&boxes] { return !boxes.empty(); }));
    EXPECT_EQ(boxes.front().first, L"账号已复制");
    EXPECT_EQ(boxes.front().second, L"信息：");
    // The clipboard is read back as UTF-16 text, locked only while it is copied into a string.
    ASSERT_TRUE(OpenClipboard(window.Handle()));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(data, nullptr);
    const std::wstring copied(static_cast<const wchar_t*>(GlobalLock(data)));
    GlobalUnlock(data);
    CloseClipboard();
    EXPECT_EQ(copied, Utf8ToWide(DonationAccountUtf8()));

    // A release outside the box copies nothing.
    boxes.clear();
    SendMessageW(account, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(account, WM_LBUTTONUP, 0, MAKELPARAM(-20, 5));
    // Anything the release might have posted is handled before the check.
    PumpPending();
    EXPECT_TRUE(boxes.empty());
}

TEST(WinWindow, ClosingDuringARunEndsAndReleasesARunBlockedInAWindowOperation) {
    // Every search waits 60 seconds, so the run is still waiting for its first page when the
    // window closes.
    SharedSite().SetSearchDelay(std::chrono::milliseconds(60'000));
    {
        Win32Window window(GetModuleHandleW(nullptr));
        SharedSite().ClearCounts();
        Search(window, "slow#p3");
        // Waits until the site has the request, so the run is inside its fetch.
        ASSERT_TRUE(PumpUntil([] { return !SharedSite().SearchedKeywords().empty(); }));
        // A second caller blocked in a window operation while this thread does not look at
        // its messages: closing must let it go.
        std::atomic<bool> returned{false};
        // AddRow from this thread waits for the window's thread, which does not pump here, so the
        // call stays blocked until the close lets it go.
        std::thread blocked([&window, &returned] {
            window.View().AddRow(ResultRow{{"1", "x", "", "", "http://h/go/1"}});
            returned = true;
        });
        // WM_CLOSE, as the frame's close button sends, destroys the window.
        SendMessageW(window.Handle(), WM_CLOSE, 0, 0);
        EXPECT_FALSE(IsWindow(window.Handle()));
        window.Shutdown();  // returns: the run's request is stopped, the blocked call released
        blocked.join();
        EXPECT_FALSE(window.Runs().AnyRunning());
        EXPECT_TRUE(returned.load());
        // The blocked call returned without adding its row.
        EXPECT_EQ(window.RowCount(), 0) << "the operation did nothing";
    }
    // Later tests get answers without delay.
    SharedSite().SetSearchDelay(std::chrono::milliseconds(0));
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);  // the closed window's
}

}  // namespace
}  // namespace lq::test
