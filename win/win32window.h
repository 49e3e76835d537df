// The program's one window on Windows: wires the parts made of the platform's own controls
// (windowbuilder, tabpages, superbutton, resultslist, dpi) to the window's messages, the event
// bindings, the search runs and the shared actions in ui/, whose toolkit primitives
// (WindowPort) it implements. Every size is scaled to the DPI of the monitor it stands on.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/searchview.h"
#include "ui/eventbindings.h"
#include "ui/hotbuttongrid.h"
#include "ui/rungate.h"
#include "ui/windowactions.h"
#include "ui/windowport.h"
#include "win/controlset.h"
#include "win/gdihandles.h"
#include "win/resultslist.h"
#include "win/superbutton.h"
#include "win/tabpages.h"
#include "win/winsearchview.h"

namespace lq {

class SearchRuns;

class Win32Window : public WindowPort {
public:
    // Hands an address to the shell's "open" action (replaced by tests).
    // Hands an address to the browser; false when none could be started for it.
    using Opener = std::function<bool(const std::wstring& address)>;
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
    int Dpi() const { return dpi_; }

    // Start-up and ending.
    void RaiseCreated();  // the created event: start-up work begins off the GUI thread
    // What a click on the search button does: a scripted session searches this way.
    void PressSearchButton() { actions_.Run(WindowAction::StartSearch, nullptr); }
    void ShowCentred();
    // Stops the runs and the background work, closes the gate, releases a run blocked in a
    // window operation and joins everything. Runs once; the destructor calls it too.
    void Shutdown();

    // Window operations, on the GUI thread.
    std::wstring KeywordText() const;
    void SetKeywordText(const std::wstring& text);
    bool SpeedOptionChecked() const;
    RunInput CurrentRunInput() const override;
    void SelectPage(int page) override { pages_.Select(page); }
    int CurrentPage() const { return pages_.Current(); }
    int RowCount() const { return list_.RowCount(); }
    std::wstring CellText(int row, int column) const { return list_.CellText(row, column); }
    int SelectedRow() const { return list_.SelectedRow(); }
    void SetPartText(int part, const std::wstring& text);  // only part 0 exists
    std::wstring PartText(int part) const;
    HWND CloneSuperButton(HWND source);
    std::wstring Caption(HWND superButton) const { return superButtons_.Caption(superButton); }
    std::wstring ToolTipText(HWND superButton) const {
        return superButtons_.ToolTipText(superButton);
    }
    bool OwnVisible(HWND control) const { return pages_.OwnVisible(control); }
    void WaitProcessingEvents(int milliseconds) override;
    // The line over an empty list that says why it is empty; "" for none.
    void ShowEmptyListLine(std::wstring line) { list_.ShowEmptyLine(std::move(line)); }
    const std::wstring& EmptyListLine() const { return list_.EmptyLine(); }

    // Start-up pieces, also driven directly by tests. Titles and notice are GBK.
    void FillHotButtons(std::vector<std::string> titles) {
        actions_.FillHotButtons(std::move(titles));
    }
    void ShowNotice(std::string_view noticeText) { actions_.ShowNotice(noticeText); }
    HWND HotButton(int number) const;  // 1 to 100, along each row first
    bool StartUpFinished() const { return actions_.StartUpEnded(); }
    const std::vector<std::string>& HotTitles() const { return actions_.HotTitles(); }

    HWND Control(std::string_view utf8Name) const { return controls_.Named(utf8Name); }
    // Where a control stands in its parent's coordinates (the tab control's for page controls).
    RECT PlaceOf(HWND control) const { return pages_.PlaceOf(control, window_, dpi_); }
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
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR self);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleNotify(const NMHDR& header);
    LRESULT ColourStatic(HDC dc, HWND control);
    void BuildControls();
    // Places every control, its font and the list's columns for dpi; the window keeps its place.
    void LayOut(int dpi);
    void Dispatch(ControlEvent event, HWND source);

    // WindowPort: the primitives the shared actions use.
    void SetKeywordUtf8(const std::string& text) override;
    std::optional<std::string> SuperButtonCaptionUtf8(ControlRef control) const override;
    std::string SelectedAddressUtf8() const override;
    bool OpenAddressUtf8(const std::string& address) override;
    void PutOnClipboardUtf8(const std::string& text) override;
    void ShowMessageUtf8(const std::string& text, const std::string& title) override;
    void SetStatusTextUtf8(const std::string& text) override;
    void ShowEmptyListLineUtf8(const std::string& text) override;
    std::string EmptyListLineUtf8() const override;
    void PlaceHotButton(int row, int column,
                        const std::optional<std::string>& captionUtf8) override;
    void RunStarting() override { list_.ShowEmptyLine(L""); }

    HINSTANCE instance_;
    HWND window_ = nullptr;
    int dpi_ = 96;
    FontHandle guiFont_;
    BrushHandle pageBrush_;
    ControlSet controls_;
    TabPages pages_{controls_};
    SuperButtons superButtons_{controls_, pages_};
    ResultsList list_;
    HWND keywordBox_ = nullptr;
    HWND speedOption_ = nullptr;
    HWND statusBar_ = nullptr;
    HWND hotTemplate_ = nullptr;
    int nextControlId_ = 1000;

    std::wstring statusText_;
    std::array<std::array<HWND, kHotGridColumns>, kHotGridRows> hotButtons_{};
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
