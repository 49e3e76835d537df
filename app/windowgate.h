// The one gate every window operation from a background thread (a search run, the start-up
// requests, resolving an address to open) passes. The window closes it when it is about to go;
// after that an operation returns at once and does nothing, so shutting down never waits for a
// thread that is blocked in a window operation.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <condition_variable>
#include <mutex>

namespace lq {

class WindowGate {
public:
    // Counts an operation in flight; false once the gate is closed.
    bool Enter();
    void Leave();
    bool IsOpen() const;

    // On the GUI thread: closes the gate, then delivers posted calls until no operation is in
    // flight, so a thread waiting for its call to be carried out is released.
    void CloseAndDrain();

    // Carries operation out on guiObject's thread while the caller waits (a direct call when
    // the caller is that thread). Returns whether it ran: not once the gate is closed.
    template <typename Operation>
    bool CarryOut(QObject& guiObject, Operation&& operation);

private:
    mutable std::mutex mutex_;
    std::condition_variable left_;
    bool open_ = true;
    int inFlight_ = 0;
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
