// The search run's view of the Win32 window: each operation is carried out on the GUI thread
// while the run waits, through the window's CarryOut (the run gate). Once the gate is closed an
// operation returns at once and does nothing. A run's outcome becomes the empty list's line.
#pragma once

#include "search/searchview.h"

namespace lq {

class Win32Window;

class WinSearchView final : public SearchView {
public:
    explicit WinSearchView(Win32Window& window);

    void ClearRows() override;
    void SetProgressRange(int minimum, int maximum) override;
    void SetProgressPosition(int position) override;
    void AddRow(const ResultRow& row) override;
    void ShowRunOutcome(const RunOutcome& outcome) override;

private:
    Win32Window& window_;
};

}  // namespace lq
