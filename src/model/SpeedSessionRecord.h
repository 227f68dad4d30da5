#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

// One finished copy session as the speed history keeps it: what was copied,
// how long it took and how fast it went. Stored newest first in the JSON list
// under the settings key "speedSessionHistory".
struct SpeedSessionRecord {
    QUuid id = QUuid::createUuid();
    QDateTime date;
    QString sourceName;
    qint64 totalBytes = 0;
    qint64 totalFiles = 0;
    double duration = 0;            // seconds from the job's creation to its end
    double averageCopySpeed = 0;    // bytes per second
    double peakCopySpeed = 0;       // bytes per second
    double averageVerifySpeed = 0;  // in the unit the host fed (files per second from the progress view)
    QString verificationMode;       // the stored raw value, passed through unchecked

    // Speeds and size for people; a speed that is not finite reads as 0 bytes.
    QString formattedAvgSpeed() const;
    QString formattedPeakSpeed() const;
    QString formattedTotalSize() const;

    // The stored object with its ten members. Empty when a number is not
    // finite: JSON cannot hold it, and writing null would make the whole
    // stored list unreadable later.
    std::optional<QJsonObject> toJson() const;
    // Every one of the ten members must be present with the right type.
    static std::optional<SpeedSessionRecord> fromJson(const QJsonValue& value);

    bool operator==(const SpeedSessionRecord&) const = default;
};
