// A card's copy that stopped in one folder, asked for again under another
// name (a new project name, naming rule or date): the files go where the
// user said, the folder the plan names, and nowhere else.

#include "EngineTestSupport.h"

#include "engine/FileTransfer.h"
#include "engine/InterruptedCopy.h"
#include "engine/PlacementPlan.h"
#include "model/CopyManifestState.h"
#include "platform/MainThread.h"
#include "platform/SettingsStore.h"

#include <QThread>

#include <atomic>
#include <memory>

namespace {

class InterruptedCopyTest : public EngineFixture {
protected:
    const QByteArray small = bytes(3000, 70);
    const QByteArray big = bytes(300 * 1024, 71);
    const QByteArray big2 = bytes(300 * 1024, 73);

    void SetUp() override {
        EngineFixture::SetUp();
        writeFile(card() + "/A/A1.MOV", small);
        writeFile(card() + "/A/BIG.MOV", big);
        writeFile(card() + "/A/BIG2.MOV", big2);
        SettingsStore::standard().setInt("copyParallelism", 1);
        QDir().mkpath(dir.filePath("backup"));
    }

    CopyRequest request(const QString& project, const std::optional<QString>& resumeIn = std::nullopt) const {
        return {.source = volume(QStringLiteral("A001"), card()),
                .destination = dest(),
                .verificationMode = VerificationMode::quick,
                .folderNameOverride = project,
                .backupURL = dir.filePath(QStringLiteral("backup")),
                .resumeInFolder = resumeIn};
    }

    FileCopier::JobPtr run(const CopyRequest& asked) {
        FileCopier::JobPtr finished;
        const auto connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                                 [&](FileCopier::JobPtr job) { finished = job; });
        copier->startCopy(asked);
        EXPECT_TRUE(waitUntil([&] { return finished != nullptr; }, 120000));
        QObject::disconnect(connection);
        return finished;
    }

    // Large files whole in `folder`.
    int largeFilesIn(const QString& folder) const {
        return int(QFileInfo::exists(folder + "/A/BIG.MOV")) + int(QFileInfo::exists(folder + "/A/BIG2.MOV"));
    }

    // A copy into `project` cancelled, one file at a time, while the second
    // of its large files is written: the first is whole, the second stays a
    // part file. Returns how many files the record lists.
    qint64 interruptIn(const QString& project) {
        // The worker waits until the cancel is in force, so no later file starts.
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        auto firstLarge = std::make_shared<QString>();
        tuning.writeFault = [this, cancelled, firstLarge](const QString& target, qint64 offset, char*, qint64) {
            if (!target.contains("BIG") || *cancelled) return;
            if (firstLarge->isEmpty()) *firstLarge = target;
            if (target == *firstLarge || offset < 64 * 1024) return;
            MainThread::run([this, cancelled] {
                copier->cancelCopy();
                *cancelled = true;
            });
            while (!*cancelled) QThread::msleep(1);
        };
        retune();
        const auto first = run(request(project));
        tuning.writeFault = {};
        retune();
        EXPECT_TRUE(first && first->status() == CopyJobStatus::cancelled);
        EXPECT_EQ(readFile(dest() + "/" + project + "/A/A1.MOV"), small);
        EXPECT_EQ(largeFilesIn(dest() + "/" + project), 1);
        const auto record = CopyManifestState::load(recordOf());
        return record ? record->completedCount() : -1;
    }
};

TEST_F(InterruptedCopyTest, TheCopyGoesIntoTheFolderTheUserChose) {
    struct Case {
        const char* name;
        bool continueThere;
        QString folder;  // where the card's files end up
    };
    for (const Case& c : {Case{"the folder now named, by default", false, "BigCopy3"},
                          Case{"the earlier folder, when chosen", true, "BigCopy2"}}) {
        SCOPED_TRACE(c.name);
        QDir(dest()).removeRecursively();
        QDir(dir.filePath("backup")).removeRecursively();
        QDir().mkpath(dest());
        QDir().mkpath(dir.filePath("backup"));
        const qint64 done = interruptIn("BigCopy2");
        ASSERT_EQ(done, 2);

        const CopyRequest asked =
            request("BigCopy3", c.continueThere ? std::optional<QString>("BigCopy2") : std::nullopt);
        // What the preview and the sheet say before the copy.
        const PlacementPlan plan = PlacementPlan::forCard(asked, 1000);
        ASSERT_TRUE(plan.earlierCopy.has_value());
        EXPECT_EQ(plan.earlierCopy->folder, "BigCopy2");
        EXPECT_EQ(plan.earlierCopy->completedFiles, done);
        EXPECT_EQ(plan.earlierCopy->totalFiles, 3);
        EXPECT_EQ(plan.namedFolder, "BigCopy3");
        EXPECT_EQ(plan.cardFolder, c.folder);

        const auto job = run(asked);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
        EXPECT_EQ(job->effectiveFolderName(), c.folder);
        EXPECT_EQ(readFile(dest() + "/" + c.folder + "/A/A1.MOV"), small);
        EXPECT_EQ(readFile(dest() + "/" + c.folder + "/A/BIG.MOV"), big);
        EXPECT_EQ(readFile(dest() + "/" + c.folder + "/A/BIG2.MOV"), big2);
        // The backup follows the folder the copy used.
        EXPECT_EQ(readFile(dir.filePath("backup/") + c.folder + "/A/BIG.MOV"), big);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("backup/") + (c.continueThere ? "BigCopy3" : "BigCopy2")));
        ASSERT_FALSE(copier->reports().isEmpty());
        EXPECT_EQ(copier->reports().first().cardFolderName, std::optional<QString>(c.folder));
        if (c.continueThere) {
            // Kept as proven by the card's own record, the large file carried on.
            EXPECT_EQ(job->alreadyPresentByRecord(), done);
            EXPECT_FALSE(QFileInfo::exists(dest() + "/BigCopy3"));
        } else {
            // The earlier folder keeps what it had; its record and part file go.
            EXPECT_EQ(readFile(dest() + "/BigCopy2/A/A1.MOV"), small);
            EXPECT_EQ(largeFilesIn(dest() + "/BigCopy2"), 1);
            EXPECT_TRUE(QDir(dest() + "/BigCopy2/A").entryList({"*.Dazovoda"}, QDir::Files).isEmpty());
            EXPECT_EQ(job->alreadyPresentByRecord(), 0);
        }
        EXPECT_FALSE(QFileInfo::exists(recordOf()));
        // Nothing left to continue: the next plan names no earlier copy.
        EXPECT_FALSE(PlacementPlan::forCard(request("BigCopy4"), 1000).earlierCopy.has_value());
    }
}

// A run that ended before it copied a file (every file failed) leaves
// nothing to continue: the next copy, under another name, goes into the
// folder now named even when asked to continue, and its backup too.
TEST_F(InterruptedCopyTest, ARunThatCopiedNothingLeavesNothingToContinue) {
    // Small files only: no part file of a large one outlives the failure.
    QFile::remove(card() + "/A/BIG.MOV");
    QFile::remove(card() + "/A/BIG2.MOV");
    const QByteArray other = bytes(5000, 72);
    writeFile(card() + "/A/A2.MOV", other);
    tuning.syncFile = [](int) {
        errno = EIO;
        return -1;
    };
    retune();
    const auto failed = run(request("LongSeg"));
    ASSERT_TRUE(failed);
    ASSERT_EQ(failed->status(), CopyJobStatus::failed);
    ASSERT_EQ(failed->copiedFileCount(), 0);
    ASSERT_TRUE(QFileInfo::exists(recordOf()));
    ASSERT_TRUE(QFileInfo(dest() + "/LongSeg").isDir());
    tuning.syncFile = {};
    retune();

    const CopyRequest asked = request("SoundBackup", QStringLiteral("LongSeg"));
    const PlacementPlan plan = PlacementPlan::forCard(asked, 1000);
    EXPECT_FALSE(plan.earlierCopy.has_value());
    EXPECT_EQ(plan.cardFolder, "SoundBackup");

    const auto job = run(asked);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    EXPECT_EQ(readFile(dest() + "/SoundBackup/A/A2.MOV"), other);
    EXPECT_EQ(readFile(dir.filePath("backup/SoundBackup/A/A2.MOV")), other);
    EXPECT_FALSE(QFileInfo::exists(dest() + "/LongSeg/A/A1.MOV"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("backup/LongSeg")));
}

// The part files an earlier copy left go once the copy goes elsewhere, those
// of long names too, which the copy cut to fit: only a card file's own, in
// its own place, no longer than the file, and never a whole file.
TEST_F(InterruptedCopyTest, TheEarlierCopysPartFilesGoLongNamesAmongThemAndNothingElse) {
    const QString folder = dest() + "/Earlier";
    QList<FileEntry> files;
    for (int i = 0; i < 300; ++i) {
        FileEntry entry;
        entry.relativePath = QStringLiteral("DCIM/%1_%2.MOV").arg(QString(240, QLatin1Char('L'))).arg(i);
        entry.size = 5000;
        files << entry;
    }
    FileEntry shortName;
    shortName.relativePath = QStringLiteral("DCIM/A1.MOV");
    shortName.size = 5000;
    files << shortName;
    auto partOf = [&](const FileEntry& entry) { return FileTransfer::partPathFor(folder + "/" + entry.relativePath); };
    for (int i = 0; i < 300; i += 3) writeFile(partOf(files[i]), bytes(100, 1));
    writeFile(partOf(shortName), bytes(100, 2));
    // Not the card's: a long part name of no card file, a card file's part
    // in another folder, and a part longer than its card file.
    const QString stray = folder + "/DCIM/" + QString(230, QLatin1Char('X')) + FileTransfer::kPartSuffix;
    writeFile(stray, bytes(100, 3));
    const QString elsewhere = FileTransfer::partPathFor(folder + "/OTHER/" + files[0].fileName());
    writeFile(elsewhere, bytes(100, 4));
    writeFile(partOf(files[1]), bytes(6000, 5));
    writeFile(folder + "/DCIM/A2.MOV", bytes(4000, 6));

    const InterruptedCopy::RemovedParts removed = InterruptedCopy::removeUnfinishedParts(folder, files, false, {});
    EXPECT_EQ(removed.files, 101);
    EXPECT_EQ(removed.bytes, 101 * 100);
    for (int i = 0; i < 300; i += 3) EXPECT_FALSE(QFileInfo::exists(partOf(files[i]))) << i;
    EXPECT_FALSE(QFileInfo::exists(partOf(shortName)));
    for (const QString& kept : {stray, elsewhere, partOf(files[1]), folder + "/DCIM/A2.MOV"})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
}

TEST(InterruptedCopyNaming, TheBatchNumberOfACardFolderIsTheSameNaming) {
    EXPECT_TRUE(InterruptedCopy::sameNaming("NO NAME", "NO NAME"));
    EXPECT_TRUE(InterruptedCopy::sameNaming("NO NAME (2)", "NO NAME"));
    EXPECT_TRUE(InterruptedCopy::sameNaming("NO NAME (12)", "NO NAME"));
    EXPECT_FALSE(InterruptedCopy::sameNaming("NO NAME (1)", "NO NAME"));
    EXPECT_FALSE(InterruptedCopy::sameNaming("BigCopy2_20261218", "BigCopy3_20261218"));
    EXPECT_FALSE(InterruptedCopy::sameNaming("NO NAME (2)", "OTHER"));
}

}  // namespace
