// The search run's view of the window: each operation is carried out on the GUI thread while
// the calling run waits, through the window's gate. Once the gate is closed an operation
// returns at once and does nothing. A run's outcome becomes the empty list's line.
#pragma once

#include <QString>

#include "search/searchview.h"

namespace lq {

class MainWindow;
class WindowGate;

class GuiSearchView final : public SearchView {
public:
    GuiSearchView(MainWindow& window, WindowGate& gate);

    void ClearRows() override;
    std::string ReadKeyword() override;
    bool ReadSpeedOption() override;
    void SetProgressRange(int minimum, int maximum) override;
    void SetProgressPosition(int position) override;
    int AppendRow() override;
    int RowCount() override;
    void SetCellText(int row, int column, std::string_view gbkText) override;
    void ShowRunOutcome(const RunOutcome& outcome) override;

private:
    template <typename Operation>
    bool OnGuiThread(Operation&& operation);

    MainWindow& window_;
    WindowGate& gate_;
    // The keyword the current run read, for the line that says nothing was found.
    // Written and read on the GUI thread only.
    QString searchedKeyword_;
};

}  // namespace lq
