/*
 * Turns byte counts into a weighted average speed; a call that comes too early changes nothing, so
 * its bytes count towards the next rate.
 */
#include "engine/CopySpeedMeter.h"

#include <algorithm>

std::optional<double> CopySpeedMeter::sample(qint64 nowMs, qint64 bytesSoFar, qint64 limit) {
    const qint64 elapsedMs = nowMs - m_lastMs;
    if (elapsedMs < kIntervalMs) return std::nullopt;
    double rate = double(std::max<qint64>(0, bytesSoFar - m_lastBytes)) * 1000.0 / double(elapsedMs);
    if (limit > 0) rate = std::min(rate, double(limit));
    m_rates << rate;
    if (m_rates.size() > kWindow) m_rates.removeFirst();
    double weighted = 0;
    double weights = 0;
    for (qsizetype i = 0; i < m_rates.size(); ++i) {
        // Rates 10 then 20 give (10 + 40) / 3, about 16.7.
        weighted += m_rates[i] * double(i + 1);
        weights += double(i + 1);
    }
    m_lastMs = nowMs;
    m_lastBytes = bytesSoFar;
    return weighted / weights;
}
