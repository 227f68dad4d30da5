// A cancel that comes while large clips are being written ends the copy
// there, not once the clips are done; their part files keep what was
// written, and the next copy of the card continues from each of them.

#include "EngineTestSupport.h"

#include "engine/FileTransfer.h"
#include "platform/SettingsStore.h"
#include "support/HeldWriter.h"

#include <atomic>
#include <memory>

namespace {

// Lets the held writer go at the end of a scope, also when a check failed
// first: the copy then ends instead of holding the engine's end.
struct ReleaseAtEnd {
    std::shared_ptr<HeldWriter> writer;
    ~ReleaseAtEnd() { writer->release(); }
};

class CancelMidFileTest : public EngineFixture {};

TEST_F(CancelMidFileTest, ACancelDuringLargeClipsEndsTheCopyThereAndTheNextCopyContinuesTheirPartFiles) {
    // 4 MiB in chunks of 16 KiB: 256 chunks, the copy held after the 64th.
    const QByteArray clip = bytes(4 * 1024 * 1024, 31);
    writeFile(card() + "/CLIPS/C0001.MP4", clip);
    // Copied in chunks too, beside it, and held after its 8th: the cancel
    // finds both half written.
    const QByteArray second = bytes(300 * 1024, 32);
    writeFile(card() + "/CLIPS/C0002.MP4", second);
    const QString target = dest() + "/A001/CLIPS/C0001.MP4";
    const QString part = FileTransfer::partPathFor(target);
    const QString secondTarget = dest() + "/A001/CLIPS/C0002.MP4";
    const QString secondPart = FileTransfer::partPathFor(secondTarget);
    const struct {
        const char* how;
        void (FileCopier::*cancel)();
    } cases[] = {{"Cancel", &FileCopier::cancelCopy}, {"Cancel All", &FileCopier::cancelAll}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        const auto writer = std::make_shared<HeldWriter>(1024 * 1024);
        const auto secondWriter = std::make_shared<HeldWriter>(128 * 1024);
        const ReleaseAtEnd letGo{writer};
        const ReleaseAtEnd letSecondGo{secondWriter};
        tuning.writeFault = [=](const QString& to, qint64 offset, char*, qint64) {
            if (to == target) writer->write(offset);
            if (to == secondTarget) secondWriter->write(offset);
        };
        retune();
        FileCopier::JobPtr finished;
        const auto connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                                 [&](FileCopier::JobPtr job) { finished = job; });
        copier->startCopy(
            {.source = volume("A001", card()), .destination = dest(), .verificationMode = VerificationMode::full});
        ASSERT_TRUE(waitUntil([&] { return writer->held() && secondWriter->held(); }, 60000));
        (copier.get()->*c.cancel)();
        writer->release();
        secondWriter->release();
        ASSERT_TRUE(waitUntil([&] { return finished != nullptr; }, 60000));
        QObject::disconnect(connection);

        EXPECT_EQ(finished->status(), CopyJobStatus::cancelled);
        // The clip was left where the cancel found it: at most the piece in
        // hand was written after, of the 192 chunks still to go.
        EXPECT_LE(writer->writesAfter(), 1);
        EXPECT_LE(secondWriter->writesAfter(), 1);
        EXPECT_FALSE(QFileInfo::exists(target));
        ASSERT_TRUE(QFileInfo::exists(part));
        const QByteArray kept = readFile(part);
        EXPECT_GE(kept.size(), 1024 * 1024);
        EXPECT_LT(kept.size(), clip.size());
        EXPECT_EQ(kept, clip.left(kept.size()));
        EXPECT_FALSE(QFileInfo::exists(secondTarget));
        const QByteArray keptOfSecond = readFile(secondPart);
        EXPECT_GE(keptOfSecond.size(), 128 * 1024);
        EXPECT_LT(keptOfSecond.size(), second.size());
        EXPECT_EQ(keptOfSecond, second.left(keptOfSecond.size()));

        tuning.writeFault = {};
        retune();
        const FileCopier::JobPtr again = copy(VerificationMode::full);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status(), CopyJobStatus::completed) << again->errorMessage().toStdString();
        // Every part file the cancel left is continued, not written again.
        EXPECT_EQ(again->continuedBytes(), kept.size() + keptOfSecond.size());
        EXPECT_EQ(readFile(target), clip);
        EXPECT_EQ(readFile(secondTarget), second);
        EXPECT_FALSE(QFileInfo::exists(part));
        EXPECT_FALSE(QFileInfo::exists(secondPart));
    }
}

}  // namespace

namespace {

// A file under the large-file threshold that still takes a while to write (a
// big photo, a short clip) stops at a cancel too; it is written whole again
// next time, since only large files are continued.
TEST_F(CancelMidFileTest, ACancelDuringABigFileOfTheSmallFileCopyEndsTheCopyThere) {
    tuning.largeFileThreshold = 32 * 1024 * 1024;
    const QByteArray photo = bytes(12 * 1024 * 1024, 41);
    writeFile(card() + "/DCIM/BIG.ARW", photo);
    const QString target = dest() + "/A001/DCIM/BIG.ARW";
    const auto writer = std::make_shared<HeldWriter>(0);
    const ReleaseAtEnd letGo{writer};
    tuning.writeFault = [writer, target](const QString& to, qint64 offset, char*, qint64) {
        if (to == target) writer->write(offset);
    };
    retune();
    FileCopier::JobPtr finished;
    QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                     [&](FileCopier::JobPtr job) { finished = job; });
    copier->startCopy({.source = volume("A001", card()), .destination = dest(), .verificationMode = VerificationMode::full});
    ASSERT_TRUE(waitUntil([&] { return writer->held(); }, 60000));
    copier->cancelAll();
    writer->release();
    ASSERT_TRUE(waitUntil([&] { return finished != nullptr; }, 60000));

    EXPECT_EQ(finished->status(), CopyJobStatus::cancelled);
    EXPECT_EQ(finished->copiedFileCount(), 0);
    EXPECT_TRUE(finished->failedFiles().isEmpty());
    EXPECT_EQ(writer->writesAfter(), 0);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(FileTransfer::partPathFor(target)));

    tuning.writeFault = {};
    retune();
    const FileCopier::JobPtr again = copy(VerificationMode::full);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status(), CopyJobStatus::completed) << again->errorMessage().toStdString();
    EXPECT_EQ(readFile(target), photo);
}

}  // namespace
