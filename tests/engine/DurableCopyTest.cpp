// Every copy reaches the medium before it is trusted: flushed before its
// rename, the destination flushed before the completed ending, and a flush
// that fails fails the job.

#include "EngineTestSupport.h"

#include "model/CopyManifestState.h"
#include "platform/AppPaths.h"

#include <QDirIterator>
#include <QStorageInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

class DurableCopyTest : public EngineFixture {
protected:
    // Every status the job passed through, in order.
    QList<CopyJobStatus> statusesOf(const FileCopier::JobPtr& job) const { return m_statuses.value(job.get()); }

    // Starts a copy recording the statuses of its job, and waits for its end.
    FileCopier::JobPtr copyWatched(VerificationMode mode, const QString& destination) {
        FileCopier::JobPtr finished;
        QObject context;
        QObject::connect(copier.get(), &FileCopier::currentJobChanged, &context, [&] {
            const FileCopier::JobPtr job = copier->currentJob();
            if (!job) return;
            QObject::connect(job.get(), &CopyJob::statusChanged, &context,
                             [this, raw = job.get()](CopyJobStatus status) { m_statuses[raw] << status; });
        });
        QObject::connect(copier.get(), &FileCopier::copyFinished, &context,
                         [&](FileCopier::JobPtr job) { finished = job; });
        copier->startCopy({.source = volume("A001", card()), .destination = destination, .verificationMode = mode});
        EXPECT_TRUE(waitUntil([&] { return finished != nullptr; }, 20000));
        return finished;
    }

    static QString pathOfFd(int fd) {
        return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
    }

    static int engineLogCount(const QString& text) {
        int count = 0;
        QDirIterator it(AppPaths::logsDir(), QDir::Files);
        while (it.hasNext()) count += int(QString::fromUtf8(readFile(it.next())).count(text));
        return count;
    }

private:
    QHash<CopyJob*, QList<CopyJobStatus>> m_statuses;
};

TEST_F(DurableCopyTest, EveryCopyIsFlushedUnderItsPartNameBeforeItsRename) {
    writeFile(card() + "/DCIM/IMG_1.JPG", bytes(3000, 1));
    writeFile(card() + "/DCIM/IMG_2.JPG", bytes(10, 2));
    writeFile(card() + "/CLIP/C0001.MP4", bytes(200 * 1024, 3));  // chunked copy
    std::mutex mutex;
    QStringList flushed;
    QStringList finalNameAlreadyThere;
    tuning.syncFile = [&](int fd) {
        const QString path = pathOfFd(fd);
        std::lock_guard<std::mutex> lock(mutex);
        flushed << path;
        if (QFileInfo::exists(path.chopped(FileTransfer::kPartSuffix.size()))) finalNameAlreadyThere << path;
        return ::fdatasync(fd);
    };
    retune();
    const auto job = copyWatched(VerificationMode::full, dest());
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    flushed.sort();
    EXPECT_EQ(flushed, (QStringList{dest() + "/A001/Images/DCIM/IMG_1.JPG.Dazovoda",
                                    dest() + "/A001/Images/DCIM/IMG_2.JPG.Dazovoda",
                                    dest() + "/A001/Videos/CLIP/C0001.MP4.Dazovoda"}));
    EXPECT_TRUE(finalNameAlreadyThere.isEmpty()) << finalNameAlreadyThere.join(", ").toStdString();
}

TEST_F(DurableCopyTest, AFailingFileFlushFailsTheJobAndItIsNeverCompleted) {
    const struct {
        const char* name;
        qsizetype size;
    } cases[] = {{"small file", 3000}, {"chunked file", 200 * 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(card()).removeRecursively();
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        writeFile(card() + "/GOOD.MOV", bytes(1000, 4));
        writeFile(card() + "/BAD.MOV", bytes(c.size, 5));
        tuning.syncFile = [](int fd) {
            if (pathOfFd(fd).endsWith("BAD.MOV" + FileTransfer::kPartSuffix)) {
                errno = EIO;
                return -1;
            }
            return ::fdatasync(fd);
        };
        retune();
        const auto job = copyWatched(VerificationMode::full, dest());
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::failed);
        EXPECT_FALSE(statusesOf(job).contains(CopyJobStatus::completed));
        EXPECT_EQ(job->errorMessage(), "Copy failed: 1 file could not be copied: BAD.MOV");
        EXPECT_EQ(job->failedFiles(), QStringList{"BAD.MOV"});
        // Nothing unflushed ever carries the final name; the good file is in place.
        EXPECT_FALSE(QFileInfo::exists(dest() + "/A001/BAD.MOV"));
        EXPECT_EQ(readFile(dest() + "/A001/GOOD.MOV"), bytes(1000, 4));
        EXPECT_FALSE(QFileInfo::exists(card() + "/.Vovi_COPIED_OK"));
        ASSERT_FALSE(copier->reports().isEmpty());
        EXPECT_EQ(copier->reports().first().status, CopyJobStatus::failed);
        // The good file's completion record reached the resume manifest.
        const auto manifest = CopyManifestState::load(recordOf());
        ASSERT_TRUE(manifest);
        EXPECT_TRUE(manifest->isFileComplete("GOOD.MOV", 1000, std::nullopt));
        EXPECT_FALSE(manifest->isFileComplete("BAD.MOV", c.size, std::nullopt));
    }
}

// A small file's flush and rename are part of its three attempts: a flush
// that fails with an I/O error writes the file whole again after the
// attempt's wait; one that finds the destination full fails the file at once.
TEST_F(DurableCopyTest, AFailedFlushOfASmallFileTakesItsNextAttempt) {
    const struct {
        int failingFlushes;
        int error;
        CopyJobStatus status;
        QList<qint64> waits;
    } cases[] = {
        {1, EIO, CopyJobStatus::completed, {1000}},
        {2, EIO, CopyJobStatus::completed, {1000, 2000}},
        {3, EIO, CopyJobStatus::failed, {1000, 2000}},
        {1, ENOSPC, CopyJobStatus::failed, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.failingFlushes) + " × " + std::strerror(c.error));
        QDir(card()).removeRecursively();
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        const qsizetype waitsBefore = clock.sleeps().size();
        const QByteArray data = bytes(3000, 7);
        writeFile(card() + "/A.MOV", data);
        std::atomic<int> failuresLeft{c.failingFlushes};
        tuning.syncFile = [&](int fd) {
            if (pathOfFd(fd).endsWith("A.MOV" + FileTransfer::kPartSuffix) && failuresLeft.fetch_sub(1) > 0) {
                errno = c.error;
                return -1;
            }
            return ::fdatasync(fd);
        };
        retune();
        const auto job = copyWatched(VerificationMode::full, dest());
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), c.status) << job->errorMessage().toStdString();
        EXPECT_EQ(clock.sleeps().mid(waitsBefore), c.waits);
        EXPECT_FALSE(QFileInfo::exists(dest() + "/A001/A.MOV" + FileTransfer::kPartSuffix));
        if (c.status == CopyJobStatus::completed) {
            EXPECT_EQ(readFile(dest() + "/A001/A.MOV"), data);
            EXPECT_EQ(job->checksumErrors(), 0);
            EXPECT_EQ(job->copiedFileCount(), 1);
        } else {
            EXPECT_FALSE(QFileInfo::exists(dest() + "/A001/A.MOV"));
            EXPECT_EQ(job->failedFiles(), QStringList{"A.MOV"});
            ASSERT_EQ(job->failureReasons().size(), 1);
            EXPECT_EQ(job->failureReasons().first().reason, FileFailure::reasonOfErrno(c.error));
        }
    }
}

TEST_F(DurableCopyTest, AFailingDestinationFlushFailsTheJobBeforeItsCompletedEnding) {
    writeFile(card() + "/A.MOV", bytes(1000, 6));
    tuning.syncFileSystem = [](int) {
        errno = EIO;
        return -1;
    };
    retune();
    const auto job = copyWatched(VerificationMode::quick, dest());
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::failed);
    EXPECT_FALSE(statusesOf(job).contains(CopyJobStatus::completed));
    EXPECT_EQ(job->errorMessage(), "Cannot flush " + dest() + ": " + QString::fromLocal8Bit(std::strerror(EIO)));
    EXPECT_FALSE(QFileInfo::exists(card() + "/.Vovi_COPIED_OK"));
    // The resume record stays: a second run picks the copy up from there.
    EXPECT_TRUE(QFileInfo::exists(recordOf()));
}

TEST_F(DurableCopyTest, ADestinationThatKeepsDroppedPagesCachedIsLoggedOncePerRun) {
    if (QStorageInfo(QStringLiteral("/dev/shm")).fileSystemType() != "tmpfs")
        GTEST_SKIP() << "needs a tmpfs at /dev/shm";
    QTemporaryDir memory(QStringLiteral("/dev/shm/redoroz-test-XXXXXX"));
    ASSERT_TRUE(memory.isValid());
    for (int i = 0; i < 6; ++i) writeFile(card() + QStringLiteral("/F%1.MOV").arg(i), bytes(5000, quint32(10 + i)));
    const QString line = "The destination file system keeps copied data cached; verification of " + memory.path();
    const auto job = copyWatched(VerificationMode::full, memory.path());
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    EXPECT_EQ(engineLogCount(line), 1);
}

}  // namespace
