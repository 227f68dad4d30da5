#pragma once

#include "model/MediaCategory.h"

#include <QJsonValue>

#include <array>
#include <optional>

// How many of a card's files, and how many bytes, are photos, videos, audio
// and other files: counted over every file a copy listed, so a delivery
// report of a card of any size states its whole make-up (the kept verify
// results cover only its first few thousand files).
struct MediaFileCounts {
    struct Tally {
        qint64 files = 0;
        qint64 bytes = 0;
        bool operator==(const Tally&) const = default;
    };

    void add(const QString& extension, qint64 size);
    const Tally& of(MediaCategory::Kind kind) const { return m_tallies.at(std::size_t(kind)); }

    // Stored as an object under the report's "mediaCounts" key; readers that
    // do not know the key ignore it. A value that is not a sound record reads
    // as none.
    QJsonValue toJson() const;
    static std::optional<MediaFileCounts> fromJson(const QJsonValue& value);

    bool operator==(const MediaFileCounts&) const = default;

private:
    std::array<Tally, 4> m_tallies{};  // by MediaCategory::Kind
};
