// The search run's view of the Win32 window: each operation is carried out on the window's
// thread while the run waits, through the window's CarryOut (the run gate), on the results list
// and the progress bar. Once the gate is closed an operation returns at once and does nothing.
// A run's outcome becomes the empty list's line.
#pragma once

#include <windows.h>

#include "search/searchview.h"

namespace lq {

class ResultsList;
class WindowPort;

class WinSearchView final : public SearchView {
public:
    WinSearchView(WindowPort& window, ResultsList& list) : window_(window), list_(list) {}
    void AttachProgressBar(HWND progress) { progress_ = progress; }

    void ClearRows() override;
    void SetProgressRange(int minimum, int maximum) override;
    void SetProgressPosition(int position) override;
    void AddRow(const ResultRow& row) override;
    void ShowRunOutcome(const RunOutcome& outcome) override;

private:
    WindowPort& window_;
    ResultsList& list_;
    HWND progress_ = nullptr;
};

}  // namespace lq
