// A card that goes away while its copy runs: a tmpfs card, or a FAT image
// through fusefat, lazily unmounted under the copy (its mount point stays as
// a plain folder of the disk beneath, as after a card is pulled). The files still to copy fail at once
// with that one reason, instead of each going through its attempts and waits.

#include "EngineTestSupport.h"

#include "model/FileFailure.h"
#include "platform/MainThread.h"
#include "platform/SettingsStore.h"
#include "support/FuseFatDrive.h"
#include "support/MountPointCleanup.h"
#include "support/StoredHistory.h"

#include <atomic>
#include <memory>
#include <sys/mount.h>
#include <unistd.h>

namespace {

class CardGoneTest : public EngineFixture {
protected:
    static constexpr int kPhotos = 300;

    enum class Kind { tmpfs, fuseFat };

    // A card at cardMount(), holding kPhotos photos in two folders: a tmpfs,
    // or a FAT32 image through fusefat as a FUSE exFAT card is. Empty, or
    // why this machine cannot mount one.
    QString mountCard(Kind kind = Kind::tmpfs) {
        QDir().mkpath(cardMount());
        if (kind == Kind::fuseFat) {
            m_fat = std::make_unique<FuseFatDrive>(dir.filePath("card.img"), cardMount(), 64 * 1024 * 1024);
            if (!m_fat->skipReason().isEmpty()) return m_fat->skipReason();
        } else if (::mount("tmpfs", QFile::encodeName(cardMount()).constData(), "tmpfs", 0, "size=64m") != 0) {
            return QStringLiteral("cannot mount a tmpfs here");
        }
        for (int i = 1; i <= kPhotos; ++i) writeFile(cardMount() + "/" + pathOf(i), photo(i));
        return {};
    }
    // Lazily, as the desktop takes off a card that was pulled.
    void unmountCard() {
        if (m_fat)
            m_fat->unmount();
        else
            ::umount2(QFile::encodeName(cardMount()).constData(), MNT_DETACH);
    }
    QString cardMount() const { return dir.filePath("cardmount"); }
    static QString pathOf(int i) {
        return QStringLiteral("DCIM/%1/IMG_%2.JPG").arg(i % 2 ? "100" : "101").arg(i, 4, 10, QLatin1Char('0'));
    }
    static QByteArray photo(int i) { return bytes(2000, quint32(i)); }

    FileCopier::JobPtr copyCard(VerificationMode mode) { return copy(mode, "A001", std::nullopt, cardMount()); }

    // Every failed file names the card's going, and the job, its report and
    // the stored history call the copy failed with that reason.
    void expectEndedForTheCard(const FileCopier::JobPtr& job, const QString& wording) {
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::failed);
        EXPECT_TRUE(job->errorMessage().contains(wording)) << job->errorMessage().toStdString();
        EXPECT_FALSE(job->failureReasons().isEmpty());
        for (const FileFailure& failure : job->failureReasons())
            EXPECT_EQ(failure.reason, FileFailure::Reason::cardDisconnected)
                << failure.path.toStdString() << ": " << failure.detail.toStdString();
        ASSERT_FALSE(copier->reports().isEmpty());
        const CopyReport stored = StoredHistory::full(copier->reports().first());
        EXPECT_EQ(stored.status, CopyJobStatus::failed);
        EXPECT_NE(stored.status, CopyJobStatus::completed);
        for (const FileFailure& failure : stored.failureReasons)
            EXPECT_EQ(failure.reason, FileFailure::Reason::cardDisconnected) << failure.path.toStdString();
    }

    // The card goes while the 40th photo is written: the files left fail at
    // once, without each going through its attempts and waits.
    void pullMidCopy() {
        SettingsStore::standard().setInt("copyParallelism", 2);
        std::atomic<int> written{0};
        tuning.writeFault = [&](const QString&, qint64 offset, char*, qint64) {
            if (offset == 0 && ++written == 40) unmountCard();
        };
        retune();
        const qsizetype waitsBefore = clock.sleeps().size();
        const FileCopier::JobPtr job = copyCard(VerificationMode::full);
        ASSERT_TRUE(job);
        // Each of the ~260 files left would have waited twice between its
        // three attempts; at most a file in flight when the card went waits once.
        EXPECT_LE(clock.sleeps().size() - waitsBefore, 2) << clock.sleeps().size() - waitsBefore << " waits";
        expectEndedForTheCard(job, "The card was disconnected");
        EXPECT_GE(job->failedFiles().size(), kPhotos - 60);
        // Every file is either copied whole or failed for the card.
        EXPECT_EQ(job->copiedFileCount() + job->failedFiles().size(), kPhotos);
        for (int i = 1; i <= kPhotos; ++i) {
            if (job->failedFiles().contains(pathOf(i))) continue;
            EXPECT_EQ(readFile(dest() + "/A001/" + pathOf(i)), photo(i)) << pathOf(i).toStdString() << " counted as copied";
        }
    }

    std::unique_ptr<FuseFatDrive> m_fat;
};

TEST_F(CardGoneTest, ACardUnmountedMidCopyFailsEveryRemainingFileAtOnceWithThatOneReason) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs card needs root";
    const MountPointCleanup cleanup(cardMount());
    if (const QString skipped = mountCard(); !skipped.isEmpty()) GTEST_SKIP() << skipped.toStdString();
    pullMidCopy();
}

// A FUSE card (exFAT and FAT through their drivers) is looked at through its
// driver, which answers for it once its mount point is taken away.
TEST_F(CardGoneTest, AFuseCardUnmountedMidCopyFailsEveryRemainingFileAtOnceWithThatOneReason) {
    if (const QString missing = FuseFatDrive::missingPrerequisite(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const MountPointCleanup cleanup(cardMount());
    if (const QString skipped = mountCard(Kind::fuseFat); !skipped.isEmpty()) GTEST_SKIP() << skipped.toStdString();
    pullMidCopy();
}

// Files an earlier run of the card already copied are not read again by the
// copy; full verification hashes them from the card. A card that goes before
// that leaves them unproven, and the copy says so rather than completing.
TEST_F(CardGoneTest, ACardUnmountedBeforeVerificationReadsItLeavesTheCopyFailedForTheCard) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs card needs root";
    const MountPointCleanup cleanup(cardMount());
    if (const QString skipped = mountCard(); !skipped.isEmpty()) GTEST_SKIP() << skipped.toStdString();
    // A first run, cancelled half-way, keeps its resume record, which lists
    // the files it copied.
    SettingsStore::standard().setInt("copyParallelism", 1);
    std::atomic<int> written{0};
    tuning.writeFault = [&](const QString&, qint64 offset, char*, qint64) {
        if (offset == 0 && ++written == kPhotos / 2) MainThread::run([&] { copier->cancelCopy(); });
    };
    retune();
    const FileCopier::JobPtr first = copyCard(VerificationMode::none);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status(), CopyJobStatus::cancelled);
    const qint64 copiedBefore = first->copiedFileCount();
    ASSERT_GT(copiedBefore, 0);
    ASSERT_LT(copiedBefore, kPhotos);

    tuning.writeFault = {};
    tuning.afterDestinationCopy = [&] { unmountCard(); };
    retune();
    const FileCopier::JobPtr job = copyCard(VerificationMode::full);
    expectEndedForTheCard(job, "The card was disconnected");
    // The files the first run copied needed the card; the others were
    // hashed as this run copied them.
    EXPECT_EQ(job->failureReasons().size(), copiedBefore);
    EXPECT_EQ(job->copiedFileCount(), kPhotos);
}

}  // namespace
