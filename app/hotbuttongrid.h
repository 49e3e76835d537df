// The hot-keyword grid's places as Qt rectangles, taken from the toolkit-free grid in ui/.
#pragma once

#include <QRect>

#include "ui/hotbuttongrid.h"

namespace lq {

inline QRect HotButtonPlace(int r, int c) {
    const GridPlace place = HotGridPlace(r, c);
    return QRect(place.left, place.top, place.width, place.height);
}

}  // namespace lq
