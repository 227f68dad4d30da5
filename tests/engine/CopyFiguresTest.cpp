// The figures a copy leaves on its job, its backup record and its report say
// what is so: what was written, what stood there already, what failed.

#include "EngineTestSupport.h"
#include "l10n/BackupTexts.h"
#include "l10n/L10n.h"
#include "model/CopyReport.h"
#include "platform/ByteFormatter.h"

#include <unistd.h>

namespace {

class CopyFiguresTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        L10n::setCurrent(AppLanguage::english);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        L10n::setCurrent(AppLanguage::system);
    }
    static QString pathOf(int fd) { return QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget(); }
};

// Mend: "Backup copy made … 3 files" where one was written and two stood in
// the backup folder already.
TEST_F(CopyFiguresTest, ABackupThatFoundMostFilesThereSaysWhatItWroteAndWhatStoodThere) {
    for (const char* name : {"A.MOV", "B.MOV", "C.MOV"}) writeFile(card() + "/" + name, bytes(3000, quint32(name[0])));
    const QString backup = dir.filePath("backup");
    QDir().mkpath(backup);
    const auto first = copy(VerificationMode::quick, "A001", backup);
    ASSERT_TRUE(first && first->backupCopy());
    EXPECT_EQ(first->backupCopy()->alreadyThere, 0);
    EXPECT_EQ(first->backupCopy()->summaryLine(),
              BackupTexts::copyComplete(first->backupCopy()->path, 3, ByteFormatter::format(9000)));

    ASSERT_TRUE(QFile::remove(first->backupCopy()->path + "/C.MOV"));
    const auto second = copy(VerificationMode::quick, "A001", backup);
    ASSERT_TRUE(second && second->backupCopy());
    ASSERT_EQ(second->status(), CopyJobStatus::completed) << second->errorMessage().toStdString();
    const BackupCopy& made = *second->backupCopy();
    EXPECT_EQ(made.files, 3);
    EXPECT_EQ(made.alreadyThere, 2);
    EXPECT_EQ(made.summaryLine(), "Backup copy made in " + made.path +
                                      ": 3 files, " + ByteFormatter::format(9000) +
                                      ", of which 2 stood there already and 1 was written now (backup not verified)");
    // The record keeps it, and an older record without the count reads as before.
    EXPECT_EQ(BackupCopy::fromJson(made.toJson()), made);
    QJsonObject older = made.toJson().toObject();
    older.remove(QStringLiteral("alreadyThere"));
    ASSERT_TRUE(BackupCopy::fromJson(older));
    EXPECT_EQ(BackupCopy::fromJson(older)->alreadyThere, 0);
}

// Mend: a large file that failed counted the bytes it wrote before it failed
// as copied, beside a file count that does not count it.
TEST_F(CopyFiguresTest, ALargeFileThatFailsLeavesNoBytesInTheCopiedFigure) {
    writeFile(card() + "/SMALL.MOV", bytes(3000, 1));
    writeFile(card() + "/LARGE.MOV", bytes(300 * 1024, 2));  // above the chunked copy's threshold
    // The medium refuses to take the large file's data, every time.
    tuning.syncFile = [](int fd) {
        if (pathOf(fd).contains("LARGE.MOV")) {
            errno = EIO;
            return -1;
        }
        return ::fdatasync(fd);
    };
    retune();
    const auto job = copy(VerificationMode::quick);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::failed);
    EXPECT_EQ(job->copiedFileCount(), 1);
    EXPECT_EQ(job->failedFiles(), QStringList{"LARGE.MOV"});
    EXPECT_EQ(job->copiedBytes(), 3000);
    const QList<CopyReport>& reports = copier->reports();
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.first().bytesAtDestination(), std::optional<qint64>(3000));
}

}  // namespace
