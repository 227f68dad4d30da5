/*
 * Converts a metadata record to a JSON object and back. Writing puts down the required keys
 * unconditionally and hands the optional fields to insertOptional; reading checks the required
 * keys, then the tag map, then the optional fields, and gives up at the first that does not fit.
 * Both directions share one table of media type names. Each optional field is listed once in
 * toJson and once in fromJson under the same key, so a new field needs a line in both to survive a
 * round trip.
 */
#include "extras/MediaMetadata.h"

#include "extras/JsonFields.h"
#include "model/JsonRead.h"

namespace {

using MediaType = MediaMetadata::MediaType;

// Searched by value when writing and by text when reading. The strings are the stored form: after
// renaming one, fromJson refuses records written with the old name.
constexpr std::pair<MediaType, const char*> kMediaTypes[] = {
    {MediaType::image, "image"}, {MediaType::video, "video"}, {MediaType::audio, "audio"}, {MediaType::unknown, "unknown"}};

}  // namespace

QString MediaMetadata::rawValue(MediaType type) {
    for (const auto& [value, raw] : kMediaTypes)
        if (value == type) return QLatin1String(raw);
    // Reached only by a value without a row in the table, such as a newly added enumerator; it
    // would then read back as unknown, not as itself.
    return QStringLiteral("unknown");
}

// The match is exact and case-sensitive: "Video" gives nothing. The text "unknown" has a row of
// its own, so it gives MediaType::unknown and not an empty result.
std::optional<MediaMetadata::MediaType> MediaMetadata::mediaTypeFromRawValue(const QString& raw) {
    for (const auto& [value, text] : kMediaTypes)
        if (raw == QLatin1String(text)) return value;
    return std::nullopt;
}

QJsonObject MediaMetadata::toJson() const {
    using JsonFields::insertOptional;
    // An empty tag map still becomes an empty object under its key, because fromJson refuses a
    // record without one.
    QJsonObject tags;
    for (auto it = allRawTags.cbegin(); it != allRawTags.cend(); ++it) tags.insert(it.key(), it.value());
    QJsonObject object{{QStringLiteral("fileName"), fileName},
                       {QStringLiteral("fileSize"), QJsonValue(fileSize)},
                       {QStringLiteral("mediaType"), rawValue(mediaType)},
                       {QStringLiteral("allRawTags"), tags}};
    // The type of the field picks the overload, so changing a field's type here also means
    // changing the reader used for its key in fromJson.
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
    using namespace JsonRead;
    // Filled step by step as the checks pass; each early return drops it whole.
    MediaMetadata m;
    QString type;
    if (!string(object, "fileName", &m.fileName) ||
        !int64(object, "fileSize", &m.fileSize) ||
        !string(object, "mediaType", &type))
        return std::nullopt;
    // The text is translated apart from the check above: a mediaType of "raw" is a valid string
    // but has no row in the table, so the record is refused here.
    const auto mediaType = mediaTypeFromRawValue(type);
    if (!mediaType) return std::nullopt;
    m.mediaType = *mediaType;
    // A missing key yields an undefined value, which is not an object, so the one test below
    // covers both an absent and a mistyped tag map.
    const QJsonValue tags = object.value(QStringLiteral("allRawTags"));
    if (!tags.isObject()) return std::nullopt;
    const QJsonObject tagObject = tags.toObject();
    for (auto it = tagObject.begin(); it != tagObject.end(); ++it) {
        // One tag that is not text, such as {"ISO": 100}, rejects the whole record; it is neither
        // converted nor skipped.
        if (!it.value().isString()) return std::nullopt;
        m.allRawTags.insert(it.key(), it.value().toString());
    }
    // An absent key counts as success and leaves its field empty. The chain stops at the first
    // reader that reports failure, so the fields after it are not read.
    const bool ok = optionalString(object, "cameraMake", &m.cameraMake) &&
                    optionalString(object, "cameraModel", &m.cameraModel) &&
                    optionalString(object, "lensModel", &m.lensModel) &&
                    optionalString(object, "serialNumber", &m.serialNumber) &&
                    optionalDate(object, "dateTaken", &m.dateTaken) &&
                    optionalInt64(object, "iso", &m.iso) &&
                    optionalNumber(object, "aperture", &m.aperture) &&
                    optionalString(object, "shutterSpeed", &m.shutterSpeed) &&
                    optionalNumber(object, "focalLength", &m.focalLength) &&
                    optionalNumber(object, "exposureBias", &m.exposureBias) &&
                    optionalString(object, "whiteBalance", &m.whiteBalance) &&
                    optionalString(object, "meteringMode", &m.meteringMode) &&
                    optionalInt64(object, "imageWidth", &m.imageWidth) &&
                    optionalInt64(object, "imageHeight", &m.imageHeight) &&
                    optionalString(object, "colorSpace", &m.colorSpace) &&
                    optionalInt64(object, "bitDepth", &m.bitDepth) &&
                    optionalNumber(object, "duration", &m.duration) &&
                    optionalNumber(object, "frameRate", &m.frameRate) &&
                    optionalString(object, "videoCodec", &m.videoCodec) &&
                    optionalString(object, "audioCodec", &m.audioCodec) &&
                    optionalInt64(object, "audioChannels", &m.audioChannels) &&
                    optionalInt64(object, "audioSampleRate", &m.audioSampleRate) &&
                    optionalString(object, "pixelFormat", &m.pixelFormat) &&
                    optionalNumber(object, "latitude", &m.latitude) &&
                    optionalNumber(object, "longitude", &m.longitude) &&
                    optionalNumber(object, "altitude", &m.altitude) &&
                    optionalString(object, "copyright", &m.copyright) &&
                    optionalString(object, "software", &m.software);
    if (!ok) return std::nullopt;
    return m;
}
