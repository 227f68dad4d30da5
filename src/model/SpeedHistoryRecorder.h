#pragma once

#include "model/SpeedSessionRecord.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class SettingsStore;

// The data behind the live speed chart: two rolling windows of samples (copy
// speeds in bytes per second, verification rates in whatever unit the host
// feeds) and the history of finished sessions, newest first, shared by every
// recorder through the settings key "speedSessionHistory". The history gives
// the baseline the running copy is compared with.
//
// Knows nothing of jobs or timers: its host feeds samples, resets the windows
// when a job starts and saves a session when it ends. GUI thread only.
class SpeedHistoryRecorder : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultCapacity = 120;
    // The stored history never grows beyond this many sessions.
    static constexpr int kMaxStoredSessions = 50;
    // The baseline is the mean of this many newest sessions.
    static constexpr int kBaselineSessions = 10;
    static const QString baselineKey;

    // `capacity` (0 or more) is the length of each window. Reads the stored
    // history from `store`; when null, from the application's store as it is
    // at each use.
    explicit SpeedHistoryRecorder(int capacity = kDefaultCapacity, SettingsStore* store = nullptr,
                                  QObject* parent = nullptr);

    const QList<double>& samples() const { return m_samples; }
    const QList<double>& verifySamples() const { return m_verifySamples; }
    const QList<SpeedSessionRecord>& baselineRecords() const { return m_baselineRecords; }
    int capacity() const { return m_capacity; }

    void recordCopySpeed(double bytesPerSecond);
    void recordVerifySpeed(double rate);
    // Empties both windows; the history stays.
    void reset();
    // Turns the windows into one session record at the front of the history
    // and stores it. Does nothing without copy samples or without a positive
    // duration. The stored list is read again first, so a session another
    // recorder saved meanwhile is kept.
    void saveSession(const QString& sourceName, qint64 totalBytes, qint64 totalFiles, double duration,
                     const QString& verificationMode);

    // Mean average copy speed of the newest sessions; 0 without history.
    double baselineAverageSpeed() const;
    // How far the mean of the copy window lies above (+) or below (−) the
    // baseline, in percent; 0 without a baseline or without samples.
    double currentVsBaselinePercent() const;
    std::optional<SpeedSessionRecord> lastSessionRecord() const;

    // The stored list, or nothing when it is absent or any record in it is
    // unreadable (a damaged list is ignored whole, never half-read).
    static std::optional<QList<SpeedSessionRecord>> readStored(const SettingsStore& store);

signals:
    void samplesChanged();
    void verifySamplesChanged();
    void baselineRecordsChanged();

private:
    void append(QList<double>& window, double value);
    void loadBaseline();
    void persistBaseline();

    SettingsStore& store() const;

    SettingsStore* m_store;
    const int m_capacity;
    QList<double> m_samples;
    QList<double> m_verifySamples;
    QList<SpeedSessionRecord> m_baselineRecords;
};
