// The Qt window's gate: the toolkit-free run gate every window operation from a background
// thread (a search run, the start-up requests, resolving an address to open) passes, drained
// by delivering Qt's posted calls.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <functional>
#include <utility>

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
    return RunGate::CarryOut(std::function<void()>(std::forward<Operation>(operation)),
                             QThread::currentThread() == guiObject.thread(),
                             [&guiObject](const std::function<void()>& call) {
                                 QMetaObject::invokeMethod(&guiObject, call,
                                                           Qt::BlockingQueuedConnection);
                             });
}

}  // namespace lq
