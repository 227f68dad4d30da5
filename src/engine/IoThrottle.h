#pragma once

#include "engine/EngineClock.h"

#include <QMutex>

#include <atomic>

// One card's copy-speed limit: every worker of its job asks before it
// writes, and the bytes written per second across all of them stay at or
// under the limit. A limit of 0 means no limit and costs nothing.
class IoThrottle {
public:
    explicit IoThrottle(EngineClock& clock = EngineClock::system());

    void setClock(EngineClock& clock) { m_clock = &clock; }
    void setLimit(qint64 bytesPerSecond);
    qint64 limit() const { return m_limit.load(); }

    // Waits until `bytes` may be written. Returns false when `cancel` was
    // raised while waiting.
    bool acquire(qint64 bytes, const std::atomic<bool>* cancel = nullptr);

    // The largest slice a writer should ask for at once, so the pace stays even.
    static constexpr qint64 kSliceBytes = 1 << 20;
    // How late a writer may come back and still use its slot.
    static constexpr double kCatchUpMs = 5.0;

private:
    EngineClock* m_clock;
    std::atomic<qint64> m_limit{0};
    QMutex m_mutex;
    // The time (ms) at which the bytes granted so far have been paid for.
    double m_paidUntilMs = -1;
};
