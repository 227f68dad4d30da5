/*
 * Checks how MediaMetadata and CameraSummary turn into JSON and back, and what summarize gathers
 * from a list of records. record() fills in just a name, a type and a size, so a test adds only
 * the optional fields it is about. throughText sends an object through serialized JSON, so a round
 * trip also shows what text does to numbers and dates. The refusal cases change one key of a good
 * object and expect fromJson to give an empty optional.
 */
#include "extras/CameraSummary.h"
#include "extras/MediaMetadata.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using MediaType = MediaMetadata::MediaType;

MediaMetadata record(const char* name, MediaType type, qint64 size) {
    MediaMetadata m;
    m.fileName = QLatin1String(name);
    m.mediaType = type;
    m.fileSize = size;
    return m;
}

// Through text and back, as a stored file would be.
QJsonObject throughText(const QJsonObject& object) {
    return QJsonDocument::fromJson(QJsonDocument(object).toJson()).object();
}

TEST(MediaMetadataJson, AbsentFieldsAreLeftOutAndFullRecordsRoundTrip) {
    const MediaMetadata bare = record("A.JPG", MediaType::image, 10);
    const QJsonObject bareJson = bare.toJson();
    // QJsonObject returns its keys sorted, so this list is alphabetical and does not show the
    // order of writing.
    EXPECT_EQ(bareJson.keys(), (QStringList{QStringLiteral("allRawTags"), QStringLiteral("fileName"),
                                            QStringLiteral("fileSize"), QStringLiteral("mediaType")}));
    EXPECT_TRUE(bareJson.value(QStringLiteral("allRawTags")).toObject().isEmpty());

    // Five billion does not fit in 32 bits, so a size narrowed on the way would fail the
    // comparison.
    MediaMetadata full = record("C0001.MP4", MediaType::video, 5000000000LL);
    full.cameraMake = QStringLiteral("Sony");
    // The 250 milliseconds must survive too; a date written in whole seconds would not compare
    // equal.
    full.dateTaken = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 250), Qt::UTC);
    full.iso = 800;
    full.aperture = 2.8;
    // This value and the duration below compare equal only if the text keeps the full precision of
    // a double.
    full.exposureBias = -0.3333333333333333;
    full.duration = 12.345678901234;
    full.videoCodec = QStringLiteral("avc1");
    full.audioSampleRate = 48000;
    full.latitude = -33.5;
    full.allRawTags = {{QStringLiteral("Exif.Image.Make"), QStringLiteral("Sony")}};
    const auto back = MediaMetadata::fromJson(throughText(full.toJson()));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, full);
    EXPECT_EQ(full.toJson().value(QStringLiteral("fileSize")).toInteger(), 5000000000LL);
}

TEST(MediaMetadataJson, ReadingRefusesWrongTypesAndUnknownKinds) {
    MediaMetadata base = record("A.JPG", MediaType::image, 10);
    base.iso = 100;
    const QJsonObject json = base.toJson();
    // Starts from a fresh copy of the good object on each call, so changes do not add up. An
    // undefined value stands for removing the key.
    const auto read = [&](const char* key, const QJsonValue& value) {
        QJsonObject changed = json;
        if (value.isUndefined())
            changed.remove(QLatin1String(key));
        else
            changed.insert(QLatin1String(key), value);
        return MediaMetadata::fromJson(changed);
    };
    // Null counts as absent: the record is still read and only the field stays empty.
    EXPECT_FALSE(read("iso", QJsonValue::Null)->iso.has_value());
    // A present field of the wrong type refuses the whole record instead of being dropped.
    EXPECT_FALSE(read("iso", QStringLiteral("100")).has_value());
    EXPECT_FALSE(read("mediaType", QStringLiteral("Image")).has_value());
    EXPECT_EQ(read("mediaType", QStringLiteral("audio"))->mediaType, MediaType::audio);
    EXPECT_EQ(read("mediaType", QStringLiteral("unknown"))->mediaType, MediaType::unknown);
    EXPECT_FALSE(read("allRawTags", QJsonValue::Undefined).has_value());
    EXPECT_FALSE(read("allRawTags", QJsonObject{{QStringLiteral("k"), 1}}).has_value());
    EXPECT_FALSE(read("fileSize", 1.5).has_value());
    // Keys the reader does not know are ignored, and the rest is read as usual.
    EXPECT_EQ(read("extra", true)->iso, 100);
}

TEST(CameraSummaryTest, SumsCamerasLensesCountsRangesAndResolutions) {
    MediaMetadata a = record("a.jpg", MediaType::image, 100);
    a.cameraMake = QStringLiteral("A");
    a.cameraModel = QStringLiteral("B");
    a.lensModel = QStringLiteral("50mm");
    a.iso = 800;
    a.dateTaken = QDateTime(QDate(2024, 1, 2), QTime(10, 0), Qt::UTC);
    a.imageWidth = 1280;
    a.imageHeight = 720;
    a.latitude = 1.0;  // no longitude: no position
    MediaMetadata b = record("b.mov", MediaType::video, 200);
    b.cameraModel = QStringLiteral("FX3");
    // Set to a null string rather than left unset; it must still add no entry to the lens list.
    b.lensModel = QString();
    b.iso = 100;
    b.dateTaken = QDateTime(QDate(2023, 12, 31), QTime(23, 0), Qt::UTC);
    b.imageWidth = 960;
    b.imageHeight = 540;
    MediaMetadata c = record("c.jpg", MediaType::image, 300);
    c.cameraMake = QString();
    c.imageWidth = 1280;
    c.imageHeight = 720;
    MediaMetadata d = record("d.wav", MediaType::audio, 400);

    const CameraSummary summary = CameraSummary::summarize({a, b, c, d});
    EXPECT_EQ(summary.cameras, (QStringList{QStringLiteral("A B"), QStringLiteral("FX3")}));
    EXPECT_EQ(summary.lenses, QStringList{QStringLiteral("50mm")});
    EXPECT_EQ(summary.totalFiles, 4);
    // The audio record counts towards files and bytes but has no count of its own here: 4 files
    // are 2 images, 1 video and d.wav, and 100 + 200 + 300 + 400 = 1000 bytes.
    EXPECT_EQ(summary.imageCount, 2);
    EXPECT_EQ(summary.videoCount, 1);
    EXPECT_EQ(summary.totalBytes, 1000);
    EXPECT_EQ(summary.dateEarliest, b.dateTaken);
    EXPECT_EQ(summary.dateLatest, a.dateTaken);
    EXPECT_EQ(summary.isoMin, 100);
    EXPECT_EQ(summary.isoMax, 800);
    // 1280×720 occurs in both a and c but is listed once, and d, which has no size, adds nothing.
    EXPECT_EQ(summary.resolutions, (QStringList{QStringLiteral("1280×720"), QStringLiteral("960×540")}));
    EXPECT_FALSE(summary.hasGPS);

    const auto back = CameraSummary::fromJson(throughText(summary.toJson()));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, summary);
}

TEST(CameraSummaryTest, AnEmptyListWritesNoDatesOrIsoAndReadsBack) {
    const CameraSummary empty = CameraSummary::summarize({});
    const QJsonObject json = empty.toJson();
    // These keys must be missing altogether, not written as null or zero.
    for (const char* key : {"dateEarliest", "dateLatest", "isoMin", "isoMax"}) EXPECT_FALSE(json.contains(QLatin1String(key)));
    EXPECT_EQ(json.value(QStringLiteral("hasGPS")), QJsonValue(false));
    const auto back = CameraSummary::fromJson(json);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, empty);
    QJsonObject broken = json;
    // A list entry that is not a string refuses the whole summary.
    broken.insert(QStringLiteral("cameras"), QJsonArray{1});
    EXPECT_FALSE(CameraSummary::fromJson(broken).has_value());
}

}  // namespace
