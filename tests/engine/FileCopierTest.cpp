#include "EngineTestSupport.h"

#include "engine/EngineSettings.h"
#include "engine/NASConcurrencyGuard.h"
#include "model/CopyManifestState.h"
#include "platform/MainThread.h"
#include "platform/SettingsStore.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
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
    EXPECT_FALSE(QFileInfo::exists(dest() + "/.Vovi_copy_manifest.json"));
    EXPECT_TRUE(QFileInfo::exists(dest() + "/SHA256_MANIFEST.json"));
    EXPECT_TRUE(QFileInfo::exists(dest() + "/MD5_MANIFEST.json"));
    // The source digests are the card's own.
    ASSERT_EQ(job->fileResults().size(), 3);
    for (const FileVerifyResult& result : job->fileResults()) {
        EXPECT_TRUE(result.sha256Passed && result.md5Passed) << result.relativePath.toStdString();
        EXPECT_EQ(result.sourceSHA256, sha256(readFile(card() + "/" + result.relativePath)));
    }
    const QStringList marker = QString::fromUtf8(readFile(card() + "/.Vovi_COPIED_OK")).split('\n');
    ASSERT_EQ(marker.size(), 5);
    EXPECT_EQ(marker[0], "card: A001");
    EXPECT_TRUE(marker[1].startsWith("copied_at: ") && marker[1].endsWith("Z"));
    EXPECT_EQ(marker[2], "files: 3/3");
    EXPECT_EQ(marker[3], "destination: " + dest());
    EXPECT_EQ(marker[4], "verified: PASS");
    ASSERT_EQ(copier->reports().size(), 1);
    const CopyReport& report = copier->reports().first();
    EXPECT_EQ(report.status, CopyJobStatus::completed);
    EXPECT_EQ(report.verificationMode, "full");
    EXPECT_EQ(report.checksumAlgorithm, std::optional<QString>("SHA-256+MD5"));
    EXPECT_EQ(report.destinationPath, dest());
    EXPECT_EQ(report.fileResults.size(), 3);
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
    EXPECT_TRUE(QString::fromUtf8(readFile(card() + "/.Vovi_COPIED_OK")).endsWith("verified: WARN (1 errors)"));

    QDir(dest()).removeRecursively();
    QDir().mkpath(dest());
    const auto quick = copy(VerificationMode::quick);
    EXPECT_EQ(quick->checksumErrors(), 0);  // sizes agree: quick verification cannot see it
}

TEST_F(FileCopierTest, FilesThisRunDidNotReadAreHashedFromTheCard) {
    const QByteArray data = bytes(120 * 1024, 5);
    writeFile(card() + "/KEEP.MOV", data);
    writeFile(card() + "/PART.MOV", data);
    // Already at the destination: kept by the conflict policy (same size).
    QByteArray stale = data;
    stale[10] = char(stale[10] ^ 0x55);
    writeFile(dest() + "/A001/KEEP.MOV", stale);
    // A part file whose prefix does not match the card is not continued: the
    // copy starts again and comes out whole.
    writeFile(dest() + "/A001/PART.MOV.Dazovoda", stale.left(50 * 1024));
    const auto job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed);
    EXPECT_EQ(job->checksumErrors(), 1);
    EXPECT_EQ(job->failedFiles(), QStringList{"KEEP.MOV"});
    EXPECT_EQ(readFile(dest() + "/A001/PART.MOV"), data);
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

TEST_F(FileCopierTest, EndingsBeforeTheCopy) {
    writeFile(card() + "/A.MOV", "a");
    QDir(dest()).removeRecursively();
    auto job = copy(VerificationMode::full);
    EXPECT_EQ(job->status(), CopyJobStatus::failed);
    EXPECT_TRUE(job->errorMessage().contains(dest()));
    EXPECT_TRUE(QDir(card()).entryList(QDir::Hidden | QDir::Files).contains("A.MOV"));
    ASSERT_EQ(copier->reports().size(), 1);
    EXPECT_EQ(copier->reports().first().status, CopyJobStatus::failed);
    EXPECT_EQ(copier->reports().first().verificationMode, "none");

    QDir().mkpath(dest());
    job = copy(VerificationMode::full, "A001", dir.filePath("no/backup"));
    EXPECT_EQ(job->status(), CopyJobStatus::failed);
    EXPECT_EQ(job->errorMessage(), "Backup destination not writable. Check backup path.");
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
    EXPECT_EQ(job->errorMessage(), "Copy completed but 1 files failed: bad.MOV");
    EXPECT_EQ(job->failedFiles(), QStringList{"bad.MOV"});
    EXPECT_EQ(readFile(dest() + "/A001/good.MOV"), bytes(1000, 7));
    EXPECT_FALSE(QFileInfo::exists(dest() + "/A001/bad.MOV"));
    EXPECT_FALSE(QFileInfo::exists(dest() + "/A001/bad.MOV.Dazovoda"));
    // The resume record stays for the next run.
    EXPECT_TRUE(QFileInfo::exists(dest() + "/.Vovi_copy_manifest.json"));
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
    EXPECT_TRUE(copier->reports().isEmpty());
}

TEST_F(FileCopierTest, ConflictPolicies) {
    const QDateTime older(QDate(2026, 1, 1), QTime(12, 0));
    const QDateTime newer(QDate(2026, 1, 2), QTime(12, 0));
    const struct {
        const char* policy;
        qint64 existingSize;
        QDateTime existingDate;
        const char* expectedAtTarget;  // "new", "old"
        bool renamedCopy;
    } cases[] = {
        {"skip", 4, older, "new", false},   // another size: replaced
        {"skip", 3, older, "old", false},   // same size: kept
        {"overwriteIfNewer", 4, older, "new", false},
        {"overwriteIfNewer", 4, QDateTime(QDate(2027, 1, 1), QTime(0, 0)), "old", false},
        {"alwaysOverwrite", 3, older, "new", false},
        {"rename", 4, older, "old", true},
        {"rename", 3, older, "old", false},
        {"bogus", 3, older, "old", false},  // an unknown value is skip
    };
    writeFile(card() + "/clip.mov", "new");
    const struct timespec times[2] = {{newer.toSecsSinceEpoch(), 0}, {newer.toSecsSinceEpoch(), 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(card() + "/clip.mov").constData(), times, 0);
    for (const auto& c : cases) {
        QDir(dest()).removeRecursively();
        const QByteArray old = QByteArray("OLD!").left(c.existingSize);
        writeFile(dest() + "/A001/clip.mov", old);
        const struct timespec oldTimes[2] = {{c.existingDate.toSecsSinceEpoch(), 0},
                                             {c.existingDate.toSecsSinceEpoch(), 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(dest() + "/A001/clip.mov").constData(), oldTimes, 0);
        SettingsStore::standard().setString("conflictResolution", c.policy);
        const auto job = copy(VerificationMode::none);
        EXPECT_EQ(job->status(), CopyJobStatus::completed) << c.policy;
        EXPECT_EQ(readFile(dest() + "/A001/clip.mov"), QByteArray(c.expectedAtTarget) == "new" ? "new" : old)
            << c.policy << " " << c.existingSize;
        EXPECT_EQ(QFileInfo::exists(dest() + "/A001/clip 1.mov"), c.renamedCopy) << c.policy;
    }
}

// A large file of the same size at the target may be another clip: the
// overwrite policy replaces it, even when nothing verifies the copy.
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
        CopyManifestState record(QUuid::createUuid(), "A001", dest(), 2, data.size() + 4,
                                 dest() + "/.Vovi_copy_manifest.json");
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
    EXPECT_FALSE(QFileInfo::exists(dest() + "/.Vovi_copy_manifest.json"));

    // The second card's report names the folder its files really went to, in
    // the list and in the stored file; the first card's report needs no note.
    auto reportOf = [](const QList<CopyReport>& reports, const QUuid& jobId) -> std::optional<CopyReport> {
        for (const CopyReport& report : reports)
            if (report.jobId == jobId) return report;
        return std::nullopt;
    };
    const auto first = reportOf(copier->reports(), jobs[0]->id());
    const auto second = reportOf(copier->reports(), jobs[1]->id());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->cardFolderName, std::nullopt);
    EXPECT_EQ(second->cardFolderName, std::optional<QString>("NO NAME (2)"));
    EXPECT_EQ(readFile(second->destinationPath + "/" + *second->cardFolderName + "/DCIM/A.JPG"),
              QByteArray("second card"));
    const auto stored = reportOf(ReportStore::readFolder(copier->reportStore().reportsDirectory()).reports,
                                 jobs[1]->id());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->cardFolderName, second->cardFolderName);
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
    writeFile(dest() + "/.Vovi_copy_manifest.json", QJsonDocument(QJsonObject{
        {"jobId", "6F9619FF-8B86-D011-B42D-00C04FC964FF"}, {"sourceName", "OTHER"}, {"destinationPath", dest()},
        {"totalFiles", 1}, {"totalBytes", 1}, {"completedFiles", QJsonObject{}}, {"partialFile", "../x"},
        {"partialBytes", 1}, {"createdAt", 1.0}, {"updatedAt", 1.0}}).toJson());
    ASSERT_TRUE(CopyManifestState::load(dest() + "/.Vovi_copy_manifest.json"));
    auto job = copy(VerificationMode::quick);
    EXPECT_EQ(job->status(), CopyJobStatus::completed);
    EXPECT_EQ(readFile(dir.filePath("x.Dazovoda")), QByteArray("precious"));

    // A manifest that is not JSON is passed over like a missing one.
    writeFile(dest() + "/.Vovi_copy_manifest.json", "{not json");
    job = copy(VerificationMode::quick);
    EXPECT_EQ(job->status(), CopyJobStatus::completed);
    EXPECT_EQ(job->checksumErrors(), 0);
}

}  // namespace

namespace {

TEST_F(FileCopierTest, TheFolderTemplatePlacesCopiesAndVerificationFindsThem) {
    writeFile(card() + "/DCIM/A.MOV", "clip");
    copier->startCopy(volume("A001", card()), dest(), VerificationMode::full, std::nullopt, std::nullopt,
                      QStringLiteral("Cam A"), false, false, false, std::nullopt, ConflictResolution::skip,
                      QStringLiteral("custom"), QStringLiteral("{camera}/day"), QStringLiteral("P"), {});
    FileCopier::JobPtr job;
    QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(), [&](FileCopier::JobPtr j) { job = j; });
    ASSERT_TRUE(waitUntil([&] { return job != nullptr; }, 20000));
    EXPECT_EQ(job->status(), CopyJobStatus::completed);
    EXPECT_EQ(job->checksumErrors(), 0);
    EXPECT_EQ(readFile(dest() + "/A001/P_A001_Cam A/day/DCIM/A.MOV"), QByteArray("clip"));
}

}  // namespace
