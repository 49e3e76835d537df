// Owning handles for the GDI objects the window creates: deleted when the handle goes.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace lq {

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const {
        if (object != nullptr) DeleteObject(object);
    }
};

using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using BrushHandle = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;

}  // namespace lq
