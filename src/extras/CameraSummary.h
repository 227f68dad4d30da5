#pragma once

#include "extras/MediaMetadata.h"

#include <QList>
#include <QStringList>

// What a set of media files holds: cameras, lenses, counts, bytes, the span
// of capture times, the ISO range, the resolutions and whether any file
// carries a position.
struct CameraSummary {
    QStringList cameras;  // distinct "make model" names, ascending by code point
    QStringList lenses;   // distinct lens models, ascending
    qint64 totalFiles = 0;
    qint64 imageCount = 0;
    qint64 videoCount = 0;
    qint64 totalBytes = 0;
    std::optional<QDateTime> dateEarliest;
    std::optional<QDateTime> dateLatest;
    std::optional<qint64> isoMin;
    std::optional<qint64> isoMax;
    QStringList resolutions;  // distinct "W×H" texts, ascending as text
    bool hasGPS = false;

    static CameraSummary summarize(const QList<MediaMetadata>& records);

    QJsonObject toJson() const;
    static std::optional<CameraSummary> fromJson(const QJsonObject& object);

    bool operator==(const CameraSummary&) const = default;
};
