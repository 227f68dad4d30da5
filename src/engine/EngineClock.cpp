#include "engine/EngineClock.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

EngineClock& EngineClock::system() {
    static SystemEngineClock clock;
    return clock;
}

qint64 SystemEngineClock::nowMs() {
    static QElapsedTimer origin = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return origin.elapsed();
}

bool SystemEngineClock::sleepFor(qint64 ms, const std::atomic<bool>* cancel) {
    // Sleep in short slices so a cancel is seen within a fraction of a second
    // even in the middle of a long back-off.
    QDeadlineTimer deadline(std::max<qint64>(ms, 0));
    while (!deadline.hasExpired()) {
        if (cancel && cancel->load()) return false;
        QThread::msleep(unsigned(std::min<qint64>(deadline.remainingTime(), 50)));
    }
    return !(cancel && cancel->load());
}
