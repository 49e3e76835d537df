/*
 * Scales 96-DPI sizes to a given DPI and finds the DPI of a window or the screen. The newer user32
 * functions are reached through User32Function, each looked up once into a function-local static.
 * Every newer call has an older path behind it: the system DPI, AdjustWindowRectEx, or the
 * system's metrics scaled by hand.
 */
#include "win/dpi.h"

namespace lq {
namespace {

// Looks a function of user32 up by name; nullptr where this Windows lacks it.
template <typename Function>
Function User32Function(const char* name) {
    // GetModuleHandleW loads nothing, so only a user32 already in the process is searched.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) return nullptr;
    // The cast is the documented way from GetProcAddress to the function's real type.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using SystemParametersInfoForDpiFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using SetThreadDpiAwarenessContextFunction = HANDLE(WINAPI*)(HANDLE);

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, a pseudo-handle.
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));

}  // namespace

// Right and bottom add the separately rounded width and height to the scaled origin, so a width of
// 3 at 120 DPI (3.75) comes out as 4 pixels at any position.
RECT ScaledRect(int left, int top, int width, int height, int dpi) {
    const int x = ScaleToDpi(left, dpi);
    const int y = ScaleToDpi(top, dpi);
    return RECT{x, y, x + ScaleToDpi(width, dpi), y + ScaleToDpi(height, dpi)};
}

void UsePerMonitorDpi() {
    static const auto setContext =
        User32Function<SetThreadDpiAwarenessContextFunction>("SetThreadDpiAwarenessContext");
    // Where the function is missing, the thread keeps whatever awareness the process already has.
    if (setContext != nullptr) setContext(kPerMonitorAwareV2);
}

int SystemDpi() {
    HDC screen = GetDC(nullptr);
    // Without a screen device context, or with no positive answer, 96 applies.
    if (screen == nullptr) return kBaseDpi;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kBaseDpi;
}

int DpiOf(HWND window) {
    static const auto getDpi = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpi != nullptr && window != nullptr) {
        // A zero answer, a missing function or a null window all fall back to the system DPI.
        if (const UINT dpi = getDpi(window); dpi > 0) return static_cast<int>(dpi);
    }
    return SystemDpi();
}

SIZE OuterSizeForDpi(int clientWidth, int clientHeight, DWORD style, int dpi) {
    static const auto adjust =
        User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    RECT outer{0, 0, clientWidth, clientHeight};
    // The rectangle is set again before the older call, because the failed call may have changed
    // it; no menu and no extended style are counted.
    if (adjust == nullptr || !adjust(&outer, style, FALSE, 0, static_cast<UINT>(dpi))) {
        outer = RECT{0, 0, clientWidth, clientHeight};
        AdjustWindowRectEx(&outer, style, FALSE, 0);
    }
    return SIZE{outer.right - outer.left, outer.bottom - outer.top};
}

FontHandle MakeGuiFont(int dpi) {
    static const auto forDpi =
        User32Function<SystemParametersInfoForDpiFunction>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (forDpi != nullptr &&
        forDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, static_cast<UINT>(dpi))) {
        return FontHandle(CreateFontIndirectW(&metrics.lfMessageFont));
    }
    // Without it the metrics are the system DPI's: scaled from there.
    metrics = NONCLIENTMETRICSW{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        return FontHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    }
    // MulDiv rescales the height from the system DPI, so -12 at 96 becomes -18 at 144.
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, SystemDpi());
    return FontHandle(CreateFontIndirectW(&metrics.lfMessageFont));
}

}  // namespace lq
