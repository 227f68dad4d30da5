#include "extras/EXIFMetadataReader.h"

#include "MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using MediaType = MediaMetadata::MediaType;

class MetadataFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

const MediaFixtures::ExifValues kCanonExif{
    {QStringLiteral("Exif.Image.Make"), QStringLiteral("Canon")},
    {QStringLiteral("Exif.Image.Model"), QStringLiteral("Canon EOS R5")},
    {QStringLiteral("Exif.Image.Software"), QStringLiteral("Firmware 1.8.1")},
    {QStringLiteral("Exif.Image.DateTime"), QStringLiteral("2024:05:06 20:00:00")},
    {QStringLiteral("Exif.Photo.DateTimeOriginal"), QStringLiteral("2024:05:06 07:08:09")},
    {QStringLiteral("Exif.Photo.LensModel"), QStringLiteral("RF24-70mm F2.8 L IS USM")},
    {QStringLiteral("Exif.Photo.BodySerialNumber"), QStringLiteral("012345678901")},
    {QStringLiteral("Exif.Photo.ISOSpeedRatings"), QStringLiteral("400")},
    {QStringLiteral("Exif.Photo.FNumber"), QStringLiteral("28/10")},
    {QStringLiteral("Exif.Photo.FocalLength"), QStringLiteral("50/1")},
    {QStringLiteral("Exif.Photo.ExposureBiasValue"), QStringLiteral("-2/3")},
    {QStringLiteral("Exif.Photo.ShutterSpeedValue"), QStringLiteral("8/1")},
    {QStringLiteral("Exif.Photo.WhiteBalance"), QStringLiteral("1")},
    {QStringLiteral("Exif.Photo.MeteringMode"), QStringLiteral("5")},
    {QStringLiteral("Exif.GPSInfo.GPSLatitudeRef"), QStringLiteral("S")},
    {QStringLiteral("Exif.GPSInfo.GPSLatitude"), QStringLiteral("33/1 30/1 0/1")},
    {QStringLiteral("Exif.GPSInfo.GPSLongitudeRef"), QStringLiteral("E")},
    {QStringLiteral("Exif.GPSInfo.GPSLongitude"), QStringLiteral("151/1 12/1 36/1")},
    {QStringLiteral("Exif.GPSInfo.GPSAltitude"), QStringLiteral("120/1")},
};

TEST_F(MetadataFiles, APhotoGivesItsCameraLensExposureAndPosition) {
    ASSERT_TRUE(MediaFixtures::writeJpeg(path(QStringLiteral("IMG_0001.JPG")), QSize(120, 80), kCanonExif));
    const auto record = EXIFMetadataReader::readImageMetadata(path(QStringLiteral("IMG_0001.JPG")));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->fileName, QStringLiteral("IMG_0001.JPG"));
    EXPECT_EQ(record->fileSize, QFileInfo(path(QStringLiteral("IMG_0001.JPG"))).size());
    EXPECT_EQ(record->mediaType, MediaType::image);
    EXPECT_EQ(record->cameraMake, QStringLiteral("Canon"));
    EXPECT_EQ(record->cameraModel, QStringLiteral("Canon EOS R5"));
    EXPECT_EQ(record->software, QStringLiteral("Firmware 1.8.1"));
    EXPECT_EQ(record->lensModel, QStringLiteral("RF24-70mm F2.8 L IS USM"));
    EXPECT_EQ(record->serialNumber, QStringLiteral("012345678901"));
    // The shutter's moment wins over the moment the file was written.
    EXPECT_EQ(record->dateTaken, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    EXPECT_EQ(record->iso, 400);
    EXPECT_DOUBLE_EQ(record->aperture.value_or(0), 2.8);
    EXPECT_DOUBLE_EQ(record->focalLength.value_or(0), 50.0);
    EXPECT_DOUBLE_EQ(record->exposureBias.value_or(0), -2.0 / 3.0);
    EXPECT_EQ(record->shutterSpeed, QStringLiteral("1/256s"));
    EXPECT_EQ(record->whiteBalance, QStringLiteral("Manual"));
    EXPECT_EQ(record->meteringMode, QStringLiteral("Matrix"));
    EXPECT_DOUBLE_EQ(record->latitude.value_or(0), -33.5);
    EXPECT_DOUBLE_EQ(record->longitude.value_or(0), 151.21);
    EXPECT_DOUBLE_EQ(record->altitude.value_or(0), 120.0);
    EXPECT_EQ(record->imageWidth, 120);
    EXPECT_EQ(record->imageHeight, 80);
    EXPECT_EQ(record->colorSpace, QStringLiteral("RGB"));
    EXPECT_EQ(record->bitDepth, 8);
    EXPECT_EQ(record->allRawTags.value(QStringLiteral("Exif.Image.Make")), QStringLiteral("Canon"));
    EXPECT_FALSE(record->duration || record->videoCodec || record->copyright);
}

TEST_F(MetadataFiles, StoredValuesOutsideTheirTablesLeaveFieldsOut) {
    MediaFixtures::ExifValues exif{
        {QStringLiteral("Exif.Image.DateTime"), QStringLiteral("2024:05:06 20:00:00")},
        {QStringLiteral("Exif.Photo.DateTimeOriginal"), QStringLiteral("6 May 2024")},
        {QStringLiteral("Exif.Photo.MeteringMode"), QStringLiteral("255")},
        {QStringLiteral("Exif.Photo.WhiteBalance"), QStringLiteral("2")},
        {QStringLiteral("Exif.Photo.ISOSpeed"), QStringLiteral("3200")},
        {QStringLiteral("Exif.GPSInfo.GPSLatitudeRef"), QStringLiteral("s")},
        {QStringLiteral("Exif.GPSInfo.GPSLatitude"), QStringLiteral("33/1 30/1 0/1")},
    };
    ASSERT_TRUE(MediaFixtures::writeJpeg(path(QStringLiteral("odd.jpg")), QSize(16, 16), exif));
    const auto record = EXIFMetadataReader::readImageMetadata(path(QStringLiteral("odd.jpg")));
    ASSERT_TRUE(record.has_value());
    EXPECT_FALSE(record->dateTaken.has_value());  // an original date that does not parse replaces the TIFF one
    EXPECT_FALSE(record->meteringMode.has_value());
    EXPECT_FALSE(record->whiteBalance.has_value());
    EXPECT_EQ(record->iso, 3200);                          // no ratings list: the ISO speed key
    EXPECT_DOUBLE_EQ(record->latitude.value_or(0), 33.5);  // only an upper-case S turns it south
    EXPECT_FALSE(record->longitude.has_value());
    EXPECT_FALSE(record->cameraMake.has_value());
}

TEST_F(MetadataFiles, CorruptTruncatedAndForeignFilesGiveNoImageRecord) {
    ASSERT_TRUE(MediaFixtures::writeJpeg(path(QStringLiteral("whole.jpg")), QSize(64, 64), kCanonExif));
    QFile whole(path(QStringLiteral("whole.jpg")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const auto writeBytes = [&](const QString& name, const QByteArray& data) {
        QFile file(path(name));
        file.open(QIODevice::WriteOnly);
        file.write(data);
    };
    writeBytes(QStringLiteral("cut.jpg"), bytes.left(200));  // ends inside the EXIF block
    QByteArray noise(4096, '\0');
    QRandomGenerator generator(42);
    generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    writeBytes(QStringLiteral("noise.jpg"), noise);
    writeBytes(QStringLiteral("empty.jpg"), QByteArray());
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.jpg"))).constData(), 0600), 0);

    for (const char* name : {"cut.jpg", "noise.jpg", "empty.jpg", "pipe.jpg", "absent.jpg"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(EXIFMetadataReader::readImageMetadata(path(QLatin1String(name))).has_value());
    }
    // The same bytes as a movie still give a record of name, size and type.
    writeBytes(QStringLiteral("noise.mov"), noise);
    writeBytes(QStringLiteral("cut.mov"), bytes.left(200));
    for (const char* name : {"noise.mov", "cut.mov"}) {
        const MediaMetadata movie = EXIFMetadataReader::readVideoMetadata(path(QLatin1String(name)));
        MediaMetadata expected;
        expected.fileName = QLatin1String(name);
        expected.fileSize = QFileInfo(path(QLatin1String(name))).size();
        expected.mediaType = MediaType::video;
        EXPECT_EQ(movie, expected) << name;
    }
}

TEST_F(MetadataFiles, AMovieGivesItsLengthTracksCameraAndTags) {
    MediaFixtures::Clip clip;
    clip.size = QSize(96, 54);
    clip.frames = 10;
    clip.framesPerSecond = 25;
    clip.tags = {{QStringLiteral("make"), QStringLiteral("Sony")},
                 {QStringLiteral("model"), QStringLiteral("ILME-FX3")},
                 {QStringLiteral("creation_time"), QStringLiteral("2024-05-06T07:08:09.000000Z")},
                 {QStringLiteral("location"), QStringLiteral(" 35.6895 ,\t139.6917")}};
    ASSERT_TRUE(MediaFixtures::writeMovie(path(QStringLiteral("C0001.MOV")), clip));
    const MediaMetadata record = EXIFMetadataReader::readVideoMetadata(path(QStringLiteral("C0001.MOV")));
    EXPECT_EQ(record.mediaType, MediaType::video);
    EXPECT_EQ(record.fileName, QStringLiteral("C0001.MOV"));
    EXPECT_GT(record.fileSize, 0);
    ASSERT_TRUE(record.duration.has_value());
    EXPECT_NEAR(*record.duration, 0.4, 0.05);
    EXPECT_DOUBLE_EQ(record.frameRate.value_or(0), 25.0);
    EXPECT_EQ(record.imageWidth, 96);
    EXPECT_EQ(record.imageHeight, 54);
    EXPECT_EQ(record.videoCodec, QStringLiteral("jpeg"));
    EXPECT_EQ(record.audioCodec, QStringLiteral("sowt"));
    EXPECT_EQ(record.cameraMake, QStringLiteral("Sony"));
    EXPECT_EQ(record.cameraModel, QStringLiteral("ILME-FX3"));
    EXPECT_EQ(record.dateTaken, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));
    EXPECT_DOUBLE_EQ(record.latitude.value_or(0), 35.6895);
    EXPECT_DOUBLE_EQ(record.longitude.value_or(0), 139.6917);
    EXPECT_TRUE(record.allRawTags.isEmpty());
    EXPECT_FALSE(record.iso || record.audioChannels || record.pixelFormat);

    // A position without a comma (as ISO 6709 writes it) gives none.
    clip.tags = {{QStringLiteral("location"), QStringLiteral("+35.6895+139.6917/")}};
    clip.withAudio = false;
    ASSERT_TRUE(MediaFixtures::writeMovie(path(QStringLiteral("C0002.MOV")), clip));
    const MediaMetadata second = EXIFMetadataReader::readVideoMetadata(path(QStringLiteral("C0002.MOV")));
    EXPECT_FALSE(second.latitude || second.longitude || second.audioCodec);
    EXPECT_EQ(second.videoCodec, QStringLiteral("jpeg"));
}

TEST_F(MetadataFiles, AFolderScanReadsVisiblePhotosAndMoviesOnly) {
    QDir().mkpath(path(QStringLiteral("DCIM")));
    ASSERT_TRUE(MediaFixtures::writeJpeg(path(QStringLiteral("DCIM/IMG_0002.JPG")), QSize(32, 24), kCanonExif));
    ASSERT_TRUE(MediaFixtures::writeJpeg(path(QStringLiteral("DCIM/.hidden.jpg")), QSize(8, 8), {}));
    QDir().mkpath(path(QStringLiteral("CLIPS/sub")));
    ASSERT_TRUE(MediaFixtures::writeMovie(path(QStringLiteral("CLIPS/sub/C0003.mp4")), {}));
    QFile text(path(QStringLiteral("CLIPS/readme.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    ASSERT_EQ(::symlink(QFile::encodeName(path(QStringLiteral("DCIM/IMG_0002.JPG"))).constData(),
                        QFile::encodeName(path(QStringLiteral("link.jpg"))).constData()),
              0);

    const QList<MediaMetadata> records = EXIFMetadataReader::scanDirectory(m_dir.path());
    QStringList names;
    for (const MediaMetadata& record : records) names.append(record.fileName);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("C0003.mp4"), QStringLiteral("IMG_0002.JPG")}));
    EXPECT_TRUE(EXIFMetadataReader::scanDirectory(path(QStringLiteral("missing"))).isEmpty());

    const CameraSummary summary = EXIFMetadataReader::generateSummary(records);
    EXPECT_EQ(summary.imageCount, 1);
    EXPECT_EQ(summary.videoCount, 1);
    EXPECT_EQ(summary.cameras, QStringList{QStringLiteral("Canon Canon EOS R5")});
    EXPECT_TRUE(summary.hasGPS);
}

TEST(MetadataRules, ShutterTextsFourCharacterCodesAndTables) {
    const struct {
        double apex;
        const char* text;
    } shutters[] = {{8, "1/256s"}, {6.643856, "1/99s"}, {0.5, "1/1s"}, {0, "1.0s"}, {-0.5, "1.4s"}, {-1, "2.0s"}};
    for (const auto& s : shutters) EXPECT_EQ(EXIFMetadataReader::shutterSpeedText(s.apex), QLatin1String(s.text)) << s.apex;
    EXPECT_FALSE(EXIFMetadataReader::shutterSpeedText(2000).has_value());

    EXPECT_EQ(EXIFMetadataReader::fourCCToString(0x61766331), QStringLiteral("avc1"));
    EXPECT_EQ(EXIFMetadataReader::fourCCToString(0x6C706320), QStringLiteral("lpc "));
    EXPECT_EQ(EXIFMetadataReader::fourCCToString(0x00617601), QStringLiteral("av"));
    EXPECT_EQ(EXIFMetadataReader::fourCCToString(0), QString());

    EXPECT_EQ(EXIFMetadataReader::meteringModeName(2), QStringLiteral("Center-weighted"));
    EXPECT_FALSE(EXIFMetadataReader::meteringModeName(0).has_value());
    EXPECT_FALSE(EXIFMetadataReader::meteringModeName(7).has_value());
    EXPECT_EQ(EXIFMetadataReader::whiteBalanceName(0), QStringLiteral("Auto"));
}

}  // namespace
