// The results list: a list view in owner-data mode whose rows live here and whose cells the list
// asks for as it draws them (LVN_GETDISPINFO), its columns from the table at any DPI, and the
// line drawn over an empty list that says why it is empty.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "search/searchview.h"

namespace lq {

class ResultsList {
public:
    void Attach(HWND list);  // inserts the columns
    HWND Handle() const { return list_; }
    void ApplyDpi(int dpi, HFONT lineFont);  // column widths and the empty line's font

    void Clear();  // the rows and the empty line
    void Add(std::array<std::wstring, kResultColumns> cells);
    int RowCount() const { return static_cast<int>(rows_.size()); }
    std::wstring CellText(int row, int column) const;  // "" outside the rows and columns
    int SelectedRow() const;                           // first selected row, -1 for none

    void ShowEmptyLine(std::wstring line);  // "" for none
    const std::wstring& EmptyLine() const { return emptyLine_; }

    // A notice from the list other than a double-click: its result when this handled it.
    std::optional<LRESULT> HandleNotify(const NMHDR& header);

private:
    void DrawEmptyLine(HDC dc) const;

    HWND list_ = nullptr;
    int dpi_ = 96;
    HFONT lineFont_ = nullptr;  // the window's, which outlives the list
    std::vector<std::array<std::wstring, kResultColumns>> rows_;
    std::wstring emptyLine_;
};

}  // namespace lq
