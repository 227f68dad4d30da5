/*
 * Checks how verification results become a JSON manifest, both as encoded bytes and as files
 * placed in a folder. Each test builds an Input from a label, a file total, an error count and a
 * list of results, then passes it to encode, or to writeBeside and reads the files back. Parsed
 * JSON is used to check values, and raw bytes to check key order, spacing and escaping. The later
 * tests fill the folder first, to show that a set of names moves on together to one free number
 * and leaves what stood there as it was. Each test that writes files does so in temporary folders
 * of its own, so no test depends on another.
 */
#include "engine/ChecksumManifestWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <atomic>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives empty bytes, just as an empty file does. Comparing two reads
// therefore does not prove that either file exists; the tests also check the returned names or the
// parsed content.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The digests are fillers and the two flags are set apart from them: a result can count as passed
// although "aa23" and "bb" differ. The first digest carries the length of the path, so "a/b" gives
// "aa3" and "DCIM/100MEDIA/C0000.MP4" gives "aa23".
FileVerifyResult result(const QString& path, bool sha256Passed, bool md5Passed) {
    return {path, QStringLiteral("aa%1").arg(path.size()), QStringLiteral("bb"), QStringLiteral("cc"),
            QStringLiteral("dd"), sha256Passed, md5Passed};
}

TEST(ChecksumManifestWriter, ListsEveryVerifiedFileBeyondTheDisplayLimit) {
    QTemporaryDir dir;
    ChecksumManifestWriter::Input input{QStringLiteral("A001"), 3000, 1, {}};
    // Numbers are padded to four digits, so the paths run from C0000 to C2999. Only the last
    // result fails, and only by SHA-256, which matches the error count of 1 given above.
    for (int i = 0; i < 3000; ++i)
        input.results << result(QStringLiteral("DCIM/100MEDIA/C%1.MP4").arg(i, 4, 10, QLatin1Char('0')), i != 2999, true);
    // Hour, minute and second are single digits on purpose: 8, 5 and 9 must come out padded as
    // 08:05:09, and UTC as the closing "Z".
    const QDateTime when(QDate(2026, 3, 1), QTime(8, 5, 9), Qt::UTC);

    EXPECT_EQ(ChecksumManifestWriter::writeBeside(dir.path(), input, FullVerifyAlgorithm::both, when),
              (QStringList{"SHA256_MANIFEST.json", "MD5_MANIFEST.json"}));
    const QByteArray sha = readBytes(dir.filePath(QStringLiteral("SHA256_MANIFEST.json")));
    // With both algorithms the two files hold the same bytes, each with both digests, so parsing
    // one of them below is enough.
    EXPECT_EQ(sha, readBytes(dir.filePath(QStringLiteral("MD5_MANIFEST.json"))));

    const QJsonObject doc = QJsonDocument::fromJson(sha).object();
    // QJsonObject gives its keys sorted whatever their order in the text, so this proves which
    // keys exist and no more. The order as stored is checked on the raw bytes further down.
    EXPECT_EQ(doc.keys(), (QStringList{"algorithm", "checksum_errors", "files", "generated_at", "source",
                                       "total_files", "verification_passed"}));
    EXPECT_EQ(doc.value("algorithm").toString(), QStringLiteral("SHA-256+MD5"));
    EXPECT_EQ(doc.value("total_files").toInt(), 3000);
    EXPECT_EQ(doc.value("checksum_errors").toInt(), 1);
    EXPECT_FALSE(doc.value("verification_passed").toBool());
    EXPECT_EQ(doc.value("generated_at").toString(), QStringLiteral("2026-03-01T08:05:09Z"));
    const QJsonArray files = doc.value("files").toArray();
    ASSERT_EQ(files.size(), 3000);
    const QJsonObject last = files.last().toObject();
    EXPECT_EQ(last.value("path").toString(), QStringLiteral("DCIM/100MEDIA/C2999.MP4"));
    // This file passed MD5 but not SHA-256; when both algorithms are asked for, one failure is
    // enough to leave it unverified.
    EXPECT_FALSE(last.value("verified").toBool());
    EXPECT_TRUE(files.first().toObject().value("verified").toBool());
    // The manifest lists the source's digest, not the second SHA-256 value "bb" that the helper
    // also fills in.
    EXPECT_EQ(last.value("sha256").toString(), input.results.last().sourceSHA256);
    EXPECT_EQ(last.value("md5").toString(), QStringLiteral("cc"));

    // The stored form: sorted keys, " : ", two-space levels, escaped slashes.
    EXPECT_TRUE(sha.startsWith("{\n  \"algorithm\" : \"SHA-256+MD5\",\n  \"checksum_errors\" : 1,\n  \"files\" : [\n"
                               "    {\n      \"md5\" : \"cc\",\n      \"path\" : \"DCIM\\/100MEDIA\\/C0000.MP4\",\n"))
        << sha.left(200).constData();
    // The text ends at the closing brace, with no line break after it.
    EXPECT_TRUE(sha.endsWith("  \"total_files\" : 3000,\n  \"verification_passed\" : false\n}"));
}

// The whole document to the byte, as tools that check a copy against it read
// it: names that need escaping or are not ASCII, a file that failed, and a
// card with no results.
TEST(ChecksumManifestWriter, EncodesTheStoredFormToTheByte) {
    const QDateTime when(QDate(2026, 3, 1), QTime(8, 5, 9), Qt::UTC);
    // The second file has differing SHA-256 values, "ee" and "ff", and a false flag; the manifest
    // is expected to show "ee", the first of them. The tab, quotes, backslash and Chinese
    // characters each test a different part of the string encoding.
    const ChecksumManifestWriter::Input input{
        QStringLiteral("卡 \"B\""),
        2,
        1,
        {{QStringLiteral("DCIM/时间\t\"1\".JPG"), QStringLiteral("ab12"), QStringLiteral("ab12"), QStringLiteral("cd"),
          QStringLiteral("cd"), true, true},
         {QStringLiteral("DCIM/b\\c.MP4"), QStringLiteral("ee"), QStringLiteral("ff"), QStringLiteral("01"),
          QStringLiteral("01"), false, true}}};
    EXPECT_EQ(QString::fromUtf8(ChecksumManifestWriter::encode(input, FullVerifyAlgorithm::sha256, when)),
              QStringLiteral("{\n"
                             "  \"algorithm\" : \"SHA-256\",\n"
                             "  \"checksum_errors\" : 1,\n"
                             "  \"files\" : [\n"
                             "    {\n"
                             "      \"md5\" : \"cd\",\n"
                             "      \"path\" : \"DCIM\\/时间\\t\\\"1\\\".JPG\",\n"
                             "      \"sha256\" : \"ab12\",\n"
                             "      \"verified\" : true\n"
                             "    },\n"
                             "    {\n"
                             "      \"md5\" : \"01\",\n"
                             "      \"path\" : \"DCIM\\/b\\\\c.MP4\",\n"
                             "      \"sha256\" : \"ee\",\n"
                             "      \"verified\" : false\n"
                             "    }\n"
                             "  ],\n"
                             "  \"generated_at\" : \"2026-03-01T08:05:09Z\",\n"
                             "  \"source\" : \"卡 \\\"B\\\"\",\n"
                             "  \"total_files\" : 2,\n"
                             "  \"verification_passed\" : false\n"
                             "}"));
    // With no results the list is written as "[]" on one line, and zero errors count as passed.
    const ChecksumManifestWriter::Input empty{QStringLiteral("A"), 0, 0, {}};
    EXPECT_EQ(ChecksumManifestWriter::encode(empty, FullVerifyAlgorithm::both, when),
              QByteArray("{\n"
                         "  \"algorithm\" : \"SHA-256+MD5\",\n"
                         "  \"checksum_errors\" : 0,\n"
                         "  \"files\" : [],\n"
                         "  \"generated_at\" : \"2026-03-01T08:05:09Z\",\n"
                         "  \"source\" : \"A\",\n"
                         "  \"total_files\" : 0,\n"
                         "  \"verification_passed\" : true\n"
                         "}"));
}

TEST(ChecksumManifestWriter, AlgorithmChoosesFileNamesAndVerdicts) {
    const struct {
        FullVerifyAlgorithm algorithm;
        QStringList files;
        // The one result below fails SHA-256 and passes MD5, so it is verified only where MD5
        // alone decides.
        bool verifiedWhenOnlyMd5Passed;
    } cases[] = {
        {FullVerifyAlgorithm::md5, {"MD5_MANIFEST.json"}, true},
        {FullVerifyAlgorithm::sha256, {"SHA256_MANIFEST.json"}, false},
        {FullVerifyAlgorithm::both, {"MD5_MANIFEST.json", "SHA256_MANIFEST.json"}, false},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const ChecksumManifestWriter::Input input{QStringLiteral("卡 \"B\""), 1, 0, {result("a/b", false, true)}};
        ChecksumManifestWriter::writeBeside(dir.path(), input, c.algorithm);
        // The listing is sorted by name, which is why the expected names put MD5 first while
        // writeBeside returns SHA256 first. Hidden files are included, so a leftover temporary
        // file would fail the test too.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), c.files);
        const QJsonObject doc =
            QJsonDocument::fromJson(readBytes(dir.filePath(c.files.first()))).object();
        EXPECT_EQ(doc.value("source").toString(), QStringLiteral("卡 \"B\""));
        EXPECT_EQ(doc.value("algorithm").toString(), toRawValue(c.algorithm));
        const QJsonObject entry = doc.value("files").toArray().first().toObject();
        EXPECT_EQ(entry.value("verified").toBool(), c.verifiedWhenOnlyMd5Passed);
        // The algorithm decides the verdict and the file names, but both digests are listed in
        // each case.
        EXPECT_TRUE(entry.contains("md5") && entry.contains("sha256"));
    }
}

TEST(ChecksumManifestWriter, EmptyResultsAndUnwritableDestination) {
    QTemporaryDir dir;
    const ChecksumManifestWriter::Input empty{QStringLiteral("A"), 0, 0, {}};
    ASSERT_EQ(ChecksumManifestWriter::writeBeside(dir.path(), empty, FullVerifyAlgorithm::sha256),
              QStringList{"SHA256_MANIFEST.json"});
    const QJsonObject doc =
        QJsonDocument::fromJson(readBytes(dir.filePath(QStringLiteral("SHA256_MANIFEST.json")))).object();
    EXPECT_TRUE(doc.value("files").toArray().isEmpty());
    EXPECT_TRUE(doc.value("verification_passed").toBool());

    // A destination that is gone (here: a file where the folder was).
    QFile blocker(dir.filePath(QStringLiteral("gone")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Neither file can be created below a regular file, and the caller learns of it through an
    // empty list of names.
    EXPECT_TRUE(
        ChecksumManifestWriter::writeBeside(dir.filePath(QStringLiteral("gone")), empty, FullVerifyAlgorithm::both).isEmpty());
}

// A manifest already in the folder (an earlier card of the same label, an
// earlier run) is never replaced: the new pair takes the lowest free number,
// and a name taken by anything at all, even a dangling link, counts as taken.
TEST(ChecksumManifestWriter, WritesBesideEarlierManifestsUnderTheLowestFreeNumber) {
    QTemporaryDir dir;
    // The two labels differ so that the "source" value shows which call wrote a manifest.
    const ChecksumManifestWriter::Input first{QStringLiteral("A"), 0, 0, {}};
    const ChecksumManifestWriter::Input second{QStringLiteral("B"), 0, 0, {}};
    ASSERT_EQ(ChecksumManifestWriter::writeBeside(dir.path(), first, FullVerifyAlgorithm::both).size(), 2);
    const QByteArray earlier = readBytes(dir.filePath(QStringLiteral("MD5_MANIFEST.json")));
    // Only one of the pair's names taken at number 1 still moves the pair on.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), dir.filePath(QStringLiteral("MD5_MANIFEST 1.json"))));
    // Number 0 is taken by the first pair. At number 1 the SHA256 name is free but the MD5 name is
    // a dangling link, so 2 is the first number free for both.
    EXPECT_EQ(ChecksumManifestWriter::writeBeside(dir.path(), second, FullVerifyAlgorithm::both),
              (QStringList{"SHA256_MANIFEST 2.json", "MD5_MANIFEST 2.json"}));
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("MD5_MANIFEST.json"))), earlier);
    EXPECT_EQ(QJsonDocument::fromJson(readBytes(dir.filePath(QStringLiteral("SHA256_MANIFEST 2.json"))))
                  .object()
                  .value("source")
                  .toString(),
              QStringLiteral("B"));
    // The free half of number 1 must not be used, or the pair would be split over two numbers.
    // QFileInfo::exists follows links and reports a dangling one as missing, so it could not be
    // used in this way to check the MD5 name.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("SHA256_MANIFEST 1.json"))));
}

// Whatever stands at a manifest's name stays as it is, an earlier manifest
// of this very card too (the report of the copy that wrote it names it): the
// new set goes beside it, under the lowest number free for every name.
TEST(ChecksumManifestWriter, NeverReplacesAManifestAnotherCopyWroteNotEvenOneOfThisCard) {
    // Source and copy get equal digests, and the MD5 value is the SHA value with "m" in front:
    // "a1" gives "ma1".
    auto passed = [](const QString& path, const QString& sha) {
        return FileVerifyResult{path, sha, sha, QStringLiteral("m") + sha, QStringLiteral("m") + sha, true, true};
    };
    const ChecksumManifestWriter::Input today{QStringLiteral("EOS_DIGITAL"), 3, 0,
                                              {passed("A.JPG", "a1"), passed("B.JPG", "b1"), passed("C.JPG", "c1")}};
    const struct {
        const char* what;
        ChecksumManifestWriter::Input earlier;
    } cases[] = {
        {"an earlier copy of the same files", today},
        {"an earlier copy of fewer of them",
         {QStringLiteral("EOS_DIGITAL"), 2, 1, {passed("A.JPG", "a1"), result("B.JPG", false, false)}}},
        {"another card's bytes under the same names", {QStringLiteral("EOS_DIGITAL"), 1, 0, {passed("A.JPG", "a2")}}},
        {"another card's name", {QStringLiteral("NO NAME"), 1, 0, {passed("A.JPG", "a1")}}},
    };
    // The earlier manifest ranges from the same input to another card's label, yet the expected
    // names are the same each time: what it contains must not affect the choice of number.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        // The plain names are somebody's file; the earlier copy went beside it.
        QFile user(dir.filePath(QStringLiteral("SHA256_MANIFEST.json")));
        ASSERT_TRUE(user.open(QIODevice::WriteOnly));
        user.write("a user's notes");
        user.close();
        // Only the plain SHA256 name is taken, yet both files move to number 1. The fixed time
        // matters in the first case, where both calls get the same input: only "generated_at"
        // could then reveal that the earlier manifest was written again.
        ASSERT_EQ(ChecksumManifestWriter::writeBeside(dir.path(), c.earlier, FullVerifyAlgorithm::both,
                                                      QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC)),
                  (QStringList{"SHA256_MANIFEST 1.json", "MD5_MANIFEST 1.json"}));
        const QByteArray earlier = readBytes(dir.filePath(QStringLiteral("SHA256_MANIFEST 1.json")));
        EXPECT_EQ(ChecksumManifestWriter::writeBeside(dir.path(), today, FullVerifyAlgorithm::both),
                  (QStringList{"SHA256_MANIFEST 2.json", "MD5_MANIFEST 2.json"}));
        EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("SHA256_MANIFEST 1.json"))), earlier);
        // The bytes read from the SHA256 file serve for the MD5 file as well, since a pair is
        // written with identical content.
        EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("MD5_MANIFEST 1.json"))), earlier);
        EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("SHA256_MANIFEST.json"))), QByteArray("a user's notes"));
        EXPECT_EQ(QJsonDocument::fromJson(readBytes(dir.filePath(QStringLiteral("SHA256_MANIFEST 2.json"))))
                      .object()
                      .value("total_files")
                      .toInt(),
                  3);
    }
}

// Files planted at the names and their numbered forms are passed over
// without being read (each may be as big as the drive), and Cancel or a drive
// that went ends the search for a free number at once, nothing written.
TEST(ChecksumManifestWriter, PlantedNamesAreNeitherReadNorHoldCancel) {
    QTemporaryDir dir;
    const ChecksumManifestWriter::Input input{QStringLiteral("A001"), 0, 0, {}};
    // Number 0 stands for the plain names, so numbers 0 to 39 plant 80 files and leave 40 as the
    // lowest free number.
    for (int n = 0; n < 40; ++n)
        for (const QString& name : ChecksumManifestWriter::fileNames(FullVerifyAlgorithm::both, n)) {
            QFile planted(dir.filePath(name));
            ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
            // The cast comes before the shift because 6 << 30 is 6442450944, more than a 32-bit
            // int can hold.
            ASSERT_TRUE(planted.resize(qint64(6) << 30));  // sparse: 6 GB that take no room
        }
    EXPECT_EQ(ChecksumManifestWriter::writeBeside(dir.path(), input, FullVerifyAlgorithm::both),
              (QStringList{"SHA256_MANIFEST 40.json", "MD5_MANIFEST 40.json"}));

    const struct {
        const char* what;
        // Chooses which of the two stops acts; the other stays quiet, so each is shown to end the
        // search by itself.
        bool byCancel;
    } stops[] = {{"cancelled", true}, {"the drive went", false}};
    for (const auto& c : stops) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> cancel{false};
        int looks = 0;
        // The stop comes once the search has begun.
        const ChecksumManifestWriter::Stops stop{&cancel, [&] {
                                                     // When cancelling, the third look raises the flag
                                                     // while the callback goes on returning true, so only
                                                     // the flag can end the search.
                                                     if (++looks == 3) cancel = c.byCancel;
                                                     // When the drive goes, looks 1 and 2 return true and
                                                     // the third returns false, as 3 < 3 does not hold;
                                                     // the cancel flag stays false throughout.
                                                     return c.byCancel || looks < 3;
                                                 }};
        EXPECT_TRUE(ChecksumManifestWriter::writeBeside(dir.path(), input, FullVerifyAlgorithm::both,
                                                        QDateTime::currentDateTimeUtc(), nullptr, stop)
                        .isEmpty());
        // The pair written above took number 40, so 41 is where a search that ignored the stop
        // would have written.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("SHA256_MANIFEST 41.json"))));
    }
}

}  // namespace
