#pragma once

#include <QtGlobal>

#include <atomic>

// Time for the engine's waits (retry back-off, the copy-speed limit). The
// real clock sleeps and wakes early when the cancel flag is raised; tests
// hand the engine a fake one that only records the waits.
class EngineClock {
public:
    virtual ~EngineClock() = default;
    // Monotonic milliseconds.
    virtual qint64 nowMs() = 0;
    // Waits `ms`; returns false when `cancel` was raised before the time was up.
    virtual bool sleepFor(qint64 ms, const std::atomic<bool>* cancel) = 0;

    // The process-wide real clock.
    static EngineClock& system();
};

class SystemEngineClock : public EngineClock {
public:
    qint64 nowMs() override;
    bool sleepFor(qint64 ms, const std::atomic<bool>* cancel) override;
};
