// A file already at a target is read back to see whether it is the card
// file's copy. A drive that fails under that read (a read error, a share or
// FUSE server gone) says nothing about whose file it is: the card file fails
// with the drive's reason, and no copy is written beside a file that may
// well be its own.

#include "EngineTestSupport.h"

#include "engine/EngineLog.h"
#include "platform/AppPaths.h"
#include "support/EndlessListingDrive.h"
#include "support/TodaysLog.h"

#include <optional>
#include <signal.h>

namespace {

struct WhileComparing {
    const char* name;
    bool serverGoes;  // the drive's server is killed; else its reads fail with EIO
    qsizetype size;   // small files are copied whole, large ones through their part file
    FileFailure::Reason reason;
};

class ComparingWhatStands : public EngineFixture, public ::testing::WithParamInterface<WhileComparing> {
protected:
    void TearDown() override {
        copier.reset();
        drive.reset();
    }
    QString backing() const { return dir.filePath("backing"); }
    QString flag() const { return dir.filePath("reads-fail"); }
    static QString todaysLog() {
        return TodaysLog::read();
    }
    std::optional<EndlessListingDrive> drive;
};

TEST_P(ComparingWhatStands, AFailingReadOfTheFileThereIsTheDrivesErrorNeverAnotherFile) {
    const QString missing = EndlessListingDrive::missingPrerequisite();
    if (!missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    const WhileComparing& c = GetParam();
    const QByteArray clip = bytes(c.size, 5);
    writeFile(card() + "/DCIM/C0100.MP4", clip);
    // An earlier copy of the card, whole, with no resume record left: only
    // its bytes can tell it is the card file's.
    writeFile(backing() + "/A001/DCIM/C0100.MP4", clip);
    // One made-up "." per listing, which no walker counts: a plain listing.
    EndlessListingDrive::Pace pace;
    pace.cap = 1;
    pace.dots = true;
    // The server learns from its environment where the flag that fails its reads goes.
    qputenv("ENDLESS_FAILING_READS", QFile::encodeName(flag()));
    drive.emplace(backing(), dest(), dir.filePath("counts"), pace);
    qunsetenv("ENDLESS_FAILING_READS");
    ASSERT_TRUE(drive->skipReason().isEmpty()) << drive->skipReason().toStdString();
    tuning.beforeContentProof = [&, serverGoes = c.serverGoes](const QString&) {
        // On the copy's own thread: the server is killed by its process id.
        if (serverGoes)
            ::kill(pid_t(drive->serverPid()), SIGKILL);
        else
            writeFile(flag(), "now");
    };
    retune();

    const auto job = copy(VerificationMode::full);
    QFile::remove(flag());
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::failed);
    EXPECT_EQ(job->failedFiles(), QStringList{"DCIM/C0100.MP4"});
    ASSERT_EQ(job->failureReasons().size(), 1);
    EXPECT_EQ(job->failureReasons().first().reason, c.reason) << job->failureReasons().first().detail.toStdString();
    EXPECT_EQ(job->writtenBesideCount(), 0);
    EXPECT_EQ(job->copiedFileCount(), 0);
    // Nothing beside it, and the copy there is as it was.
    EXPECT_EQ(QDir(backing() + "/A001/DCIM").entryList(QDir::Files | QDir::Hidden), QStringList{"C0100.MP4"});
    EXPECT_EQ(readFile(backing() + "/A001/DCIM/C0100.MP4"), clip);
    EXPECT_FALSE(todaysLog().contains(QStringLiteral("already holds another file")));
}

INSTANTIATE_TEST_SUITE_P(
    Drive, ComparingWhatStands,
    ::testing::Values(WhileComparing{"ReadsFailOnASmallFile", false, 40 * 1024, FileFailure::Reason::readWriteError},
                      WhileComparing{"ReadsFailOnALargeFile", false, 300 * 1024, FileFailure::Reason::readWriteError},
                      WhileComparing{"ServerGoesOnASmallFile", true, 40 * 1024,
                                     FileFailure::Reason::destinationDisconnected},
                      WhileComparing{"ServerGoesOnALargeFile", true, 300 * 1024,
                                     FileFailure::Reason::destinationDisconnected}),
    [](const ::testing::TestParamInfo<WhileComparing>& info) { return std::string(info.param.name); });

}  // namespace
