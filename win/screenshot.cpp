/*
 * Copies a window's client area from the screen into a memory bitmap, reads it back as top-down
 * 32-bit pixels, turns those into RGB triples and hands them to WritePng. It returns false if the
 * size is empty, if the copy or the read fails, or if writing fails.
 */
#include "win/screenshot.h"

#include <cstdint>
#include <vector>

#include "win/pngfile.h"

namespace lq {

bool SaveWindowPicture(HWND window, const std::wstring& path) {
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // A window with no client area, such as a minimised one, gives false.
    if (width <= 0 || height <= 0) return false;
    // Read from the screen: the client area as shown, child controls included.
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    HDC windowDc = GetDC(nullptr);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, width, height);
    HGDIOBJ old = SelectObject(memoryDc, bitmap);
    // The window and its children are repainted at once, so the screen holds their current look
    // before it is copied.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const bool copied =
        BitBlt(memoryDc, 0, 0, width, height, windowDc, origin.x, origin.y, SRCCOPY) != FALSE;
    SelectObject(memoryDc, old);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint8_t> bgra(static_cast<size_t>(width) * height * 4);
    // GetDIBits returns the number of lines it read; any count other than height counts as a
    // failure.
    const bool read = copied && GetDIBits(memoryDc, bitmap, 0, static_cast<UINT>(height),
                                          bgra.data(), &info, DIB_RGB_COLORS) == height;
    // The GDI objects are released before the read result is checked, so neither path keeps them.
    DeleteObject(bitmap);
    DeleteDC(memoryDc);
    ReleaseDC(nullptr, windowDc);
    if (!read) return false;

    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(width) * height * 3);
    // Each pixel is four bytes in blue, green, red, unused order: bytes 10, 20, 30, 0 become 30,
    // 20, 10.
    for (size_t i = 0; i < bgra.size(); i += 4) {
        rgb.push_back(bgra[i + 2]);
        rgb.push_back(bgra[i + 1]);
        rgb.push_back(bgra[i]);
    }
    return WritePng(path, width, height, rgb);
}

}  // namespace lq
