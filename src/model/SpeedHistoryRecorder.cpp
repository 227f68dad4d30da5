/*
 * Keeps two rolling windows of speed samples and a newest-first list of finished sessions,
 * mirrored in the settings store as one JSON array. Samples come in through the two record
 * methods; saveSession condenses both windows into one record, puts it on the stored list and
 * writes that back, and the baseline methods read the list in memory. Saving does not empty the
 * windows: without a reset in between, the next session's figures would include the old samples.
 */
#include "model/SpeedHistoryRecorder.h"

#include "platform/SettingsStore.h"
#include "platform/StoredDataRescue.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <numeric>

const QString SpeedHistoryRecorder::baselineKey = QStringLiteral("speedSessionHistory");

namespace {

double mean(const QList<double>& values) {
    if (values.isEmpty()) return 0;
    return std::accumulate(values.cbegin(), values.cend(), 0.0) / double(values.size());
}

// A stored history that does not read is set aside as it was stored (the
// window says so) before the next session is saved over it.
void keepUnreadableAside(const SettingsStore& store) {
    // readStored returns nothing for an absent value and for a damaged one alike; contains tells
    // them apart, so only a damaged one is set aside.
    if (store.contains(SpeedHistoryRecorder::baselineKey) && !SpeedHistoryRecorder::readStored(store))
        StoredDataRescue::keepStoredValueAside(store, SpeedHistoryRecorder::baselineKey);
}

}  // namespace

// A negative capacity counts as 0, with which append drops each sample it has just added. The
// store is held as a bare pointer and must outlive the recorder.
SpeedHistoryRecorder::SpeedHistoryRecorder(int capacity, SettingsStore* store, QObject* parent)
    : QObject(parent), m_store(store), m_capacity(std::max(0, capacity)) {
    loadBaseline();
}

SettingsStore& SpeedHistoryRecorder::store() const { return m_store ? *m_store : SettingsStore::standard(); }

void SpeedHistoryRecorder::append(QList<double>& window, double value) {
    window.append(value);
    // With a capacity of 120, the 121st sample pushes out the oldest one.
    if (window.size() > m_capacity) window.remove(0, window.size() - m_capacity);
}

void SpeedHistoryRecorder::recordCopySpeed(double bytesPerSecond) {
    append(m_samples, bytesPerSecond);
    emit samplesChanged();
}

void SpeedHistoryRecorder::recordVerifySpeed(double rate) {
    append(m_verifySamples, rate);
    emit verifySamplesChanged();
}

void SpeedHistoryRecorder::reset() {
    m_samples.clear();
    m_verifySamples.clear();
    // Both windows are cleared before either signal goes out, so a slot on the first one never
    // sees a half-reset recorder.
    emit samplesChanged();
    emit verifySamplesChanged();
}

// The record goes on top of the stored list when that reads, else on the list in memory. Verify
// samples are not required: without them their average is stored as 0.
void SpeedHistoryRecorder::saveSession(const QString& sourceName, qint64 totalBytes, qint64 totalFiles,
                                       double duration, const QString& verificationMode) {
    if (m_samples.isEmpty() || !(duration > 0)) return;
    SpeedSessionRecord record;
    record.date = QDateTime::currentDateTimeUtc();
    record.sourceName = sourceName;
    record.totalBytes = totalBytes;
    record.totalFiles = totalFiles;
    record.duration = duration;
    record.verificationMode = verificationMode;
    record.averageCopySpeed = mean(m_samples);
    // The check for empty samples above is what allows the iterator to be dereferenced.
    record.peakCopySpeed = *std::max_element(m_samples.cbegin(), m_samples.cend());
    record.averageVerifySpeed = mean(m_verifySamples);

    // Another recorder (a second progress view) may have saved since this one
    // loaded: build on what is stored now, not on this recorder's old copy.
    QList<SpeedSessionRecord> history = readStored(store()).value_or(m_baselineRecords);
    // lastSessionRecord and baselineAverageSpeed rely on the newest record being first; the cut
    // that follows takes the oldest from the end.
    history.prepend(record);
    if (history.size() > kMaxStoredSessions) history.resize(kMaxStoredSessions);
    m_baselineRecords = history;
    persistBaseline();
    emit baselineRecordsChanged();
}

double SpeedHistoryRecorder::baselineAverageSpeed() const {
    const qsizetype count = std::min<qsizetype>(kBaselineSessions, m_baselineRecords.size());
    if (count == 0) return 0;
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i) sum += m_baselineRecords.at(i).averageCopySpeed;
    // Divided by the sessions there are: with three stored, the mean is over three, not ten.
    return sum / double(count);
}

double SpeedHistoryRecorder::currentVsBaselinePercent() const {
    const double baseline = baselineAverageSpeed();
    if (!(baseline > 0) || m_samples.isEmpty()) return 0;
    // A window mean of 150 against a baseline of 100 gives 50; a mean of 80 gives -20.
    return (mean(m_samples) - baseline) / baseline * 100.0;
}

std::optional<SpeedSessionRecord> SpeedHistoryRecorder::lastSessionRecord() const {
    if (m_baselineRecords.isEmpty()) return std::nullopt;
    return m_baselineRecords.first();
}

std::optional<QList<SpeedSessionRecord>> SpeedHistoryRecorder::readStored(const SettingsStore& store) {
    const std::optional<QByteArray> data = store.optionalData(baselineKey);
    if (!data) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
    QList<SpeedSessionRecord> records;
    const QJsonArray array = document.array();
    records.reserve(array.size());
    for (const QJsonValue& value : array) {
        std::optional<SpeedSessionRecord> record = SpeedSessionRecord::fromJson(value);
        if (!record) return std::nullopt;
        records.append(std::move(*record));
    }
    return records;
}

void SpeedHistoryRecorder::loadBaseline() {
    keepUnreadableAside(store());
    m_baselineRecords = readStored(store()).value_or(QList<SpeedSessionRecord>{});
}

void SpeedHistoryRecorder::persistBaseline() {
    QJsonArray array;
    for (const SpeedSessionRecord& record : m_baselineRecords) {
        // A number JSON cannot hold: keep the stored list as it was.
        const std::optional<QJsonObject> object = record.toJson();
        // One infinite sample is enough to end here: the session's average is then not finite, and
        // toJson returns nothing.
        if (!object) return;
        array.append(*object);
    }
    // The stored value may have been damaged since loading, so it is looked at again, and before
    // setData replaces it under the same key.
    keepUnreadableAside(store());
    store().setData(baselineKey, QJsonDocument(array).toJson(QJsonDocument::Compact));
}
