#pragma once

#include "model/CopyJobStatus.h"

#include <optional>

class CopyJob;
class SpeedHistoryRecorder;

// Feeds a speed recorder from one job's published values. The job announces
// every change alike, so the feed keeps the speed, verification rate and
// status it saw last and reacts only to a value that differs, in the order
// speed, verification rate, status:
// - a new positive copy speed while copying becomes a copy sample;
// - a new positive verification rate while verifying becomes a verify sample;
// - entering scanning clears the windows; completing or failing saves one
//   session (a cancelled job saves none).
class SpeedRecorderFeed {
public:
    // Reads "verificationMode" from the application's settings when a session ends.
    explicit SpeedRecorderFeed(SpeedHistoryRecorder& recorder);

    // The first call only takes note of the values the job holds when the
    // view starts showing it: they are no change. A job given to the view
    // later is compared with what the previous one showed last.
    void observe(const CopyJob& job);

private:
    SpeedHistoryRecorder& m_recorder;
    std::optional<double> m_speed;
    std::optional<double> m_verifySpeed;
    std::optional<CopyJobStatus> m_status;
};
