// SearchView: what a search run tells a front end, and RunInput: what the front end gives a run
// when it starts. The window and the command line each implement the view; every call completes
// before it returns. A row crosses as one value, never cell by cell.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "search/runoutcome.h"

namespace lq {

// The results list's columns, numbered as every view and the run number them.
enum ResultColumn : int {
    kSequenceColumn = 0,
    kNameColumn = 1,
    kSizeColumn = 2,
    kDownloadsColumn = 3,
    kAddressColumn = 4,  // the address a double-click opens; zero width in the window
};
inline constexpr int kResultColumns = 5;

// One listed hit, complete: its cells in column order, as UTF-8 (every front shows them as
// Unicode, so a cell is converted once, from the page, not to GBK and back).
struct ResultRow {
    std::array<std::string, kResultColumns> utf8Cells;

    const std::string& operator[](ResultColumn column) const { return utf8Cells[column]; }
    bool operator==(const ResultRow&) const = default;
};

// The speed option as the front end shows it, shared with the runs: the front end stores every
// change, a run reads it once for every hit, so ticking the box mid-run applies from the next
// hit on. Ticked: keep go addresses.
using SpeedOptionFlag = std::shared_ptr<const std::atomic<bool>>;

struct RunInput {
    std::string keyword;          // GBK, searched as typed, empty included
    SpeedOptionFlag speedOption;  // null reads as ticked
};

class SearchView {
public:
    virtual ~SearchView() = default;

    virtual void ClearRows() = 0;
    virtual void SetProgressRange(int minimum, int maximum) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual void AddRow(const ResultRow& row) = 0;  // appended as the new last row
    // After the last row of a run that was not stopped: how it ended.
    virtual void ShowRunOutcome(const RunOutcome& outcome) = 0;
};

}  // namespace lq
