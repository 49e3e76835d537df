// Where the hot-keyword buttons stand: 20 rows by 5 columns in the tab control's coordinates,
// the same for every window that shows them.
#pragma once

namespace lq {

inline constexpr int kHotGridRows = 20;
inline constexpr int kHotGridColumns = 5;

struct GridPlace {
    int left, top, width, height;
};

// Row r and column c counted from 1: left 10 + 116 (c - 1), top 25 + 17 (r - 1), 106 x 16.
constexpr GridPlace HotGridPlace(int r, int c) {
    return GridPlace{10 + 116 * (c - 1), 25 + 17 * (r - 1), 106, 16};
}

// Button number n (1 to 100) of cell (r, c): numbers run along each row first.
constexpr int HotButtonNumber(int r, int c) { return kHotGridColumns * (r - 1) + c; }

}  // namespace lq
