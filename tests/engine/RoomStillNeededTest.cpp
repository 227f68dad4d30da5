// A copy asks its drive for the room it still needs: a continued copy for
// what its part file lacks, a card already whole at the destination for
// nothing but the margin, and a backup folder beside the destination for its
// own copy on top of the destination's. Its figures count the same way: a
// continued copy's part file from the start, the backup apart from the copy.

#include "EngineTestSupport.h"

#include "engine/DestinationChecks.h"
#include "engine/FileTransfer.h"
#include "engine/ReportStore.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "platform/ByteFormatter.h"
#include "model/CopyManifestState.h"
#include "platform/SettingsStore.h"

#include <condition_variable>
#include <mutex>

#include <sys/mount.h>
#include <sys/statvfs.h>

namespace {

class RoomStillNeededTest : public EngineFixture {
protected:
    // A tmpfs of `megabytes` MiB at `path`: a nearly full drive of fixed size.
    bool mountSmallDrive(const QString& path, int megabytes) {
        QDir().mkpath(path);
        const QByteArray options = QByteArray("size=") + QByteArray::number(megabytes) + "m";
        if (::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) != 0) return false;
        mounted << path;
        return true;
    }
    void TearDown() override {
        EngineFixture::TearDown();
        for (const QString& path : std::as_const(mounted)) ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
    }
    static qint64 available(const QString& path) {
        struct statvfs info {};
        if (::statvfs(QFile::encodeName(path).constData(), &info) != 0) return -1;
        return qint64(info.f_bavail) * qint64(info.f_frsize);
    }
    // Cheap to make at this size, and never the same bytes twice.
    static QByteArray clip(qsizetype size, quint32 seed) {
        QByteArray data(size, Qt::Uninitialized);
        QRandomGenerator generator(seed);
        generator.fillRange(reinterpret_cast<quint32*>(data.data()), size / 4);
        return data;
    }
    std::optional<CopyReport> storedReportOf(const FileCopier::JobPtr& job) const {
        for (const CopyReport& report : ReportStore::readFolder(copier->reportStore().reportsDirectory()).reports)
            if (report.jobId == job->id()) return ReportStore::readFull(report);
        return std::nullopt;
    }

    QStringList mounted;
};

// 240 MiB (251.6 MB) of drive and a clip of 120 MB: the first copy needs
// 220 MB with its margin. Cancelled half-way, it leaves 60 MB in its part
// file and about 191 MB free: the whole card would need 220 MB again, what
// is left 160 MB. Continued, the part file counts from the first moment.
TEST_F(RoomStillNeededTest, ACopyCancelledHalfWayStartsAgainOnTheRoomItsPartFileLacksAndCountsThePartFromTheStart) {
    if (!mountSmallDrive(dest(), 240)) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    const QByteArray data = clip(120'000'000, 5);
    writeFile(card() + "/CLIPS/C0001.MP4", data);
    const QString target = dest() + "/A001/CLIPS/C0001.MP4";
    const QString part = FileTransfer::partPathFor(target);
    tuning.localChunkSize = 1024 * 1024;
    tuning.checkpointBytes = 4 * 1024 * 1024;
    std::atomic<bool> cancelled{false};
    tuning.writeFault = [&](const QString& to, qint64 offset, char*, qint64) {
        if (to == target && offset >= 60'000'000 && !cancelled.exchange(true)) copier->cancelCopy();
    };
    retune();
    auto first = copy(VerificationMode::none);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status(), CopyJobStatus::cancelled) << first->errorMessage().toStdString();
    const qint64 kept = QFileInfo(part).size();
    ASSERT_GE(kept, 60'000'000);
    ASSERT_LT(kept, 70'000'000);
    // The drive could not take the whole card again, with its margin.
    ASSERT_LT(available(dest()), 220'000'000);

    tuning.writeFault = {};
    retune();
    // The continued file counts its part file's bytes before it writes one
    // of its own, and never more than the card.
    bool countedPartFirst = false;
    bool sawNewBytes = false;
    qint64 mostCounted = 0;
    const auto connection = QObject::connect(copier.get(), &FileCopier::changed, copier.get(), [&] {
        const FileCopier::JobPtr job = copier->currentJob();
        if (!job || job == first || job->totalBytes() == 0) return;
        mostCounted = std::max(mostCounted, job->copiedBytes() + job->alreadyPresentBytes() + job->continuedBytes() +
                                                job->continuingBytes());
        if (job->copiedBytes() > 0 && !sawNewBytes) {
            sawNewBytes = true;
            countedPartFirst = job->doneBytes() >= kept;
        }
    });
    const auto second = copy(VerificationMode::full);
    QObject::disconnect(connection);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status(), CopyJobStatus::completed) << second->errorMessage().toStdString();
    EXPECT_EQ(readFile(target), data);
    EXPECT_FALSE(QFileInfo::exists(part));
    EXPECT_EQ(second->continuedBytes(), kept);
    EXPECT_EQ(second->copiedBytes(), data.size() - kept);
    EXPECT_EQ(second->continuingBytes(), 0);
    EXPECT_EQ(second->doneBytes(), data.size());
    EXPECT_TRUE(sawNewBytes);
    EXPECT_TRUE(countedPartFirst) << "the part file's bytes were counted only once the file was done";
    EXPECT_LE(mostCounted, data.size());
}

// Four clips copied side by side until each is 24 MB in, then the copy
// stops: cancelled, or its drive run full (and freed again). Each clip
// leaves a part file, and the record names every one. On 300 MiB (314.6 MB)
// the 160 MB card then needs 63.5 MB and its margin; crediting one part
// file alone would ask for 236 MB, more than the drive has.
TEST_F(RoomStillNeededTest, ACopyStoppedWithFourClipsPartWayContinuesAllOfThemOnTheRoomTheyStillLack) {
    constexpr int kClips = 4;
    constexpr qint64 kClipBytes = 40'000'000;
    constexpr qint64 kHoldAt = 24'000'000;
    enum class Stop { cancel, driveFull };
    const struct {
        const char* name;
        Stop stop;
    } cases[] = {{"cancelled", Stop::cancel}, {"drive ran full", Stop::driveFull}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(card()).removeRecursively();
        const QString drive = dir.filePath(QStringLiteral("drive-%1").arg(int(c.stop)));
        if (!mountSmallDrive(drive, 300)) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
        QList<QByteArray> clips;
        QStringList targets;
        for (int i = 0; i < kClips; ++i) {
            clips << clip(kClipBytes, 20 + i);
            writeFile(card() + QStringLiteral("/CLIPS/C000%1.MP4").arg(i + 1), clips.last());
            targets << drive + QStringLiteral("/A001/CLIPS/C000%1.MP4").arg(i + 1);
        }
        const QString filler = drive + "/filler";
        // Each worker waits at its clip's 24th MB until all four are there;
        // the last one to arrive stops the copy.
        std::mutex mutex;
        std::condition_variable met;
        QSet<QString> arrived;
        tuning.localChunkSize = 1024 * 1024;
        tuning.checkpointBytes = 4 * 1024 * 1024;
        tuning.writeFault = [&](const QString& to, qint64 offset, char*, qint64) {
            if (offset < kHoldAt) return;
            std::unique_lock lock(mutex);
            if (arrived.contains(to)) return;
            arrived.insert(to);
            if (arrived.size() < kClips) {
                met.wait_for(lock, std::chrono::minutes(1), [&] { return arrived.size() >= kClips; });
                return;
            }
            if (c.stop == Stop::cancel) {
                copier->cancelCopy();
            } else {
                QFile fill(filler);
                if (fill.open(QIODevice::WriteOnly)) {
                    const QByteArray block(1024 * 1024, 'f');
                    while (fill.write(block) == block.size() && fill.flush()) {
                    }
                }
            }
            met.notify_all();
        };
        retune();
        FileCopier::JobPtr first;
        {
            const auto connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                                     [&](FileCopier::JobPtr job) { first = job; });
            copier->startCopy({.source = volume("A001", card()), .destination = drive,
                               .verificationMode = VerificationMode::none});
            ASSERT_TRUE(waitUntil([&] { return first != nullptr; }, 120000));
            QObject::disconnect(connection);
        }
        ASSERT_EQ(arrived.size(), kClips);
        ASSERT_NE(first->status(), CopyJobStatus::completed);
        qint64 inParts = 0;
        qint64 largestPart = 0;
        for (const QString& target : std::as_const(targets)) {
            const qint64 size = QFileInfo(FileTransfer::partPathFor(target)).size();
            ASSERT_GE(size, kHoldAt - 1024 * 1024) << target.toStdString();
            inParts += size;
            largestPart = std::max(largestPart, size);
        }
        // The record names each of them, and still names one in the field
        // that earlier versions read.
        const auto record = CopyManifestState::load(drive + "/" + CardIdentity::recordName("A001", card()));
        ASSERT_TRUE(record);
        QStringList named;
        for (const auto& part : record->partialFiles()) named << part.first;
        named.sort();
        EXPECT_EQ(named, (QStringList{"CLIPS/C0001.MP4", "CLIPS/C0002.MP4", "CLIPS/C0003.MP4", "CLIPS/C0004.MP4"}));
        ASSERT_TRUE(record->getPartialInfo());
        EXPECT_TRUE(named.contains(record->getPartialInfo()->first));

        QFile::remove(filler);
        const qint64 cardBytes = kClips * kClipBytes;
        // Room for what the part files lack, not for the card less one of them.
        ASSERT_GE(available(drive), DestinationChecks::spaceNeeded(cardBytes - inParts) + 1'000'000);
        ASSERT_LT(available(drive), DestinationChecks::spaceNeeded(cardBytes - largestPart));

        tuning.writeFault = {};
        retune();
        FileCopier::JobPtr second;
        {
            const auto connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                                     [&](FileCopier::JobPtr job) { second = job; });
            copier->startCopy({.source = volume("A001", card()), .destination = drive,
                               .verificationMode = VerificationMode::full});
            ASSERT_TRUE(waitUntil([&] { return second != nullptr; }, 120000));
            QObject::disconnect(connection);
        }
        EXPECT_EQ(second->status(), CopyJobStatus::completed) << second->errorMessage().toStdString();
        for (int i = 0; i < kClips; ++i) {
            EXPECT_EQ(readFile(targets[i]), clips[i]) << targets[i].toStdString();
            EXPECT_FALSE(QFileInfo::exists(FileTransfer::partPathFor(targets[i])));
        }
        EXPECT_EQ(second->continuedBytes(), inParts);
        EXPECT_EQ(second->copiedBytes(), cardBytes - inParts);
    }
}

// A card copied whole before, with 113 MB left: the same card again needs
// no room but its margin, since every file proves to be there already. A
// file of the card's size that holds other bytes is no copy: the card
// needs room for it, and is refused where there is none.
TEST_F(RoomStillNeededTest, ACardWhollyAtTheDestinationIsCopiedAgainOnItsMarginButAFileOfItsSizeAloneIsNoCopy) {
    // 165 MiB: 173 MB.
    if (!mountSmallDrive(dest(), 165)) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    const QByteArray a = clip(30'000'000, 6);
    const QByteArray b = clip(30'000'000, 7);
    writeFile(card() + "/CLIPS/C0001.MP4", a);
    writeFile(card() + "/CLIPS/C0002.MP4", b);
    tuning.localChunkSize = 1024 * 1024;
    retune();
    const auto first = copy(VerificationMode::quick);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status(), CopyJobStatus::completed) << first->errorMessage().toStdString();
    // Less than the card and its margin (160 MB) is left; more than the margin.
    ASSERT_LT(available(dest()), 160'000'000);
    ASSERT_GT(available(dest()), 105'000'000);

    const auto again = copy(VerificationMode::quick);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status(), CopyJobStatus::completed) << again->errorMessage().toStdString();
    EXPECT_EQ(again->alreadyPresentByContent(), 2);
    EXPECT_EQ(again->copiedBytes(), 0);

    // Same size, other bytes: the copy would write the card's file beside
    // it, and with the margin that needs 130 MB.
    {
        QFile file(dest() + "/A001/CLIPS/C0002.MP4");
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(1000));
        ASSERT_EQ(file.write("other bytes"), 11);
    }
    const qint64 before = available(dest());
    const auto refused = copy(VerificationMode::quick);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status(), CopyJobStatus::failed);
    EXPECT_TRUE(refused->errorMessage().startsWith(QStringLiteral("Destination disk space insufficient")))
        << refused->errorMessage().toStdString();
    EXPECT_EQ(refused->copiedBytes(), 0);
    EXPECT_GE(available(dest()), before - 1'000'000);
}

// A folder holding 23 of the card's 24 files, whole, with too little room
// left even for the one missing: the copy is refused, and the refusal says
// what the copy still writes, worked out on what stands there (the files
// standing read and found whole), not the most it could write; with room
// made, the copy writes just that. As the destination and as the backup.
TEST_F(RoomStillNeededTest, ARefusalForRoomStatesWhatTheCopyThenWrites) {
    constexpr int kStanding = 23;
    constexpr qint64 kStandingBytes = 4'000'000;
    constexpr qint64 kMissingBytes = 30'000'000;
    const struct {
        const char* name;
        bool backup;
    } cases[] = {{"the destination", false}, {"the backup", true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(card()).removeRecursively();
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        // 240 MiB: 251.6 MB.
        const QString drive = dir.filePath(QStringLiteral("drive-%1").arg(++n));
        if (!mountSmallDrive(drive, 240)) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
        const QString destination = c.backup ? dest() : drive;
        for (int i = 1; i <= kStanding; ++i)
            writeFile(card() + QStringLiteral("/CLIPS/C%1.MP4").arg(i, 4, 10, QLatin1Char('0')),
                      clip(kStandingBytes, quint32(40 + i)));
        auto copyOnce = [&] {
            FileCopier::JobPtr finished;
            const auto connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                                     [&](FileCopier::JobPtr job) { finished = job; });
            copier->startCopy({.source = volume("A001", card()),
                               .destination = destination,
                               .verificationMode = VerificationMode::quick,
                               .backupURL = c.backup ? std::optional<QString>(drive) : std::nullopt});
            EXPECT_TRUE(waitUntil([&] { return finished != nullptr; }, 120000));
            QObject::disconnect(connection);
            return finished;
        };
        const auto first = copyOnce();
        ASSERT_TRUE(first);
        ASSERT_EQ(first->status(), CopyJobStatus::completed) << first->errorMessage().toStdString();
        writeFile(card() + "/CLIPS/C0024.MP4", clip(kMissingBytes, 99));
        // Less than the missing clip and its margin (130 MB) left.
        const QString filler = drive + "/filler";
        writeFile(filler, QByteArray(100'000'000, 'f'));
        const qint64 free = available(drive);
        ASSERT_LT(free, DestinationChecks::spaceNeeded(kMissingBytes));

        const auto refused = copyOnce();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status(), CopyJobStatus::failed);
        const QString need = ByteFormatter::format(DestinationChecks::spaceNeeded(kMissingBytes));
        const QString writes = ByteFormatter::format(kMissingBytes);
        const QString has = ByteFormatter::format(free);
        EXPECT_EQ(refused->errorMessage(), c.backup ? OutcomeTexts::backupLacksRoom(drive, need, has, writes)
                                                    : OutcomeTexts::destinationLacksRoom(drive, need, has, writes));
        EXPECT_EQ(available(drive), free) << "the refused copy wrote onto the drive";

        QFile::remove(filler);
        const qint64 freeBefore = available(drive);
        const auto copied = copyOnce();
        ASSERT_TRUE(copied);
        ASSERT_EQ(copied->status(), CopyJobStatus::completed) << copied->errorMessage().toStdString();
        // What the refusal said the copy still writes is what it wrote on
        // the drive (its folders and records take a few pages more).
        EXPECT_NEAR(double(freeBefore - available(drive)), double(kMissingBytes), 1'000'000.0);
        if (!c.backup) {
            EXPECT_EQ(copied->copiedBytes(), kMissingBytes);
            EXPECT_EQ(copied->alreadyPresentByContent(), kStanding);
        }
        ::umount2(QFile::encodeName(drive).constData(), MNT_DETACH);
        mounted.removeAll(drive);
    }
}

// A backup folder on the destination's drive takes a second copy of the
// card: 130 MB twice do not go onto 251.6 MB, and the copy is refused before
// it writes anything rather than running the drive full in its backup.
// Where both fit, the bar and the counters never pass the card, and the
// backup's own figures count it.
TEST_F(RoomStillNeededTest, ABackupBesideTheDestinationIsCountedWithItAndItsBytesApartFromTheCopy) {
    if (!mountSmallDrive(dest(), 240)) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    const QString backup = dest() + "/BACKUP";
    ASSERT_TRUE(QDir().mkpath(backup));
    writeFile(card() + "/CLIPS/C0001.MP4", clip(130'000'000, 8));
    tuning.localChunkSize = 1024 * 1024;
    retune();
    const auto refused = copy(VerificationMode::none, "A001", backup);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status(), CopyJobStatus::failed);
    EXPECT_TRUE(refused->errorMessage().startsWith(QStringLiteral("Backup destination disk space insufficient")))
        << refused->errorMessage().toStdString();
    EXPECT_EQ(refused->copiedBytes(), 0);
    EXPECT_FALSE(QFileInfo::exists(dest() + "/A001/CLIPS/C0001.MP4"));

    QDir(card()).removeRecursively();
    const QByteArray photo = clip(2'000'000, 9);
    writeFile(card() + "/CLIPS/C0001.MP4", clip(20'000'000, 10));
    for (int i = 0; i < 10; ++i) writeFile(card() + QStringLiteral("/DCIM/IMG_%1.JPG").arg(i), photo);
    const qint64 cardBytes = 20'000'000 + 10 * 2'000'000;
    // Sampled on the engine's workers as each backup write begins, so the
    // backup stage is seen however quickly it passes.
    std::atomic<CopyJob*> running{nullptr};
    const auto started = QObject::connect(copier.get(), &FileCopier::currentJobChanged, copier.get(), [&] {
        if (const FileCopier::JobPtr job = copier->currentJob()) running = job.get();
    });
    std::atomic<qint64> mostWritten{0};
    std::atomic<qint64> mostDone{0};
    std::atomic<int> backupWrites{0};
    tuning.writeFault = [&](const QString& target, qint64, char*, qint64) {
        CopyJob* job = running.load();
        if (!job || !target.startsWith(backup + "/")) return;
        ++backupWrites;
        mostWritten = std::max(mostWritten.load(), job->copiedBytes());
        mostDone = std::max(mostDone.load(), job->doneBytes());
    };
    retune();
    const auto copied = copy(VerificationMode::full, "A001", backup);
    QObject::disconnect(started);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->status(), CopyJobStatus::completed) << copied->errorMessage().toStdString();
    EXPECT_GT(backupWrites.load(), 0);
    EXPECT_EQ(mostWritten.load(), cardBytes) << "the backup's bytes were counted as the copy's";
    EXPECT_EQ(mostDone.load(), cardBytes);
    EXPECT_LE(copied->progress(), 1.0);
    EXPECT_EQ(copied->copiedBytes(), cardBytes);
    EXPECT_EQ(copied->backupCopiedBytes(), cardBytes);
    EXPECT_EQ(copied->backupCopiedFiles(), 11);
    EXPECT_DOUBLE_EQ(copied->backupProgress(), 1.0);
    const std::optional<CopyReport> stored = storedReportOf(copied);
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored->copiedBytes);
    EXPECT_EQ(*stored->copiedBytes, cardBytes);
}

// A report names the verification that ran: a copy under full verification
// whose card went mid-copy, and one whose destination copy was verified
// and whose backup then failed, both say "full", never "none".
TEST_F(RoomStillNeededTest, AFailedCopyAndAFailedBackupStoreTheVerificationThatRan) {
    writeFile(card() + "/DCIM/IMG_1.JPG", bytes(3000, 11));
    writeFile(card() + "/DCIM/IMG_2.JPG", bytes(3000, 12));
    tuning.afterScan = [&](const QList<FileEntry>&) { QFile::remove(card() + "/DCIM/IMG_2.JPG"); };
    retune();
    const auto failedCopy = copy(VerificationMode::full);
    ASSERT_TRUE(failedCopy);
    EXPECT_EQ(failedCopy->status(), CopyJobStatus::failed);
    std::optional<CopyReport> stored = storedReportOf(failedCopy);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->verificationMode, QStringLiteral("full"));
    EXPECT_TRUE(stored->checksumAlgorithm.has_value());
    EXPECT_EQ(stored->verdict(), CopyVerdict::failed);

    writeFile(card() + "/DCIM/IMG_2.JPG", bytes(3000, 12));
    QDir(dest()).removeRecursively();
    QDir().mkpath(dest());
    const QString backup = dir.filePath("backup");
    QDir().mkpath(backup);
    tuning.afterScan = {};
    // The backup copy finds one of the card's files gone.
    tuning.afterDestinationCopy = [&] { QFile::remove(card() + "/DCIM/IMG_2.JPG"); };
    retune();
    const auto failedBackup = copy(VerificationMode::full, "A001", backup);
    ASSERT_TRUE(failedBackup);
    EXPECT_EQ(failedBackup->status(), CopyJobStatus::failed);
    EXPECT_EQ(failedBackup->validatedFileCount(), 2);
    stored = storedReportOf(failedBackup);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->verificationMode, QStringLiteral("full"));
    ASSERT_TRUE(stored->validatedFiles);
    EXPECT_EQ(*stored->validatedFiles, 2);
    ASSERT_TRUE(stored->backup);
    EXPECT_EQ(stored->backup->state, BackupCopy::State::failed);
}

// 240 MiB (251.6 MB) of drive holding a part file of 130 MB at the target of
// a 120 MB clip, left by a longer file: about 121 MB free. The copy removes
// such a part file before it writes, so it needs room only for its margin,
// never 220 MB for the whole clip, and ends whole.
TEST_F(RoomStillNeededTest, APartFileLongerThanItsClipCostsNoRoomAndTheCopyEndsWhole) {
    if (!mountSmallDrive(dest(), 240)) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    const QByteArray data = clip(120'000'000, 7);
    writeFile(card() + "/CLIPS/C0001.MP4", data);
    const QString target = dest() + "/A001/CLIPS/C0001.MP4";
    const QString part = FileTransfer::partPathFor(target);
    writeFile(part, clip(130'000'000, 8));
    ASSERT_LT(available(dest()), 220'000'000) << "the drive would take the whole clip with its margin";
    ASSERT_GE(available(dest()), 100'000'000);
    tuning.localChunkSize = 1024 * 1024;
    retune();
    const auto job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    EXPECT_EQ(readFile(target), data);
    EXPECT_FALSE(QFileInfo::exists(part));
}

}  // namespace
