#pragma once

#include "extras/CameraSummary.h"
#include "extras/MediaMetadata.h"

#include <QList>
#include <QString>

#include <optional>

// Reads the camera metadata of photos (libexiv2) and movies (libavformat).
// Media files are outside input: every library error is caught here, a file
// that cannot be read as an image gives no record, and nothing is ever
// written or run. Keeps no state; any thread may call it, also at once.
class EXIFMetadataReader {
public:
    using MediaMetadata = ::MediaMetadata;
    using CameraSummary = ::CameraSummary;

    static const QStringList& imageExtensions();  // lower case
    static const QStringList& videoExtensions();  // lower case

    // Nothing when the file gives no image properties (not an image, corrupt,
    // unreadable, not a regular file).
    static std::optional<MediaMetadata> readImageMetadata(const QString& path);
    // Always a record; one the demuxer cannot read carries only its name,
    // size and type.
    static MediaMetadata readVideoMetadata(const QString& path);
    // The photos and movies below `folder`, in walk order. Hidden entries and
    // symbolic links are passed over.
    static QList<MediaMetadata> scanDirectory(const QString& folder);
    static CameraSummary generateSummary(const QList<MediaMetadata>& records) {
        return CameraSummary::summarize(records);
    }

    // The rules that turn stored values into the record's texts.
    static std::optional<QString> shutterSpeedText(double apexValue);
    static QString fourCCToString(quint32 code);
    static std::optional<QString> whiteBalanceName(qint64 value);
    static std::optional<QString> meteringModeName(qint64 value);
    // "yyyy:MM:dd HH:mm:ss", read as local time; nothing when it does not match.
    static std::optional<QDateTime> parseMetadataDate(const QString& text);
    // "lat, long": both when the text has a comma and both parts read as numbers.
    static void applyLocationText(const QString& text, MediaMetadata& record);
};
