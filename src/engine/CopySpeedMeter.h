#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

// One copy's speed as the window shows it, worked out every quarter second
// from the bytes that copy's writers have put out so far: the newest five
// rates, the newest weighted most.
//
// The bytes are those counted as each write goes out, never the job's
// published figure: that arrives in lumps of 16 MiB per writer, and a
// quarter second that catches the lumps of several writers read as several
// times the speed (and the next ones as none). Under a speed limit the
// figure never reads above it: the limit holds the writes to it, and a rate
// beyond it is a write counted at a window's edge, not speed.
class CopySpeedMeter {
public:
    explicit CopySpeedMeter(qint64 startMs) : m_lastMs(startMs) {}

    // The speed to show (bytes per second) from `bytesSoFar` written by the
    // copy at `nowMs`; nothing while less than a quarter second went by since
    // the last figure. `limit` 0 is no limit.
    std::optional<double> sample(qint64 nowMs, qint64 bytesSoFar, qint64 limit);

    static constexpr qint64 kIntervalMs = 250;
    static constexpr qsizetype kWindow = 5;

private:
    qint64 m_lastMs;
    qint64 m_lastBytes = 0;
    QList<double> m_rates;
};
