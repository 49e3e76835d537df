// The Qt window's gate: the toolkit-free run gate every window operation from a background
// thread (a search run, the start-up requests, resolving an address to open) passes, drained
// by delivering Qt's posted calls.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include "ui/rungate.h"

namespace lq {

class WindowGate : public RunGate {
public:
    // On the GUI thread: closes the gate, then delivers posted calls until no operation is in
    // flight, so a thread waiting for its call to be carried out is released.
    void CloseAndDrain();

    // Carries operation out on guiObject's thread while the caller waits (a direct call when
    // the caller is that thread). Returns whether it ran: not once the gate is closed.
    template <typename Operation>
    bool CarryOut(QObject& guiObject, Operation&& operation);
};

template <typename Operation>
bool WindowGate::CarryOut(QObject& guiObject, Operation&& operation) {
    if (!Enter()) return false;
    // invokeMethod reports success even when the call did nothing, so the call records it.
    bool ran = false;
    auto call = [this, &operation, &ran] {
        if (!IsOpen()) return;
        operation();
        ran = true;
    };
    if (QThread::currentThread() == guiObject.thread()) {
        call();
    } else {
        QMetaObject::invokeMethod(&guiObject, call, Qt::BlockingQueuedConnection);
    }
    Leave();
    return ran;
}

}  // namespace lq
