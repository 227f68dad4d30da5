// What a copy's stored report says it did, for every way a job can end: the
// history, the exports and cleanup read nothing else.

#include "EngineTestSupport.h"

#include "model/CopyVerdict.h"
#include "platform/MainThread.h"
#include "platform/SettingsStore.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace {

// Runs the same two-file card through nine arranged endings, from clean copies to cancels and
// refusals, and checks that the report read back from disk agrees with the job held in memory.
// Each case resets the card, destination, settings and hooks, applies its own trouble, copies,
// then compares the stored report with its expected row. The using-declarations make those fixture
// members public because the cases' lambdas reach them through a reference to this class.
class FileCopierOutcomeTest : public EngineFixture {
public:
    using EngineFixture::card;
    using EngineFixture::copier;
    using EngineFixture::dest;
    using EngineFixture::tuning;

protected:
    // The report as stored on disk, for the job.
    std::optional<CopyReport> storedReportOf(const FileCopier::JobPtr& job) const {
        // Reports of earlier cases may lie in the same folder, so the job's id picks the right
        // one; the listed report is then loaded in full, since the verification rows are compared
        // too.
        for (const CopyReport& report : ReportStore::readFolder(copier->reportStore().reportsDirectory()).reports)
            if (report.jobId == job->id()) return ReportStore::readFull(report);
        return std::nullopt;
    }
};

TEST_F(FileCopierOutcomeTest, EveryEndingStoresWhatTheJobReallyDid) {
    // 204,800 bytes here and 3,000 in the photo make 207,800 for a whole card, the figure the byte
    // checks below rest on.
    const QByteArray clip = bytes(200 * 1024, 1);  // large: the chunked copy
    const QByteArray photo = bytes(3000, 2);
    const QDateTime cardTime(QDate(2026, 3, 1), QTime(8, 5, 10), Qt::UTC);
    const struct Case {
        const char* what;
        VerificationMode mode;
        // Empty when a case needs no trouble. Otherwise it runs after the reset and before
        // retune(), so it may change hooks, settings or the destination itself.
        std::function<void(FileCopierOutcomeTest&)> arrange;
        CopyJobStatus status;
        CopyVerdict verdict;
        bool wholeCopy;        // every byte of the card was written
        bool errorMessage;     // the engine's message is stored
        qsizetype results;     // verification rows stored
        qsizetype failed;      // files listed as failed
        bool verifiedNothing = false;  // ended before its verification began: the report says "none"
    } cases[] = {
        {"completed, full", VerificationMode::full, {}, CopyJobStatus::completed, CopyVerdict::verified, true, false, 2,
         0},
        {"completed, quick", VerificationMode::quick, {}, CopyJobStatus::completed, CopyVerdict::sizesChecked, true,
         false, 2, 0},
        {"completed, not verified", VerificationMode::none, {}, CopyJobStatus::completed, CopyVerdict::notVerified,
         true, false, 0, 0},
        {"completed with a checksum error", VerificationMode::full,
         [](FileCopierOutcomeTest& f) {
             // One flipped bit in the first block leaves the size at 3,000, so only the digests
             // can tell. The job still completes with two rows, one of them failed.
             f.tuning.writeFault = [](const QString& target, qint64 offset, char* data, qint64) {
                 if (target.endsWith("IMG_1.JPG") && offset == 0) data[10] ^= 0x01;
             };
         },
         CopyJobStatus::completed, CopyVerdict::checksumErrors, true, false, 2, 1},
        {"failed card", VerificationMode::full,
         [](FileCopierOutcomeTest& f) { f.tuning.afterScan = [&f](const QList<FileEntry>&) { QDir(f.card()).removeRecursively(); }; },
         CopyJobStatus::failed, CopyVerdict::failed, false, true, 0, 2},
        {"cancelled mid-copy", VerificationMode::full,
         [](FileCopierOutcomeTest& f) {
             // With one file copied at a time, the cancel strikes inside the clip at 65,536 bytes
             // or later, so the clip stays unfinished whichever file goes first.
             SettingsStore::standard().setInt("copyParallelism", 1);
             f.tuning.writeFault = [&f](const QString& target, qint64 offset, char*, qint64) {
                 if (target.contains("C0001.MP4") && offset >= 64 * 1024) f.copier->cancelCopy();
             };
         },
         CopyJobStatus::cancelled, CopyVerdict::cancelled, false, false, 0, 0},
        {"destination not writable", VerificationMode::full,
         [](FileCopierOutcomeTest& f) {
             // A plain file at the destination path leaves no folder to create the card's copy in.
             QDir(f.dest()).removeRecursively();
             writeFile(f.dest(), "a file where the folder should be");
         },
         CopyJobStatus::failed, CopyVerdict::failed, false, true, 0, 0, true},
        {"cancelled before the copy", VerificationMode::quick,
         [](FileCopierOutcomeTest& f) {
             // The cancel comes as the scan ends. Quick verification was asked for but never
             // begins, so the report must say "none".
             f.tuning.afterScan = [&f](const QList<FileEntry>&) { MainThread::run([&f] { f.copier->cancelCopy(); }); };
         },
         CopyJobStatus::cancelled, CopyVerdict::cancelled, false, false, 0, 0, true},
        {"network destination locked by another machine", VerificationMode::full,
         [](FileCopierOutcomeTest& f) {
             f.tuning.isNetworkVolume = [](const QString&) { return true; };
             // The lock has to carry a present date on its own time scale. Without the subtraction
             // it would lie decades ahead, count as corrupted and be replaced, and the copy would
             // go through.
             const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - 978307200.0;
             writeFile(f.dest() + "/.Vovi_dit_lock",
                       QJsonDocument(QJsonObject{{"hostName", "mac-b"}, {"processID", 77}, {"sourceName", "B001"},
                                                 {"acquiredAt", now}, {"version", "1.7.0"}})
                           .toJson(QJsonDocument::Compact));
         },
         CopyJobStatus::failed, CopyVerdict::failed, false, true, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(card()).removeRecursively();
        // The unwritable case leaves a plain file here, which removeRecursively() does not remove
        // and mkpath() cannot replace, so it goes first.
        QFile::remove(dest());
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        writeFile(card() + "/DCIM/C0001.MP4", clip);
        writeFile(card() + "/DCIM/IMG_1.JPG", photo);
        setModified(card() + "/DCIM/IMG_1.JPG", cardTime);
        // Hooks and parallelism outlive a case: without this reset, the bit flip or the
        // single-file setting would leak into the next one.
        tuning.writeFault = {};
        tuning.afterScan = {};
        tuning.isNetworkVolume = [](const QString&) { return false; };
        SettingsStore::standard().setInt("copyParallelism", 4);
        if (c.arrange) c.arrange(*this);
        retune();

        const auto job = copy(c.mode);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), c.status) << job->errorMessage().toStdString();
        // The job keeps the level asked for even where the report stores "none", as for the locked
        // destination: full here, "none" on disk.
        EXPECT_EQ(job->verificationMode(), c.mode);
        const std::optional<CopyReport> stored = storedReportOf(job);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->status, c.status);
        EXPECT_EQ(stored->verdict(), c.verdict);
        // The level the job went through: the one asked for once its
        // verification began (a full one with the copy), "none" for a job
        // that ended before.
        const VerificationMode recorded = c.verifiedNothing ? VerificationMode::none : c.mode;
        EXPECT_EQ(stored->verificationMode, toRawValue(recorded));
        EXPECT_EQ(stored->checksumAlgorithm.has_value(), recorded == VerificationMode::full);
        EXPECT_EQ(stored->errorMessage.has_value(), c.errorMessage);
        if (c.errorMessage) {
            EXPECT_EQ(*stored->errorMessage, job->errorMessage());
        }
        // What was copied before the end, never the planned total.
        ASSERT_TRUE(stored->copiedBytes.has_value());
        EXPECT_EQ(*stored->copiedBytes, job->copiedBytes());
        EXPECT_EQ(stored->copiedFiles, job->copiedFileCount());
        if (c.wholeCopy) {
            EXPECT_EQ(*stored->copiedBytes, clip.size() + photo.size());
            EXPECT_EQ(stored->copiedFiles, 2);
        } else {
            // Strictly less, so a job stopped partway and one that wrote nothing both fit, while a
            // report giving the planned 207,800 bytes would fail.
            EXPECT_LT(*stored->copiedBytes, clip.size() + photo.size());
            EXPECT_LT(stored->copiedFiles, 2);
        }
        // A checksum error lists its file although the job completed; the vanished card lists both
        // files. A cancelled job lists none, as an unfinished file is not a failed one.
        EXPECT_EQ(stored->failedFiles.size(), c.failed);
        // Compared with an optional holding zero, so a report that leaves the count out fails as
        // well.
        EXPECT_EQ(stored->alreadyPresentByRecord, std::optional<qint64>(0));
        EXPECT_EQ(stored->alreadyPresentByContent, std::optional<qint64>(0));
        EXPECT_EQ(stored->writtenBesideFiles, std::optional<qint64>(0));
        // Each row names the card file it vouches for.
        ASSERT_EQ(stored->fileResults.size(), c.results);
        for (const FileVerifyResult& result : stored->fileResults) {
            EXPECT_EQ(result.sourceSize, result.relativePath.endsWith("IMG_1.JPG") ? photo.size() : clip.size());
            ASSERT_TRUE(result.sourceModifiedAt.has_value());
            // Only the photo was given a fixed time, so only its row can be held to an exact one.
            if (result.relativePath.endsWith("IMG_1.JPG")) {
                EXPECT_EQ(*result.sourceModifiedAt, cardTime);
            }
        }
    }
}

}  // namespace
