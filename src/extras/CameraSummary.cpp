/*
 * Folds a list of media records into one summary and carries that summary to and from JSON.
 * summarize() makes a single pass, gathering names and resolutions in plain lists while it widens
 * ranges and adds up counts; the lists are sorted and rid of duplicates only after the loop.
 * toJson() and fromJson() use the same key names, so a key changed in one must change in the
 * other.
 */
#include "extras/CameraSummary.h"

#include "extras/JsonFields.h"
#include "model/JsonRead.h"

#include <QJsonArray>

#include <algorithm>
#include <set>

namespace {

// Ascending by Unicode code point, case-sensitive, as text (not as numbers).
QStringList sortedDistinct(const QStringList& texts) {
    // The set both sorts and drops duplicates. UTF-32 is needed for code point order: QString
    // compares UTF-16 units, which would put U+1F600 (stored as D83D DE00) before U+FF01.
    std::set<std::u32string> distinct;
    for (const QString& text : texts) distinct.insert(text.toStdU32String());
    QStringList sorted;
    for (const std::u32string& text : distinct) sorted.append(QString::fromStdU32String(text));
    return sorted;
}

// Joins only the parts that are present, so a record with just a model gives no leading space, and
// one with neither gives an empty text, which summarize() leaves out.
QString cameraName(const MediaMetadata& record) {
    QStringList parts;
    if (record.cameraMake && !record.cameraMake->isEmpty()) parts.append(*record.cameraMake);
    if (record.cameraModel && !record.cameraModel->isEmpty()) parts.append(*record.cameraModel);
    return parts.join(QLatin1Char(' '));
}

// The first value sets both ends, since an unset end takes anything. ISO 400, then 100, then 800
// gives 400–400, 100–400 and 100–800.
template <typename T>
void widen(std::optional<T>& low, std::optional<T>& high, const T& value) {
    if (!low || value < *low) low = value;
    if (!high || *high < value) high = value;
}

}  // namespace

CameraSummary CameraSummary::summarize(const QList<MediaMetadata>& records) {
    CameraSummary summary;
    QStringList cameras;
    QStringList lenses;
    QStringList resolutions;
    for (const MediaMetadata& record : records) {
        const QString camera = cameraName(record);
        if (!camera.isEmpty()) cameras.append(camera);
        if (record.lensModel && !record.lensModel->isEmpty()) lenses.append(*record.lensModel);
        if (record.dateTaken) widen(summary.dateEarliest, summary.dateLatest, *record.dateTaken);
        if (record.iso) widen(summary.isoMin, summary.isoMax, *record.iso);
        // Both sides must be known, or the file adds no resolution. As the texts are later sorted
        // as text, "1920×1080" comes before "640×480".
        if (record.imageWidth && record.imageHeight)
            resolutions.append(QString::number(*record.imageWidth) + QChar(0x00D7) + QString::number(*record.imageHeight));
        if (record.latitude && record.longitude) summary.hasGPS = true;
        if (record.mediaType == MediaMetadata::MediaType::image) ++summary.imageCount;
        if (record.mediaType == MediaMetadata::MediaType::video) ++summary.videoCount;
        summary.totalBytes += record.fileSize;
    }
    // Counts every record, whatever its type or missing fields; an empty list gives zero counts,
    // empty lists and unset ranges.
    summary.totalFiles = records.size();
    summary.cameras = sortedDistinct(cameras);
    summary.lenses = sortedDistinct(lenses);
    summary.resolutions = sortedDistinct(resolutions);
    return summary;
}

QJsonObject CameraSummary::toJson() const {
    QJsonObject object{{QStringLiteral("cameras"), QJsonArray::fromStringList(cameras)},
                       {QStringLiteral("lenses"), QJsonArray::fromStringList(lenses)},
                       {QStringLiteral("totalFiles"), QJsonValue(totalFiles)},
                       {QStringLiteral("imageCount"), QJsonValue(imageCount)},
                       {QStringLiteral("videoCount"), QJsonValue(videoCount)},
                       {QStringLiteral("totalBytes"), QJsonValue(totalBytes)},
                       {QStringLiteral("resolutions"), QJsonArray::fromStringList(resolutions)},
                       {QStringLiteral("hasGPS"), hasGPS}};
    JsonFields::insertOptional(object, QStringLiteral("dateEarliest"), dateEarliest);
    JsonFields::insertOptional(object, QStringLiteral("dateLatest"), dateLatest);
    JsonFields::insertOptional(object, QStringLiteral("isoMin"), isoMin);
    JsonFields::insertOptional(object, QStringLiteral("isoMax"), isoMax);
    return object;
}

std::optional<CameraSummary> CameraSummary::fromJson(const QJsonObject& object) {
    using namespace JsonRead;
    CameraSummary s;
    const QJsonValue gps = object.value(QStringLiteral("hasGPS"));
    // A missing key yields an undefined value, which is not a bool either, so an object without
    // "hasGPS" is rejected rather than read as false.
    if (!gps.isBool()) return std::nullopt;
    s.hasGPS = gps.toBool();
    // The chain stops at the first field that fails, leaving `s` partly filled; it is then
    // discarded, so a caller gets a whole summary or none.
    const bool ok = stringList(object, "cameras", &s.cameras) &&
                    stringList(object, "lenses", &s.lenses) &&
                    int64(object, "totalFiles", &s.totalFiles) &&
                    int64(object, "imageCount", &s.imageCount) &&
                    int64(object, "videoCount", &s.videoCount) &&
                    int64(object, "totalBytes", &s.totalBytes) &&
                    stringList(object, "resolutions", &s.resolutions) &&
                    optionalDate(object, "dateEarliest", &s.dateEarliest) &&
                    optionalDate(object, "dateLatest", &s.dateLatest) &&
                    optionalInt64(object, "isoMin", &s.isoMin) &&
                    optionalInt64(object, "isoMax", &s.isoMax);
    if (!ok) return std::nullopt;
    return s;
}
