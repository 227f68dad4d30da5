// A destination that stops answering (a share whose server stopped, a FUSE
// server that hangs) holds whatever call the copy made on it: a listing, a
// look at a file, its creation, opening or reading. Cancel must end the copy
// all the same, saying why, and the call is left to return on its own: when
// it does, the ended job is not touched again.

#include "EngineTestSupport.h"

#include "l10n/OutcomeTexts.h"
#include "support/EndlessListingDrive.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Engines that let threads go, kept for the rest of the process.
void keepForTheProcess(std::unique_ptr<FileCopier>& copier) {
    static auto* kept = new std::vector<std::unique_ptr<FileCopier>>;
    kept->push_back(std::move(copier));
}

class UnansweringDestinationTest : public EngineFixture {
protected:
    void TearDown() override {
        // A thread let go of may still wait in its call: the drive answers it,
        // and the engine that let it go stays (see the test), or goes having
        // let go of none.
        if (drive) drive->release();
        if (copier && copier->threadsLetGo() > 0) keepForTheProcess(copier);
        copier.reset();
        if (drive) drive->kill();
        drive.reset();
    }

    std::optional<EndlessListingDrive> drive;
};

TEST_F(UnansweringDestinationTest, CancelEndsTheCopyWhateverCallTheDestinationHolds) {
    const QString missing = EndlessListingDrive::missingPrerequisite();
    if (!missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    for (int i = 0; i < 20; ++i)
        writeFile(card() + QStringLiteral("/DCIM/100MEDIA/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')),
                  bytes(3000 + i, quint32(i)));
    const struct {
        const char* what;
        const char* operation;
        const char* fragment;
        // The read-back asks the drive for a batch of copies at once before
        // it reads them one by one: a read held may be only that request,
        // with no thread of the copy in it yet, and a Cancel then ends the
        // copy as any other, with no thread to let go of.
        bool mayHoldNoThread = false;
    } cases[] = {
        {"a folder's listing", "readdir", "/A001"},
        {"a look at a file", "getattr", "IMG_0005"},
        {"creating a file", "create", "IMG_0005"},
        {"opening a copy to read it back", "open", "IMG_0005"},
        {"reading a copy back", "read", "IMG_0005", true},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString root = dir.filePath(QStringLiteral("mount%1").arg(round));
        const QString backing = dir.filePath(QStringLiteral("backing%1").arg(round));
        ++round;
        QDir().mkpath(backing + "/A001/DCIM/100MEDIA");
        drive.emplace(backing, root, dir.filePath(QStringLiteral("counts%1").arg(round)),
                      EndlessListingDrive::Pace{.plain = true, .holdFile = dir.filePath(QStringLiteral("hold%1").arg(round))});
        ASSERT_TRUE(drive->skipReason().isEmpty()) << drive->skipReason().toStdString();
        copier = std::make_unique<FileCopier>();
        copier->setTuning(tuning);
        FileCopier::JobPtr finished;
        QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                         [&](FileCopier::JobPtr job) { finished = job; });
        drive->hold(QString::fromLatin1(c.operation), QString::fromLatin1(c.fragment));
        const qsizetype reportsBefore = copier->reports().size();
        copier->startCopy({.source = volume("A001", card()), .destination = root,
                           .verificationMode = VerificationMode::full});
        ASSERT_TRUE(waitUntil([&] { return drive->counts().held > 0 || finished; }, 60000));
        ASSERT_FALSE(finished) << "the copy never met the held call";

        QElapsedTimer sinceCancel;
        sinceCancel.start();
        copier->cancelCopy();
        // Without the mend the copy waits as long as the call: for ever.
        ASSERT_TRUE(waitUntil([&] { return finished != nullptr; }, 15000)) << "Cancel did not end the copy";
        EXPECT_LT(sinceCancel.elapsed(), 15000);
        EXPECT_EQ(finished->status(), CopyJobStatus::cancelled);
        const bool letGo = !c.mayHoldNoThread || copier->threadsLetGo() > 0;
        const QString ending = letGo ? OutcomeTexts::destinationStoppedAnswering(root) : QString();
        EXPECT_EQ(finished->errorMessage(), ending);
        ASSERT_EQ(copier->reports().size(), reportsBefore + 1);
        EXPECT_EQ(copier->reports().first().status, CopyJobStatus::cancelled);
        EXPECT_EQ(copier->threadsLetGo(), letGo ? 1 : 0);
        EXPECT_FALSE(copier->isRunning());

        // The call answers at last: the ended job and its report stay as they
        // are while the threads let go of come back and stop where they are.
        const qint64 copied = finished->copiedFileCount();
        drive->release();
        EXPECT_TRUE(waitUntil([&] { return drive->counts().held == 0; }, 10000));
        QTest::qWait(500);
        EXPECT_EQ(finished->status(), CopyJobStatus::cancelled);
        EXPECT_EQ(finished->errorMessage(), ending);
        EXPECT_EQ(finished->copiedFileCount(), copied);
        EXPECT_EQ(copier->reports().size(), reportsBefore + 1);
        // The engine goes at once, leaving the thread to the process's end.
        QElapsedTimer closing;
        closing.start();
        EXPECT_EQ(copier->shutDown(), !letGo);
        EXPECT_LT(closing.elapsed(), 10000);
        // A thread let go of may still come back to the engine: it is kept
        // for the rest of the process, as the window keeps its engine.
        keepForTheProcess(copier);
        drive->kill();
        drive.reset();
    }
}

}  // namespace
