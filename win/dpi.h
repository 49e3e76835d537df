// Sizes at any DPI. Every size of the window is named at 96 DPI (the control table's pixels) and
// scaled here to the DPI of the monitor the window stands on. The functions Windows 7 lacks
// (GetDpiForWindow, SystemParametersInfoForDpi, AdjustWindowRectExForDpi,
// SetThreadDpiAwarenessContext) are looked up at run time; without them the system DPI applies,
// so the program imports nothing newer than Windows 7.
#pragma once

#include <windows.h>

#include "win/gdihandles.h"

namespace lq {

inline constexpr int kBaseDpi = 96;

// A 96-DPI size at dpi, rounded to the nearest pixel.
inline int ScaleToDpi(int px96, int dpi) { return MulDiv(px96, dpi, kBaseDpi); }

// The 96-DPI rectangle left, top, width x height at dpi: each of the four scaled on its own, so
// a control's size does not depend on where it stands.
RECT ScaledRect(int left, int top, int width, int height, int dpi);

// Asks for per-monitor DPI awareness (version 2) for this thread's windows where Windows knows
// it; the manifest asks for the same for the whole process.
void UsePerMonitorDpi();

int SystemDpi();         // the screen's LOGPIXELSY
int DpiOf(HWND window);  // the window's monitor's DPI, or the system DPI
// The outer size of a window whose client area is clientWidth x clientHeight at dpi.
SIZE OuterSizeForDpi(int clientWidth, int clientHeight, DWORD style, int dpi);

// The controls' font: the system's message font for dpi.
FontHandle MakeGuiFont(int dpi);

}  // namespace lq
