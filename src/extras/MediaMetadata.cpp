#include "extras/MediaMetadata.h"

#include "extras/JsonFields.h"

namespace {

using MediaType = MediaMetadata::MediaType;

constexpr std::pair<MediaType, const char*> kMediaTypes[] = {
    {MediaType::image, "image"}, {MediaType::video, "video"}, {MediaType::audio, "audio"}, {MediaType::unknown, "unknown"}};

}  // namespace

QString MediaMetadata::rawValue(MediaType type) {
    for (const auto& [value, raw] : kMediaTypes)
        if (value == type) return QLatin1String(raw);
    return QStringLiteral("unknown");
}

std::optional<MediaMetadata::MediaType> MediaMetadata::mediaTypeFromRawValue(const QString& raw) {
    for (const auto& [value, text] : kMediaTypes)
        if (raw == QLatin1String(text)) return value;
    return std::nullopt;
}

QJsonObject MediaMetadata::toJson() const {
    using JsonFields::insertOptional;
    QJsonObject tags;
    for (auto it = allRawTags.cbegin(); it != allRawTags.cend(); ++it) tags.insert(it.key(), it.value());
    QJsonObject object{{QStringLiteral("fileName"), fileName},
                       {QStringLiteral("fileSize"), QJsonValue(fileSize)},
                       {QStringLiteral("mediaType"), rawValue(mediaType)},
                       {QStringLiteral("allRawTags"), tags}};
    insertOptional(object, QStringLiteral("cameraMake"), cameraMake);
    insertOptional(object, QStringLiteral("cameraModel"), cameraModel);
    insertOptional(object, QStringLiteral("lensModel"), lensModel);
    insertOptional(object, QStringLiteral("serialNumber"), serialNumber);
    insertOptional(object, QStringLiteral("dateTaken"), dateTaken);
    insertOptional(object, QStringLiteral("iso"), iso);
    insertOptional(object, QStringLiteral("aperture"), aperture);
    insertOptional(object, QStringLiteral("shutterSpeed"), shutterSpeed);
    insertOptional(object, QStringLiteral("focalLength"), focalLength);
    insertOptional(object, QStringLiteral("exposureBias"), exposureBias);
    insertOptional(object, QStringLiteral("whiteBalance"), whiteBalance);
    insertOptional(object, QStringLiteral("meteringMode"), meteringMode);
    insertOptional(object, QStringLiteral("imageWidth"), imageWidth);
    insertOptional(object, QStringLiteral("imageHeight"), imageHeight);
    insertOptional(object, QStringLiteral("colorSpace"), colorSpace);
    insertOptional(object, QStringLiteral("bitDepth"), bitDepth);
    insertOptional(object, QStringLiteral("duration"), duration);
    insertOptional(object, QStringLiteral("frameRate"), frameRate);
    insertOptional(object, QStringLiteral("videoCodec"), videoCodec);
    insertOptional(object, QStringLiteral("audioCodec"), audioCodec);
    insertOptional(object, QStringLiteral("audioChannels"), audioChannels);
    insertOptional(object, QStringLiteral("audioSampleRate"), audioSampleRate);
    insertOptional(object, QStringLiteral("pixelFormat"), pixelFormat);
    insertOptional(object, QStringLiteral("latitude"), latitude);
    insertOptional(object, QStringLiteral("longitude"), longitude);
    insertOptional(object, QStringLiteral("altitude"), altitude);
    insertOptional(object, QStringLiteral("copyright"), copyright);
    insertOptional(object, QStringLiteral("software"), software);
    return object;
}

std::optional<MediaMetadata> MediaMetadata::fromJson(const QJsonObject& object) {
    using namespace JsonFields;
    MediaMetadata m;
    QString type;
    if (!requiredText(object, QStringLiteral("fileName"), m.fileName) ||
        !requiredInt(object, QStringLiteral("fileSize"), m.fileSize) ||
        !requiredText(object, QStringLiteral("mediaType"), type))
        return std::nullopt;
    const auto mediaType = mediaTypeFromRawValue(type);
    if (!mediaType) return std::nullopt;
    m.mediaType = *mediaType;
    const QJsonValue tags = object.value(QStringLiteral("allRawTags"));
    if (!tags.isObject()) return std::nullopt;
    const QJsonObject tagObject = tags.toObject();
    for (auto it = tagObject.begin(); it != tagObject.end(); ++it) {
        if (!it.value().isString()) return std::nullopt;
        m.allRawTags.insert(it.key(), it.value().toString());
    }
    const bool ok = optionalText(object, QStringLiteral("cameraMake"), m.cameraMake) &&
                    optionalText(object, QStringLiteral("cameraModel"), m.cameraModel) &&
                    optionalText(object, QStringLiteral("lensModel"), m.lensModel) &&
                    optionalText(object, QStringLiteral("serialNumber"), m.serialNumber) &&
                    optionalDate(object, QStringLiteral("dateTaken"), m.dateTaken) &&
                    optionalInt(object, QStringLiteral("iso"), m.iso) &&
                    optionalDouble(object, QStringLiteral("aperture"), m.aperture) &&
                    optionalText(object, QStringLiteral("shutterSpeed"), m.shutterSpeed) &&
                    optionalDouble(object, QStringLiteral("focalLength"), m.focalLength) &&
                    optionalDouble(object, QStringLiteral("exposureBias"), m.exposureBias) &&
                    optionalText(object, QStringLiteral("whiteBalance"), m.whiteBalance) &&
                    optionalText(object, QStringLiteral("meteringMode"), m.meteringMode) &&
                    optionalInt(object, QStringLiteral("imageWidth"), m.imageWidth) &&
                    optionalInt(object, QStringLiteral("imageHeight"), m.imageHeight) &&
                    optionalText(object, QStringLiteral("colorSpace"), m.colorSpace) &&
                    optionalInt(object, QStringLiteral("bitDepth"), m.bitDepth) &&
                    optionalDouble(object, QStringLiteral("duration"), m.duration) &&
                    optionalDouble(object, QStringLiteral("frameRate"), m.frameRate) &&
                    optionalText(object, QStringLiteral("videoCodec"), m.videoCodec) &&
                    optionalText(object, QStringLiteral("audioCodec"), m.audioCodec) &&
                    optionalInt(object, QStringLiteral("audioChannels"), m.audioChannels) &&
                    optionalInt(object, QStringLiteral("audioSampleRate"), m.audioSampleRate) &&
                    optionalText(object, QStringLiteral("pixelFormat"), m.pixelFormat) &&
                    optionalDouble(object, QStringLiteral("latitude"), m.latitude) &&
                    optionalDouble(object, QStringLiteral("longitude"), m.longitude) &&
                    optionalDouble(object, QStringLiteral("altitude"), m.altitude) &&
                    optionalText(object, QStringLiteral("copyright"), m.copyright) &&
                    optionalText(object, QStringLiteral("software"), m.software);
    if (!ok) return std::nullopt;
    return m;
}
