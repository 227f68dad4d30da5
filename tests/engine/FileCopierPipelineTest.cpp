// The job pipeline's less travelled roads: the backup copy, the file-count
// ending, the verification rows of copies that went wrong after the copy, the
// display limit of full verification and the eject after a completed job.

#include "EngineTestSupport.h"

#include "engine/CardMarker.h"
#include "engine/EngineLog.h"
#include "model/CopyManifest.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "platform/AppPaths.h"
#include "platform/ByteFormatter.h"
#include "platform/MainThread.h"
#include "platform/SettingsStore.h"
#include "platform/VolumeEjector.h"
#include "support/MountFixture.h"
#include "support/MountPointCleanup.h"
#include "support/StoredHistory.h"
#include "support/TodaysLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

#include <atomic>
#include <cstring>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <mutex>
#include <utility>

namespace {

class FileCopierPipelineTest : public EngineFixture {
protected:
    QByteArray marker() const { return readFile(card() + "/.Vovi_COPIED_OK"); }

    // The file an open descriptor refers to.
    static QString pathOf(int fd) {
        return QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
    }

    // A row's digests and verdict, without the card file it describes.
    static FileVerifyResult digestsOf(FileVerifyResult result) {
        result.sourceSize.reset();
        result.sourceModifiedAt.reset();
        result.sourceIdentity.reset();
        return result;
    }

    static const FileVerifyResult* resultFor(const QList<FileVerifyResult>& results, const QString& path) {
        for (const FileVerifyResult& result : results)
            if (result.relativePath == path) return &result;
        return nullptr;
    }

    static QString todaysEngineLog() {
        return TodaysLog::read();
    }
};

TEST_F(FileCopierPipelineTest, ABackupCopyLandsWholeBesideTheVerifiedDestinationCopy) {
    const QMap<QString, QByteArray> files{
        {"DCIM/C0001.MP4", bytes(200 * 1024, 21)},  // large: the chunked copy
        {"DCIM/C0002.MP4", bytes(3000, 22)},
        {"PRIVATE/NOTES.XML", "<notes/>"},
    };
    for (auto it = files.cbegin(); it != files.cend(); ++it) writeFile(card() + "/" + it.key(), it.value());
    const QString backup = dir.filePath("backup");
    QDir().mkpath(backup);

    const auto job = copy(VerificationMode::full, "A001", backup);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    // The counts describe the destination copy, as without a backup.
    EXPECT_EQ(job->copiedFileCount(), 3);
    EXPECT_EQ(job->checksumErrors(), 0);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        EXPECT_EQ(readFile(dest() + "/A001/" + it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(readFile(backup + "/A001/" + it.key()), it.value()) << it.key().toStdString();
    }
    // Resume record and checksum manifests belong to the destination only.
    EXPECT_TRUE(QFileInfo::exists(dest() + "/A001/SHA256_MANIFEST.json"));
    for (const QString& name : {CardIdentity::recordName("A001", card()), QStringLiteral("A001/SHA256_MANIFEST.json"),
                                QStringLiteral("A001/MD5_MANIFEST.json")})
        EXPECT_FALSE(QFileInfo::exists(backup + "/" + name)) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(recordOf()));

    ASSERT_EQ(copier->reports().size(), 1);
    const CopyReport& report = copier->reports().first();
    EXPECT_EQ(report.status, CopyJobStatus::completed);
    EXPECT_EQ(report.verificationMode, "full");
    EXPECT_EQ(report.checksumAlgorithm, std::optional<QString>("SHA-256+MD5"));
    EXPECT_EQ(report.copiedFiles, 3);
    EXPECT_EQ(report.checksumErrors, 0);
    const CopyReport whole = StoredHistory::full(report);
    ASSERT_EQ(whole.fileResults.size(), 3);
    for (const FileVerifyResult& result : whole.fileResults) {
        EXPECT_TRUE(result.passed(FullVerifyAlgorithm::both)) << result.relativePath.toStdString();
        EXPECT_EQ(result.sourceSHA256, sha256(files.value(result.relativePath)));
    }
    const QStringList lines = QString::fromUtf8(marker()).split('\n');
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[2], "files: 3/3");
    EXPECT_EQ(lines[4], "verified: PASS");
    EXPECT_EQ(lines[5], "level: full");
}

TEST_F(FileCopierPipelineTest, AFileThatCannotReachTheBackupFailsTheJobAndKeepsTheDestinationCopy) {
    writeFile(card() + "/A.MOV", bytes(3000, 23));
    writeFile(card() + "/B.MOV", bytes(3000, 24));
    const QString backup = dir.filePath("backup");
    QDir().mkpath(backup);
    // The backup medium fails to take B.MOV's data.
    tuning.syncFile = [](int fd) {
        if (pathOf(fd).contains("/backup/") && pathOf(fd).contains("B.MOV")) {
            errno = EIO;
            return -1;
        }
        return ::fdatasync(fd);
    };
    retune();

    const auto job = copy(VerificationMode::quick, "A001", backup);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::failed);
    EXPECT_EQ(job->errorMessage(), "Backup copy failed: 1 file could not be copied: B.MOV");
    // The destination copy's counts stay whole; the backup's own record says what missed it.
    EXPECT_EQ(job->copiedFileCount(), 2);
    EXPECT_TRUE(job->failedFiles().isEmpty());
    ASSERT_TRUE(job->backupCopy());
    EXPECT_EQ(job->backupCopy()->state, BackupCopy::State::failed);
    EXPECT_EQ(job->backupCopy()->files, 1);
    EXPECT_EQ(job->backupCopy()->bytes, 3000);
    EXPECT_EQ(readFile(dest() + "/A001/A.MOV"), bytes(3000, 23));
    EXPECT_EQ(readFile(dest() + "/A001/B.MOV"), bytes(3000, 24));
    EXPECT_EQ(readFile(backup + "/A001/A.MOV"), bytes(3000, 23));
    EXPECT_FALSE(QFileInfo::exists(backup + "/A001/B.MOV.Dazovoda"));
    // The next run resumes from the destination's record; the card is not marked.
    EXPECT_TRUE(QFileInfo::exists(recordOf()));
    EXPECT_TRUE(marker().isEmpty());
    ASSERT_EQ(copier->reports().size(), 1);
    EXPECT_EQ(copier->reports().first().status, CopyJobStatus::failed);
    // Its destination copy was verified before the backup failed: the
    // report names that verification.
    EXPECT_EQ(copier->reports().first().verificationMode, "quick");
    EXPECT_EQ(copier->reports().first().errorMessage, std::optional<QString>(job->errorMessage()));
}

// Another card with the same folder and file names left a part file at the
// destination, and the backup holds a part file of an earlier backup: without
// verification nothing would catch a copy continued from a part file that is
// not the card file's, so each is continued only once its bytes are read back
// and found the card's. The backup's is, and is continued; the other card's
// is not.
TEST_F(FileCopierPipelineTest, PartFilesThisCopyCannotProveAreNotContinued) {
    const QByteArray data = bytes(300 * 1024, 70);
    writeFile(card() + "/CLIPS/BIG.MOV", data);
    writeFile(dest() + "/A001/CLIPS/BIG.MOV.Dazovoda", bytes(100 * 1024, 71));
    const QString backup = dir.filePath("backup");
    writeFile(backup + "/A001/CLIPS/BIG.MOV.Dazovoda", data.left(100 * 1024));
    std::mutex mutex;
    QList<qint64> backupOffsets;
    tuning.writeFault = [&](const QString& target, qint64 offset, char*, qint64) {
        std::lock_guard<std::mutex> lock(mutex);
        if (target.startsWith(backup)) backupOffsets << offset;
    };
    retune();

    const auto job = copy(VerificationMode::none, "A001", backup);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    EXPECT_EQ(job->copiedBytes(), data.size());
    EXPECT_EQ(readFile(dest() + "/A001/CLIPS/BIG.MOV"), data);
    EXPECT_EQ(readFile(backup + "/A001/CLIPS/BIG.MOV"), data);
    ASSERT_FALSE(backupOffsets.isEmpty());
    EXPECT_EQ(backupOffsets.first(), 100 * 1024);  // the backup continues its own part file
    EXPECT_TRUE(todaysEngineLog().contains("copying it again from the start: " + dest() +
                                           "/A001/CLIPS/BIG.MOV.Dazovoda"))
        << todaysEngineLog().toStdString();
}

TEST_F(FileCopierPipelineTest, ACancelDuringTheBackupCopyEndsCancelledWithTheVerifiedDestinationReported) {
    for (int i = 1; i <= 3; ++i) writeFile(card() + QString("/F%1.MOV").arg(i), bytes(2000, 60 + i));
    const QString backup = dir.filePath("backup");
    QDir().mkpath(backup);
    SettingsStore::standard().setInt("copyParallelism", 1);
    tuning.writeFault = [&](const QString& target, qint64, char*, qint64) {
        if (target.startsWith(backup)) copier->cancelCopy();
    };
    retune();

    const auto job = copy(VerificationMode::full, "A001", backup);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::cancelled);
    // The counts describe the destination copy, not the backup's partial one.
    EXPECT_EQ(job->copiedFileCount(), 3);
    EXPECT_EQ(job->checksumErrors(), 0);
    EXPECT_LT(QDir(backup + "/A001").entryList(QDir::Files).size(), 3);
    ASSERT_TRUE(job->backupCopy());
    EXPECT_EQ(job->backupCopy()->state, BackupCopy::State::stopped);
    EXPECT_LT(job->backupCopy()->files, 3);
    EXPECT_TRUE(QFileInfo::exists(dest() + "/A001/SHA256_MANIFEST.json"));
    ASSERT_EQ(copier->reports().size(), 1);
    const CopyReport& report = copier->reports().first();
    EXPECT_EQ(report.status, CopyJobStatus::cancelled);
    EXPECT_EQ(report.backup, job->backupCopy());
    EXPECT_EQ(report.verificationMode, "full");
    EXPECT_EQ(report.checksumAlgorithm, std::optional<QString>("SHA-256+MD5"));
    EXPECT_EQ(StoredHistory::full(report).fileResults.size(), 3);
    // Not a completed job: no marker on the card.
    EXPECT_TRUE(marker().isEmpty());
}

TEST_F(FileCopierPipelineTest, ACancelDuringVerificationEndsCancelledWithoutChecksumManifests) {
    for (int i = 1; i <= 4; ++i) writeFile(card() + QString("/F%1.MOV").arg(i), bytes(2000, 70 + i));
    SettingsStore::standard().setInt("verifyParallelism", 1);
    // The user cancels as soon as a file's result is shown (results reach the
    // window, at its frame pace, before verification hands back to the
    // pipeline).
    QObject::connect(copier.get(), &FileCopier::currentJobChanged, copier.get(), [&] {
        const FileCopier::JobPtr job = copier->currentJob();
        if (!job) return;
        QObject::connect(job.get(), &CopyJob::changed, copier.get(), [&, raw = job.get()] {
            if (raw->status() == CopyJobStatus::verifying && raw->validatedFileCount() >= 1) copier->cancelCopy();
        });
    });

    const auto job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::cancelled);
    EXPECT_EQ(job->copiedFileCount(), 4);
    EXPECT_FALSE(QFileInfo::exists(dest() + "/SHA256_MANIFEST.json"));
    EXPECT_FALSE(QFileInfo::exists(dest() + "/MD5_MANIFEST.json"));
    EXPECT_TRUE(QFileInfo::exists(recordOf()));
    EXPECT_TRUE(marker().isEmpty());
    ASSERT_EQ(copier->reports().size(), 1);
    const CopyReport& report = copier->reports().first();
    EXPECT_EQ(report.status, CopyJobStatus::cancelled);
    EXPECT_EQ(report.verificationMode, "full");
    EXPECT_EQ(report.checksumAlgorithm, std::optional<QString>("SHA-256+MD5"));
}

TEST_F(FileCopierPipelineTest, ADestinationOrBackupWithoutRoomEndsTheJobBeforeAnyCopy) {
    const QString small = dir.filePath("small");
    QDir().mkpath(small);
    if (::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=4m") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    const MountPointCleanup unmount(small);
    writeFile(card() + "/A.MOV", bytes(200'000, 80));
    struct statvfs room {};
    ASSERT_EQ(::statvfs(QFile::encodeName(small).constData(), &room), 0);
    // The card as the small drive allocates it (its clip in whole pages and a
    // page for the card folder the copy makes) and its margin of 100 MB,
    // against what the small drive has.
    const qint64 page = qint64(room.f_frsize);
    const qint64 allocated = (200'000 + page - 1) / page * page + page;
    const QString need = ByteFormatter::format(allocated + 100'000'000);
    const QString has = ByteFormatter::format(qint64(room.f_bavail) * qint64(room.f_frsize));

    // The refusal names the drive that lacks room, with its figures, in
    // either language: never the destination for a backup that lacks it.
    const struct {
        const char* name;
        AppLanguage language;
        QString destination;
        std::optional<QString> backup;
        QString (*text)(const QString&, const QString&, const QString&, const QString&);
    } cases[] = {
        {"destination", AppLanguage::english, small, std::nullopt, &OutcomeTexts::destinationLacksRoom},
        {"backup", AppLanguage::english, dest(), small, &OutcomeTexts::backupLacksRoom},
        {"destination, Chinese", AppLanguage::chinese, small, std::nullopt, &OutcomeTexts::destinationLacksRoom},
        {"backup, Chinese", AppLanguage::chinese, dest(), small, &OutcomeTexts::backupLacksRoom},
    };
    const auto restoreLanguage = qScopeGuard([] { L10n::setCurrent(AppLanguage::english); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        L10n::setCurrent(c.language);
        const QString writes = ByteFormatter::format(allocated);
        const QString message = c.text(small, need, has, writes);
        EXPECT_TRUE(message.contains(small) && message.contains(need) && message.contains(has) &&
                    message.contains(writes));
        FileCopier::JobPtr job;
        const auto connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                                 [&](FileCopier::JobPtr j) { job = j; });
        copier->startCopy({.source = volume("A001", card()),
                           .destination = c.destination,
                           .verificationMode = VerificationMode::full,
                           .backupURL = c.backup});
        ASSERT_TRUE(waitUntil([&] { return job != nullptr; }, 20000));
        QObject::disconnect(connection);
        EXPECT_EQ(job->status(), CopyJobStatus::failed);
        EXPECT_EQ(job->errorMessage(), message);
        EXPECT_EQ(job->totalBytes(), 200'000);
        EXPECT_EQ(job->copiedFileCount(), 0);
        EXPECT_EQ(copier->reports().first().status, CopyJobStatus::failed);
        EXPECT_EQ(copier->reports().first().verificationMode, "none");
        EXPECT_EQ(copier->reports().first().errorMessage, std::optional<QString>(message));
        // Nothing was written to either root: no card folder, no resume record.
        for (const QString& root : {c.destination, c.backup.value_or(c.destination)}) {
            EXPECT_FALSE(QFileInfo::exists(root + "/A001")) << root.toStdString();
            EXPECT_FALSE(QFileInfo::exists(root + "/" + CardIdentity::recordName("A001", card()))) << root.toStdString();
        }
    }
}

// A cancel belongs to the job it was meant for: another job that starts
// while the cancelled one is still winding down never clears it, so the
// cancelled job ends cancelled and never as a copy of part of its card.
TEST_F(FileCopierPipelineTest, ACancelIsNotLostWhenAnotherJobStarts) {
    for (int i = 1; i <= 3; ++i) writeFile(card() + QString("/F%1.MOV").arg(i), bytes(2000, 30 + i));
    writeFile(card("other") + "/X.MOV", "x");
    const QString otherDest = dir.filePath("dest2");
    QDir().mkpath(otherDest);
    SettingsStore::standard().setInt("copyParallelism", 1);

    std::atomic<bool> cancelRaised{false};
    std::atomic<bool> otherStarted{false};
    tuning.writeFault = [&](const QString& target, qint64, char*, qint64) {
        if (target.startsWith(dest()) && !cancelRaised.exchange(true))
            copier->cancelCopy();  // while the first file is written
    };
    tuning.afterDestinationCopy = [&] {
        if (otherStarted.exchange(true)) return;
        MainThread::run([&] {
            copier->startCopy({.source = volume("B001", card("other")),
                               .destination = otherDest,
                               .verificationMode = VerificationMode::none});
        });
    };
    retune();

    QList<FileCopier::JobPtr> finished;
    QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                     [&](FileCopier::JobPtr job) { finished << job; });
    copier->startCopy(
        {.source = volume("A001", card()), .destination = dest(), .verificationMode = VerificationMode::quick});
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }, 20000));
    const auto job = finished[0]->sourceVolume().name == "A001" ? finished[0] : finished[1];
    const auto other = finished[0] == job ? finished[1] : finished[0];

    EXPECT_EQ(other->status(), CopyJobStatus::completed);
    EXPECT_EQ(readFile(otherDest + "/B001/X.MOV"), QByteArray("x"));
    EXPECT_EQ(job->status(), CopyJobStatus::cancelled);
    EXPECT_EQ(job->copiedFileCount(), 1);
    EXPECT_EQ(job->validatedFileCount(), 0);  // no verification of a cancelled copy
    // Nothing claims the card was copied; the next run resumes.
    EXPECT_TRUE(marker().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(recordOf()));
}

TEST_F(FileCopierPipelineTest, CopiesMissingOrShortAtVerificationAreFailedRows) {
    const QString dash = QString(QChar(0x2014));
    writeFile(card() + "/GONE.MOV", bytes(3000, 41));
    writeFile(card() + "/SHORT.MOV", bytes(3000, 42));
    writeFile(card() + "/FINE.MOV", bytes(3000, 43));
    tuning.afterDestinationCopy = [&] {
        QFile::remove(dest() + "/A001/GONE.MOV");
        QFile::resize(dest() + "/A001/SHORT.MOV", 1000);
    };
    retune();

    const struct {
        VerificationMode mode;
        FileVerifyResult shortRow;
    } cases[] = {
        {VerificationMode::quick, {"SHORT.MOV", dash, dash, dash, dash, false, false}},
        {VerificationMode::full,
         {"SHORT.MOV", dash, "Size Mismatch (src 3000 ≠ dst 1000)", dash, "Size Mismatch", false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toRawValue(c.mode).toStdString());
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        QFile::remove(card() + "/.Vovi_COPIED_OK");

        const auto job = copy(c.mode);
        ASSERT_TRUE(job);
        // Failed files are results: the job completes and says so.
        EXPECT_EQ(job->status(), CopyJobStatus::completed);
        EXPECT_EQ(job->checksumErrors(), 2);
        QStringList failed = job->failedFiles();
        failed.sort();
        EXPECT_EQ(failed, (QStringList{"GONE.MOV", "SHORT.MOV"}));
        const FileVerifyResult* gone = resultFor(job->fileResults(), "GONE.MOV");
        ASSERT_TRUE(gone);
        EXPECT_EQ(digestsOf(*gone),
                  (FileVerifyResult{"GONE.MOV", dash, "File Missing", dash, "File Missing", false, false}));
        EXPECT_EQ(gone->sourceSize, std::optional<qint64>(3000));
        const FileVerifyResult* shortCopy = resultFor(job->fileResults(), "SHORT.MOV");
        ASSERT_TRUE(shortCopy);
        EXPECT_EQ(digestsOf(*shortCopy), c.shortRow);
        const FileVerifyResult* fine = resultFor(job->fileResults(), "FINE.MOV");
        ASSERT_TRUE(fine);
        EXPECT_TRUE(fine->sha256Passed && fine->md5Passed);
        EXPECT_TRUE(QString::fromUtf8(marker()).contains("\nverified: WARN (2 errors)\n"));
        EXPECT_EQ(copier->reports().first().verificationMode, toRawValue(c.mode));
        EXPECT_EQ(copier->reports().first().checksumErrors, 2);
    }
}

TEST_F(FileCopierPipelineTest, FullVerificationKeepsTwoThousandRowsWhileManifestsAndCountsCoverEveryFile) {
    constexpr int kFiles = 2005;
    // A run resumed after every file was copied: the resume record lists them
    // all and the copies are in place, so the copy stage passes them over
    // and the test spends its time on verification.
    CopyManifest record;
    record.jobId = QUuid::createUuid();
    record.sourceName = "A001";
    record.destinationPath = dest();
    record.totalFiles = kFiles;
    record.totalBytes = 16 * kFiles;
    record.createdAt = record.updatedAt = QDateTime::currentDateTimeUtc();
    // Card files and copies all carry one time, so however long the set-up
    // takes, every copy matches its card file by size and time.
    const QDateTime shot(QDate(2026, 3, 18), QTime(10, 0), Qt::UTC);
    for (int i = 0; i < kFiles; ++i) {
        const QString relativePath = QString("DCIM/F%1.JPG").arg(i, 4, 10, QChar('0'));
        writeFile(card() + "/" + relativePath, bytes(16, i));
        writeFile(dest() + "/A001/" + relativePath, bytes(16, i));
        setModified(card() + "/" + relativePath, shot);
        setModified(dest() + "/A001/" + relativePath, shot);
        record.completedFiles.insert(relativePath, {16, shot, {}});
    }
    record.cardIdentity = cardIdentityOf(card());
    writeFile(dest() + "/A001/.Vovi_copy_manifest.json", record.encode());
    // The copies of the last five files of the scan go bad after the scan: in
    // scan order they are verified after the 2,000 kept rows are full. Their
    // time stays, as a fault of the medium leaves it: only their content
    // tells them apart.
    QStringList corrupted;
    tuning.afterScan = [&](const QList<FileEntry>& files) {
        for (qsizetype i = files.size() - 5; i < files.size(); ++i) {
            corrupted << files[i].relativePath;
            const QString path = dest() + "/A001/" + files[i].relativePath;
            QFile copy(path);
            if (!copy.open(QIODevice::ReadWrite)) continue;
            QByteArray data = copy.readAll();
            data[0] = char(data[0] ^ 0x01);
            copy.seek(0);
            copy.write(data);
            copy.close();
            setModified(path, shot);
        }
        corrupted.sort();
    };
    retune();

    const auto job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    ASSERT_EQ(corrupted.size(), 5);
    EXPECT_EQ(job->status(), CopyJobStatus::completed);
    EXPECT_EQ(job->validatedFileCount(), kFiles);
    EXPECT_EQ(job->fileResults().size(), 2000);
    // Every failure counts, whether or not its row was kept for display.
    EXPECT_EQ(job->checksumErrors(), 5);
    QStringList failed = job->failedFiles();
    failed.sort();
    EXPECT_EQ(failed, corrupted);
    EXPECT_EQ(StoredHistory::full(copier->reports().first()).fileResults.size(), 2000);
    EXPECT_EQ(copier->reports().first().checksumErrors, 5);

    const QJsonObject manifest =
        QJsonDocument::fromJson(readFile(dest() + "/A001/SHA256_MANIFEST.json")).object();
    EXPECT_EQ(manifest.value("total_files").toInt(), kFiles);
    EXPECT_EQ(manifest.value("checksum_errors").toInt(), 5);
    const QJsonArray listed = manifest.value("files").toArray();
    ASSERT_EQ(listed.size(), kFiles);
    QStringList failedEntries;
    for (const QJsonValue& entry : listed)
        if (!entry.toObject().value("verified").toBool()) failedEntries << entry.toObject().value("path").toString();
    failedEntries.sort();
    EXPECT_EQ(failedEntries, corrupted);
}

// A card that cannot be read whole never ends "completed": a card root that
// is gone fails at once; folders that cannot be opened or listed are named,
// the rest of the card is copied, and the job fails without a marker.
TEST_F(FileCopierPipelineTest, ACardThatCannotBeReadWholeNeverCompletes) {
    const auto gone = copy(VerificationMode::full, "A001", std::nullopt, dir.filePath("pulled"));
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->status(), CopyJobStatus::failed);
    EXPECT_TRUE(gone->errorMessage().contains(dir.filePath("pulled"))) << gone->errorMessage().toStdString();
    EXPECT_EQ(copier->reports().first().status, CopyJobStatus::failed);

    writeFile(card() + "/DCIM/100/A.MOV", bytes(3000, 50));
    writeFile(card() + "/DCIM/101/B.MOV", bytes(3000, 51));
    writeFile(card() + "/DCIM/101/C.MOV", bytes(3000, 52));
    const QString folder = card() + "/DCIM/101";
    const struct {
        const char* what;
        int entriesRead;  // -1: the folder cannot be opened; else its listing breaks after that many
        int error;
        int copied;
    } cases[] = {{"unreadable folder", -1, EACCES, 1}, {"listing breaks off", 1, EIO, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        tuning.listingFault = [&](const QString& path, int entriesRead) {
            return path == folder && entriesRead == c.entriesRead ? c.error : 0;
        };
        retune();
        const auto job = copy(VerificationMode::quick);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::failed);
        EXPECT_TRUE(job->errorMessage().contains(folder + " (")) << job->errorMessage().toStdString();
        EXPECT_EQ(job->errorMessage(),
                  L10n::copierSourceUnreadable(1, folder + " (" + QString::fromLocal8Bit(strerror(c.error)) + ")"));
        EXPECT_EQ(job->copiedFileCount(), c.copied);
        EXPECT_EQ(readFile(dest() + "/A001/DCIM/100/A.MOV"), bytes(3000, 50));
        EXPECT_TRUE(marker().isEmpty());
        const CopyReport& report = copier->reports().first();
        EXPECT_EQ(report.status, CopyJobStatus::failed);
        EXPECT_EQ(report.copiedFiles, c.copied);
        EXPECT_TRUE(todaysEngineLog().contains("❌ Copy failed: A001 — " + job->errorMessage()));
    }
}

// The marker and the notice say what was done: a plain PASS only after a
// full verification that passed, and the level it vouches for.
TEST_F(FileCopierPipelineTest, ACopyWithoutVerificationIsNeverCalledVerified) {
    writeFile(card() + "/A.MOV", bytes(3000, 53));
    const struct {
        VerificationMode mode;
        const char* verdict;
        const char* level;
        bool contentVerified;
    } cases[] = {{VerificationMode::none, "verified: NOT VERIFIED (copied only)", "level: none", false},
                 {VerificationMode::quick, "verified: PASS (sizes only)", "level: quick", false},
                 {VerificationMode::full, "verified: PASS", "level: full", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verdict);
        const auto job = copy(c.mode);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::completed);
        const QStringList lines = QString::fromUtf8(marker()).split('\n');
        EXPECT_EQ(lines.value(4), c.verdict);
        EXPECT_EQ(lines.value(5), c.level);
        const std::optional<CardMarker> read = CardMarker::readFromCard(card());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->level(), c.mode);
        EXPECT_EQ(read->passed(), c.contentVerified);
        EXPECT_EQ(read->contentVerified(), c.contentVerified);
    }
}

// Answers as UDisks2 would and records the unmounts asked of it.
class RecordingUDisks final : public UDisks2Client {
public:
    std::optional<BlockInfo> blockForDevice(const QString& devicePath) override {
        return BlockInfo{QStringLiteral("/block/") + devicePath.section(QLatin1Char('/'), -1), QString(),
                         QStringLiteral("/drive/reader")};
    }
    std::optional<DriveInfo> drive(const QString&) override { return DriveInfo{true, true, true, QStringLiteral("usb")}; }
    CallResult unmount(const QString& blockPath) override {
        record(QStringLiteral("unmount ") + blockPath);
        return {true, {}, {}};
    }
    CallResult eject(const QString& drivePath) override {
        record(QStringLiteral("eject ") + drivePath);
        return {true, {}, {}};
    }
    CallResult powerOff(const QString& drivePath) override {
        record(QStringLiteral("poweroff ") + drivePath);
        return {true, {}, {}};
    }
    QStringList takeCalls() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_calls, {});
    }

private:
    void record(const QString& call) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls << call;
    }
    std::mutex m_mutex;
    QStringList m_calls;
};

TEST_F(FileCopierPipelineTest, TheCardIsEjectedOnlyAfterACompletedJobWhenTheSettingIsOn) {
    MountFixture fx;
    const QString cardPath = fx.makeMountPoint("EOS_DIGITAL");
    fx.addMount(cardPath, "exfat", "/dev/sdz1", "8:97");
    auto udisks = std::make_shared<RecordingUDisks>();
    VolumeLayerOptions options = fx.options();
    options.udisks = udisks;
    VolumeEjector ejector(options);
    tuning.ejector = &ejector;

    enum class Trouble { none, fileVanishes, cancelled };
    const struct {
        const char* name;
        bool autoEject;
        Trouble trouble;
        CopyJobStatus status;
        bool ejected;
    } cases[] = {
        {"completed", true, Trouble::none, CopyJobStatus::completed, true},
        {"setting off", false, Trouble::none, CopyJobStatus::completed, false},
        {"failed", true, Trouble::fileVanishes, CopyJobStatus::failed, false},
        {"cancelled", true, Trouble::cancelled, CopyJobStatus::cancelled, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        writeFile(cardPath + "/DCIM/A.MOV", bytes(4000, 51));
        writeFile(cardPath + "/DCIM/B.MOV", bytes(4000, 52));
        SettingsStore::standard().setBool("autoEjectAfterCopy", c.autoEject);
        tuning.afterScan = [&, trouble = c.trouble](const QList<FileEntry>&) {
            if (trouble == Trouble::fileVanishes) QFile::remove(cardPath + "/DCIM/B.MOV");
        };
        tuning.afterDestinationCopy = [&, trouble = c.trouble] {
            if (trouble == Trouble::cancelled) copier->cancelCopy();
        };
        retune();

        const auto job = copy(VerificationMode::full, "EOS_DIGITAL", std::nullopt, cardPath);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), c.status) << job->errorMessage().toStdString();
        const QStringList calls = udisks->takeCalls();
        EXPECT_EQ(calls.contains("unmount /block/sdz1"), c.ejected) << calls.join(", ").toStdString();
        if (!c.ejected) {
            EXPECT_TRUE(calls.isEmpty()) << calls.join(", ").toStdString();
        }
    }
}

}  // namespace
