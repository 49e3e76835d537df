// The program's one window on Windows, made of the platform's own controls from the control
// table in ui/: the event bindings, the window operations the search runs use, and the actions.
// Start-up and opening run off the GUI thread; every run passes the run gate.
#pragma once

#include <windows.h>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "search/runoutcome.h"
#include "search/searchview.h"
#include "ui/backgroundwork.h"
#include "ui/controltable.h"
#include "ui/eventbindings.h"
#include "ui/hotbuttongrid.h"
#include "ui/rungate.h"
#include "win/gdihandles.h"
#include "win/winsearchview.h"

namespace lq {

class SearchRuns;

class Win32Window {
public:
    // Hands an address to the shell's "open" action (replaced by tests).
    using Opener = std::function<void(const std::wstring& address)>;
    // Shows a modal message box with a text and a title (replaced by tests).
    using MessageShower = std::function<void(const std::wstring& text, const std::wstring& title)>;

    // Messages of the window's own: a run's blocking call (lParam points to the call) and a
    // wake-up for calls queued by background work.
    static constexpr UINT kRunCallMessage = WM_APP + 1;
    static constexpr UINT kQueuedCallsMessage = WM_APP + 2;
    static constexpr UINT kControlEventMessage = WM_APP + 3;

    explicit Win32Window(HINSTANCE instance);
    ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    HWND Handle() const { return window_; }

    // Start-up and ending.
    void RaiseCreated();  // the created event: start-up work begins off the GUI thread
    void ShowCentred();
    // Stops the runs and the background work, closes the gate, releases a run blocked in a
    // window operation and joins everything. Runs once; the destructor calls it too.
    void Shutdown();

    // Window operations, on the GUI thread.
    std::wstring KeywordText() const;
    void SetKeywordText(const std::wstring& text);
    bool SpeedOptionChecked() const;
    void SelectPage(int page);
    int CurrentPage() const;
    void ClearRows();
    int AppendRow();
    int RowCount() const { return static_cast<int>(rows_.size()); }
    void SetCellText(int row, int column, std::wstring text);
    std::wstring CellText(int row, int column) const;  // "" outside the rows and columns
    int SelectedRow() const;                           // first selected row, -1 for none
    void SetProgressRange(int minimum, int maximum);
    void SetProgressPosition(int position);
    void SetPartText(int part, const std::wstring& text);  // only part 0 exists
    std::wstring PartText(int part) const;
    HWND CloneSuperButton(HWND source);
    std::wstring Caption(HWND superButton) const;
    std::wstring ToolTipText(HWND superButton) const;
    bool OwnVisible(HWND control) const;  // its own state, whatever page is shown
    HWND EventSource() const { return eventSource_; }
    static void WaitProcessingEvents(int milliseconds);
    // The line over an empty list that says why it is empty; "" for none.
    void ShowEmptyListLine(std::wstring line);
    const std::wstring& EmptyListLine() const { return emptyListLine_; }

    // Start-up pieces, also driven directly by tests. Titles and notice are GBK.
    void FillHotButtons(std::vector<std::string> titles);
    void ShowNotice(std::string_view noticeText);
    HWND HotButton(int number) const;  // 1 to 100, along each row first
    bool StartUpFinished() const { return startUpFinished_; }
    const std::vector<std::string>& HotTitles() const { return hotTitles_; }

    HWND Control(std::string_view utf8Name) const;
    // Where a control stands in its parent's coordinates (the tab control's for page controls).
    RECT PlaceOf(HWND control) const;
    SearchRuns& Runs() { return *runs_; }
    SearchView& View() { return view_; }
    void SetOpener(Opener opener) { opener_ = std::move(opener); }
    void SetMessageShower(MessageShower shower) { messageShower_ = std::move(shower); }

    // True where a left-button press drags the window: the window itself (a free point), a
    // label or the progress bar; never a button, an edit box, the tab control or the list.
    bool StartsWindowMove(HWND target) const;

    // Queues a call for the GUI thread (from any thread) and wakes it; false once shut down.
    bool PostToGui(std::function<void()> call);

private:
    struct ControlState {
        std::string_view tableName;  // clones carry their template's
        int page = -1;               // tab page, -1 on the window
        bool ownVisible = true;
        std::wstring caption;  // super buttons
        std::wstring toolTip;
        bool linkLook = false;
    };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR self);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleNotify(const NMHDR& header);
    LRESULT ColourStatic(HDC dc, HWND control);
    void DrawSuperButton(const DRAWITEMSTRUCT& item);
    void DrawEmptyListLine(HDC dc);

    void BuildControls();
    HWND MakeControl(const ControlRow& row, int x, int y);
    void Register(HWND hwnd, ControlState control);
    void ApplyPageVisibility();
    void SetOwnVisible(HWND control, bool visible);
    void SetToolTip(HWND control, const std::wstring& text);
    void RunQueuedCalls();

    void Dispatch(ControlEvent event, HWND source);
    void Run(WindowAction action);
    void OpenAddress(const std::wstring& address);

    // Actions.
    void StartUp();
    void StartSearch();
    void OpenSelectedResult();
    void HotKeywordClick();
    void CopyDonationAccount();

    HINSTANCE instance_;
    HWND window_ = nullptr;
    FontHandle font_;
    FontHandle linkFont_;
    BrushHandle pageBrush_;
    HWND toolTips_ = nullptr;
    HWND keywordBox_ = nullptr;
    HWND speedOption_ = nullptr;
    HWND tabs_ = nullptr;
    HWND list_ = nullptr;
    HWND progress_ = nullptr;
    HWND statusBar_ = nullptr;
    HWND hotTemplate_ = nullptr;
    POINT tabOrigin_{};
    int nextControlId_ = 1000;
    std::map<HWND, ControlState> controls_;
    std::map<std::string, HWND, std::less<>> byName_;

    std::vector<std::array<std::wstring, kResultColumns>> rows_;
    std::wstring statusText_;
    std::wstring emptyListLine_;
    std::vector<std::string> hotTitles_;
    std::array<std::array<HWND, kHotGridColumns>, kHotGridRows> hotButtons_{};
    bool startUpFinished_ = false;
    HWND eventSource_ = nullptr;
    Opener opener_;
    MessageShower messageShower_;
    std::stop_source opening_;  // the unfinished double-click, superseded by a newer one

    std::mutex queuedMutex_;
    std::deque<std::function<void()>> queued_;
    bool acceptingQueued_ = true;

    RunGate gate_;
    WinSearchView view_;
    BackgroundWork background_;
    std::unique_ptr<SearchRuns> runs_;
    bool shutDown_ = false;
};

}  // namespace lq
