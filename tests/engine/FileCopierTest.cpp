#include "EngineTestSupport.h"
#include "support/StoredHistory.h"

#include "engine/EngineSettings.h"
#include "engine/NASConcurrencyGuard.h"
#include "model/CopyManifestState.h"
#include "platform/MainThread.h"
#include "platform/SettingsStore.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QSet>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileCopierTest : public EngineFixture {};

TEST_F(FileCopierTest, CompletedFullVerificationCopiesEverythingAndLeavesMarkerAndManifests) {
    const QByteArray clip = bytes(200 * 1024, 1);  // large: chunked copy
    const QByteArray photo = bytes(3000, 2);
    writeFile(card() + "/DCIM/100/C0001.MP4", clip);
    writeFile(card() + "/DCIM/100/IMG_1.JPG", photo);
    writeFile(card() + "/README", "readme");
    const auto job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    EXPECT_EQ(job->totalFileCount(), 3);
    EXPECT_EQ(job->copiedFileCount(), 3);
    EXPECT_EQ(job->copiedBytes(), clip.size() + photo.size() + 6);
    EXPECT_EQ(job->checksumErrors(), 0);
    // A card holding photos and videos is split by media type.
    EXPECT_EQ(readFile(dest() + "/A001/Videos/DCIM/100/C0001.MP4"), clip);
    EXPECT_EQ(readFile(dest() + "/A001/Images/DCIM/100/IMG_1.JPG"), photo);
    EXPECT_EQ(readFile(dest() + "/A001/README"), QByteArray("readme"));
    EXPECT_FALSE(QFileInfo::exists(recordOf()));
    // The checksum manifests lie in the card's own folder, and every path in
    // them leads from there to the copy it describes.
    EXPECT_FALSE(QFileInfo::exists(dest() + "/SHA256_MANIFEST.json"));
    EXPECT_EQ(readFile(dest() + "/A001/SHA256_MANIFEST.json"), readFile(dest() + "/A001/MD5_MANIFEST.json"));
    const QJsonArray listed =
        QJsonDocument::fromJson(readFile(dest() + "/A001/SHA256_MANIFEST.json")).object().value("files").toArray();
    ASSERT_EQ(listed.size(), 3);
    for (const QJsonValue& entry : listed) {
        const QString path = entry.toObject().value("path").toString();
        EXPECT_EQ(sha256(readFile(dest() + "/A001/" + path)), entry.toObject().value("sha256").toString())
            << path.toStdString();
    }
    // The source digests are the card's own.
    ASSERT_EQ(job->fileResults().size(), 3);
    for (const FileVerifyResult& result : job->fileResults()) {
        EXPECT_TRUE(result.sha256Passed && result.md5Passed) << result.relativePath.toStdString();
        EXPECT_EQ(result.sourceSHA256, sha256(readFile(card() + "/" + result.relativePath)));
    }
    const QStringList marker = QString::fromUtf8(readFile(card() + "/.Vovi_COPIED_OK")).split('\n');
    ASSERT_EQ(marker.size(), 7);
    EXPECT_EQ(marker[0], "card: A001");
    EXPECT_TRUE(marker[1].startsWith("copied_at: ") && marker[1].endsWith("Z"));
    EXPECT_EQ(marker[2], "files: 3/3");
    EXPECT_EQ(marker[3], "destination: " + dest());
    EXPECT_EQ(marker[4], "verified: PASS");
    EXPECT_EQ(marker[5], "level: full");
    EXPECT_EQ(marker[6], "folder: " + dest() + "/A001");
    ASSERT_EQ(copier->reports().size(), 1);
    const CopyReport& report = copier->reports().first();
    EXPECT_EQ(report.status, CopyJobStatus::completed);
    EXPECT_EQ(report.verificationMode, "full");
    EXPECT_EQ(report.checksumAlgorithm, std::optional<QString>("SHA-256+MD5"));
    EXPECT_EQ(report.destinationPath, dest());
    EXPECT_EQ(StoredHistory::full(report).fileResults.size(), 3);
    EXPECT_EQ(report.cardFolderName, std::optional<QString>("A001"));
    EXPECT_EQ(report.checksumManifests, (QStringList{"A001/SHA256_MANIFEST.json", "A001/MD5_MANIFEST.json"}));
}

// Only the app's own marker (a regular file in the card's root) is left out:
// a folder of its name, or a file of its name in a folder of the card, is
// someone's data and is copied like any other entry.
TEST_F(FileCopierTest, OnlyTheCardsOwnMarkerIsLeftOutOfTheCopy) {
    const struct {
        const char* name;
        QStringList cardFiles;
        QStringList copied;
    } cases[] = {
        {"a folder named like the marker", {".Vovi_COPIED_OK/keep.txt", "DCIM/C0001.MP4"},
         {".Vovi_COPIED_OK/keep.txt", "DCIM/C0001.MP4"}},
        {"the marker of an earlier copy and a file of its name in a folder",
         {".Vovi_COPIED_OK", "DCIM/.Vovi_COPIED_OK", "DCIM/C0001.MP4"}, {"DCIM/.Vovi_COPIED_OK", "DCIM/C0001.MP4"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = card(QStringLiteral("card%1").arg(++n));
        for (const QString& file : c.cardFiles) writeFile(root + "/" + file, file.toUtf8());
        const auto job = copy(VerificationMode::full, QStringLiteral("A00%1").arg(n), std::nullopt, root);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
        EXPECT_EQ(job->totalFileCount(), c.copied.size());
        EXPECT_EQ(job->copiedFileCount(), c.copied.size());
        QStringList verified;
        for (const FileVerifyResult& result : job->fileResults()) verified << result.relativePath;
        verified.sort();
        EXPECT_EQ(verified, c.copied);
        for (const QString& file : c.copied)
            EXPECT_EQ(readFile(dest() + QStringLiteral("/A00%1/").arg(n) + file), file.toUtf8()) << file.toStdString();
        // The card's own folder of that name keeps what it holds.
        for (const QString& file : c.cardFiles) {
            if (file.contains('/')) {
                EXPECT_EQ(readFile(root + "/" + file), file.toUtf8()) << file.toStdString();
            }
        }
    }
}

TEST_F(FileCopierTest, ACopyCorruptedOnTheWayToTheDestinationFailsFullButNotQuickVerification) {
    writeFile(card() + "/A.MOV", bytes(5000, 3));
    writeFile(card() + "/B.MOV", bytes(100 * 1024, 4));
    tuning.writeFault = [](const QString& target, qint64 offset, char* data, qint64) {
        if (target.endsWith("B.MOV") && offset == 0) data[100] ^= 0x01;
    };
    retune();
    const auto job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed);
    EXPECT_EQ(job->checksumErrors(), 1);
    EXPECT_EQ(job->failedFiles(), QStringList{"B.MOV"});
    for (const FileVerifyResult& result : job->fileResults()) {
        if (result.relativePath != "B.MOV") continue;
        EXPECT_FALSE(result.sha256Passed);
        EXPECT_FALSE(result.md5Passed);
        EXPECT_NE(result.sourceSHA256, result.targetSHA256);
        EXPECT_EQ(result.targetSHA256, sha256(readFile(dest() + "/A001/B.MOV")));
    }
    EXPECT_TRUE(QString::fromUtf8(readFile(card() + "/.Vovi_COPIED_OK")).contains("\nverified: WARN (1 errors)\n"));

    QDir(dest()).removeRecursively();
    QDir().mkpath(dest());
    const auto quick = copy(VerificationMode::quick);
    EXPECT_EQ(quick->checksumErrors(), 0);  // sizes agree: quick verification cannot see it
}

// Full verification starts reading copies back while later files are still
// copied; a copy that changes after it was read (here: one byte flipped in
// place, the size kept) is read again by the verification stage.
TEST_F(FileCopierTest, ACopyChangedAfterItsEarlyReadBackIsReadAgain) {
    SettingsStore::standard().setInt("copyParallelism", 1);
    const QByteArray big = bytes(200 * 1024, 7);
    for (int i = 0; i < 20; ++i) writeFile(card() + QString("/DCIM/F%1.MOV").arg(i, 2, 10, QChar('0')), bytes(3000, i));
    writeFile(card() + "/DCIM/Z.MOV", big);
    tuning.afterDestinationCopy = [&] {
        for (const QString& name : {QString("F00.MOV"), QString("Z.MOV")}) {
            QFile copy(dest() + "/A001/DCIM/" + name);
            ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
            QByteArray data = copy.readAll();
            data[7] = char(data[7] ^ 0x01);
            copy.seek(0);
            copy.write(data);
        }
    };
    retune();
    const auto job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed);
    QStringList failed = job->failedFiles();
    failed.sort();
    EXPECT_EQ(failed, (QStringList{"DCIM/F00.MOV", "DCIM/Z.MOV"}));
    EXPECT_EQ(job->checksumErrors(), 2);
}

// The card's digests come from the card: from the bytes the copy (or the
// read-back that proved a file already there) read off it, else read now.
TEST_F(FileCopierTest, FilesThisRunDidNotReadAreHashedFromTheCard) {
    const QByteArray data = bytes(120 * 1024, 5);
    writeFile(card() + "/KEEP.MOV", data);
    writeFile(card() + "/PART.MOV", data);
    writeFile(card() + "/SAME.MOV", data);
    // Already at the destination with the card file's size and time but other
    // bytes: somebody else's, so the card's file goes beside it.
    QByteArray stale = data;
    stale[10] = char(stale[10] ^ 0x55);
    writeFile(dest() + "/A001/KEEP.MOV", stale);
    // Already there and the card's very bytes: kept, proven by reading it back.
    writeFile(dest() + "/A001/SAME.MOV", data);
    // A part file whose prefix does not match the card is not continued: the
    // copy starts again and comes out whole.
    writeFile(dest() + "/A001/PART.MOV.Dazovoda", stale.left(50 * 1024));
    const auto job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed);
    EXPECT_EQ(job->checksumErrors(), 0);
    EXPECT_EQ(job->writtenBesideCount(), 1);
    EXPECT_EQ(job->alreadyPresentByContent(), 1);
    EXPECT_EQ(readFile(dest() + "/A001/KEEP.MOV"), stale);
    EXPECT_EQ(readFile(dest() + "/A001/KEEP 1.MOV"), data);
    EXPECT_EQ(readFile(dest() + "/A001/PART.MOV"), data);
    ASSERT_EQ(job->fileResults().size(), 3);
    for (const FileVerifyResult& result : job->fileResults()) EXPECT_EQ(result.sourceSHA256, sha256(data));
}

TEST_F(FileCopierTest, ResumeContinuesFromThePartFile) {
    const QByteArray data = bytes(300 * 1024, 6);
    writeFile(card() + "/BIG.MOV", data);
    writeFile(dest() + "/A001/BIG.MOV.Dazovoda", data.left(100 * 1024));
    const auto job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed);
    EXPECT_EQ(job->copiedBytes(), 200 * 1024);
    EXPECT_EQ(readFile(dest() + "/A001/BIG.MOV"), data);
    EXPECT_EQ(job->checksumErrors(), 0);
}

// A share that will not open a file that exists for reading and writing at
// once (GVfs takes only reading, and writing at its end): an interrupted
// clip's part file is continued by appending to it once its bytes are
// proven the card's, or written again from its start where it cannot be
// continued, and the copy ends whole either way.
TEST_F(FileCopierTest, APartFileTheShareWillNotOpenReadWriteIsContinuedOrWrittenAgainAndEndsWhole) {
    const QByteArray data = bytes(300 * 1024, 61);
    QByteArray other = data.left(100 * 1024);
    other[7] = char(other[7] ^ 0x5A);
    const struct {
        const char* what;
        bool appendRefused;  // reading and appending refused too
        QByteArray part;
        qint64 continued;
    } cases[] = {
        {"appending to the card's bytes", false, data.left(100 * 1024), 100 * 1024},
        {"appending to another file's bytes", false, other, 0},
        {"no mode that continues", true, data.left(100 * 1024), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        writeFile(card() + "/BIG.MOV", data);
        writeFile(dest() + "/A001/BIG.MOV.Dazovoda", c.part);
        std::atomic<int> refused{0};
        std::atomic<int> appended{0};
        tuning.openExistingPart = [&](const QByteArray& path, int flags) {
            const int mode = flags & O_ACCMODE;
            if (mode == O_RDWR || (c.appendRefused && mode == O_WRONLY)) {
                ++refused;
                errno = EOPNOTSUPP;
                return -1;
            }
            if (mode == O_WRONLY && (flags & O_APPEND)) ++appended;
            return ::open(path.constData(), flags);
        };
        retune();
        const auto job = copy(VerificationMode::full);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
        EXPECT_GE(refused.load(), 1);
        EXPECT_EQ(appended.load() > 0, !c.appendRefused);
        EXPECT_EQ(readFile(dest() + "/A001/BIG.MOV"), data);
        EXPECT_FALSE(QFileInfo::exists(dest() + "/A001/BIG.MOV.Dazovoda"));
        EXPECT_EQ(job->continuedBytes(), c.continued);
        EXPECT_EQ(job->checksumErrors(), 0);
    }
}

// A clip cut short on its way to the backup folder is continued there from
// its part file, as at the destination, not sent again from its start.
TEST_F(FileCopierTest, TheBackupContinuesItsOwnPartFile) {
    const QByteArray data = bytes(300 * 1024, 62);
    writeFile(card() + "/BIG.MOV", data);
    const QString backup = dir.filePath("backup");
    writeFile(backup + "/A001/BIG.MOV.Dazovoda", data.left(120 * 1024));
    // Only a part file that is there is opened to be continued; the
    // destination has none, so every such open is the backup's.
    QStringList continuedParts;
    std::mutex seen;
    tuning.openExistingPart = [&](const QByteArray& path, int flags) {
        std::lock_guard lock(seen);
        continuedParts << QFile::decodeName(path);
        return ::open(path.constData(), flags);
    };
    retune();
    const auto job = copy(VerificationMode::full, "A001", backup);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    EXPECT_EQ(readFile(backup + "/A001/BIG.MOV"), data);
    EXPECT_FALSE(QFileInfo::exists(backup + "/A001/BIG.MOV.Dazovoda"));
    EXPECT_EQ(continuedParts.filter("/A001/BIG.MOV.Dazovoda").size(), 1) << continuedParts.join(", ").toStdString();
    // The job's own figures still describe the destination copy.
    EXPECT_EQ(job->continuedBytes(), 0);
    EXPECT_EQ(readFile(dest() + "/A001/BIG.MOV"), data);
}

// A card copied again into a folder whose manifest names are taken (here by
// a user's file): each copy's manifests go beside the others', and the
// earlier copy's stay as its report names them, never written over.
TEST_F(FileCopierTest, ACardCopiedAgainLeavesTheEarlierCopysManifestsAsItsReportNamesThem) {
    writeFile(card() + "/DCIM/A.JPG", bytes(3000, 63));
    writeFile(card() + "/DCIM/B.MOV", bytes(200 * 1024, 64));
    const QString folder = dest() + "/A001";
    writeFile(folder + "/SHA256_MANIFEST.json", "a user's notes");
    const auto first = copy(VerificationMode::full);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status(), CopyJobStatus::completed) << first->errorMessage().toStdString();
    const QStringList firstNamed = copier->reports().first().checksumManifests;
    ASSERT_EQ(firstNamed, (QStringList{"A001/SHA256_MANIFEST 1.json", "A001/MD5_MANIFEST 1.json"}));
    const QByteArray firstManifest = readFile(dest() + "/" + firstNamed.first());
    writeFile(card() + "/DCIM/C.JPG", bytes(3000, 65));  // shot since
    const auto again = copy(VerificationMode::full);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->status(), CopyJobStatus::completed) << again->errorMessage().toStdString();
    const QStringList againNamed = copier->reports().first().checksumManifests;
    EXPECT_EQ(againNamed, (QStringList{"A001/SHA256_MANIFEST 2.json", "A001/MD5_MANIFEST 2.json"}));
    for (const QString& path : firstNamed) EXPECT_EQ(readFile(dest() + "/" + path), firstManifest) << path.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(readFile(dest() + "/" + againNamed.first())).object().value("files").toArray().size(),
              3);
    EXPECT_EQ(readFile(folder + "/SHA256_MANIFEST.json"), QByteArray("a user's notes"));
}

TEST_F(FileCopierTest, EndingsBeforeTheCopy) {
    writeFile(card() + "/A.MOV", "a");
    QDir(dest()).removeRecursively();
    auto job = copy(VerificationMode::full);
    EXPECT_EQ(job->status(), CopyJobStatus::failed);
    EXPECT_TRUE(job->errorMessage().contains(dest()));
    EXPECT_TRUE(QDir(card()).entryList(QDir::Hidden | QDir::Files).contains("A.MOV"));
    ASSERT_EQ(copier->reports().size(), 1);
    EXPECT_EQ(copier->reports().first().status, CopyJobStatus::failed);
    EXPECT_EQ(copier->reports().first().verificationMode, "none");  // nothing was verified
    EXPECT_EQ(copier->reports().first().errorMessage, std::optional<QString>(job->errorMessage()));

    QDir().mkpath(dest());
    job = copy(VerificationMode::full, "A001", dir.filePath("no/backup"));
    EXPECT_EQ(job->status(), CopyJobStatus::failed);
    // A folder that is not there says so, not that it cannot be written.
    EXPECT_EQ(job->errorMessage(),
              "Backup destination folder does not exist: " + dir.filePath("no/backup") + "\n\nNothing was written");
    EXPECT_FALSE(QFileInfo::exists(dest() + "/A001"));
}

TEST_F(FileCopierTest, ANetworkDestinationLockedByAnotherMachineEndsLocked) {
    writeFile(card() + "/A.MOV", "a");
    NASConcurrencyGuard::LockInfo other{"other-host", 4242, "B001", 0, "1.7.0"};
    other.acquiredAtReference = double(QDateTime::currentSecsSinceEpoch() - 978307200 - 60);
    writeFile(dest() + "/.Vovi_dit_lock", other.encode());
    tuning.isNetworkVolume = [](const QString&) { return true; };
    retune();
    const auto job = copy(VerificationMode::none);
    EXPECT_EQ(job->status(), CopyJobStatus::failed);
    EXPECT_TRUE(job->errorMessage().startsWith("Destination is locked by other-host\nCurrently copying: B001"));
    EXPECT_EQ(NASConcurrencyGuard(dest()).readLockInfo()->hostName, "other-host");
    EXPECT_FALSE(QFileInfo::exists(dest() + "/A001"));
}

TEST_F(FileCopierTest, ANetworkDestinationIsLockedWhileCopyingAndReleasedAfter) {
    writeFile(card() + "/A.MOV", "a");
    bool lockSeen = false;
    tuning.isNetworkVolume = [](const QString&) { return true; };
    tuning.afterScan = [&](const QList<FileEntry>&) {};
    tuning.writeFault = [&](const QString&, qint64, char*, qint64) {
        lockSeen = QFileInfo::exists(dest() + "/.Vovi_dit_lock");
    };
    retune();
    const auto job = copy(VerificationMode::none);
    EXPECT_EQ(job->status(), CopyJobStatus::completed);
    EXPECT_TRUE(lockSeen);
    EXPECT_FALSE(QFileInfo::exists(dest() + "/.Vovi_dit_lock"));
}

TEST_F(FileCopierTest, AnUnreadableSourceFileFailsTheJobAndKeepsTheOthers) {
    writeFile(card() + "/good.MOV", bytes(1000, 7));
    writeFile(card() + "/bad.MOV", bytes(1000, 8));
    if (::geteuid() == 0) {
        // Root reads anything: the file vanishes between scan and copy instead.
        tuning.afterScan = [&](const QList<FileEntry>&) { QFile::remove(card() + "/bad.MOV"); };
        retune();
    } else {
        QFile::setPermissions(card() + "/bad.MOV", QFileDevice::Permissions());
    }
    const auto job = copy(VerificationMode::full);
    EXPECT_EQ(job->status(), CopyJobStatus::failed);
    EXPECT_EQ(job->errorMessage(), "Copy failed: 1 file could not be copied: bad.MOV");
    EXPECT_EQ(job->failedFiles(), QStringList{"bad.MOV"});
    EXPECT_EQ(readFile(dest() + "/A001/good.MOV"), bytes(1000, 7));
    EXPECT_FALSE(QFileInfo::exists(dest() + "/A001/bad.MOV"));
    EXPECT_FALSE(QFileInfo::exists(dest() + "/A001/bad.MOV.Dazovoda"));
    // The resume record stays for the next run.
    EXPECT_TRUE(QFileInfo::exists(recordOf()));
    EXPECT_EQ(clock.sleeps(), (QList<qint64>{1000, 2000}));
}

TEST_F(FileCopierTest, CancelWhileAStageFailsEndsCancelled) {
    writeFile(card() + "/bad.MOV", "x");
    tuning.afterScan = [&](const QList<FileEntry>&) { QFile::remove(card() + "/bad.MOV"); };
    retune();
    clock.onSleep = [&] { copier->cancelCopy(); };
    const auto job = copy(VerificationMode::full);
    EXPECT_EQ(job->status(), CopyJobStatus::cancelled);
    EXPECT_EQ(clock.sleeps().size(), 1);  // the back-off woke at the cancel
    // The file cut short by the cancel did not fail; the job's report says cancelled.
    EXPECT_TRUE(job->failedFiles().isEmpty());
    ASSERT_EQ(copier->reports().size(), 1);
    EXPECT_EQ(copier->reports().first().status, CopyJobStatus::cancelled);
    // Full verification begins with the copy, and the report says so.
    EXPECT_EQ(copier->reports().first().verificationMode, "full");
}

// A file at the target is taken for the card's own copy only when its size is
// the card file's and its bytes, read back, are too, whatever its time (a copy
// touched, or made by another tool): equal bytes are never copied twice.
// Anything else stays untouched and the card's file goes beside it, except
// under the two overwrite policies ("always overwrite" writes without looking).
TEST_F(FileCopierTest, ConflictPolicies) {
    const QDateTime older(QDate(2026, 1, 1), QTime(12, 0));
    const QDateTime newer(QDate(2026, 1, 2), QTime(12, 0));
    const QDateTime later(QDate(2027, 1, 1), QTime(0, 0));
    const struct {
        const char* policy;
        qint64 existingSize;
        QDateTime existingDate;
        bool sameBytes;  // a same-size file holds the card's bytes
        bool replaced;   // else the old file stays at the target
        bool beside;     // the card's file was written as "clip 1.mov"
    } cases[] = {
        {"skip", 4, older, false, false, true},   // another size
        {"skip", 3, older, true, false, false},   // same size and bytes, another time: already there
        {"skip", 3, older, false, false, true},   // same size, another time, other bytes: somebody else's
        {"skip", 3, later, true, false, false},
        {"skip", 3, newer, true, false, false},   // same size, time and bytes: the card's own copy
        {"skip", 3, newer, false, false, true},   // same size and time, other bytes: somebody else's
        {"overwriteIfNewer", 4, older, false, true, false},
        {"overwriteIfNewer", 4, later, false, false, true},
        {"overwriteIfNewer", 3, newer, true, false, false},
        {"overwriteIfNewer", 3, older, true, false, false},  // the card's is newer, but the bytes are there
        {"overwriteIfNewer", 3, older, false, true, false},  // the card's is newer and other: replaced
        {"overwriteIfNewer", 3, later, true, false, false},
        {"overwriteIfNewer", 3, later, false, false, true},
        {"overwriteIfNewer", 3, newer, false, false, true},
        {"alwaysOverwrite", 3, older, true, true, false},
        {"alwaysOverwrite", 3, newer, true, true, false},
        {"rename", 4, older, false, false, true},
        {"rename", 3, older, true, false, false},
        {"rename", 3, older, false, false, true},
        {"rename", 3, newer, true, false, false},
        {"rename", 3, newer, false, false, true},
        {"bogus", 3, older, true, false, false},  // an unknown value is skip
        {"bogus", 3, newer, true, false, false},
        {"bogus", 3, newer, false, false, true},
    };
    writeFile(card() + "/clip.mov", "new");
    const struct timespec times[2] = {{newer.toSecsSinceEpoch(), 0}, {newer.toSecsSinceEpoch(), 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(card() + "/clip.mov").constData(), times, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.policy) + " " + std::to_string(c.existingSize) + " " +
                     c.existingDate.toString(Qt::ISODate).toStdString() + (c.sameBytes ? " same" : " other"));
        QDir(dest()).removeRecursively();
        const QByteArray old = c.existingSize == 4 ? QByteArray("OLD!") : c.sameBytes ? QByteArray("new") : "NEW";
        writeFile(dest() + "/A001/clip.mov", old);
        const struct timespec oldTimes[2] = {{c.existingDate.toSecsSinceEpoch(), 0},
                                             {c.existingDate.toSecsSinceEpoch(), 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(dest() + "/A001/clip.mov").constData(), oldTimes, 0);
        SettingsStore::standard().setString("conflictResolution", c.policy);
        ::testing::internal::CaptureStdout();
        const auto job = copy(VerificationMode::full);
        const QString console = QString::fromStdString(::testing::internal::GetCapturedStdout());
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::completed);
        EXPECT_EQ(job->copiedFileCount(), 1);
        // Verification reads the file the copy wrote, wherever that is.
        EXPECT_EQ(job->checksumErrors(), 0);
        const QFileInfo atTarget(dest() + "/A001/clip.mov");
        if (c.replaced) {
            EXPECT_EQ(readFile(atTarget.filePath()), QByteArray("new"));
            EXPECT_EQ(atTarget.lastModified(), newer);
        } else {
            EXPECT_EQ(readFile(atTarget.filePath()), old);
            EXPECT_EQ(atTarget.lastModified(), c.existingDate);
        }
        EXPECT_EQ(QFileInfo::exists(dest() + "/A001/clip 1.mov"), c.beside);
        EXPECT_EQ(job->writtenBesideCount(), c.beside ? 1 : 0);
        EXPECT_EQ(job->alreadyPresentByContent(), !c.replaced && !c.beside ? 1 : 0);
        if (c.beside) {
            EXPECT_EQ(readFile(dest() + "/A001/clip 1.mov"), QByteArray("new"));
            EXPECT_TRUE(console.contains("already holds another file; clip.mov is copied beside it as clip 1.mov"))
                << console.toStdString();
        }
    }
}

TEST_F(FileCopierTest, AlwaysOverwriteReplacesALargeFileOfTheSameSize) {
    const QByteArray data = bytes(200 * 1024, 21);
    writeFile(card() + "/BIG.MOV", data);
    SettingsStore::standard().setString("conflictResolution", "alwaysOverwrite");
    for (const VerificationMode mode : {VerificationMode::none, VerificationMode::quick}) {
        SCOPED_TRACE(int(mode));
        writeFile(dest() + "/A001/BIG.MOV", bytes(data.size(), 22));
        const auto job = copy(mode);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::completed);
        EXPECT_EQ(job->copiedBytes(), data.size());
        EXPECT_EQ(readFile(dest() + "/A001/BIG.MOV"), data);
        EXPECT_FALSE(QFileInfo::exists(dest() + "/A001/BIG.MOV.Dazovoda"));
    }
}

// Resuming the same offload: a file its resume record lists as complete is
// not copied again under the overwrite policy.
TEST_F(FileCopierTest, AlwaysOverwriteKeepsAFileTheResumeRecordListsAsComplete) {
    const QByteArray data = bytes(200 * 1024, 23);
    writeFile(card() + "/DONE.MOV", data);
    writeFile(card() + "/TODO.MOV", "rest");
    writeFile(dest() + "/A001/DONE.MOV", data);
    const QDateTime cardDate = QFileInfo(card() + "/DONE.MOV").lastModified().toUTC();
    {
        CopyManifestState record(QUuid::createUuid(), "A001", dest() + "/A001", 2, data.size() + 4,
                                 dest() + "/A001/.Vovi_copy_manifest.json", cardIdentityOf(card()));
        record.markFileComplete("DONE.MOV", data.size(), cardDate);
    }
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(dest() + "/A001/DONE.MOV").constData(), &before), 0);
    SettingsStore::standard().setString("conflictResolution", "alwaysOverwrite");
    const auto job = copy(VerificationMode::none);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed);
    EXPECT_EQ(job->copiedBytes(), 4);  // only the file not yet recorded
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(dest() + "/A001/DONE.MOV").constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // never renamed over
    EXPECT_EQ(readFile(dest() + "/A001/DONE.MOV"), data);
    EXPECT_EQ(readFile(dest() + "/A001/TODO.MOV"), QByteArray("rest"));
}

TEST_F(FileCopierTest, CardsOfOneBatchSharingAFolderNameGetDistinctFolders) {
    writeFile(card("c1") + "/DCIM/A.JPG", "first card");
    writeFile(card("c2") + "/DCIM/A.JPG", "second card");
    SettingsStore::standard().setInt("batchConcurrency", 2);
    const auto jobs = batch({volume("NO NAME", card("c1")), volume("NO NAME", card("c2"))}, VerificationMode::full);
    ASSERT_EQ(jobs.size(), 2);
    for (const auto& job : jobs) EXPECT_EQ(job->status(), CopyJobStatus::completed);
    EXPECT_EQ(readFile(dest() + "/NO NAME/DCIM/A.JPG"), QByteArray("first card"));
    EXPECT_EQ(readFile(dest() + "/NO NAME (2)/DCIM/A.JPG"), QByteArray("second card"));
    EXPECT_EQ(jobs[1]->effectiveFolderName(), "NO NAME (2)");
    EXPECT_TRUE(QDir(dest()).entryList({".Vovi_copy_manifest*"}, QDir::Hidden | QDir::Files).isEmpty());

    // Each card's report names the folder its files really went to, in the
    // list and in the stored file.
    auto reportOf = [](const QList<CopyReport>& reports, const QUuid& jobId) -> std::optional<CopyReport> {
        for (const CopyReport& report : reports)
            if (report.jobId == jobId) return report;
        return std::nullopt;
    };
    const auto first = reportOf(copier->reports(), jobs[0]->id());
    const auto second = reportOf(copier->reports(), jobs[1]->id());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->cardFolderName, std::optional<QString>("NO NAME"));
    EXPECT_EQ(second->cardFolderName, std::optional<QString>("NO NAME (2)"));
    EXPECT_EQ(readFile(second->destinationPath + "/" + *second->cardFolderName + "/DCIM/A.JPG"),
              QByteArray("second card"));
    const auto stored = reportOf(ReportStore::readFolder(copier->reportStore().reportsDirectory()).reports,
                                 jobs[1]->id());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->cardFolderName, second->cardFolderName);
}

// Two cards of one batch, each sent to a destination of its own: every file
// of a card lands byte-identical below its own destination, and nothing of it
// below the other card's or the batch's shared one.
TEST_F(FileCopierTest, EachCardOfABatchLandsWholeInItsOwnDestinationOnly) {
    const QMap<QString, QByteArray> cards[] = {
        {{"DCIM/100CANON/IMG_0001.JPG", bytes(5000, 31)}, {"PRIVATE/M4ROOT/CLIP/C0001.MP4", bytes(90'000, 32)},
         {"NOTES.TXT", "first card"}},
        {{"DCIM/100CANON/IMG_0001.JPG", bytes(5000, 41)}, {"DCIM/100CANON/IMG_0002.CR3", bytes(7000, 42)},
         {"NOTES.TXT", "second card"}},
    };
    const QString names[] = {"B_CARD1", "B_CARD2"};
    const QString destinations[] = {dir.filePath("dest1"), dir.filePath("dest2")};
    QList<VolumeInfo> sources;
    BatchCopyRequest request{.shared = {.destination = dest(), .verificationMode = VerificationMode::full}};
    for (int i = 0; i < 2; ++i) {
        for (auto it = cards[i].cbegin(); it != cards[i].cend(); ++it) writeFile(card(names[i]) + "/" + it.key(), it.value());
        QDir().mkpath(destinations[i]);
        sources << volume(names[i], card(names[i]));
        request.cardDestinations.insert(sources.last().id, destinations[i]);
    }
    request.sources = sources;
    SettingsStore::standard().setInt("batchConcurrency", 2);
    bool done = false;
    QObject::connect(copier.get(), &FileCopier::batchFinished, copier.get(), [&] { done = true; });
    copier->startBatchCopy(request);
    ASSERT_TRUE(waitUntil([&] { return done; }, 20000));

    // Every file below a folder, but the manifests and hidden records the copy leaves beside them.
    const auto copiedFiles = [](const QString& root) {
        QMap<QString, QByteArray> found;
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileName().startsWith('.') || it.fileName().endsWith("_MANIFEST.json")) continue;
            found.insert(QDir(root).relativeFilePath(path), readFile(path));
        }
        return found;
    };
    EXPECT_TRUE(copiedFiles(dest()).isEmpty());
    const auto jobs = copier->batchJobs();
    ASSERT_EQ(jobs.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(jobs[i]->status(), CopyJobStatus::completed) << jobs[i]->errorMessage().toStdString();
        EXPECT_EQ(jobs[i]->checksumErrors(), 0);
        const QMap<QString, QByteArray> landed = copiedFiles(destinations[i]);
        EXPECT_EQ(landed.size(), cards[i].size());
        for (auto it = cards[i].cbegin(); it != cards[i].cend(); ++it) {
            QStringList copies;
            for (auto l = landed.cbegin(); l != landed.cend(); ++l)
                if (l.key().endsWith("/" + it.key()) && l.value() == it.value()) copies << l.key();
            ASSERT_EQ(copies.size(), 1) << it.key().toStdString();
            EXPECT_TRUE(copies.first().startsWith(names[i] + "/")) << copies.first().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(destinations[i] + "/" + names[1 - i]));
    }
}

TEST_F(FileCopierTest, CancelAllMarksWaitingJobsAndTheyNeverRun) {
    for (const char* name : {"c1", "c2", "c3"}) writeFile(card(name) + "/A.MOV", bytes(2000, 9));
    SettingsStore::standard().setInt("batchConcurrency", 1);
    tuning.afterScan = [&](const QList<FileEntry>&) { MainThread::run([&] { copier->cancelAll(); }); };
    retune();
    const auto jobs = batch({volume("C1", card("c1")), volume("C2", card("c2")), volume("C3", card("c3"))},
                            VerificationMode::none);
    ASSERT_EQ(jobs.size(), 3);
    for (const auto& job : jobs) EXPECT_EQ(job->status(), CopyJobStatus::cancelled);
    EXPECT_FALSE(QFileInfo::exists(dest() + "/C2"));
    EXPECT_FALSE(QFileInfo::exists(dest() + "/C3"));
}

TEST_F(FileCopierTest, SettingsWidthsNeverBelowOneAndDefaultToFour) {
    EXPECT_EQ(copier->parallelCopiers(), 4);
    SettingsStore::standard().setInt("copyParallelism", 0);
    SettingsStore::standard().setInt("verifyParallelism", -3);
    SettingsStore::standard().setInt("batchConcurrency", 2);
    EXPECT_EQ(copier->parallelCopiers(), 1);
    EXPECT_EQ(copier->parallelVerifiers(), 1);
    EXPECT_EQ(copier->maxConcurrentJobs(), 2);
}

TEST_F(FileCopierTest, TheCopySpeedLimitPacesTheWrites) {
    writeFile(card() + "/A.MOV", bytes(3'000'000, 10));
    SettingsStore::standard().setInt("ioThrottleMB", 1);
    const auto job = copy(VerificationMode::none);
    EXPECT_EQ(job->status(), CopyJobStatus::completed);
    qint64 waited = 0;
    for (qint64 ms : clock.sleeps()) waited += ms;
    // 3 MB at 1 MB/s: the first megabyte-sized slice goes at once.
    EXPECT_GE(waited, 1900);
    EXPECT_LE(waited, 3100);
}

TEST_F(FileCopierTest, AResumeManifestFromElsewhereNeverRemovesFilesOutsideTheRoot) {
    writeFile(card() + "/A.MOV", "a");
    writeFile(dir.filePath("x.Dazovoda"), "precious");
    writeFile(dest() + "/A001/.Vovi_copy_manifest.json", QJsonDocument(QJsonObject{
        {"jobId", "6F9619FF-8B86-D011-B42D-00C04FC964FF"}, {"sourceName", "OTHER"}, {"destinationPath", dest()},
        {"totalFiles", 1}, {"totalBytes", 1}, {"completedFiles", QJsonObject{}}, {"partialFile", "../../x"},
        {"partialBytes", 1}, {"createdAt", 1.0}, {"updatedAt", 1.0}}).toJson());
    ASSERT_TRUE(CopyManifestState::load(dest() + "/A001/.Vovi_copy_manifest.json"));
    auto job = copy(VerificationMode::quick);
    EXPECT_EQ(job->status(), CopyJobStatus::completed);
    EXPECT_EQ(readFile(dir.filePath("x.Dazovoda")), QByteArray("precious"));

    // A manifest that is not JSON is passed over like a missing one.
    writeFile(dest() + "/A001/.Vovi_copy_manifest.json", "{not json");
    job = copy(VerificationMode::quick);
    EXPECT_EQ(job->status(), CopyJobStatus::completed);
    EXPECT_EQ(job->checksumErrors(), 0);
}

}  // namespace

namespace {

TEST_F(FileCopierTest, TheFolderTemplatePlacesCopiesAndVerificationFindsThem) {
    writeFile(card() + "/DCIM/A.MOV", "clip");
    copier->startCopy({.source = volume("A001", card()),
                       .destination = dest(),
                       .verificationMode = VerificationMode::full,
                       .cameraRemark = QStringLiteral("Cam A"),
                       .folderTemplateKey = QStringLiteral("custom"),
                       .customFolderPattern = QStringLiteral("{camera}/day"),
                       .folderPrefix = QStringLiteral("P")});
    FileCopier::JobPtr job;
    QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(), [&](FileCopier::JobPtr j) { job = j; });
    ASSERT_TRUE(waitUntil([&] { return job != nullptr; }, 20000));
    EXPECT_EQ(job->status(), CopyJobStatus::completed);
    EXPECT_EQ(job->checksumErrors(), 0);
    EXPECT_EQ(readFile(dest() + "/A001/P_A001_Cam A/day/DCIM/A.MOV"), QByteArray("clip"));
}

// Cameras reuse labels and restart clip numbers after a format: today's
// "NO NAME" meets yesterday's in the destination. Yesterday's footage and
// manifests stay as they were; today's clips land beside them and are the
// files verified and listed in today's manifests.
TEST_F(FileCopierTest, ACardOfAReusedLabelNeverReplacesTheEarlierCardsFiles) {
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    const QString folder = dest() + "/NO NAME";
    const QByteArray oldBig = bytes(150 * 1024, 70);   // large: the chunked copy
    const QByteArray oldSmall = bytes(3000, 71);       // the same size as today's
    writeFile(folder + "/CLIP/C0001.MP4", oldBig);
    writeFile(folder + "/CLIP/C0002.MP4", oldSmall);
    writeFile(folder + "/SHA256_MANIFEST.json", "yesterday");
    writeFile(folder + "/MD5_MANIFEST.json", "yesterday");
    setModified(folder + "/CLIP/C0001.MP4", yesterday);
    setModified(folder + "/CLIP/C0002.MP4", yesterday);
    const QByteArray newBig = bytes(200 * 1024, 72);
    const QByteArray newSmall = bytes(3000, 73);
    writeFile(card() + "/CLIP/C0001.MP4", newBig);
    writeFile(card() + "/CLIP/C0002.MP4", newSmall);

    for (const VerificationMode mode : {VerificationMode::full, VerificationMode::none}) {
        SCOPED_TRACE(toRawValue(mode).toStdString());
        const auto job = copy(mode, "NO NAME");  // the default policy: skip
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
        EXPECT_EQ(job->copiedFileCount(), 2);
        EXPECT_EQ(job->checksumErrors(), 0);
        EXPECT_EQ(readFile(folder + "/CLIP/C0001.MP4"), oldBig);
        EXPECT_EQ(readFile(folder + "/CLIP/C0002.MP4"), oldSmall);
        EXPECT_EQ(readFile(folder + "/CLIP/C0001 1.MP4"), newBig);
        EXPECT_EQ(readFile(folder + "/CLIP/C0002 1.MP4"), newSmall);
        EXPECT_FALSE(QFileInfo::exists(folder + "/CLIP/C0001 2.MP4"));  // the second run finds its copies
        EXPECT_EQ(readFile(folder + "/SHA256_MANIFEST.json"), QByteArray("yesterday"));
        EXPECT_EQ(readFile(folder + "/MD5_MANIFEST.json"), QByteArray("yesterday"));
    }
    // Today's manifests sit beside yesterday's and lead to today's copies.
    const CopyReport& fullReport = copier->reports().last();
    EXPECT_EQ(fullReport.checksumManifests,
              (QStringList{"NO NAME/SHA256_MANIFEST 1.json", "NO NAME/MD5_MANIFEST 1.json"}));
    const QJsonArray listed =
        QJsonDocument::fromJson(readFile(folder + "/SHA256_MANIFEST 1.json")).object().value("files").toArray();
    QStringList paths;
    for (const QJsonValue& entry : listed) {
        paths << entry.toObject().value("path").toString();
        EXPECT_EQ(sha256(readFile(folder + "/" + paths.last())), entry.toObject().value("sha256").toString());
        EXPECT_TRUE(entry.toObject().value("verified").toBool());
    }
    paths.sort();
    EXPECT_EQ(paths, (QStringList{"CLIP/C0001 1.MP4", "CLIP/C0002 1.MP4"}));
}

// Two cards of one label in one batch, copied straight into the destination
// root ("keep parent folder") and into one shared backup folder.
TEST_F(FileCopierTest, SameLabelCardsOfABatchKeepEveryFileInSharedFolders) {
    const QByteArray first = bytes(3000, 80);
    const QByteArray second = bytes(3000, 81);  // same name, same size
    writeFile(card("c1") + "/CLIP/C0001.MP4", first);
    writeFile(card("c2") + "/CLIP/C0001.MP4", second);
    setModified(card("c2") + "/CLIP/C0001.MP4", QDateTime::currentDateTime().addSecs(-3600));
    const QString backup = dir.filePath("backup");
    QDir().mkpath(backup);
    SettingsStore::standard().setInt("batchConcurrency", 2);
    const auto jobs = batch({volume("NO NAME", card("c1")), volume("NO NAME", card("c2"))}, VerificationMode::full,
                            true, backup);
    ASSERT_EQ(jobs.size(), 2);
    for (const auto& job : jobs) {
        EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
        EXPECT_EQ(job->checksumErrors(), 0);
    }
    for (const QString& root : {dest(), backup}) {
        SCOPED_TRACE(root.toStdString());
        const QSet<QByteArray> arrived{readFile(root + "/CLIP/C0001.MP4"), readFile(root + "/CLIP/C0001 1.MP4")};
        EXPECT_EQ(arrived, (QSet<QByteArray>{first, second}));
    }
    // Each card keeps its own manifests, each leading to that card's copy.
    QStringList manifests;
    for (const CopyReport& report : copier->reports()) {
        EXPECT_EQ(report.cardFolderName, std::optional<QString>(QString()));
        ASSERT_EQ(report.checksumManifests.size(), 2);
        manifests << report.checksumManifests.first();
        const QJsonObject entry = QJsonDocument::fromJson(readFile(dest() + "/" + report.checksumManifests.first()))
                                      .object().value("files").toArray().first().toObject();
        EXPECT_EQ(sha256(readFile(dest() + "/" + entry.value("path").toString())), entry.value("sha256").toString());
    }
    manifests.sort();
    EXPECT_EQ(manifests, (QStringList{"SHA256_MANIFEST 1.json", "SHA256_MANIFEST.json"}));
}

// A media-only copy drops the card's folders: two files of one name in two
// folders both arrive, the later one (by its path on the card) numbered, and
// a second run of the card recognises both copies.
TEST_F(FileCopierTest, AFlatCopyGivesEqualNamesTheirOwnTargets) {
    const QByteArray a = bytes(3000, 90);
    const QByteArray b = bytes(3000, 91);
    writeFile(card() + "/DCIM/101/C0001.JPG", b);
    writeFile(card() + "/DCIM/100/C0001.JPG", a);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const auto job = copy(run == 0 ? VerificationMode::full : VerificationMode::quick, "A001", std::nullopt, {},
                              true);
        ASSERT_TRUE(job);
        // No folder of the card survives the flat layout.
        EXPECT_TRUE(QDir(dest() + "/A001").entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        EXPECT_EQ(job->status(), CopyJobStatus::completed);
        EXPECT_EQ(job->copiedFileCount(), 2);
        EXPECT_EQ(job->checksumErrors(), 0);
        EXPECT_EQ(readFile(dest() + "/A001/C0001.JPG"), a);
        EXPECT_EQ(readFile(dest() + "/A001/C0001 1.JPG"), b);
        EXPECT_FALSE(QFileInfo::exists(dest() + "/A001/C0001 2.JPG"));
    }
}

}  // namespace
