// Errors that no wait can mend (a folder that refuses files, a destination
// that is full) end a copy's files at once with their reason, instead of
// holding each one through attempts and waits.

#include "EngineTestSupport.h"

#include "model/FileFailure.h"
#include "platform/SettingsStore.h"
#include "support/MountPointCleanup.h"
#include "support/RefusedFolder.h"

#include <sys/mount.h>
#include <sys/statvfs.h>

namespace {

class LastingErrorsTest : public EngineFixture {
protected:
    // 170 photos in two folders, one of them over the chunked copy's threshold.
    void makeCard() {
        for (int i = 1; i <= 169; ++i)
            writeFile(card() + QStringLiteral("/DCIM/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')), bytes(2000, quint32(i)));
        writeFile(card() + "/PRIVATE/PANORAMA.JPG", bytes(200 * 1024, 7));
    }
};

TEST_F(LastingErrorsTest, FilesIntoFoldersThatRefuseThemFailAtTheirFirstAttemptWithTheirReason) {
    makeCard();
    const struct {
        const char* name;
        RefusedFolder::Kind kind;
        FileFailure::Reason reason;
    } cases[] = {
        {"immutable", RefusedFolder::Kind::immutable, FileFailure::Reason::permissionDenied},
        {"read-only", RefusedFolder::Kind::readOnlyMount, FileFailure::Reason::readOnly},
    };
    int ran = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        const RefusedFolder photos(dest() + "/A001/DCIM", c.kind);
        const RefusedFolder clips(dest() + "/A001/PRIVATE", c.kind);
        if (!photos.refuses() || !clips.refuses()) continue;  // not possible here
        ++ran;
        const qsizetype waitsBefore = clock.sleeps().size();
        const FileCopier::JobPtr job = copy(VerificationMode::full);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::failed);
        EXPECT_EQ(job->copiedFileCount(), 0);
        EXPECT_EQ(job->failedFiles().size(), 170);
        ASSERT_EQ(job->failureReasons().size(), 170);
        for (const FileFailure& failure : job->failureReasons())
            EXPECT_EQ(failure.reason, c.reason) << failure.path.toStdString() << ": " << failure.detail.toStdString();
        // Three attempts each would have waited 1 s and 2 s per file: no wait at all.
        EXPECT_EQ(clock.sleeps().mid(waitsBefore), QList<qint64>{});
    }
    if (ran == 0) GTEST_SKIP() << "cannot make a folder refuse files here (needs chattr +i or a bind mount)";
}

// The destination fills up part-way: the file that meets the full disk fails
// with that reason, and every file still to copy fails with it at once,
// without being written or waited for.
TEST_F(LastingErrorsTest, ADestinationThatFillsUpFailsTheFilesStillToCopyTogether) {
    const QString small = dir.filePath("small");
    QDir().mkpath(small);
    if (::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=120m") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    const MountPointCleanup unmount(small);
    for (int i = 1; i <= 40; ++i)
        writeFile(card() + QStringLiteral("/C%1.MOV").arg(i, 2, 10, QLatin1Char('0')), bytes(100 * 1024, quint32(i)));
    // Once the copy has begun, something else leaves room for a file and a half.
    bool filled = false;
    tuning.writeFault = [&](const QString&, qint64, char*, qint64) {
        if (std::exchange(filled, true)) return;
        const int fd = ::open(QFile::encodeName(small + "/filler").constData(), O_WRONLY | O_CREAT, 0644);
        struct statvfs info {};
        ::statvfs(QFile::encodeName(small).constData(), &info);
        ::posix_fallocate(fd, 0, off_t(info.f_bavail * info.f_frsize) - 150 * 1024);
        ::close(fd);
    };
    retune();
    SettingsStore::standard().setInt("copyParallelism", 1);
    FileCopier::JobPtr job;
    QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(), [&](FileCopier::JobPtr j) { job = j; });
    copier->startCopy({.source = volume("A001", card()), .destination = small, .verificationMode = VerificationMode::full});
    ASSERT_TRUE(waitUntil([&] { return job != nullptr; }, 60000));

    EXPECT_EQ(job->status(), CopyJobStatus::failed);
    EXPECT_GE(job->copiedFileCount(), 1);
    EXPECT_EQ(job->copiedFileCount() + job->failedFiles().size(), 40);
    ASSERT_EQ(job->failureReasons().size(), job->failedFiles().size());
    int metTheFullDisk = 0;
    for (const FileFailure& failure : job->failureReasons()) {
        EXPECT_EQ(failure.reason, FileFailure::Reason::noSpace) << failure.detail.toStdString();
        if (!failure.detail.startsWith(QStringLiteral("Not copied, the destination is full"))) ++metTheFullDisk;
    }
    EXPECT_EQ(metTheFullDisk, 1);
    EXPECT_EQ(clock.sleeps(), QList<qint64>{});
    // The files after it were never begun.
    for (const FileFailure& failure : job->failureReasons().mid(1)) {
        const QString copy = small + "/A001/" + failure.path;
        EXPECT_FALSE(QFileInfo::exists(copy) || QFileInfo::exists(copy + ".Dazovoda")) << copy.toStdString();
    }
}

}  // namespace
