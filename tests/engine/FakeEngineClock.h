#pragma once

#include "engine/EngineClock.h"

#include <QList>
#include <QMutex>

#include <functional>

// A clock whose waits return at once and only move its time on; it records
// every wait so tests can check the back-off schedule and the pacing.
class FakeEngineClock : public EngineClock {
public:
    qint64 nowMs() override {
        QMutexLocker locker(&m_mutex);
        return m_now;
    }
    bool sleepFor(qint64 ms, const std::atomic<bool>* cancel) override {
        std::function<void()> hook;
        {
            QMutexLocker locker(&m_mutex);
            m_sleeps.append(ms);
            m_now += ms;
            hook = onSleep;
        }
        if (hook) hook();
        return !(cancel && cancel->load());
    }
    // Runs at every wait (tests use it to cancel during a back-off).
    std::function<void()> onSleep;
    void advance(qint64 ms) {
        QMutexLocker locker(&m_mutex);
        m_now += ms;
    }
    QList<qint64> sleeps() const {
        QMutexLocker locker(&m_mutex);
        return m_sleeps;
    }

private:
    mutable QMutex m_mutex;
    qint64 m_now = 1'000'000;
    QList<qint64> m_sleeps;
};
