/*
 * Keeps two maps, child handle to its state and name to handle, which Add and Name fill
 * separately.
 */
#include "win/controlset.h"

#include <utility>

namespace lq {

// A second Add for the same handle replaces its state.
void ControlSet::Add(HWND control, ControlState state) { controls_[control] = std::move(state); }

// emplace keeps the first handle given a name, and later handles under that name are not recorded.
void ControlSet::Name(HWND control, std::string_view name) {
    byName_.emplace(std::string(name), control);
}

ControlState* ControlSet::Find(HWND control) {
    const auto it = controls_.find(control);
    return it == controls_.end() ? nullptr : &it->second;
}

const ControlState* ControlSet::Find(HWND control) const {
    const auto it = controls_.find(control);
    return it == controls_.end() ? nullptr : &it->second;
}

HWND ControlSet::Named(std::string_view utf8Name) const {
    const auto it = byName_.find(utf8Name);
    return it == byName_.end() ? nullptr : it->second;
}

}  // namespace lq
