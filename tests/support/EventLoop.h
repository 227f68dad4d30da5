#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

// Spins the event loop until `condition` holds or `timeoutMs` passes.
// Returns whether the condition held. Events are handled at least once more
// after the time is up, so a test thread the machine held up past its
// deadline still sees what was queued meanwhile.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 30000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        const bool lastTurn = deadline.hasExpired();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (lastTurn) return condition();
        QThread::msleep(2);
    }
    return true;
}
