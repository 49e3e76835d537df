/*
 * Keeps the result rows in this object and lets the list view, running in owner-data mode, ask for
 * each cell as it paints. Attach must come first, because every other method sends to list_. Add
 * appends a row, raises the list's item count and repaints only the new row. Clear drops all rows
 * and the empty line. HandleNotify answers the list's text requests from rows_ and, after each
 * paint, draws the empty line over the list when it has no rows.
 */
#include "win/resultslist.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "ui/controltable.h"
#include "win/dpi.h"
#include "win/widetext.h"

namespace lq {
namespace {

// Gap in 96-DPI pixels between the column headings and the empty line, and between that line and
// the list's sides; it is scaled to dpi_ when drawn.
constexpr int kEmptyLinePadding96 = 8;

}  // namespace

void ResultsList::Attach(HWND list) {
    list_ = list;
    SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    int index = 0;
    for (const ListColumn& column : ResultListColumns()) {
        std::wstring heading = Utf8ToWide(column.heading);
        LVCOLUMNW item{};
        item.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        item.fmt = LVCFMT_LEFT;
        item.cx = column.width;
        // Points into heading, which lives until the synchronous send below returns.
        item.pszText = heading.data();
        // The index counts up from 0, so the columns appear in the table's order.
        SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index++),
                     reinterpret_cast<LPARAM>(&item));
    }
}

void ResultsList::ApplyDpi(int dpi, HFONT lineFont) {
    dpi_ = dpi;
    lineFont_ = lineFont;
    int index = 0;
    for (const ListColumn& column : ResultListColumns()) {
        SendMessageW(list_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index++),
                     ScaleToDpi(column.width, dpi));
    }
}

void ResultsList::Clear() {
    rows_.clear();
    emptyLine_.clear();
    // With owner data the item count is the list's only record of rows, so a count of 0 empties
    // it; the full invalidate repaints the area the empty line used.
    SendMessageW(list_, LVM_SETITEMCOUNT, 0, 0);
    InvalidateRect(list_, nullptr, TRUE);
}

void ResultsList::Add(std::array<std::wstring, kResultColumns> cells) {
    rows_.push_back(std::move(cells));
    // Repaints are coalesced by the list; a row costs no drawing of its own here.
    SendMessageW(list_, LVM_SETITEMCOUNT, rows_.size(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    // The new row is the last one: after a third Add the count is 3 and row 2 is repainted, as
    // both the first and the last index of the range.
    const auto row = static_cast<LPARAM>(rows_.size() - 1);
    SendMessageW(list_, LVM_REDRAWITEMS, static_cast<WPARAM>(row), row);
}

std::wstring ResultsList::CellText(int row, int column) const {
    // The list may ask for any index, so anything outside rows_ or the column count yields an
    // empty cell.
    if (row < 0 || row >= RowCount() || column < 0 || column >= kResultColumns) return {};
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

int ResultsList::SelectedRow() const {
    // Searching from -1 starts before the first item; the list answers -1 when nothing is
    // selected.
    return static_cast<int>(
        SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void ResultsList::ShowEmptyLine(std::wstring line) {
    emptyLine_ = std::move(line);
    InvalidateRect(list_, nullptr, TRUE);
}

std::optional<LRESULT> ResultsList::HandleNotify(const NMHDR& header) {
    switch (header.code) {
        case static_cast<UINT>(LVN_GETDISPINFOW): {
            // The list reads the text from its own buffer, pszText, so the notice has to be
            // written to despite the const header.
            auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
            if ((info.item.mask & LVIF_TEXT) && info.item.cchTextMax > 0) {
                const std::wstring text = CellText(info.item.iItem, info.item.iSubItem);
                // One place is kept for the terminator: with cchTextMax 260 and a 300-character
                // cell, 259 characters are copied and pszText[259] is set to 0. The cchTextMax > 0
                // test keeps the subtraction from going below zero.
                const size_t copied =
                    std::min(text.size(), static_cast<size_t>(info.item.cchTextMax - 1));
                std::wmemcpy(info.item.pszText, text.data(), copied);
                info.item.pszText[copied] = L'\0';
            }
            return 0;
        }
        case static_cast<UINT>(NM_CUSTOMDRAW): {
            const auto& draw = reinterpret_cast<const NMLVCUSTOMDRAW&>(header);
            // Asking for a post-paint notice lets the empty line be drawn after, and so on top of,
            // the list's own painting.
            if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYPOSTPAINT;
            if (draw.nmcd.dwDrawStage == CDDS_POSTPAINT) DrawEmptyLine(draw.nmcd.hdc);
            return CDRF_DODEFAULT;
        }
        default:
            return std::nullopt;
    }
}

void ResultsList::DrawEmptyLine(HDC dc) const {
    // Drawn only while a line is set and there are no rows.
    if (emptyLine_.empty() || !rows_.empty()) return;
    RECT area{};
    GetClientRect(list_, &area);
    if (HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0))) {
        RECT headerRect{};
        GetWindowRect(header, &headerRect);
        // Moves the top below the column headings by the header's height.
        area.top += headerRect.bottom - headerRect.top;
    }
    const int padding = ScaleToDpi(kEmptyLinePadding96, dpi_);
    area.top += padding;
    // The top moves down by the padding and the left and right sides move in by it.
    InflateRect(&area, -padding, 0);
    SelectObject(dc, lineFont_);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    // The text wraps within the area and is centred under the headings in gray.
    DrawTextW(dc, emptyLine_.c_str(), static_cast<int>(emptyLine_.size()), &area,
              DT_CENTER | DT_TOP | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
}

}  // namespace lq
