/*
 * Pins down what a copy job reports about itself: its defaults, the names it derives from typed
 * text and the card label, the progress of its current stage, and the signals its setters send. No
 * file is copied; the jobs are built from a made-up volume and driven through their setters. The
 * progress test is one running sequence, so its later checks rest on byte and file counts set
 * earlier.
 */
#include "model/CopyJob.h"

#include "l10n/L10n.h"
#include "platform/SettingsStore.h"

#include "support/TempHome.h"

#include <QSignalSpy>

#include <limits>

#include <gtest/gtest.h>

namespace {

VolumeInfo card(const QString& name = QStringLiteral("A001")) {
    return VolumeInfo(QStringLiteral("/media/user/") + name, name, 64'000'000'000, 1'000'000'000, true, true, false,
                      std::nullopt, std::nullopt);
}

// An unset optional stands for a name that was not given, while an empty or blank string is one
// that was given without content. The name tests need both.
std::unique_ptr<CopyJob> job(std::optional<QString> folder, std::optional<QString> project,
                             std::optional<QString> remark) {
    return std::make_unique<CopyJob>(CopyRequest{.source = card(),
                                                 .destination = QStringLiteral("/dest"),
                                                 .folderNameOverride = folder,
                                                 .projectNameOverride = project,
                                                 .cameraRemark = remark});
}

}  // namespace

TEST(CopyJob, StartsPendingWithTheRequestAsGiven) {
    CopyJob a({.source = card(), .destination = "/dest"});
    CopyJob b({.source = card(), .destination = "/dest"});
    // Two jobs made from equal requests must still differ in id.
    EXPECT_NE(a.id(), b.id());
    EXPECT_EQ(a.status(), CopyJobStatus::pending);
    EXPECT_EQ(a.folderTemplateKey(), QStringLiteral("flat"));
    EXPECT_EQ(a.conflictResolution(), ConflictResolution::skip);
    EXPECT_TRUE(a.autoSplitMediaTypes());
    EXPECT_FALSE(a.backupURL());
    EXPECT_TRUE(a.failedFiles().isEmpty());
    EXPECT_LE(a.createdAt(), QDateTime::currentDateTimeUtc());
}

// The three names treat blanks differently. An empty folder falls back to the card label but two
// spaces are kept as they are; the project and remark are trimmed, and " \t" falls back while a
// lone newline stays as the project name. A remark is joined to the label with an underscore, as
// in "A001_Cam A". Slashes in a folder become underscores, and ".." alone gives the label.
TEST(CopyJob, DerivedNames) {
    struct Case {
        std::optional<QString> folder, project, remark;
        QString folderName, projectName, cameraName;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, "A001", "A001", "A001"},
        {"", " \t", "   ", "A001", "A001", "A001"},
        {"  ", " Wedding\t", "  Cam A ", "  ", "Wedding", "A001_Cam A"},
        {"Day1", "\n", std::nullopt, "Day1", "\n", "A001"},
        // Hostile typed names never leave the destination root.
        {"..", std::nullopt, std::nullopt, "A001", "A001", "A001"},
        {"../../etc", std::nullopt, std::nullopt, ".._.._etc", "A001", "A001"},
    };
    for (const Case& c : cases) {
        const auto j = job(c.folder, c.project, c.remark);
        EXPECT_EQ(j->effectiveFolderName(), c.folderName);
        EXPECT_EQ(j->templateProjectName(), c.projectName);
        EXPECT_EQ(j->templateCameraName(), c.cameraName);
    }
}

TEST(CopyJob, ProgressByStage) {
    const auto j = job(std::nullopt, std::nullopt, std::nullopt);
    // Bytes are set before the total on purpose: with a total of 0 the progress must be 0 rather
    // than the result of a division by zero.
    j->setCopiedBytes(10);
    EXPECT_EQ(j->copyProgress(), 0.0);  // no total yet
    j->setTotalBytes(100);
    j->setCopiedBytes(50);
    // A failed job keeps showing how far the copy came, 50 of 100 bytes.
    j->setStatus(CopyJobStatus::failed);
    EXPECT_DOUBLE_EQ(j->progress(), 0.5);
    // Verifying is measured in files, not bytes: the 50 copied bytes no longer count, and 1 of 4
    // validated files gives 0.25.
    j->setStatus(CopyJobStatus::verifying);
    EXPECT_EQ(j->progress(), 0.0);  // no file count yet
    j->setTotalFileCount(4);
    j->setValidatedFileCount(1);
    EXPECT_DOUBLE_EQ(j->progress(), 0.25);
    // More bytes than the total can be reported, here 150 of 100; both the fraction and doneBytes
    // are capped at the total.
    j->setCopiedBytes(150);
    j->setStatus(CopyJobStatus::copying);
    EXPECT_DOUBLE_EQ(j->progress(), 1.0);  // never past the card
    EXPECT_EQ(j->doneBytes(), 100);
    // The backup copy is a stage of its own, counted from 0.
    j->setCopiedBytes(100);
    j->setStatus(CopyJobStatus::syncingBackup);
    EXPECT_EQ(j->progress(), 0.0);
    j->addBackupCopied(1, 40);
    EXPECT_DOUBLE_EQ(j->progress(), 0.4);
    EXPECT_DOUBLE_EQ(j->copyProgress(), 1.0);
    // Completed means 1.0 whatever the byte count says, even 0.
    j->setCopiedBytes(0);
    j->setStatus(CopyJobStatus::completed);
    EXPECT_EQ(j->progress(), 1.0);
}

TEST(CopyJob, EveryProgressWriteAnnouncesAChange) {
    const auto j = job(std::nullopt, std::nullopt, std::nullopt);
    QSignalSpy changed(j.get(), &CopyJob::changed);
    QSignalSpy status(j.get(), &CopyJob::statusChanged);
    j->setStatus(CopyJobStatus::copying);
    j->appendFailedFile("DCIM/A.MOV");
    j->appendFileResult(FileVerifyResult{"DCIM/B.MOV", "", "", "", "", true, true});
    j->setSpeed(1e6);
    // Four setter calls give four change signals, while statusChanged fires for the status write
    // alone.
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(j->speed(), 1e6);
    // Speeds that are not finite are stored as 0, so a rate divided by zero time does not reach
    // the display.
    j->setSpeed(std::numeric_limits<double>::infinity());
    j->setVerifySpeed(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(j->speed(), 0.0);
    EXPECT_EQ(j->verifySpeed(), 0.0);
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(j->failedFiles(), QStringList{"DCIM/A.MOV"});
    EXPECT_EQ(j->fileResults().size(), 1);
}

TEST(CopyJob, ChecksumAlgorithmDisplayReadsTheSettingNow) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    // One job is kept across the setting changes below, which shows that the text is looked up at
    // each call and not fixed at creation. A stored value that matches no known algorithm, such as
    // the lower-case "sha256", is shown as it stands.
    const auto j = job(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(j->checksumAlgorithmDisplay(), displayName(FullVerifyAlgorithm::both));
    EXPECT_EQ(j->checksumAlgorithmDisplay(), L10n::bothVerify());
    SettingsStore::standard().setString("checksumAlgorithm", "MD5");
    EXPECT_EQ(j->checksumAlgorithmDisplay(), L10n::md5Verify());
    SettingsStore::standard().setString("checksumAlgorithm", "sha256");
    EXPECT_EQ(j->checksumAlgorithmDisplay(), QStringLiteral("sha256"));
}

TEST(CopyJob, HostileCardLabelsGiveASafeFolder) {
    // With no folder override the name comes from the label alone. The checks state what any
    // fallback must satisfy, a single usable path component, and leave its exact text open.
    for (const QString& label : {QStringLiteral(".."), QStringLiteral("/"), QStringLiteral("")}) {
        CopyJob j({.source = card(label), .destination = "/dest"});
        const QString folder = j.effectiveFolderName();
        EXPECT_FALSE(folder.isEmpty());
        EXPECT_FALSE(folder.contains('/'));
        EXPECT_NE(folder, QStringLiteral(".."));
    }
}
