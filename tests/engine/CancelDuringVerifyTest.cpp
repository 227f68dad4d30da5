// A cancel that comes while a large clip's copy is read back and hashed ends
// the job there, not once the whole clip is hashed: the hash cut short
// proves nothing, so the clip is neither verified nor failed, and nothing
// calls the copy "All Passed".

#include "EngineTestSupport.h"

#include "model/ChecksumVerifier.h"
#include "model/CopyVerdict.h"
#include "platform/SettingsStore.h"

#include <QTimer>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

namespace {

constexpr qint64 kPiece = ChecksumVerifier::kChunkSize;

// Holds the read-back of each named clip once it reaches `at` bytes, until
// let go; counts the pieces of it read after that.
class HeldReadBack {
public:
    HeldReadBack(QStringList clips, qint64 at) : m_clips(std::move(clips)), m_at(at) {}
    void beforeRead(const QString& relativePath, qint64 offset) {
        if (!m_clips.contains(relativePath)) return;
        std::unique_lock lock(m_mutex);
        if (m_released) {
            ++m_piecesAfter[relativePath];
            return;
        }
        if (offset < m_at) return;
        m_held.insert(relativePath);
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
    }
    bool allHeld() {
        std::lock_guard lock(m_mutex);
        return m_held.size() == m_clips.size();
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    int piecesAfter(const QString& relativePath) {
        std::lock_guard lock(m_mutex);
        return m_piecesAfter[relativePath];
    }

private:
    const QStringList m_clips;
    const qint64 m_at;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QSet<QString> m_held;
    bool m_released = false;
    std::map<QString, int> m_piecesAfter;
};

// Lets the held reads go at the end of a scope, also when a check failed
// first: the job then ends instead of holding the engine's end.
struct ReleaseAtEnd {
    std::shared_ptr<HeldReadBack> reads;
    ~ReleaseAtEnd() { reads->release(); }
};

class CancelDuringVerifyTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        tuning.localChunkSize = 1024 * 1024;
        retune();
    }

    void holdReadBack(const std::shared_ptr<HeldReadBack>& reads) {
        tuning.beforeVerifyRead = [reads](const QString& relativePath, qint64 offset) {
            reads->beforeRead(relativePath, offset);
        };
        retune();
    }

    // The job ended cancelled with `clip` unproven: no result of it, no
    // fault counted against it, and no verdict of a clean copy, in the job
    // or in its saved report.
    static void expectCancelledUnverified(const FileCopier::JobPtr& job, const QString& clip,
                                          const QList<CopyReport>& reports) {
        EXPECT_EQ(job->status(), CopyJobStatus::cancelled);
        for (const FileVerifyResult& result : job->fileResults())
            EXPECT_NE(result.relativePath.toStdString(), clip.toStdString());
        EXPECT_EQ(job->checksumErrors(), 0);
        EXPECT_FALSE(job->failedFiles().contains(clip));
        EXPECT_FALSE(isAllPassed(copyVerdictOf(job->status(), VerificationMode::full, job->checksumErrors(),
                                               job->failedFiles().size())));
        bool reported = false;
        for (const CopyReport& report : reports) {
            if (report.jobId != job->id()) continue;
            reported = true;
            EXPECT_EQ(report.status, CopyJobStatus::cancelled);
            EXPECT_FALSE(isAllPassed(report.verdict()));
            for (const FileVerifyResult& result : report.fileResults)
                EXPECT_NE(result.relativePath.toStdString(), clip.toStdString());
        }
        EXPECT_TRUE(reported);
    }
};

TEST_F(CancelDuringVerifyTest, ACancelWhileALargeClipIsHashedEndsTheJobWithinAPieceAndLeavesTheClipUnverified) {
    // Six pieces; held as the second is about to be read.
    const QString clip = QStringLiteral("CLIPS/C0001.MP4");
    writeFile(card() + "/" + clip, bytes(6 * kPiece, 51));
    writeFile(card() + "/CLIPS/C0001.XML", bytes(2000, 52));
    const struct {
        const char* stage;
        // Readies the destination; the full copy that follows is held in `stage`.
        bool copiedBefore;
        CopyJobStatus heldIn;
        void (FileCopier::*cancel)();
    } cases[] = {
        // The clip is read back while the copy stage still runs.
        {"early read-back, Cancel", false, CopyJobStatus::copying, &FileCopier::cancelCopy},
        // A copy found already in place is read back by the verification stage.
        {"verification stage, Cancel All", true, CopyJobStatus::verifying, &FileCopier::cancelAll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        tuning.beforeVerifyRead = {};
        retune();
        if (c.copiedBefore) {
            const FileCopier::JobPtr first = copy(VerificationMode::none);
            ASSERT_TRUE(first);
            ASSERT_EQ(first->status(), CopyJobStatus::completed) << first->errorMessage().toStdString();
        }
        const auto reads = std::make_shared<HeldReadBack>(QStringList{clip}, kPiece);
        const ReleaseAtEnd letGo{reads};
        holdReadBack(reads);
        FileCopier::JobPtr finished;
        const auto connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                                 [&](FileCopier::JobPtr job) { finished = job; });
        copier->startCopy(
            {.source = volume("A001", card()), .destination = dest(), .verificationMode = VerificationMode::full});
        ASSERT_TRUE(waitUntil([&] { return reads->allHeld(); }, 60000));
        EXPECT_EQ(copier->currentJob()->status(), c.heldIn);
        (copier.get()->*c.cancel)();
        reads->release();
        ASSERT_TRUE(waitUntil([&] { return finished != nullptr; }, 60000));
        QObject::disconnect(connection);

        // Of the four pieces still to go, none was read once the piece in
        // hand was done.
        EXPECT_LE(reads->piecesAfter(clip), 1);
        expectCancelledUnverified(finished, clip, copier->reports());
    }
}

TEST_F(CancelDuringVerifyTest, CancelAllWhileTwoCardsOfABatchHashTheirClipsEndsBoth) {
    writeFile(card("a") + "/CLIPS/A0001.MP4", bytes(6 * kPiece, 61));
    writeFile(card("b") + "/CLIPS/B0001.MP4", bytes(6 * kPiece, 62));
    SettingsStore::standard().setInt("batchConcurrency", 2);
    const QStringList clips{QStringLiteral("CLIPS/A0001.MP4"), QStringLiteral("CLIPS/B0001.MP4")};
    const auto reads = std::make_shared<HeldReadBack>(clips, kPiece);
    const ReleaseAtEnd letGo{reads};
    holdReadBack(reads);
    bool done = false;
    QObject::connect(copier.get(), &FileCopier::batchFinished, copier.get(), [&] { done = true; });
    copier->startBatchCopy({.sources = {volume("A001", card("a")), volume("B001", card("b"))},
                            .shared = {.destination = dest(), .verificationMode = VerificationMode::full}});
    ASSERT_TRUE(waitUntil([&] { return reads->allHeld(); }, 60000));
    copier->cancelAll();
    reads->release();
    ASSERT_TRUE(waitUntil([&] { return done; }, 60000));

    const QList<FileCopier::JobPtr> jobs = copier->batchJobs();
    ASSERT_EQ(jobs.size(), 2);
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(clips[i].toStdString());
        EXPECT_LE(reads->piecesAfter(clips[i]), 1);
        expectCancelledUnverified(jobs[i], clips[i], copier->reports());
    }
}

// Closing the application while a copy runs (the quit question's "Cancel
// and close") ends the engine: its end stops a clip's hash the same way.
TEST_F(CancelDuringVerifyTest, TheEnginesEndWhileAClipIsHashedStopsTheHashWithinAPiece) {
    const QString clip = QStringLiteral("CLIPS/C0001.MP4");
    writeFile(card() + "/" + clip, bytes(6 * kPiece, 71));
    const auto reads = std::make_shared<HeldReadBack>(QStringList{clip}, kPiece);
    const ReleaseAtEnd letGo{reads};
    holdReadBack(reads);
    copier->startCopy(
        {.source = volume("A001", card()), .destination = dest(), .verificationMode = VerificationMode::full});
    ASSERT_TRUE(waitUntil([&] { return reads->allHeld(); }, 60000));
    const FileCopier::JobPtr job = copier->currentJob();
    ASSERT_TRUE(job);
    // Let go from the engine's own wait for its jobs, once it has told them to stop.
    QTimer::singleShot(0, [reads] { reads->release(); });
    copier.reset();

    EXPECT_LE(reads->piecesAfter(clip), 1);
    EXPECT_EQ(job->status(), CopyJobStatus::cancelled);
    EXPECT_FALSE(isAllPassed(
        copyVerdictOf(job->status(), VerificationMode::full, job->checksumErrors(), job->failedFiles().size())));
}

}  // namespace
