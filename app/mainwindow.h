// The program's one window: its controls built from the control table, the event bindings, the
// window operations the other parts use, and the toolkit primitives (WindowPort) the shared
// actions in ui/ run on. Owns the search runs and the gate their window operations pass.
#pragma once

#include <QWidget>
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/guisearchview.h"
#include "app/windowbuilder.h"
#include "app/windowgate.h"
#include "ui/eventbindings.h"
#include "ui/windowactions.h"
#include "ui/windowport.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableView;

namespace lq {

class EmptyListLine;
class ResultsModel;
class SearchRuns;
class SuperButton;
class TabControl;

class MainWindow : public QWidget, public WindowPort {
    Q_OBJECT

public:
    // Hands an address to the browser (or the registered handler of its scheme).
    // Hands an address to the browser; false when none could be started for it.
    using Opener = std::function<bool(const QString& address)>;

    static constexpr int kHotRows = 20;
    static constexpr int kHotColumns = 5;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Start-up and ending. The created event starts the start-up work (hot searches, then the
    // notice) on a background thread; each piece is applied on the GUI thread when it arrives.
    // The program shows the window at once (kReturnAtOnce); kUntilApplied serves events until
    // both pieces are applied (or the start-up work ended without them), for callers that want
    // the window filled first.
    enum class StartUpWait { kReturnAtOnce, kUntilApplied };
    void RaiseCreated(StartUpWait wait = StartUpWait::kUntilApplied);
    // What a click on the search button does: a scripted session searches this way.
    void PressSearchButton() { actions_.Run(WindowAction::StartSearch, nullptr); }
    bool StartUpEnded() const { return actions_.StartUpEnded(); }
    void ShowCentred();
    // Asks every run and background task to stop, closes the gate, releases a thread blocked in
    // a window operation and joins them all. Runs once; the destructor calls it too.
    void Shutdown();

    // Window operations, on the GUI thread. Texts are Qt strings; the core's GBK texts are
    // converted where they cross (GuiSearchView, the hot list, the notice).
    QString KeywordText() const;
    void SetKeywordText(const QString& text);
    RunInput CurrentRunInput() const override;
    void SelectPage(int page) override;
    int CurrentPage() const;
    ResultsModel& Results() { return *results_; }
    void ClearResults();  // the rows and the empty list's line
    // The line over the empty list saying why it is empty; not shown while the list has rows.
    void ShowEmptyListText(const QString& text);
    QString EmptyListShownText() const;  // "" while no line is shown
    int SelectedRow() const;             // first selected row, -1 for none
    void SetProgressRange(int minimum, int maximum);
    void SetProgressPosition(int position);
    void SetPartText(int part, const QString& text);  // only part 0 exists
    QString PartText(int part) const;
    SuperButton* CloneSuperButton(const SuperButton& source);

    // Start-up pieces, also driven directly by tests. Titles and notice are GBK.
    void FillHotButtons(std::vector<std::string> titles) {
        actions_.FillHotButtons(std::move(titles));
    }
    void ShowNotice(std::string_view noticeText) { actions_.ShowNotice(noticeText); }
    SuperButton* HotButton(int number) const;  // 1 to 100, along each row first
    const std::vector<std::string>& HotTitles() const { return actions_.HotTitles(); }

    QWidget* Control(const QString& name) const { return controls_.Find(name); }
    SearchView& View() { return view_; }
    SearchRuns& Runs() { return *runs_; }
    void SetOpener(Opener opener) { opener_ = std::move(opener); }

    // True where a left-button press drags the window: a free point of the client area, a
    // label or the progress bar; never a button, an edit box or the list.
    bool StartsWindowMove(QPoint clientPos) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A fixed-size window is never maximised or full screen, whatever the desktop asks.
    void changeEvent(QEvent* event) override;

private:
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
    void WaitProcessingEvents(int milliseconds) override;
    void RunStarting() override {}  // the run's clearing of the list takes the empty line away
    bool CarryOut(const std::function<void()>& call) override;

    void BindEvents(QWidget* control, std::string_view tableName);
    void Dispatch(WindowAction action, QWidget* source);

    ResultsModel* results_;  // child of this window
    BuiltControls controls_;
    QLineEdit* keywordBox_;
    QCheckBox* speedOption_;
    TabControl* tabs_;
    QTableView* list_;
    QProgressBar* progress_;
    QLabel* statusPart0_;
    SuperButton* hotTemplate_;
    EmptyListLine* emptyLine_;  // child of the list's viewport

    std::array<std::array<SuperButton*, kHotColumns>, kHotRows> hotButtons_{};
    // Events watched through the event filter: (watched object, event) -> action.
    std::multimap<QObject*, std::pair<ControlEvent, WindowAction>> filtered_;
    Opener opener_;
    // The speed option as the runs read it: stored on every change of the box.
    std::shared_ptr<std::atomic<bool>> speedOptionFlag_;

    WindowGate gate_;
    GuiSearchView view_;
    std::unique_ptr<SearchRuns> runs_;  // stopped and joined before the rest goes
    WindowActions actions_;
    bool shutDown_ = false;
};

}  // namespace lq
