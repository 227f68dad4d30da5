// Cards of one batch into one destination: they copy at the same time, and
// each card's copies, resume record and manifests stay its own.

#include "EngineTestSupport.h"

#include "l10n/L10n.h"
#include "model/CopyManifestState.h"
#include "platform/MainThread.h"
#include "platform/SettingsStore.h"

#include "support/MountPointCleanup.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QScopeGuard>
#include <QSignalSpy>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <sys/mount.h>

namespace {

// Every file a card's copy starts begins with the card's tag. The first
// write of each card waits at this meeting point until the other card
// writes too: two cards that copy at once meet there; a card that waits for
// the other to finish first never comes while the first one waits, and the
// wait gives up.
class MeetingPoint {
public:
    explicit MeetingPoint(std::chrono::milliseconds patience) : m_patience(patience) {}

    void arrive(const QByteArray& tag, const std::function<void()>& whenMet = {}) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_arrived.contains(tag)) return;
        m_arrived.insert(tag);
        if (m_arrived.size() == 2) {
            m_met = !m_gaveUp;
            if (m_met && whenMet) whenMet();
            m_wake.notify_all();
            return;
        }
        if (!m_wake.wait_for(lock, m_patience, [this] { return m_arrived.size() == 2; })) m_gaveUp = true;
    }
    bool met() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_met;
    }

private:
    std::chrono::milliseconds m_patience;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    QSet<QByteArray> m_arrived;
    bool m_met = false;
    bool m_gaveUp = false;
};

class FileCopierBatchTest : public EngineFixture {
protected:
    static constexpr qsizetype kTagSize = 6;

    // A card of four photos and one clip (the chunked copy), the same names
    // on every card, and a photo of a name of its own; every file starts
    // with the card's tag.
    QMap<QString, QByteArray> makeCard(const QString& folder, const QByteArray& tag, quint32 seed) {
        QMap<QString, QByteArray> files;
        files.insert("DCIM/ONLY_" + QString::fromLatin1(tag) + ".JPG", bytes(20'000, seed + 9));
        for (int i = 1; i <= 4; ++i) files.insert(QString("DCIM/IMG_%1.JPG").arg(i, 4, 10, QChar('0')), bytes(20'000, seed + i));
        files.insert("CLIP/C0001.MP4", bytes(150 * 1024, seed));
        for (auto it = files.begin(); it != files.end(); ++it) {
            it.value().replace(0, kTagSize, tag);
            writeFile(card(folder) + "/" + it.key(), it.value());
        }
        return files;
    }

    // Every copy below the destination, but the records and manifests the copy leaves beside them.
    QMap<QString, QByteArray> copiesIn(const QString& root) const {
        QMap<QString, QByteArray> found;
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileName().startsWith('.') || it.fileName().contains("_MANIFEST")) continue;
            found.insert(QDir(root).relativeFilePath(path), readFile(path));
        }
        return found;
    }

    // The stored report of a job.
    std::optional<CopyReport> reportOf(const FileCopier::JobPtr& job) const {
        for (const CopyReport& report : copier->reports())
            if (report.jobId == job->id()) return report;
        return std::nullopt;
    }
};

TEST_F(FileCopierBatchTest, CardsIntoOneLocalDestinationCopyAtOnceAndEachStaysWhole) {
    const struct {
        const char* name;
        bool keepParentDir;  // both cards' files meet in the destination root itself
    } cases[] = {{"a folder for each card", false}, {"one shared folder", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dest());
        const QMap<QString, QByteArray> cards[] = {makeCard("a", "CARD-A", 10), makeCard("b", "CARD-B", 20)};
        const QString labels[] = {"A001", "B001"};
        SettingsStore::standard().setInt("batchConcurrency", 2);
        SettingsStore::standard().setInt("copyParallelism", 1);

        MeetingPoint meeting(std::chrono::seconds(30));
        // Looked at while both cards copy: each card's resume record.
        std::shared_ptr<CopyManifestState> records[2];
        // The cards meet at the photo each has alone: where their files meet
        // in one folder, a target is written by one card at a time.
        tuning.writeFault = [&](const QString& target, qint64 offset, char* data, qint64 length) {
            if (offset != 0 || length < kTagSize || !target.contains("/ONLY_")) return;
            meeting.arrive(QByteArray(data, kTagSize), [&] {
                for (int i = 0; i < 2; ++i) records[i] = CopyManifestState::load(recordOf(labels[i], card(i == 0 ? "a" : "b")));
            });
        };
        retune();
        const auto jobs = batch({volume(labels[0], card("a")), volume(labels[1], card("b"))}, VerificationMode::full,
                                c.keepParentDir);

        EXPECT_TRUE(meeting.met()) << "the second card waited for the first";
        ASSERT_EQ(jobs.size(), 2);
        const QMap<QString, QByteArray> copies = copiesIn(dest());
        QList<QByteArray> landed = copies.values();
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(labels[i].toStdString());
            EXPECT_EQ(jobs[i]->status(), CopyJobStatus::completed) << jobs[i]->errorMessage().toStdString();
            EXPECT_EQ(jobs[i]->checksumErrors(), 0);
            EXPECT_EQ(jobs[i]->copiedFileCount(), 6);
            // While both copied, each card had its own record, naming its own folder.
            ASSERT_TRUE(records[i]);
            EXPECT_EQ(records[i]->sourceName(), labels[i]);
            EXPECT_EQ(records[i]->cardFolder(), std::optional<QString>(c.keepParentDir ? QString() : labels[i]));
            EXPECT_FALSE(QFileInfo::exists(recordOf(labels[i], card(i == 0 ? "a" : "b"))));
            // Every file of the card arrived once, whole; in its own folder when it has one.
            for (auto it = cards[i].cbegin(); it != cards[i].cend(); ++it) {
                EXPECT_EQ(landed.removeAll(it.value()), 1) << it.key().toStdString();
                if (!c.keepParentDir) {
                    EXPECT_EQ(copies.value(labels[i] + "/" + (it.key().endsWith(".MP4") ? "Videos/" : "Images/") + it.key()),
                              it.value()) << it.key().toStdString();
                }
            }
            // The card's manifest lists each of its files, and only those, leading to their copies.
            const auto report = reportOf(jobs[i]);
            ASSERT_TRUE(report);
            ASSERT_EQ(report->checksumManifests.size(), 2);
            const QString manifest = dest() + "/" + report->checksumManifests.first();
            const QJsonObject document = QJsonDocument::fromJson(readFile(manifest)).object();
            EXPECT_EQ(document.value("source").toString(), labels[i]);
            QList<QByteArray> listed;
            for (const QJsonValue& entry : document.value("files").toArray()) {
                const QByteArray copy = readFile(QFileInfo(manifest).path() + "/" + entry.toObject().value("path").toString());
                EXPECT_EQ(sha256(copy), entry.toObject().value("sha256").toString());
                listed << copy;
            }
            QList<QByteArray> expected = cards[i].values();
            std::sort(listed.begin(), listed.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(listed, expected);
        }
        EXPECT_TRUE(landed.isEmpty()) << landed.size() << " copies of no card's file";
        tuning.writeFault = {};
        retune();
    }
}

// "Limit per-card copy speed" holds for each card on its own: two cards
// copying at once each write through a throttle of their own, set to the
// whole figure, and a card's backup copy draws on that card's throttle (its
// writes count with the card's, never with the other card's).
TEST_F(FileCopierBatchTest, EachCardWritesThroughASpeedLimitOfItsOwnThatItsBackupShares) {
    makeCard("a", "CARD-A", 70);
    makeCard("b", "CARD-B", 80);
    const QString backup = dir.filePath("backup");
    QDir().mkpath(backup);
    SettingsStore::standard().setInt("batchConcurrency", 2);
    SettingsStore::standard().setInt("ioThrottleMB", 64);

    struct Draw {
        QString card;
        bool backup;
        const IoThrottle* throttle;
        qint64 limit;
    };
    std::mutex mutex;
    std::condition_variable bothStarted;
    QList<Draw> draws;
    int destinationCopies = 0;
    tuning.copyThrottled = [&](const CopyJob& job, bool isBackup, const IoThrottle& throttle) {
        std::unique_lock<std::mutex> lock(mutex);
        draws.append({job.sourceVolume().name, isBackup, &throttle, throttle.limit()});
        if (isBackup) return;
        // Both cards are under way before either goes on: the two throttles
        // live at once, so two of them are two, never one reused.
        ++destinationCopies;
        bothStarted.notify_all();
        bothStarted.wait_for(lock, std::chrono::seconds(30), [&] { return destinationCopies == 2; });
    };
    retune();
    const auto jobs = batch({volume("A001", card("a")), volume("B001", card("b"))}, VerificationMode::quick, false,
                            backup);
    ASSERT_EQ(jobs.size(), 2);
    for (const auto& job : jobs) {
        EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
        ASSERT_TRUE(job->backupCopy());
        EXPECT_EQ(job->backupCopy()->state, BackupCopy::State::complete);
    }
    EXPECT_EQ(destinationCopies, 2);
    ASSERT_EQ(draws.size(), 4);
    QHash<QString, const IoThrottle*> ofCard;
    for (const Draw& draw : std::as_const(draws)) {
        SCOPED_TRACE((draw.card + (draw.backup ? " backup" : "")).toStdString());
        EXPECT_EQ(draw.limit, 64'000'000);
        if (!ofCard.contains(draw.card)) ofCard.insert(draw.card, draw.throttle);
        EXPECT_EQ(ofCard.value(draw.card), draw.throttle) << "the card's backup copy went through another throttle";
    }
    ASSERT_EQ(ofCard.size(), 2);
    EXPECT_NE(ofCard.value("A001"), ofCard.value("B001")) << "the two cards shared one throttle";
    tuning.copyThrottled = {};
    retune();
}

// What each card's progress shows as its speed, read as the window reads it
// (the job's speed every time the job announces a change) while two cards
// copy at once under a limit of 1 MB/s per card. The first card writes
// nothing until the second has put out every byte: all that while its figure
// reads 0, whatever the other card writes. Every figure of either card stays
// at or under the limit, and under what the card had written by then: a
// figure is a mean of rates each taken over at least a quarter second, so it
// never reads more than four times the bytes the card wrote per second. The
// job's progress arrives in lumps, as in the application (16 MiB per writer
// there, a MiB here): the second card's clip of 2 MiB reaches it a MiB at a
// time, which a figure read from the progress shows above the limit.
TEST_F(FileCopierBatchTest, EachCardsShownSpeedIsItsOwnWritesAndNeverAboveItsLimit) {
    const qint64 limit = 1'000'000;
    const QString labels[] = {"A001", "B001"};
    const qint64 clipSizes[] = {400'000, 2 * 1024 * 1024};
    qint64 total[2] = {0, 0};
    for (int c = 0; c < 2; ++c) {
        QMap<QString, QByteArray> files;
        for (int i = 1; i <= 3; ++i)
            files.insert(QString("DCIM/IMG_%1.JPG").arg(i, 4, 10, QChar('0')), bytes(40'000, quint32(100 * c + i)));
        files.insert("CLIP/C0001.MP4", bytes(clipSizes[c], quint32(100 * c + 10)));
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            writeFile(card(c == 0 ? "a" : "b") + "/" + it.key(), it.value());
            total[c] += it.value().size();
        }
    }
    SettingsStore::standard().setInt("batchConcurrency", 2);
    SettingsStore::standard().setInt("ioThrottleMB", 1);
    // Waits take real time here: the limit paces the writes as it does for the user.
    tuning.clock = &EngineClock::system();
    tuning.progressFlushBytes = 1024 * 1024;

    struct Figure {
        double speed;
        qint64 written;       // the card's bytes handed to a write by then
        qint64 otherWritten;  // the other card's
    };
    std::mutex mutex;
    std::condition_variable wake;
    qint64 handed[2] = {0, 0};
    bool shownMoving[2] = {false, false};
    int firstCardsFiguresSinceSecondWrote = 0;
    bool firstMayWrite = false;
    bool gaveUpWaiting = false;
    QList<Figure> figures[2];

    // Each write is counted as it is handed over, so the count is never less
    // than what the card has written. The first card waits before its first
    // byte; each card, halfway, waits until its own figure has moved (its
    // meter ran while it wrote).
    tuning.writeFault = [&](const QString& target, qint64, char*, qint64 length) {
        const int c = target.startsWith(dest() + "/" + labels[0] + "/") ? 0 : 1;
        std::unique_lock<std::mutex> lock(mutex);
        const auto waitFor = [&](const std::function<bool()>& condition) {
            if (!wake.wait_for(lock, std::chrono::seconds(60), condition)) gaveUpWaiting = true;
        };
        if (c == 0) waitFor([&] { return firstMayWrite; });
        if (handed[c] >= total[c] / 2) waitFor([&] { return shownMoving[c]; });
        handed[c] += length;
    };
    retune();
    // The second card has handed over every byte, then the first card's job
    // announced itself three times more (its speed among them): only then does
    // the first card write.
    const auto watch = [&](CopyJob* job) {
        const int c = job->sourceVolume().name == labels[0] ? 0 : 1;
        std::lock_guard<std::mutex> lock(mutex);
        figures[c] << Figure{job->speed(), handed[c], handed[1 - c]};
        if (job->speed() > 0) shownMoving[c] = true;
        if (c == 0 && handed[1] >= total[1] && ++firstCardsFiguresSinceSecondWrote >= 3) firstMayWrite = true;
        wake.notify_all();
    };
    QSet<CopyJob*> watched;
    QObject::connect(copier.get(), &FileCopier::batchJobsChanged, copier.get(), [&] {
        for (const auto& job : copier->batchJobs()) {
            if (watched.contains(job.get())) continue;
            watched.insert(job.get());
            QObject::connect(job.get(), &CopyJob::changed, copier.get(), [&watch, job = job.get()] { watch(job); });
        }
    });
    const auto jobs = batch({volume(labels[0], card("a")), volume(labels[1], card("b"))}, VerificationMode::quick);

    ASSERT_EQ(jobs.size(), 2);
    for (const auto& job : jobs) EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_FALSE(gaveUpWaiting) << "a card's figure never moved, or the first card's job fell silent";
    EXPECT_GE(handed[0], total[0]);
    EXPECT_GE(handed[1], total[1]);
    int heldFigures = 0;
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(labels[c].toStdString());
        EXPECT_TRUE(shownMoving[c]) << "the card's own writes never showed";
        double highest = 0;
        std::optional<Figure> beyondWritten;
        for (const Figure& figure : std::as_const(figures[c])) {
            highest = std::max(highest, figure.speed);
            if (figure.speed > 4.0 * double(figure.written) + 1.0 && !beyondWritten) beyondWritten = figure;
            if (c == 0 && figure.written == 0 && figure.otherWritten > 0) ++heldFigures;
        }
        EXPECT_LE(highest, double(limit) + 1.0) << "above the card's limit";
        EXPECT_FALSE(beyondWritten.has_value()) << "more than the card had written: " << beyondWritten->speed << " B/s after "
                                    << beyondWritten->written << " bytes (the other card " << beyondWritten->otherWritten << ")";
    }
    EXPECT_GE(heldFigures, 3) << "the first card showed no figure while only the second wrote";
}

// A batch cancelled while both cards copy into one destination: each card's
// resume record lists its own files and no other card's, and the next run of
// the batch takes each card up from its own record.
TEST_F(FileCopierBatchTest, ACancelledBatchResumesEachCardFromItsOwnRecord) {
    const QMap<QString, QByteArray> cards[] = {makeCard("a", "CARD-A", 50), makeCard("b", "CARD-B", 60)};
    const QString labels[] = {"A001", "B001"};
    const QString sources[] = {card("a"), card("b")};
    SettingsStore::standard().setInt("batchConcurrency", 2);
    SettingsStore::standard().setInt("copyParallelism", 1);
    // Each card starts its fourth file once the other has too; the user then cancels.
    std::mutex mutex;
    QHash<QByteArray, int> started;
    MeetingPoint meeting(std::chrono::seconds(30));
    tuning.writeFault = [&](const QString&, qint64 offset, char* data, qint64 length) {
        if (offset != 0 || length < kTagSize) return;
        const QByteArray tag(data, kTagSize);
        int count = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            count = ++started[tag];
        }
        if (count == 4) meeting.arrive(tag, [&] { MainThread::post([&] { copier->cancelAll(); }); });
    };
    retune();
    const QList<VolumeInfo> batchCards{volume(labels[0], sources[0]), volume(labels[1], sources[1])};
    auto jobs = batch(batchCards, VerificationMode::quick);
    ASSERT_TRUE(meeting.met());
    qint64 recorded[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(labels[i].toStdString());
        EXPECT_EQ(jobs[i]->status(), CopyJobStatus::cancelled);
        const auto record = CopyManifestState::load(recordOf(labels[i], sources[i]));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->sourceName(), labels[i]);
        EXPECT_EQ(record->cardFolder(), std::optional<QString>(labels[i]));
        for (auto it = cards[i].cbegin(); it != cards[i].cend(); ++it)
            if (record->completedPlacement(it.key(), it.value().size(), std::nullopt)) ++recorded[i];
        EXPECT_GE(recorded[i], 3);
        // Every file it lists is one of this card's.
        EXPECT_EQ(record->completedCount(), recorded[i]);
    }

    tuning.writeFault = {};
    retune();
    jobs = batch(batchCards, VerificationMode::quick);
    const QMap<QString, QByteArray> copies = copiesIn(dest());
    EXPECT_EQ(copies.size(), cards[0].size() + cards[1].size());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(labels[i].toStdString());
        EXPECT_EQ(jobs[i]->status(), CopyJobStatus::completed) << jobs[i]->errorMessage().toStdString();
        EXPECT_EQ(jobs[i]->checksumErrors(), 0);
        EXPECT_EQ(jobs[i]->alreadyPresentByRecord(), recorded[i]);
        for (auto it = cards[i].cbegin(); it != cards[i].cend(); ++it)
            EXPECT_EQ(copies.value(labels[i] + "/" + (it.key().endsWith(".MP4") ? "Videos/" : "Images/") + it.key()),
                      it.value()) << it.key().toStdString();
    }
}

// A card that ends sweeps stale part files only from a destination where no
// other card still copies: the other may be about to continue one of its own.
TEST_F(FileCopierBatchTest, ACardThatEndsLeavesTheOtherRunningCardsPartFiles) {
    for (const char* name : {"a", "b", "c"}) writeFile(card(name) + "/A.MOV", bytes(2000, quint32(name[0])));
    const QString leftover = dest() + "/B001/CLIP/C0001.MP4" + FileTransfer::kPartSuffix;
    writeFile(leftover, bytes(4000, 9));
    setModified(leftover, QDateTime::currentDateTime().addSecs(-2 * 3600));
    // The sweeps judge ages two hours ahead: the leftover, written just now,
    // is stale for them by every time it has.
    tuning.partFileSweepTime = [] { return QDateTime::currentDateTimeUtc().addSecs(2 * 3600 + 60); };
    SettingsStore::standard().setInt("batchConcurrency", 2);
    // C starts once A's job has ended (A's sweep runs on a thread of its own): B,
    // still at its start, looks for its part file then.
    std::mutex mutex;
    std::condition_variable wake;
    bool thirdStarted = false;
    std::optional<bool> leftoverKept;
    tuning.afterScan = [&](const QList<FileEntry>& files) {
        const QString source = files.first().sourceURL;
        std::unique_lock<std::mutex> lock(mutex);
        if (source.startsWith(card("c") + "/")) {
            thirdStarted = true;
            wake.notify_all();
        } else if (source.startsWith(card("b") + "/")) {
            if (wake.wait_for(lock, std::chrono::seconds(30), [&] { return thirdStarted; }))
                leftoverKept = QFileInfo::exists(leftover);
        }
    };
    retune();
    const auto jobs = batch({volume("A001", card("a")), volume("B001", card("b")), volume("C001", card("c"))},
                            VerificationMode::quick);
    ASSERT_TRUE(leftoverKept.has_value()) << "the third card never started";
    EXPECT_TRUE(*leftoverKept);
    for (const auto& job : jobs) EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
}

// A network destination's lock file refuses every second writer, this
// machine's own second card included: the cards copy there one after the
// other, and both complete.
TEST_F(FileCopierBatchTest, CardsIntoOneNetworkDestinationCopyOneAfterAnother) {
    makeCard("a", "CARD-A", 30);
    makeCard("b", "CARD-B", 40);
    SettingsStore::standard().setInt("batchConcurrency", 2);
    tuning.isNetworkVolume = [](const QString&) { return true; };
    MeetingPoint meeting(std::chrono::seconds(2));
    tuning.writeFault = [&](const QString&, qint64 offset, char* data, qint64 length) {
        if (offset == 0 && length >= kTagSize) meeting.arrive(QByteArray(data, kTagSize));
    };
    retune();
    // The card that waits shows that it waits, not that it is still scanning.
    QSet<QString> waitedForTurn;
    QObject::connect(copier.get(), &FileCopier::changed, copier.get(), [&] {
        for (const auto& job : copier->batchJobs())
            if (job->waitingForTurn()) waitedForTurn.insert(job->sourceVolume().name);
    });
    const auto jobs = batch({volume("A001", card("a")), volume("B001", card("b"))}, VerificationMode::quick);
    EXPECT_FALSE(meeting.met()) << "both cards wrote into the network destination at once";
    EXPECT_EQ(waitedForTurn.size(), 1);
    ASSERT_EQ(jobs.size(), 2);
    for (const auto& job : jobs) {
        EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
        EXPECT_EQ(job->copiedFileCount(), 6);
        EXPECT_FALSE(job->waitingForTurn());
    }
    EXPECT_FALSE(QFileInfo::exists(dest() + "/.Vovi_dit_lock"));
}

// Cards that start at once into one disk each ask for their own room on top
// of what the others still have to write: two cards that fit one at a time
// but not together never both start.
TEST_F(FileCopierBatchTest, CardsStartingAtOnceIntoOneDiskCountEachOthersRoom) {
    const QString small = dir.filePath("small");
    QDir().mkpath(small);
    // 157 MB: one card of 30 MB needs 130 MB with its margin, two need 160 MB.
    if (::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=150m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    const MountPointCleanup unmount(small);
    for (const char* name : {"a", "b"}) writeFile(card(name) + "/C0001.MP4", QByteArray(30'000'000, name[0]));
    SettingsStore::standard().setInt("batchConcurrency", 2);
    // Both cards are listed before either looks at the disk.
    MeetingPoint meeting(std::chrono::seconds(30));
    tuning.afterScan = [&](const QList<FileEntry>& files) {
        meeting.arrive(files.first().sourceURL.toUtf8());
    };
    retune();
    bool done = false;
    QObject::connect(copier.get(), &FileCopier::batchFinished, copier.get(), [&] { done = true; });
    copier->startBatchCopy({.sources = {volume("A001", card("a")), volume("B001", card("b"))},
                            .shared = {.destination = small, .verificationMode = VerificationMode::none}});
    ASSERT_TRUE(waitUntil([&] { return done; }, 60000));
    const auto jobs = copier->batchJobs();
    ASSERT_EQ(jobs.size(), 2);
    // Exactly one of them, whichever asked second.
    QList<CopyJobStatus> statuses{jobs[0]->status(), jobs[1]->status()};
    QList<CopyJobStatus> expected{CopyJobStatus::completed, CopyJobStatus::failed};
    std::sort(statuses.begin(), statuses.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(statuses, expected);
    for (const auto& job : jobs)
        if (job->status() == CopyJobStatus::failed) {
            EXPECT_TRUE(job->errorMessage().startsWith(QStringLiteral("Destination disk space insufficient")))
                << job->errorMessage().toStdString();
            EXPECT_EQ(job->copiedFileCount(), 0);
        }
}

// A part file carries the card file's time from just before its flush, so a
// two-day-old clip's part looks two days old while it is flushed. No sweep
// takes it then: neither that of a card ending into a destination that holds
// this card's destination, nor the one at start-up.
TEST_F(FileCopierBatchTest, SweepsMeetingARunningCopyLeaveItsPartFileWhateverItsTimes) {
    const QByteArray clip = bytes(200 * 1024, 71);
    writeFile(card("a") + "/CLIP/OLD.MOV", clip);
    setModified(card("a") + "/CLIP/OLD.MOV", QDateTime::currentDateTime().addDays(-2));
    writeFile(card("b") + "/B.JPG", bytes(3000, 72));
    writeFile(card("c") + "/C.JPG", bytes(3000, 73));
    const QString inner = dest() + "/inner";
    QDir().mkpath(inner);
    SettingsStore::standard().setInt("batchConcurrency", 2);
    std::mutex mutex;
    std::condition_variable wake;
    bool flushing = false;
    bool released = false;
    int flushes = 0;
    // A's part waits in its flush until both sweeps have been; B starts
    // copying only once A's part waits there.
    tuning.syncFile = [&](int fd) {
        const QString path = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
        if (path.endsWith(QStringLiteral("OLD.MOV") + FileTransfer::kPartSuffix)) {
            std::unique_lock<std::mutex> lock(mutex);
            ++flushes;
            flushing = true;
            wake.notify_all();
            wake.wait_for(lock, std::chrono::seconds(120), [&] { return released; });
        }
        return ::fdatasync(fd);
    };
    tuning.afterScan = [&](const QList<FileEntry>& files) {
        if (!files.first().sourceURL.startsWith(card("b") + "/")) return;
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait_for(lock, std::chrono::seconds(120), [&] { return flushing; });
    };
    retune();
    auto isFlushing = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return flushing;
    };
    auto release = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        wake.notify_all();
    };
    const auto releaseAtEnd = qScopeGuard(release);

    const VolumeInfo a = volume("A001", card("a"));
    bool done = false;
    QObject::connect(copier.get(), &FileCopier::batchFinished, copier.get(), [&] { done = true; });
    copier->startBatchCopy({.sources = {a, volume("B001", card("b")), volume("C001", card("c"))},
                            .shared = {.destination = dest(), .verificationMode = VerificationMode::quick},
                            .cardDestinations = {{a.id, inner}}});
    const auto jobs = copier->batchJobs();
    ASSERT_EQ(jobs.size(), 3);
    // C takes B's place once B's job is over; B's sweep of the destination follows.
    ASSERT_TRUE(waitUntil([&] { return isFlushing() && jobs[2]->status() != CopyJobStatus::pending; }, 120000));
    QSignalSpy swept(&copier->reportStore(), &ReportStore::partFileSweepFinished);
    copier->loadReports();  // the start-up sweep, over B's destination
    ASSERT_TRUE(waitUntil([&] { return swept.count() > 0; }, 120000));
    release();
    ASSERT_TRUE(waitUntil([&] { return done; }, 120000));

    EXPECT_EQ(flushes, 1) << "the part file was taken and the clip written again";
    for (const auto& job : jobs) {
        EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
        EXPECT_TRUE(job->failedFiles().isEmpty());
    }
    const QMap<QString, QByteArray> copies = copiesIn(inner);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies.firstKey().endsWith("/OLD.MOV")) << copies.firstKey().toStdString();
    EXPECT_EQ(copies.first(), clip);
}

// A card waiting for its turn at a network destination another card writes
// to holds no place in the batch: a card bound elsewhere copies meanwhile,
// and no more cards copy at once than the batch allows.
TEST_F(FileCopierBatchTest, ACardWaitingForItsTurnHoldsNoPlaceInTheBatch) {
    makeCard("a", "CARD-A", 50);
    makeCard("b", "CARD-B", 60);
    makeCard("c", "CARD-C", 70);
    makeCard("d", "CARD-D", 80);
    const QString nas = dir.filePath("nas");
    QDir().mkpath(nas);
    SettingsStore::standard().setInt("batchConcurrency", 2);
    tuning.isNetworkVolume = [nas](const QString& path) { return path.startsWith(nas); };
    // A's first write waits for C's: they meet only if C starts while B waits.
    MeetingPoint meeting(std::chrono::seconds(60));
    tuning.writeFault = [&](const QString&, qint64 offset, char* data, qint64 length) {
        if (offset != 0 || length < kTagSize) return;
        const QByteArray tag(data, kTagSize);
        if (tag == "CARD-A" || tag == "CARD-C") meeting.arrive(tag);
    };
    retune();
    int mostCopying = 0;
    QObject::connect(copier.get(), &FileCopier::changed, copier.get(), [&] {
        int copying = 0;
        for (const auto& job : copier->batchJobs()) {
            const CopyJobStatus status = job->status();
            if (status == CopyJobStatus::copying || status == CopyJobStatus::verifying) ++copying;
        }
        mostCopying = std::max(mostCopying, copying);
    });

    const VolumeInfo a = volume("A001", card("a"));
    const VolumeInfo b = volume("B001", card("b"));
    bool done = false;
    QObject::connect(copier.get(), &FileCopier::batchFinished, copier.get(), [&] { done = true; });
    copier->startBatchCopy({.sources = {a, b, volume("C001", card("c")), volume("D001", card("d"))},
                            .shared = {.destination = dest(), .verificationMode = VerificationMode::quick},
                            .cardDestinations = {{a.id, nas}, {b.id, nas}}});
    const auto jobs = copier->batchJobs();
    ASSERT_TRUE(waitUntil([&] { return done; }, 180000));

    EXPECT_TRUE(meeting.met()) << "the card bound elsewhere waited behind the card waiting for its turn";
    EXPECT_LE(mostCopying, 2);
    ASSERT_EQ(jobs.size(), 4);
    for (const auto& job : jobs) {
        EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
        EXPECT_EQ(job->copiedFileCount(), 6);
    }
}

// Once the engine is going away nothing new starts: a queued card would run
// with a cancel flag of its own and hold the window's end for its whole copy.
TEST_F(FileCopierBatchTest, AnEngineGoingAwayStartsNoQueuedCard) {
    for (const char* name : {"a", "b", "c"}) writeFile(card(name) + "/A.MOV", bytes(2000, quint32(name[0])));
    SettingsStore::standard().setInt("batchConcurrency", 1);
    std::atomic<bool> scanned{false};
    std::atomic<bool> released{false};
    tuning.afterScan = [&](const QList<FileEntry>&) {
        scanned = true;
        while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    retune();
    copier->startBatchCopy({.sources = {volume("A001", card("a")), volume("B001", card("b")), volume("C001", card("c"))},
                            .shared = {.destination = dest(), .verificationMode = VerificationMode::quick}});
    const auto jobs = copier->batchJobs();
    ASSERT_TRUE(waitUntil([&] { return scanned.load(); }, 60000));
    released = true;
    copier.reset();

    ASSERT_EQ(jobs.size(), 3);
    for (int i : {1, 2}) {
        EXPECT_EQ(jobs[i]->status(), CopyJobStatus::pending) << jobs[i]->sourceVolume().name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dest() + "/" + jobs[i]->sourceVolume().name));
    }
}

// Two cards of one label with the same clip, the first copied alone and cut
// off mid-clip: its record names the part file in "NO NAME". In a batch that
// puts the second card first, the second takes "NO NAME" and continues that
// part file (its bytes prove to be the same clip's), while the first, sent to
// "NO NAME (2)", drops its old record. The part file the second card writes
// stays: it is continued, not written again, and each card's written, already
// there and continued bytes add up to the card, in the job and its report.
TEST_F(FileCopierBatchTest, ACardDroppingItsOldRecordLeavesThePartFileAnotherCardContinues) {
    const QByteArray clip = bytes(300 * 1024, 51);
    writeFile(card("a") + "/CLIP/C0001.MP4", clip);
    writeFile(card("b") + "/CLIP/C0001.MP4", clip);
    const QString part = dest() + "/NO NAME/CLIP/C0001.MP4" + FileTransfer::kPartSuffix;
    SettingsStore::standard().setInt("copyParallelism", 1);

    // The first card's copy never gets its clip flushed: the run fails with
    // the part file and the record naming it left behind.
    tuning.syncFile = [](int) {
        errno = EIO;
        return -1;
    };
    retune();
    const auto first = copy(VerificationMode::quick, "NO NAME", std::nullopt, card("a"));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status(), CopyJobStatus::failed);
    ASSERT_TRUE(QFileInfo::exists(part));
    ASSERT_TRUE(QFile::resize(part, 100 * 1024));
    ASSERT_TRUE(QFileInfo::exists(recordOf("NO NAME", card("a"))));

    // The second card's copy of the clip, once it has opened and proven the
    // part file, waits until the first card's job has ended; the first card
    // looks at its old record only once the second one writes.
    FileCopier::JobPtr firstCard;
    std::atomic<bool> waited{false};
    tuning.syncFile = {};
    tuning.afterScan = [&](const QList<FileEntry>& files) {
        if (!files.first().sourceURL.startsWith(card("a") + "/")) return;
        for (int i = 0; i < 6000 && !waited; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    tuning.writeFault = [&](const QString& target, qint64, char*, qint64) {
        if (!target.startsWith(dest() + "/NO NAME/") || waited.exchange(true)) return;
        for (int i = 0; i < 6000; ++i) {
            bool ended = false;
            MainThread::run([&] { ended = firstCard && !isActive(firstCard->status()) &&
                                          firstCard->status() != CopyJobStatus::pending; });
            if (ended) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    retune();
    SettingsStore::standard().setInt("batchConcurrency", 2);
    bool done = false;
    const auto connection = QObject::connect(copier.get(), &FileCopier::batchFinished, copier.get(), [&] { done = true; });
    copier->startBatchCopy({.sources = {volume("NO NAME", card("b")), volume("NO NAME", card("a"))},
                            .shared = {.destination = dest(), .verificationMode = VerificationMode::quick}});
    const auto jobs = copier->batchJobs();
    ASSERT_EQ(jobs.size(), 2);
    firstCard = jobs[1];
    ASSERT_TRUE(waitUntil([&] { return done; }, 120000));
    QObject::disconnect(connection);
    EXPECT_TRUE(waited.load());

    ASSERT_EQ(jobs[0]->effectiveFolderName(), "NO NAME");
    ASSERT_EQ(jobs[1]->effectiveFolderName(), "NO NAME (2)");
    for (const auto& job : jobs) {
        SCOPED_TRACE(job->effectiveFolderName().toStdString());
        EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
        EXPECT_EQ(job->copiedBytes() + job->alreadyPresentBytes() + job->continuedBytes(), qint64(clip.size()));
        const std::optional<CopyReport> report = reportOf(job);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(report->copiedBytes.value_or(0) + report->alreadyPresentBytes.value_or(0) +
                      report->continuedBytes.value_or(0),
                  qint64(clip.size()));
    }
    // The second card went on from the part file's 100 KB.
    EXPECT_EQ(jobs[0]->continuedBytes(), 100 * 1024);
    EXPECT_EQ(jobs[0]->copiedBytes(), 200 * 1024);
    EXPECT_EQ(readFile(dest() + "/NO NAME/CLIP/C0001.MP4"), clip);
    EXPECT_EQ(readFile(dest() + "/NO NAME (2)/CLIP/C0001.MP4"), clip);
    EXPECT_FALSE(QFileInfo::exists(part));
}

// A large file whose part file is gone when its attempt ends (taken from
// under the copy) is written again from its first byte: the job counts the
// file once, not the bytes of both attempts.
TEST_F(FileCopierBatchTest, AFileWrittenAgainFromTheStartCountsItsBytesOnce) {
    const QByteArray clip = bytes(300 * 1024, 61);
    writeFile(card() + "/CLIP/C0001.MP4", clip);
    const QString part = dest() + "/A001/CLIP/C0001.MP4" + FileTransfer::kPartSuffix;
    std::atomic<int> flushes{0};
    tuning.syncFile = [&](int fd) {
        if (flushes++ > 0) return ::fdatasync(fd);
        QFile::remove(part);
        errno = EIO;
        return -1;
    };
    retune();
    const auto job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    EXPECT_EQ(flushes.load(), 2);
    EXPECT_EQ(readFile(dest() + "/A001/CLIP/C0001.MP4"), clip);
    EXPECT_EQ(job->copiedBytes(), qint64(clip.size()));
    EXPECT_EQ(job->continuedBytes(), 0);
    EXPECT_EQ(job->doneBytes(), job->totalBytes());
    ASSERT_FALSE(copier->reports().isEmpty());
    EXPECT_EQ(copier->reports().first().copiedBytes, std::optional<qint64>(clip.size()));
}

}  // namespace
