/*
 * Runs real copies behind a progress view and compares what the view shows with what the job
 * counts. Writes are held at chosen points, so that a stage lasts until the test has looked at it,
 * and released so that the copy can end. The job's signals lead to snapshots or percentages taken
 * from the view, always after refreshNow(), since the labels are read directly. Each test waits
 * for host.finished before it judges the end state.
 */
#include "engine/FileTransfer.h"
#include "model/SpeedHistoryRecorder.h"
#include "views/progress/ProgressBlockView.h"

#include "support/CopyProgressHost.h"
#include "support/HeldWriter.h"

#include "ProgressTestSupport.h"

#include <QLabel>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <mutex>

namespace {

// What the view showed at one moment of a real copy.
struct Snapshot {
    CopyJobStatus status;
    QString title;
    QStringList visible;
};

class CopyProgressHarnessTest : public ProgressTest {};

TEST_F(CopyProgressHarnessTest, FollowsARealCopyThroughCopyingVerifyingAndCompleted) {
    SettingsStore::standard().setInt("copyParallelism", 2);
    CopyProgressHost host;
    host.fillCard(16, 96 * 1024);
    // However busy the machine, the copy cannot end before the view has
    // taken a measured speed: after the first few writes the rest wait until
    // the view's recorder holds a copy sample.
    host.holdWritesAfter(4);

    QList<Snapshot> snapshots;
    QString highestCopyPercent = "0%";
    host.onView = [&](CopyProgressView& view) {
        CopyJob* job = view.job().get();
        const SpeedHistoryRecorder& recorder = view.speedRecorder();
        QObject::connect(&recorder, &SpeedHistoryRecorder::samplesChanged, &view, [&recorder, &host] {
            // The signal may also come while the list is empty; releasing then would let the copy
            // end with no measured speed.
            if (!recorder.samples().isEmpty()) host.releaseWrites();
        });
        // Connected after the view: the view has taken note of each change
        // when these run, so what they see is what the window would draw.
        QObject::connect(job, &CopyJob::statusChanged, &view, [&view, &snapshots](CopyJobStatus status) {
            view.refreshNow();
            Snapshot shot{status, view.findChild<QLabel*>("statusTitle")->text(), {}};
            for (const char* name : {"copyProgressBlock", "verifyProgressBlock", "completionBlock", "cancelButton",
                                     "hashBlock", "statsVerifyRow"})
                if (!view.findChild<QWidget*>(name)->isHidden()) shot.visible.append(QLatin1String(name));
            snapshots.append(shot);
        });
        QObject::connect(job, &CopyJob::changed, &view, [&view, job, &highestCopyPercent] {
            // Changes from other stages are left out, as is the time before the first byte. The
            // text is overwritten at each change, so it ends as the last figure seen while
            // copying, which must be 100%.
            if (job->status() != CopyJobStatus::copying || job->copiedBytes() == 0) return;
            view.refreshNow();
            highestCopyPercent = view.findChild<ProgressBlockView*>("copyProgressBlock")->percentText();
        });
    };
    host.start();
    ASSERT_TRUE(waitUntil([&] { return host.finished; }, 60000));
    ASSERT_TRUE(host.view);
    const FileCopier::JobPtr job = host.view->job();
    ASSERT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();

    // Gives the first snapshot taken in a status, or null if the copy never reported that status.
    auto shotOf = [&](CopyJobStatus status) -> const Snapshot* {
        for (const Snapshot& shot : snapshots)
            if (shot.status == status) return &shot;
        return nullptr;
    };
    const Snapshot* copying = shotOf(CopyJobStatus::copying);
    const Snapshot* verifying = shotOf(CopyJobStatus::verifying);
    const Snapshot* completed = shotOf(CopyJobStatus::completed);
    ASSERT_TRUE(copying && verifying && completed);
    EXPECT_EQ(copying->title, "Copying files…");
    EXPECT_TRUE(copying->visible.contains("copyProgressBlock") && copying->visible.contains("cancelButton"));
    EXPECT_EQ(verifying->title, "Verifying files…");
    EXPECT_TRUE(verifying->visible.contains("verifyProgressBlock"));
    EXPECT_FALSE(verifying->visible.contains("copyProgressBlock"));
    EXPECT_EQ(completed->title, "Copy Complete ✓");
    // An exact comparison, in the order of the names above: the cancel button, the hash block and
    // both progress bars must be gone by now.
    EXPECT_EQ(completed->visible, (QStringList{"completionBlock", "statsVerifyRow"}));
    EXPECT_EQ(highestCopyPercent, "100%");

    // The end state, drawn: every file verified and counted.
    host.view->refreshNow();
    EXPECT_EQ(host.view->findChild<QLabel*>("completionStatusLine")->text(), "✔ All files verified ✓");
    EXPECT_EQ(host.view->findChild<QWidget*>("passedBadge")->findChild<QLabel*>("badgeCount")->text(), "16");
    EXPECT_TRUE(host.view->findChild<QWidget*>("failedBadge")->isHidden());
    EXPECT_EQ(host.view->findChild<QLabel*>("statsFilesValue")->text(), "16 / 16");
    EXPECT_EQ(host.view->findChild<QLabel*>("statsErrorsValue")->text(), "0");

    // The copy went on only once a speed was measured: one session was saved from it.
    EXPECT_FALSE(host.view->speedRecorder().samples().isEmpty());
    ASSERT_EQ(host.view->speedRecorder().baselineRecords().size(), 1);
    const SpeedSessionRecord session = host.view->speedRecorder().baselineRecords().first();
    EXPECT_EQ(session.sourceName, "A001");
    EXPECT_EQ(session.totalFiles, 16);
    // 16 files of 98,304 bytes make 1,572,864.
    EXPECT_EQ(session.totalBytes, 16 * 96 * 1024);
    EXPECT_GT(session.averageCopySpeed, 0);
    EXPECT_EQ(session.verificationMode, "full");
}

TEST_F(CopyProgressHarnessTest, CancelButtonStopsTheRealCopy) {
    SettingsStore::standard().setInt("copyParallelism", 1);
    CopyProgressHost host;
    host.fillCard(40, 32 * 1024);
    // The copy is still under way when the button is pressed, however fast
    // the machine: its writes wait until then.
    host.holdWritesAfter(2);
    host.start();
    ASSERT_TRUE(waitUntil([&] { return host.view && host.view->job()->status() == CopyJobStatus::copying; }, 20000));
    host.view->refreshNow();
    auto* cancel = host.view->findChild<QWidget*>("cancelButton");
    ASSERT_FALSE(cancel->isHidden());
    // Pressed while the writes are still held, and only then are they let go: released earlier,
    // the copy could finish before the click. A held write has to be released all the same, or the
    // job could not come to its end.
    QTest::mouseClick(cancel, Qt::LeftButton);
    host.releaseWrites();
    ASSERT_TRUE(waitUntil([&] { return host.finished; }, 20000));
    EXPECT_EQ(host.view->job()->status(), CopyJobStatus::cancelled);
    host.view->refreshNow();
    EXPECT_TRUE(host.view->findChild<QWidget*>("cancelButton")->isHidden());
    EXPECT_EQ(host.view->findChild<QLabel*>("completionStatusLine")->text(), "◼ Cancelled");
    // A cancelled copy leaves no session behind for later comparison.
    EXPECT_TRUE(host.view->speedRecorder().baselineRecords().isEmpty());
}

}  // namespace

// The backup copy is a stage of its own: the pane shows its own bar, which
// counts the backup's bytes from 0, while the copy's figures stay at the
// card's; nothing ever passes 100 %.
TEST_F(CopyProgressHarnessTest, TheBackupShowsAsAStageOfItsOwnAndNoFigurePassesTheCard) {
    SettingsStore::standard().setInt("copyParallelism", 1);
    CopyProgressHost host;
    host.fillCard(4, 96 * 1024);
    const qint64 cardBytes = 4 * 96 * 1024;
    HeldWriter third;
    // A failed ASSERT returns early. The guard is declared after the writer and the host, so it
    // lets the held write go before either is destroyed.
    const auto letGo = qScopeGuard([&] { third.release(); });
    std::mutex mutex;
    QSet<QString> backupFiles;
    host.beforeWrite = [&](const QString& target) {
        if (!target.startsWith(host.backup() + "/")) return;
        bool holdIt = false;
        {
            // The hook may run on the copy's threads, so the set is locked. It holds targets and
            // not calls, so several writes to one file count as one file.
            std::lock_guard lock(mutex);
            backupFiles.insert(target);
            holdIt = backupFiles.size() == 3;
        }
        // Held outside the lock, so that a waiting write does not keep the mutex from others.
        if (holdIt) third.hold();
    };
    int highestPercent = 0;
    host.onView = [&](CopyProgressView& view) {
        CopyJob* job = view.job().get();
        QObject::connect(job, &CopyJob::changed, &view, [&view, &highestPercent] {
            view.refreshNow();
            for (const char* name : {"copyProgressBlock", "backupProgressBlock"}) {
                const auto* block = view.findChild<ProgressBlockView*>(name);
                // Cuts the percent sign off before the number is read: "50%" gives 50. A hidden
                // bar is skipped, as its figure is not on screen.
                if (block && !block->isHidden())
                    highestPercent = std::max(highestPercent, block->percentText().chopped(1).toInt());
            }
        });
    };
    host.start(VerificationMode::quick, true);
    ASSERT_TRUE(waitUntil([&] { return third.held(); }, 60000));
    ASSERT_TRUE(host.view);
    const FileCopier::JobPtr job = host.view->job();
    // Two of the four files are in the backup folder.
    ASSERT_TRUE(waitUntil([&] { return job->backupCopiedFiles() == 2; }, 60000));
    EXPECT_EQ(job->status(), CopyJobStatus::syncingBackup);
    // The card's 393,216 bytes are all copied, and the backup's must not be added to them.
    EXPECT_EQ(job->copiedBytes(), cardBytes);
    EXPECT_EQ(job->doneBytes(), cardBytes);
    host.view->refreshNow();
    const auto* backupBlock = host.view->findChild<ProgressBlockView*>("backupProgressBlock");
    ASSERT_TRUE(backupBlock);
    EXPECT_FALSE(backupBlock->isHidden());
    // Two of four equal files are 196,608 of 393,216 bytes.
    EXPECT_EQ(backupBlock->percentText(), "50%");
    EXPECT_TRUE(host.view->findChild<QWidget*>("copyProgressBlock")->isHidden());
    EXPECT_EQ(host.view->findChild<QLabel*>("statsFilesValue")->text(), "4 / 4");

    third.release();
    ASSERT_TRUE(waitUntil([&] { return host.finished; }, 60000));
    ASSERT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    EXPECT_EQ(job->copiedBytes(), cardBytes);
    EXPECT_EQ(job->backupCopiedBytes(), cardBytes);
    EXPECT_LE(highestPercent, 100);
}

// A continued clip counts its part file from the moment the copy takes it
// up, before a byte of its own is written, and the pane shows it so.
TEST_F(CopyProgressHarnessTest, AContinuedClipCountsItsPartFileFromTheStart) {
    CopyProgressHost host;
    // Lowered far below the clip's 2 MiB, so that a small test file goes through the large file's
    // path; retune() follows the changes and comes before the start.
    host.tuning.largeFileThreshold = 64 * 1024;
    host.tuning.localChunkSize = 64 * 1024;
    host.retune();
    host.fillCard(1, 2 * 1024 * 1024);
    const QString clip = host.card() + "/PRIVATE/M4ROOT/CLIP/C0000.MP4";
    QFile source(clip);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Taken from the clip itself, since a part file with other bytes would be written again and
    // not continued.
    const QByteArray firstHalf = source.read(1024 * 1024);
    const QString target = host.destination() + "/A001/PRIVATE/M4ROOT/CLIP/C0000.MP4";
    QDir().mkpath(QFileInfo(target).path());
    {
        // The inner scope closes the file, so that all its bytes are on disk before the copy looks
        // for it.
        QFile part(FileTransfer::partPathFor(target));
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        ASSERT_EQ(part.write(firstHalf), firstHalf.size());
    }
    HeldWriter first;
    const auto letGo = qScopeGuard([&] { first.release(); });
    host.beforeWrite = [&](const QString& to) {
        if (to == target) first.hold();
    };
    host.start(VerificationMode::quick);
    ASSERT_TRUE(waitUntil([&] { return first.held(); }, 60000));
    ASSERT_TRUE(host.view);
    const FileCopier::JobPtr job = host.view->job();
    // The write is held before the clip's first own byte, so any progress seen here can come only
    // from the part file: 1 MiB of 2 MiB is the 50% below.
    ASSERT_TRUE(waitUntil([&] { return job->doneBytes() > 0; }, 30000));
    EXPECT_EQ(job->copiedBytes(), 0);
    host.view->refreshNow();
    EXPECT_EQ(host.view->findChild<ProgressBlockView*>("copyProgressBlock")->percentText(), "50%");
    first.release();
    ASSERT_TRUE(waitUntil([&] { return host.finished; }, 60000));
    ASSERT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    // The two shares stay apart and add up: 1,048,576 bytes continued and 1,048,576 copied make
    // the 2,097,152 done.
    EXPECT_EQ(job->continuedBytes(), firstHalf.size());
    EXPECT_EQ(job->copiedBytes(), 2 * 1024 * 1024 - firstHalf.size());
    EXPECT_EQ(job->doneBytes(), 2 * 1024 * 1024);
    host.view->refreshNow();
    EXPECT_EQ(host.view->findChild<QLabel*>("statsFilesValue")->text(), "1 / 1");
}
