#include "engine/IoThrottle.h"

#include <algorithm>
#include <cmath>

IoThrottle::IoThrottle(EngineClock& clock) : m_clock(&clock) {}

void IoThrottle::setLimit(qint64 bytesPerSecond) {
    m_limit.store(std::max<qint64>(bytesPerSecond, 0));
}

bool IoThrottle::acquire(qint64 bytes, const std::atomic<bool>* cancel) {
    const qint64 limit = m_limit.load();
    if (limit <= 0 || bytes <= 0) return true;
    double waitUntil;
    {
        // Each grant books its share of time on one shared timeline, so any
        // number of workers together never go faster than the limit.
        QMutexLocker locker(&m_mutex);
        const double now = double(m_clock->nowMs());
        // Waits end on whole milliseconds and a little late: slots missed by
        // that much are still owed, or small writes (a card of stills, short
        // chunks) would run far below the limit the user set. After a longer
        // pause the timeline starts again from now, so idle time never turns
        // into a burst.
        const double start = now - m_paidUntilMs <= kCatchUpMs ? m_paidUntilMs : now;
        waitUntil = start;
        m_paidUntilMs = start + double(bytes) * 1000.0 / double(limit);
    }
    // The bytes may go out once their slot starts; the next grant begins
    // where this one ends. (Paying up front would idle the first second.)
    const qint64 delay = qint64(std::ceil(waitUntil - double(m_clock->nowMs())));
    if (delay > 0) return m_clock->sleepFor(delay, cancel);
    return !(cancel && cancel->load());
}
