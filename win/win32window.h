// The program's one window on Windows, made of the platform's own controls from the control
// table in ui/: the event bindings, the window operations the search runs use, and the toolkit
// primitives (WindowPort) the shared actions in ui/ run on. Every run passes the run gate.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/runoutcome.h"
#include "search/searchview.h"
#include "ui/controltable.h"
#include "ui/eventbindings.h"
#include "ui/hotbuttongrid.h"
#include "ui/rungate.h"
#include "ui/windowactions.h"
#include "ui/windowport.h"
#include "win/gdihandles.h"
#include "win/winsearchview.h"

namespace lq {

class SearchRuns;

class Win32Window : public WindowPort {
public:
    // Hands an address to the shell's "open" action (replaced by tests).
    using Opener = std::function<void(const std::wstring& address)>;
    // Shows a modal message box with a text and a title (replaced by tests).
    using MessageShower = std::function<void(const std::wstring& text, const std::wstring& title)>;

    // Messages of the window's own: a blocking call from another thread (lParam points to the
    // call) and a control's event handled once the control has finished with it.
    static constexpr UINT kRunCallMessage = WM_APP + 1;
    static constexpr UINT kControlEventMessage = WM_APP + 3;

    explicit Win32Window(HINSTANCE instance);
    ~Win32Window() override;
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
    RunInput CurrentRunInput() const override;
    void SelectPage(int page) override;
    int CurrentPage() const;
    void ClearRows();
    void AddRow(std::array<std::wstring, kResultColumns> cells);
    int RowCount() const { return static_cast<int>(rows_.size()); }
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
    void WaitProcessingEvents(int milliseconds) override;
    // The line over an empty list that says why it is empty; "" for none.
    void ShowEmptyListLine(std::wstring line);
    const std::wstring& EmptyListLine() const { return emptyListLine_; }

    // Start-up pieces, also driven directly by tests. Titles and notice are GBK.
    void FillHotButtons(std::vector<std::string> titles) {
        actions_.FillHotButtons(std::move(titles));
    }
    void ShowNotice(std::string_view noticeText) { actions_.ShowNotice(noticeText); }
    HWND HotButton(int number) const;  // 1 to 100, along each row first
    bool StartUpFinished() const { return actions_.StartUpEnded(); }
    const std::vector<std::string>& HotTitles() const { return actions_.HotTitles(); }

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

    // From any thread: carries call out on the window's thread while the caller waits, through
    // the run gate; false once the window is going.
    bool CarryOut(const std::function<void()>& call) override;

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

    // WindowPort: the primitives the shared actions use.
    void SetKeywordUtf8(const std::string& text) override;
    std::optional<std::string> SuperButtonCaptionUtf8(ControlRef control) const override;
    std::string SelectedAddressUtf8() const override;
    void OpenAddressUtf8(const std::string& address) override;
    void PutOnClipboardUtf8(const std::string& text) override;
    void ShowMessageUtf8(const std::string& text, const std::string& title) override;
    void SetStatusTextUtf8(const std::string& text) override;
    void PlaceHotButton(int row, int column,
                        const std::optional<std::string>& captionUtf8) override;
    void RunStarting() override;

    void Dispatch(ControlEvent event, HWND source);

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
    std::array<std::array<HWND, kHotGridColumns>, kHotGridRows> hotButtons_{};
    HWND eventSource_ = nullptr;
    Opener opener_;
    MessageShower messageShower_;
    // The speed option as the runs read it: stored whenever the box is clicked.
    std::shared_ptr<std::atomic<bool>> speedOptionFlag_;

    RunGate gate_;
    WinSearchView view_;
    std::unique_ptr<SearchRuns> runs_;  // stopped and joined before the rest goes
    WindowActions actions_;
    bool shutDown_ = false;
};

}  // namespace lq
