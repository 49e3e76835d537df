/*
 * Drains the closing run gate by delivering Qt's posted events.
 */
#include "app/windowgate.h"

#include <QCoreApplication>

namespace lq {

void WindowGate::CloseAndDrain() {
    RunGate::CloseAndDrain([] { QCoreApplication::sendPostedEvents(); });
}

}  // namespace lq
