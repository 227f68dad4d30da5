/*
 * Passes on only the values that changed since the call before, and at the end turns the job's own
 * figures into a saved session.
 */
#include "views/progress/SpeedRecorderFeed.h"

#include "model/CopyJob.h"
#include "model/SpeedHistoryRecorder.h"
#include "views/progress/CopyProgressLogic.h"

SpeedRecorderFeed::SpeedRecorderFeed(SpeedHistoryRecorder& recorder) : m_recorder(recorder) {}

void SpeedRecorderFeed::observe(const CopyJob& job) {
    // The three fields are filled together, so an empty m_status stands for all of them.
    if (!m_status) {
        m_speed = job.speed();
        m_verifySpeed = job.verifySpeed();
        m_status = job.status();
        return;
    }
    const double speed = job.speed();
    if (m_speed != speed) {
        m_speed = speed;
        // The new speed is already remembered here, so one that arrives in another status is used
        // up and is not recorded later.
        if (job.status() == CopyJobStatus::copying && CopyProgressLogic::isMeasuredSpeed(speed))
            m_recorder.recordCopySpeed(speed);
    }
    const double verifySpeed = job.verifySpeed();
    if (m_verifySpeed != verifySpeed) {
        m_verifySpeed = verifySpeed;
        if (job.status() == CopyJobStatus::verifying && CopyProgressLogic::isMeasuredSpeed(verifySpeed))
            m_recorder.recordVerifySpeed(verifySpeed);
    }
    const CopyJobStatus status = job.status();
    if (m_status == status) return;
    m_status = status;
    if (status == CopyJobStatus::scanning) {
        m_recorder.reset();
    } else if (status == CopyJobStatus::completed || status == CopyJobStatus::failed) {
        // Milliseconds since createdAt() become seconds: 90,500 gives 90.5.
        const double duration = double(job.createdAt().msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
        m_recorder.saveSession(job.sourceVolume().name, job.totalBytes(), job.totalFileCount(), duration,
                               toRawValue(job.verificationMode()));
    }
}
