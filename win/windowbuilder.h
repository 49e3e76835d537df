// Builds the Win32 window's controls from the control table: one child window of the platform's
// own class per row, with its text and initial state, registered in the control set under its
// name; the tab control's pages and the results list's columns are attached on the way.
#pragma once

#include <windows.h>

#include "win/controlset.h"
#include "win/resultslist.h"
#include "win/tabpages.h"

namespace lq {

struct BuildTargets {
    ControlSet& controls;
    TabPages& pages;
    ResultsList& list;
};

// Makes every control of the table on window at dpi; nextId numbers the child windows.
void BuildWindowControls(HWND window, HINSTANCE instance, int dpi, int& nextId,
                         const BuildTargets& targets);

}  // namespace lq
