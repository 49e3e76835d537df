// The search run's view of the Win32 window: each operation is carried out on the GUI thread
// while the run waits (a message sent to the window), through the run gate. Once the gate is
// closed an operation returns at once and does nothing.
#pragma once

#include <string>

#include "search/searchview.h"

namespace lq {

class RunGate;
class Win32Window;

class WinSearchView final : public SearchView {
public:
    WinSearchView(Win32Window& window, RunGate& gate);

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

    Win32Window& window_;
    RunGate& gate_;
    std::string searchedKeyword_;  // GBK, as the run read it; used on the GUI thread only
};

}  // namespace lq
