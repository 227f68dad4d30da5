/*
 * Makes photos and movies on the spot, damages or disguises some of them, and checks which fields
 * the metadata reader fills and which it leaves empty. Photos and movies follow different rules:
 * an unreadable photo gives no record at all, while an unreadable movie still gives one with name,
 * size and type. The tests go from well-formed files through odd values and broken or misleading
 * content to a folder scan with its summary, reads from several threads, and the bare conversion
 * functions. Files live in a temporary folder made anew for each test and must be completely
 * written before the reader is called.
 */
#include "extras/EXIFMetadataReader.h"

#include "MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

using MediaType = MediaMetadata::MediaType;

class MetadataFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // Only joins the name to the folder. Subfolders have to be made by the test before it writes
    // into them.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// Rational values are written as numerator/denominator, so 28/10 is f/2.8, and a position as
// degrees, minutes and seconds. The two dates differ on purpose, to show which one the reader
// picks. Several tests share this set, and one that needs more tags works on a copy.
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
    // The stored fraction is signed; losing the sign would turn an underexposed shot into an
    // overexposed one.
    EXPECT_DOUBLE_EQ(record->exposureBias.value_or(0), -2.0 / 3.0);
    // The stored value is an exponent of two: 8 means 1/2^8 s, which is 1/256 s.
    EXPECT_EQ(record->shutterSpeed, QStringLiteral("1/256s"));
    EXPECT_EQ(record->whiteBalance, QStringLiteral("Manual"));
    EXPECT_EQ(record->meteringMode, QStringLiteral("Matrix"));
    // 33 degrees and 30 minutes are 33 + 30/60 = 33.5, and the reference "S" makes it negative.
    EXPECT_DOUBLE_EQ(record->latitude.value_or(0), -33.5);
    // 151 + 12/60 + 36/3600 = 151.21, left positive by the reference "E".
    EXPECT_DOUBLE_EQ(record->longitude.value_or(0), 151.21);
    EXPECT_DOUBLE_EQ(record->altitude.value_or(0), 120.0);
    EXPECT_EQ(record->imageWidth, 120);
    EXPECT_EQ(record->imageHeight, 80);
    EXPECT_EQ(record->colorSpace, QStringLiteral("RGB"));
    EXPECT_EQ(record->bitDepth, 8);
    // Raw tags are kept under their full Exiv2 key, next to the field that was filled from the
    // same tag.
    EXPECT_EQ(record->allRawTags.value(QStringLiteral("Exif.Image.Make")), QStringLiteral("Canon"));
    // Each optional counts as true when it holds a value, so this fails if even one of them is
    // set.
    EXPECT_FALSE(record->duration || record->videoCodec || record->copyright);
}

// Each odd value must empty its own field only; the ISO speed and latitude beside them still come
// through.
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
    // Neither 255 here nor the white balance of 2 has a name in the reader's tables, and such a
    // code gives an empty field, not a placeholder text.
    EXPECT_FALSE(record->meteringMode.has_value());
    EXPECT_FALSE(record->whiteBalance.has_value());
    EXPECT_EQ(record->iso, 3200);                          // no ratings list: the ISO speed key
    EXPECT_DOUBLE_EQ(record->latitude.value_or(0), 33.5);  // only an upper-case S turns it south
    // No longitude was stored, and the latitude is kept on its own all the same.
    EXPECT_FALSE(record->longitude.has_value());
    EXPECT_FALSE(record->cameraMake.has_value());
}

TEST_F(MetadataFiles, CorruptTruncatedAndForeignFilesGiveNoImageRecord) {
    ASSERT_TRUE(MediaFixtures::writeJpeg(path(QStringLiteral("whole.jpg")), QSize(64, 64), kCanonExif));
    QFile whole(path(QStringLiteral("whole.jpg")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // The file closes when the lambda returns, so its bytes are on disk before a reader opens it.
    const auto writeBytes = [&](const QString& name, const QByteArray& data) {
        QFile file(path(name));
        file.open(QIODevice::WriteOnly);
        file.write(data);
    };
    writeBytes(QStringLiteral("cut.jpg"), bytes.left(200));  // ends inside the EXIF block
    QByteArray noise(4096, '\0');
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    QRandomGenerator generator(42);
    // The count is in 32-bit numbers, not bytes: 4096 / 4 = 1024 of them fill the array exactly.
    generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    writeBytes(QStringLiteral("noise.jpg"), noise);
    writeBytes(QStringLiteral("empty.jpg"), QByteArray());
    // An ordinary open of a pipe for reading waits for a writer, and none ever comes here. A
    // reader that tried it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.jpg"))).constData(), 0600), 0);

    // "absent.jpg" was never written; a missing file is treated like an unreadable one.
    for (const char* name : {"cut.jpg", "noise.jpg", "empty.jpg", "pipe.jpg", "absent.jpg"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(EXIFMetadataReader::readImageMetadata(path(QLatin1String(name))).has_value());
    }
    // The same bytes as a movie still give a record of name, size and type.
    writeBytes(QStringLiteral("noise.mov"), noise);
    writeBytes(QStringLiteral("cut.mov"), bytes.left(200));
    for (const char* name : {"noise.mov", "cut.mov"}) {
        const MediaMetadata movie = EXIFMetadataReader::readVideoMetadata(path(QLatin1String(name)));
        // Only three fields are set and all others keep their defaults, so the equality also
        // proves that nothing was made up from the noise or from the photo's bytes.
        MediaMetadata expected;
        expected.fileName = QLatin1String(name);
        expected.fileSize = QFileInfo(path(QLatin1String(name))).size();
        expected.mediaType = MediaType::video;
        EXPECT_EQ(movie, expected) << name;
    }
}

// Covers what comes from the tracks (length, rate, size, codecs) and what comes from the tags
// (camera, date, position), then repeats the read with a position in another form and no sound.
TEST_F(MetadataFiles, AMovieGivesItsLengthTracksCameraAndTags) {
    MediaFixtures::Clip clip;
    clip.size = QSize(96, 54);
    clip.frames = 10;
    clip.framesPerSecond = 25;
    // The blanks and the tab around the two numbers of the location are deliberate: the reader has
    // to trim each part before turning it into a number.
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
    // 10 frames at 25 per second last 0.4 s. The tolerance is a little over one frame of 0.04 s.
    EXPECT_NEAR(*record.duration, 0.4, 0.05);
    EXPECT_DOUBLE_EQ(record.frameRate.value_or(0), 25.0);
    EXPECT_EQ(record.imageWidth, 96);
    EXPECT_EQ(record.imageHeight, 54);
    // Codecs are reported as the container's four-character codes, not as readable names; "sowt"
    // below is QuickTime's code for little-endian PCM sound.
    EXPECT_EQ(record.videoCodec, QStringLiteral("jpeg"));
    EXPECT_EQ(record.audioCodec, QStringLiteral("sowt"));
    EXPECT_EQ(record.cameraMake, QStringLiteral("Sony"));
    EXPECT_EQ(record.cameraModel, QStringLiteral("ILME-FX3"));
    // The tag ends in Z, so the moment is expected in UTC, unlike a photo's date, which is
    // compared in local time.
    EXPECT_EQ(record.dateTaken, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));
    EXPECT_DOUBLE_EQ(record.latitude.value_or(0), 35.6895);
    EXPECT_DOUBLE_EQ(record.longitude.value_or(0), 139.6917);
    // A movie's tags go into the named fields only, and the raw list stays empty.
    EXPECT_TRUE(record.allRawTags.isEmpty());
    // The clip does have a sound track, yet its channel count is not filled in.
    EXPECT_FALSE(record.iso || record.audioChannels || record.pixelFormat);

    // A position without a comma (as ISO 6709 writes it) gives none.
    clip.tags = {{QStringLiteral("location"), QStringLiteral("+35.6895+139.6917/")}};
    // Without a sound track the second record must have no audio codec either, which is checked
    // together with the position.
    clip.withAudio = false;
    ASSERT_TRUE(MediaFixtures::writeMovie(path(QStringLiteral("C0002.MOV")), clip));
    const MediaMetadata second = EXIFMetadataReader::readVideoMetadata(path(QStringLiteral("C0002.MOV")));
    EXPECT_FALSE(second.latitude || second.longitude || second.audioCodec);
    EXPECT_EQ(second.videoCodec, QStringLiteral("jpeg"));
}

TEST_F(MetadataFiles, AHeaderWithoutAFrameRateIsFilledFromTheFramesTimes) {
    MediaFixtures::Clip clip;
    clip.container = "matroska";
    // With the rate kept out of the header, the expected 24 has to be worked out from the times of
    // the frames.
    clip.rateInHeader = false;
    clip.frames = 12;
    clip.framesPerSecond = 24;
    clip.withAudio = false;
    ASSERT_TRUE(MediaFixtures::writeMovie(path(QStringLiteral("C0004.MKV")), clip));
    const MediaMetadata record = EXIFMetadataReader::readVideoMetadata(path(QStringLiteral("C0004.MKV")));
    // Matroska usually stores times in whole milliseconds, while a 24th of a second is 41.67 ms,
    // so the rate cannot be expected to come out exact.
    EXPECT_NEAR(record.frameRate.value_or(0), 24.0, 0.01);
    EXPECT_EQ(record.imageWidth, 64);
    EXPECT_EQ(record.imageHeight, 48);
    // 12 frames at 24 per second last 0.5 s.
    EXPECT_NEAR(record.duration.value_or(0), 0.5, 0.05);
}

// Puts one photo and one movie at different depths, surrounds them with a hidden photo, a text
// file and a link, and expects just the two. The records then feed the summary.
TEST_F(MetadataFiles, AFolderScanReadsVisiblePhotosAndMoviesOnly) {
    QDir().mkpath(path(QStringLiteral("DCIM")));
    ASSERT_TRUE(MediaFixtures::writeJpeg(path(QStringLiteral("DCIM/IMG_0002.JPG")), QSize(32, 24), kCanonExif));
    ASSERT_TRUE(MediaFixtures::writeJpeg(path(QStringLiteral("DCIM/.hidden.jpg")), QSize(8, 8), {}));
    QDir().mkpath(path(QStringLiteral("CLIPS/sub")));
    ASSERT_TRUE(MediaFixtures::writeMovie(path(QStringLiteral("CLIPS/sub/C0003.mp4")), {}));
    QFile text(path(QStringLiteral("CLIPS/readme.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    // The link points at a photo already in the tree, so following it would list that photo a
    // second time.
    ASSERT_EQ(::symlink(QFile::encodeName(path(QStringLiteral("DCIM/IMG_0002.JPG"))).constData(),
                        QFile::encodeName(path(QStringLiteral("link.jpg"))).constData()),
              0);

    const QList<MediaMetadata> records = EXIFMetadataReader::scanDirectory(m_dir.path());
    QStringList names;
    for (const MediaMetadata& record : records) names.append(record.fileName);
    // Sorted so that the check does not depend on the order in which the scan meets the files.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("C0003.mp4"), QStringLiteral("IMG_0002.JPG")}));
    EXPECT_TRUE(EXIFMetadataReader::scanDirectory(path(QStringLiteral("missing"))).isEmpty());

    const CameraSummary summary = EXIFMetadataReader::generateSummary(records);
    EXPECT_EQ(summary.imageCount, 1);
    EXPECT_EQ(summary.videoCount, 1);
    // Make and model are joined with a space even when the model already begins with the make,
    // hence "Canon" twice. The movie has no camera tags and adds no entry.
    EXPECT_EQ(summary.cameras, QStringList{QStringLiteral("Canon Canon EOS R5")});
    // One record with a position is enough; the movie has none.
    EXPECT_TRUE(summary.hasGPS);
}

// Files made to hurt a reader: each gives no record or a record that holds
// nothing from anywhere but itself, within the text limits.
TEST_F(MetadataFiles, HostileFilesGiveNoRecordOrASafeOne) {
    // What a reader that followed a reference would find: a movie of its own.
    MediaFixtures::Clip other;
    // A marker that no other file here carries. If it turns up in a record, the reader has opened
    // the movie that a playlist or script pointed to.
    other.tags = {{QStringLiteral("make"), QStringLiteral("Leaked")}};
    const QString leak = path(QStringLiteral("elsewhere/leak.mov"));
    QDir().mkpath(QFileInfo(leak).path());
    ASSERT_TRUE(MediaFixtures::writeMovie(leak, other));
    QFile leakFile(leak);
    ASSERT_TRUE(leakFile.open(QIODevice::ReadOnly));
    // Serves as raw material for the truncated movies further down.
    const QByteArray movieBytes = leakFile.readAll();

    // Returns the full path, so that the array of movies can be filled while the files are being
    // written.
    const auto writeBytes = [&](const QString& name, const QByteArray& data) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path(name);
    };
    QByteArray noise(64 * 1024, '\0');
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QByteArray target = QFile::encodeName(leak);
    // A playlist in plain text under a movie's extension. A reader that went by content would take
    // it for a playlist and open the files it lists.
    const QByteArray playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nfile:" + target +
                                "\n#EXTINF:1,\n/etc/passwd\n#EXT-X-ENDLIST\n";
    // The same trap in the script form that FFmpeg joins files with.
    const QByteArray concat = "ffconcat version 1.0\nfile '" + target + "'\nfile '/etc/passwd'\n";
    // A session description announcing a video stream on a local port. A reader that accepted it
    // would start listening for network packets instead of reading a file.
    const QByteArray sdp = "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=x\nc=IN IP4 127.0.0.1\nt=0 0\n"
                           "m=video 5004 RTP/AVP 96\na=rtpmap:96 H264/90000\n";
    // One tag is far beyond the limit in plain letters. The other has only 300 letters, which is
    // under 512, but they take 600 bytes in UTF-8, so it shows that the limit counts bytes.
    MediaFixtures::Clip hugeTag;
    hugeTag.tags = {{QStringLiteral("make"), QString(60000, QLatin1Char('M'))},
                    {QStringLiteral("model"), QString(300, QChar(0x00E9))}};
    ASSERT_TRUE(MediaFixtures::writeMovie(path(QStringLiteral("huge.mov")), hugeTag));

    const QString movies[] = {
        writeBytes(QStringLiteral("playlist.mp4"), playlist),
        writeBytes(QStringLiteral("list.m3u8.mov"), playlist),
        writeBytes(QStringLiteral("concat.mov"), concat),
        writeBytes(QStringLiteral("stream.mkv"), sdp),
        writeBytes(QStringLiteral("noise.mxf"), noise),
        writeBytes(QStringLiteral("cut.mov"), movieBytes.left(movieBytes.size() / 2)),
        writeBytes(QStringLiteral("header-only.mp4"), movieBytes.left(64)),
        path(QStringLiteral("huge.mov")),
    };
    for (const QString& movie : movies) {
        SCOPED_TRACE(movie.toStdString());
        const MediaMetadata record = EXIFMetadataReader::readVideoMetadata(movie);
        EXPECT_EQ(record.fileName, QFileInfo(movie).fileName());
        EXPECT_EQ(record.mediaType, MediaType::video);
        EXPECT_NE(record.cameraMake, QStringLiteral("Leaked"));
        // These two are let off because huge.mov is a complete movie and half a movie may still
        // hold readable parts. From the others nothing but name, size and type may come.
        if (!movie.endsWith(QLatin1String("huge.mov")) && !movie.endsWith(QLatin1String("cut.mov"))) {
            EXPECT_FALSE(record.duration || record.videoCodec || record.cameraMake || record.imageWidth);
        }
        // 512 characters at most plus the one-character ellipsis make 513.
        for (const auto& text : {record.cameraMake, record.cameraModel})
            EXPECT_LE(text.value_or(QString()).size(), 513);
    }
    const MediaMetadata huge = EXIFMetadataReader::readVideoMetadata(path(QStringLiteral("huge.mov")));
    EXPECT_EQ(huge.cameraMake, QString(512, QLatin1Char('M')) + QStringLiteral("…"));
    // Cut at a character, never inside one: 256 two-byte letters.
    EXPECT_EQ(huge.cameraModel, QString(256, QChar(0x00E9)) + QStringLiteral("…"));
    // The oversized tags must not cost the record its track data.
    EXPECT_EQ(huge.videoCodec, QStringLiteral("jpeg"));

    // A photo whose tags fill its whole metadata block.
    const QString bigPhoto = path(QStringLiteral("big-tags.jpg"));
    // The three texts come to about 58000 bytes, close to the 65535 that one JPEG segment can
    // hold.
    ASSERT_TRUE(MediaFixtures::writeJpeg(
        bigPhoto, QSize(16, 16),
        {{QStringLiteral("Exif.Image.Make"), QString(30000, QLatin1Char('C'))},
         {QStringLiteral("Exif.Image.ImageDescription"), QString(20000, QLatin1Char('d'))},
         {QStringLiteral("Exif.Photo.UserComment"), QStringLiteral("charset=Ascii ") + QString(8000, QLatin1Char('u'))}}));
    const auto photo = EXIFMetadataReader::readImageMetadata(bigPhoto);
    ASSERT_TRUE(photo.has_value());
    EXPECT_EQ(photo->cameraMake, QString(512, QLatin1Char('C')) + QStringLiteral("…"));
    // "charset=Ascii " tells Exiv2 how to store the comment and is not part of its text, so the
    // 512 letters are counted from the first u.
    EXPECT_EQ(photo->allRawTags.value(QStringLiteral("Exif.Photo.UserComment")),
              QString(512, QLatin1Char('u')) + QStringLiteral("…"));
    // The limit holds for the whole raw list, including tags that fill no field of their own.
    for (auto it = photo->allRawTags.cbegin(); it != photo->allRawTags.cend(); ++it)
        EXPECT_LE(it.value().size(), 513) << it.key().toStdString();

    // The same hostile bytes dressed as photos give no record.
    for (const QString& name : {QStringLiteral("playlist.jpg"), QStringLiteral("noise.dng")}) {
        const QString photoPath = writeBytes(name, name.startsWith(QLatin1String("noise")) ? noise : playlist);
        EXPECT_FALSE(EXIFMetadataReader::readImageMetadata(photoPath).has_value()) << name.toStdString();
    }
}

// The XMP tags are the point here: the toolkit Exiv2 parses them with keeps state for the whole
// process, so reads running side by side can disturb one another.
TEST_F(MetadataFiles, PhotosWithXmpReadAtOnceFromSeveralThreads) {
    MediaFixtures::ExifValues values = kCanonExif;
    values.insert(QStringLiteral("Xmp.dc.title"), QStringLiteral("Harbour at dawn"));
    values.insert(QStringLiteral("Xmp.xmp.Rating"), QStringLiteral("4"));
    const QString photo = path(QStringLiteral("IMG_0100.JPG"));
    ASSERT_TRUE(MediaFixtures::writeJpeg(photo, QSize(40, 30), values));
    // Read once before any thread starts, as the yardstick for the reads that follow.
    const auto expected = EXIFMetadataReader::readImageMetadata(photo);
    ASSERT_TRUE(expected.has_value());
    // Without this, a reader that skipped XMP altogether would pass and the threads would test
    // nothing of interest.
    ASSERT_TRUE(expected->allRawTags.contains(QStringLiteral("Xmp.xmp.Rating")));

    std::atomic<int> differing{0};
    std::vector<std::thread> readers;
    // Six threads with ten reads each make 60 reads. They use the test's local variables by
    // reference, which is sound because all are joined before those go out of scope.
    for (int t = 0; t < 6; ++t)
        readers.emplace_back([&] {
            for (int i = 0; i < 10; ++i) {
                // Both sides are optionals, so a read that gives no record counts as different
                // too.
                if (EXIFMetadataReader::readImageMetadata(photo) != expected) ++differing;
            }
        });
    // Joining comes before the count is read, and destroying a thread that was not joined would
    // end the program.
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(differing, 0);
}

TEST(MetadataRules, ShutterTextsFourCharacterCodesAndTables) {
    // The exposure is 2^-apex seconds. Above zero the divisor is cut, not rounded: 6.643856 gives
    // 99.99..., shown as 1/99, and 0.5 gives 1.41, shown as 1/1. From zero down the time is in
    // seconds with one decimal, so -0.5 gives 1.4.
    const struct {
        double apex;
        const char* text;
    } shutters[] = {{8, "1/256s"}, {6.643856, "1/99s"}, {0.5, "1/1s"}, {0, "1.0s"}, {-0.5, "1.4s"}, {-1, "2.0s"}};
    for (const auto& s : shutters) EXPECT_EQ(EXIFMetadataReader::shutterSpeedText(s.apex), QLatin1String(s.text)) << s.apex;
    // 2^2000 is beyond the range of a double, so there is no divisor to print and no text is
    // given.
    EXPECT_FALSE(EXIFMetadataReader::shutterSpeedText(2000).has_value());

    // The highest byte comes first: 0x61, 0x76, 0x63, 0x31 read as a, v, c, 1.
    EXPECT_EQ(EXIFMetadataReader::fourCCToString(0x61766331), QStringLiteral("avc1"));
    // A space is a printable character and stays, even at the end of the code.
    EXPECT_EQ(EXIFMetadataReader::fourCCToString(0x6C706320), QStringLiteral("lpc "));
    // The bytes 0x00 and 0x01 are not printable and are dropped, leaving 0x61 and 0x76.
    EXPECT_EQ(EXIFMetadataReader::fourCCToString(0x00617601), QStringLiteral("av"));
    EXPECT_EQ(EXIFMetadataReader::fourCCToString(0), QString());

    EXPECT_EQ(EXIFMetadataReader::meteringModeName(2), QStringLiteral("Center-weighted"));
    // Code 0 has no name here, and neither does 7, so both give an empty result. For white
    // balance, by contrast, 0 is a real entry.
    EXPECT_FALSE(EXIFMetadataReader::meteringModeName(0).has_value());
    EXPECT_FALSE(EXIFMetadataReader::meteringModeName(7).has_value());
    EXPECT_EQ(EXIFMetadataReader::whiteBalanceName(0), QStringLiteral("Auto"));
}

}  // namespace
