// A copy ended without waiting for a call that did not return is said as
// far as it got: the drive that stopped answering is the one named (the
// backup folder's share, not the healthy destination), and its report keeps
// the verification it was asked for, with its digests, and the backup copy
// as it stood, as a plain Cancel's report does.

#include "EngineTestSupport.h"

#include "l10n/OutcomeTexts.h"
#include "support/EndlessListingDrive.h"

#include <memory>
#include <optional>
#include <vector>

namespace {

// Engines that let threads go, kept for the rest of the process.
void keepForTheProcess(std::unique_ptr<FileCopier>& copier) {
    static auto* kept = new std::vector<std::unique_ptr<FileCopier>>;
    kept->push_back(std::move(copier));
}

class LetGoCopyReportTest : public EngineFixture {
protected:
    void TearDown() override {
        if (drive) drive->release();
        if (copier && copier->threadsLetGo() > 0) keepForTheProcess(copier);
        copier.reset();
        if (drive) drive->kill();
        drive.reset();
    }

    std::optional<EndlessListingDrive> drive;
};

TEST_F(LetGoCopyReportTest, ABackupShareThatStopsIsNamedAndTheReportKeepsTheVerificationAndTheBackupAsTheyWere) {
    const QString missing = EndlessListingDrive::missingPrerequisite();
    if (!missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    for (int i = 1; i <= 12; ++i)
        writeFile(card() + QStringLiteral("/DCIM/100MEDIA/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')),
                  bytes(3000 + i, quint32(i)));
    const QString backup = dir.filePath("share");
    const QString backing = dir.filePath("backing");
    QDir().mkpath(backing);
    drive.emplace(backing, backup, dir.filePath("counts"),
                  EndlessListingDrive::Pace{.plain = true, .holdFile = dir.filePath("hold")});
    ASSERT_TRUE(drive->skipReason().isEmpty()) << drive->skipReason().toStdString();
    // The backup copy writes the card's files in order, one at a time: the
    // fifth one's creation waits unanswered.
    drive->hold(QStringLiteral("create"), QStringLiteral("IMG_0005"));
    FileCopier::JobPtr finished;
    QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                     [&](FileCopier::JobPtr job) { finished = job; });
    copier->startCopy({.source = volume("A001", card()),
                       .destination = dest(),
                       .verificationMode = VerificationMode::full,
                       .backupURL = backup});
    ASSERT_TRUE(waitUntil([&] { return drive->counts().held > 0 || finished; }, 60000));
    ASSERT_FALSE(finished) << "the copy never met the held call";
    copier->cancelCopy();
    ASSERT_TRUE(waitUntil([&] { return finished != nullptr; }, 15000)) << "Cancel did not end the copy";
    ASSERT_EQ(copier->threadsLetGo(), 1);

    EXPECT_EQ(finished->status(), CopyJobStatus::cancelled);
    EXPECT_EQ(finished->errorMessage(), OutcomeTexts::backupStoppedAnswering(backup));
    EXPECT_FALSE(finished->errorMessage().contains(dest())) << "the destination that answered is named";
    ASSERT_FALSE(copier->reports().isEmpty());
    const CopyReport report = copier->reports().first();
    EXPECT_EQ(report.status, CopyJobStatus::cancelled);
    EXPECT_EQ(report.verificationMode, QStringLiteral("full"));
    EXPECT_EQ(report.checksumAlgorithm, toRawValue(FullVerifyAlgorithm::both));
    ASSERT_TRUE(report.backup);
    EXPECT_EQ(report.backup->state, BackupCopy::State::stopped);
    // Those in place when it stopped: of the four written before the held
    // one, the ones their batch's flush had put in place by then.
    EXPECT_LE(report.backup->files, 4);
    EXPECT_EQ(report.backup->path, dir.filePath("share/A001"));
    EXPECT_EQ(report.backup->totalFiles, 12);
    // The destination's own figures: the whole card copied and verified there.
    EXPECT_EQ(report.copiedFiles, 12);
    EXPECT_EQ(report.errorMessage.value_or(QString()), finished->errorMessage());
}

}  // namespace
