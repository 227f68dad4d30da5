#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

// The metadata of one photo or video file, as one flat, immutable record.
// An absent field holds no value; the JSON form leaves it out.
struct MediaMetadata {
    enum class MediaType { image, video, audio, unknown };

    static QString rawValue(MediaType type);
    static std::optional<MediaType> mediaTypeFromRawValue(const QString& raw);

    QString fileName;
    qint64 fileSize = 0;
    MediaType mediaType = MediaType::unknown;
    std::optional<QString> cameraMake;
    std::optional<QString> cameraModel;
    std::optional<QString> lensModel;
    std::optional<QString> serialNumber;
    std::optional<QDateTime> dateTaken;
    std::optional<qint64> iso;
    std::optional<double> aperture;
    std::optional<QString> shutterSpeed;
    std::optional<double> focalLength;
    std::optional<double> exposureBias;
    std::optional<QString> whiteBalance;
    std::optional<QString> meteringMode;
    std::optional<qint64> imageWidth;
    std::optional<qint64> imageHeight;
    std::optional<QString> colorSpace;
    std::optional<qint64> bitDepth;
    std::optional<double> duration;
    std::optional<double> frameRate;
    std::optional<QString> videoCodec;
    std::optional<QString> audioCodec;
    std::optional<qint64> audioChannels;
    std::optional<qint64> audioSampleRate;
    std::optional<QString> pixelFormat;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<double> altitude;
    std::optional<QString> copyright;
    std::optional<QString> software;
    QMap<QString, QString> allRawTags;

    QJsonObject toJson() const;
    // Nothing when a required key is missing, a present field has the wrong
    // type or the media type is unknown; never a partly filled record.
    static std::optional<MediaMetadata> fromJson(const QJsonObject& object);

    bool operator==(const MediaMetadata&) const = default;
};
