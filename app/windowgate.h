// The Qt window's gate: the toolkit-free run gate, drained by delivering Qt's posted calls.
#pragma once

#include "ui/rungate.h"

namespace lq {

class WindowGate : public RunGate {
public:
    // On the GUI thread: closes the gate, then delivers posted calls until no operation is in
    // flight, so a run waiting for its call to be carried out is released.
    void CloseAndDrain();
};

}  // namespace lq
