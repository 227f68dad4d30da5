/*
 * Keeps one tally per media category, using the enum value as array index, and stores them under
 * the category's raw name. The four Kind values must therefore stay 0 to 3; at() throws on any
 * other index.
 */
#include "model/MediaFileCounts.h"

#include "model/JsonRead.h"

#include <QJsonObject>

void MediaFileCounts::add(const QString& extension, qint64 size) {
    Tally& tally = m_tallies.at(std::size_t(MediaCategory::category(extension)));
    ++tally.files;
    tally.bytes += size;
}

QJsonValue MediaFileCounts::toJson() const {
    QJsonObject object;
    for (const MediaCategory::Kind kind : MediaCategory::allCases())
        object.insert(toRawValue(kind), QJsonObject{{QStringLiteral("files"), of(kind).files},
                                                    {QStringLiteral("bytes"), of(kind).bytes}});
    return object;
}

std::optional<MediaFileCounts> MediaFileCounts::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    MediaFileCounts counts;
    for (const MediaCategory::Kind kind : MediaCategory::allCases()) {
        const QJsonValue entry = object.value(toRawValue(kind));
        // All four categories must be present, even with zero counts, or the whole record reads as
        // none.
        if (!entry.isObject()) return std::nullopt;
        Tally& tally = counts.m_tallies.at(std::size_t(kind));
        // int64() accepts negative numbers, which no count can be, so they are refused here.
        if (!JsonRead::int64(entry.toObject(), "files", &tally.files) ||
            !JsonRead::int64(entry.toObject(), "bytes", &tally.bytes) || tally.files < 0 || tally.bytes < 0)
            return std::nullopt;
    }
    return counts;
}
