#include "engine/EngineLog.h"
#include "engine/ReportStore.h"
#include "engine/WritingRoots.h"
#include "l10n/L10n.h"
#include "model/CardProofRecord.h"
#include "model/CopyJob.h"
#include "model/CopyPlaceRecord.h"
#include "platform/AppPaths.h"
#include "platform/SetAsideNotices.h"

#include "support/EventLoop.h"
#include "support/MountPointCleanup.h"
#include "support/StoredHistory.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/time.h>
#include <atomic>
#include <thread>

namespace {

VolumeInfo card(const QString& name) {
    return VolumeInfo(QStringLiteral("/media/u/") + name, name, 0, 0, true, true, false, std::nullopt, std::nullopt);
}

QStringList jsonNames(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*")}, QDir::Files | QDir::Hidden, QDir::Name);
}

void writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

CopyReport reportAt(const QString& source, const QString& destination, const QDateTime& createdAt) {
    CopyReport report;
    report.jobId = QUuid::createUuid();
    report.sourceName = source;
    report.destinationPath = destination;
    report.createdAt = createdAt;
    report.completedAt = createdAt.addSecs(60);
    report.status = CopyJobStatus::completed;
    report.verificationMode = QStringLiteral("full");
    report.checksumAlgorithm = QStringLiteral("SHA-256+MD5");
    return report;
}

TEST(ReportStore, SavedReportsRoundTripAndNeverReplaceEachOther) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Reports"));
    ReportStore store(folder);
    ASSERT_TRUE(QFileInfo(folder).isDir());

    CopyJob job({.source = card(QStringLiteral("A001")), .destination = dir.filePath(QStringLiteral("dest"))});
    job.setStatus(CopyJobStatus::completed);
    job.setTotalFileCount(3);
    job.setCopiedFileCount(3);
    job.setTotalBytes(3000);
    job.appendFileResult({QStringLiteral("DCIM/a.MP4"), "s", "s", "m", "m", true, true});

    // The same job saved twice shares its creation time, so both saves want
    // one file name; neither may replace the other.
    store.saveReport(job, VerificationMode::full, FullVerifyAlgorithm::both);
    job.setChecksumErrors(1);
    store.saveReport(job, VerificationMode::quick);
    ASSERT_EQ(store.reports().size(), 2);
    EXPECT_EQ(store.reports().first().checksumErrors, 1);  // newest first
    EXPECT_EQ(jsonNames(folder).size(), 2);

    const CopyReport& first = store.reports().last();
    EXPECT_EQ(first.jobId, job.id());
    EXPECT_EQ(first.sourceName, QStringLiteral("A001"));
    EXPECT_EQ(first.destinationPath, job.destinationURL());
    EXPECT_EQ(first.createdAt, job.createdAt());
    EXPECT_EQ(first.verificationMode, QStringLiteral("full"));
    EXPECT_EQ(first.checksumAlgorithm, std::optional<QString>(QStringLiteral("SHA-256+MD5")));
    EXPECT_EQ(store.reports().first().checksumAlgorithm, std::nullopt);
    // The list holds no per-file lists; the report's file does.
    EXPECT_FALSE(first.holdsLists());
    EXPECT_EQ(StoredHistory::full(first).fileResults, job.fileResults());

    ReportStore reloaded(folder);
    ASSERT_TRUE(StoredHistory::load(reloaded));
    ASSERT_EQ(reloaded.reports().size(), 2);
    QList<CopyReport> expected = store.reports();
    QList<CopyReport> actual = reloaded.reports();
    auto byId = [](const CopyReport& a, const CopyReport& b) { return a.id < b.id; };
    std::sort(expected.begin(), expected.end(), byId);
    std::sort(actual.begin(), actual.end(), byId);
    EXPECT_EQ(actual, expected);
}

TEST(ReportStore, SaveFromAJobThreadLandsOnTheGuiThread) {
    QTemporaryDir dir;
    ReportStore store(dir.path());
    CopyJob job({.source = card(QStringLiteral("B002")), .destination = dir.path()});
    QSignalSpy changed(&store, &ReportStore::reportsChanged);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        store.saveReport(job);
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(store.reports().size(), 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST(ReportStore, LoadSortsSkipsDamagedFilesAndSweepsKnownDestinations) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Reports"));
    const QString destination = dir.filePath(QStringLiteral("dest"));
    QDir().mkpath(folder);
    const QDateTime base(QDate(2025, 6, 1), QTime(10, 0), Qt::UTC);
    for (int i : {1, 3, 2})
        ASSERT_FALSE(reportAt(QStringLiteral("C%1").arg(i), destination, base.addSecs(i)).writeToFolder(folder).isEmpty());
    writeFile(folder + QStringLiteral("/damaged.json"), "{ not a report");
    writeFile(folder + QStringLiteral("/upper.JSON"), reportAt("U", destination, base).encode());
    // Stale part files at a destination that a report names (the sweep runs
    // two hours ahead); one lies below a folder a running copy writes into.
    const QString part = destination + QStringLiteral("/CARD/C0001.MP4.Dazovoda");
    const QString running = destination + QStringLiteral("/inner");
    const QString runningPart = running + QStringLiteral("/CARD/C0002.MP4.Dazovoda");
    for (const QString& path : {part, runningPart}) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeFile(path, QByteArray(10, 'x'));
    }
    auto inUse = std::make_shared<WritingRoots>();
    inUse->add({running});

    L10n::setCurrent(AppLanguage::english);
    ReportStore store(folder);
    store.setPartFileSweepTime([] { return QDateTime::currentDateTimeUtc().addSecs(7200); });
    store.setWritingRoots(inUse);
    QSignalSpy swept(&store, &ReportStore::partFileSweepFinished);
    ::testing::internal::CaptureStdout();
    store.loadReports();
    const bool sweepDone = swept.wait(5000);
    const std::string console = ::testing::internal::GetCapturedStdout();
    L10n::setCurrent(AppLanguage::system);

    ASSERT_EQ(store.reports().size(), 3);
    EXPECT_EQ(store.reports().at(0).sourceName, QStringLiteral("C3"));
    EXPECT_EQ(store.reports().at(1).sourceName, QStringLiteral("C2"));
    EXPECT_EQ(store.reports().at(2).sourceName, QStringLiteral("C1"));
    // The damaged file is set aside, its bytes kept, and named once.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/damaged.json")));
    const QStringList aside = QDir(folder).entryList({QStringLiteral("damaged.json.corrupt-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QDir(folder).filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{ not a report"));
    EXPECT_NE(console.find("damaged.json"), std::string::npos);
    const QList<SetAsideNotices::Entry> notes = SetAsideNotices::instance().takePending();
    EXPECT_EQ(notes, (QList<SetAsideNotices::Entry>{{QStringLiteral("damaged.json"), kept.fileName(),
                                                     SetAsideNotices::Kind::reportSetAside, {}}}));

    ASSERT_TRUE(sweepDone);
    EXPECT_EQ(swept.first().at(0).toInt(), 1);
    EXPECT_FALSE(QFileInfo::exists(part));
    EXPECT_TRUE(QFileInfo::exists(runningPart)) << "the start-up sweep took a running copy's part file";

    QFile log(AppPaths::logsDir() + QLatin1Char('/') + EngineLog::fileNameFor(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("VoviZudurOrodod launched — loading history reports"));

    // Clearing removes the listed reports only.
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(StoredHistory::clear(store));
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(store.reports().isEmpty());
    EXPECT_EQ(jsonNames(folder), (QStringList{aside.first(), QStringLiteral("upper.JSON")}));
    // Read again, nothing more is set aside or named.
    ReportStore again(folder);
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(StoredHistory::load(again));
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(SetAsideNotices::instance().takePending().isEmpty());
}

// Clearing a long history holds nothing up: the list empties at once and the
// files go on a worker. It removes exactly the reports the history listed, by
// their own names, with the records of every file their jobs left; nothing
// the history never listed (written after it was read, another job's record,
// a file that is no report) and nothing saved afterwards.
TEST(ReportStore, ClearEmptiesAtOnceAndRemovesOnlyWhatTheHistoryListed) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Reports"));
    const QString destination = dir.filePath(QStringLiteral("dest"));
    QDir().mkpath(folder);
    const QDateTime base(QDate(2025, 6, 1), QTime(10, 0), Qt::UTC);
    QUuid listedJob;
    for (int i = 0; i < 3; ++i) {
        const CopyReport report = reportAt(QStringLiteral("C%1").arg(i), destination, base.addSecs(i));
        ASSERT_FALSE(report.writeToFolder(folder).isEmpty());
        listedJob = report.jobId;
    }
    writeFile(folder + QStringLiteral("/notes.txt"), "kept");
    writeFile(folder + QLatin1Char('/') + CardProofRecord::fileNameFor(listedJob), "record");
    writeFile(folder + QLatin1Char('/') + CopyPlaceRecord::fileNameFor(listedJob), "places");
    const QUuid otherJob = QUuid::createUuid();
    writeFile(folder + QLatin1Char('/') + CardProofRecord::fileNameFor(otherJob), "another job's record");

    ReportStore store(folder);
    ASSERT_TRUE(StoredHistory::load(store));
    ASSERT_EQ(store.reports().size(), 3);
    // Written by another window after this one read the folder.
    writeFile(folder + QStringLiteral("/late-damaged.json"), "[1,");
    const QString late = reportAt(QStringLiteral("LATE"), destination, base.addSecs(9)).writeToFolder(folder);
    ASSERT_FALSE(late.isEmpty());

    QSignalSpy finished(&store, &ReportStore::clearFinished);
    store.clearReports();
    EXPECT_TRUE(store.reports().isEmpty());
    // A copy that ends while the files go keeps its report.
    CopyJob saved({.source = card(QStringLiteral("NEW")), .destination = destination});
    saved.setStatus(CopyJobStatus::completed);
    store.saveReport(saved);
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(store.isClearing());

    const QString savedName = QFileInfo(store.reports().first().storedPath).fileName();
    QStringList expected{savedName,
                         QFileInfo(late).fileName(),
                         QStringLiteral("late-damaged.json"),
                         QStringLiteral("notes.txt"),
                         CardProofRecord::fileNameFor(otherJob)};
    expected.sort();
    EXPECT_EQ(jsonNames(folder), expected);
}

// The records a copy writes before its report stay behind when the report
// cannot be saved (a full reports folder): they go with Clear, in the run
// that could not save it and at a later start, where they are records with
// no report. A record just written (another window's copy about to save its
// report) stays, and so does every record beside a report the history
// passed over, which may be that report's.
TEST(ReportStore, RecordsWithoutTheirReportGoWithClear) {
    const auto age = [](const QString& path) {
        const timeval hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), hourAgo), 0);
    };
    const auto recordsOf = [](const QString& folder, const QUuid& job) {
        return QStringList{folder + QLatin1Char('/') + CardProofRecord::fileNameFor(job),
                           folder + QLatin1Char('/') + CopyPlaceRecord::fileNameFor(job)};
    };
    const struct Case {
        const char* what;
        bool besideALinkedReport;
        bool gone;
    } cases[] = {{"records alone", false, true}, {"beside a linked report", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Reports"));
        QDir().mkpath(folder);
        ASSERT_FALSE(reportAt(QStringLiteral("A001"), dir.path(), QDateTime::currentDateTimeUtc()).writeToFolder(folder).isEmpty());
        const QUuid unsaved = QUuid::createUuid();
        for (const QString& record : recordsOf(folder, unsaved)) {
            writeFile(record, "record");
            age(record);
        }
        const QUuid fresh = QUuid::createUuid();
        writeFile(recordsOf(folder, fresh).first(), "just written");
        if (c.besideALinkedReport) {
            const QString outside =
                reportAt(QStringLiteral("B002"), dir.path(), QDateTime::currentDateTimeUtc()).writeToFolder(dir.path());
            ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/linked.json")));
        }
        ReportStore store(folder);
        ASSERT_TRUE(StoredHistory::load(store));
        ASSERT_EQ(store.reports().size(), 1);
        ASSERT_TRUE(StoredHistory::clear(store));
        for (const QString& record : recordsOf(folder, unsaved)) EXPECT_EQ(QFileInfo::exists(record), !c.gone) << qPrintable(record);
        EXPECT_TRUE(QFileInfo::exists(recordsOf(folder, fresh).first()));
    }

    // In the run whose report could not be saved: a reports folder with room
    // for the records and not for the report.
    QTemporaryDir dir;
    const QString full = dir.filePath(QStringLiteral("full"));
    QDir().mkpath(full);
    // The folder itself and the two records: no inode is left for the report.
    if (::mount("tmpfs", QFile::encodeName(full).constData(), "tmpfs", 0, "nr_inodes=3") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    const MountPointCleanup unmount(full);
    ReportStore store(full);
    CopyJob job({.source = card(QStringLiteral("C003")), .destination = dir.filePath(QStringLiteral("dest"))});
    job.setStatus(CopyJobStatus::completed);
    for (const QString& record : recordsOf(full, job.id())) writeFile(record, "record");
    ::testing::internal::CaptureStdout();
    const std::optional<QString> notSaved = store.saveReport(job);
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(notSaved.has_value());
    ASSERT_EQ(store.reports().size(), 1);
    EXPECT_EQ(store.reports().first().reportNotSaved, notSaved);
    ASSERT_TRUE(StoredHistory::clear(store));
    EXPECT_TRUE(QDir(full).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty())
        << qPrintable(QDir(full).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).join(' '));
}

// Clear removes the reports the history lists and nothing else, also where
// the reports folder is a link into the user's own files: a linked folder is
// not the app's, and it neither lists, sets aside, writes nor clears there.
TEST(ReportStore, ClearNeverReachesFilesThatAreNotReports) {
    const QByteArray budget = R"({"budget": 1200, "currency": "EUR"})";
    const struct Case {
        const char* what;
        bool linked;
    } cases[] = {{"its own folder", false}, {"a link to a folder of the user's", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString users = dir.filePath(QStringLiteral("Documents"));
        const QString folder = dir.filePath(QStringLiteral("Reports"));
        const QString files = c.linked ? users : folder;
        QDir().mkpath(files);
        if (c.linked) {
            ASSERT_TRUE(QFile::link(users, folder));
        }
        writeFile(files + QStringLiteral("/budget.json"), budget);
        writeFile(files + QStringLiteral("/notes.txt"), "mine");
        const QString report =
            reportAt(QStringLiteral("A001"), dir.filePath(QStringLiteral("dest")), QDateTime::currentDateTimeUtc())
                .writeToFolder(files);
        ASSERT_FALSE(report.isEmpty());
        (void)SetAsideNotices::instance().takePending();

        ReportStore store(folder);
        ::testing::internal::CaptureStdout();
        const bool loaded = StoredHistory::load(store);
        ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded);
        const QList<SetAsideNotices::Entry> notes = SetAsideNotices::instance().takePending();
        ASSERT_EQ(store.reports().size(), c.linked ? 0 : 1);
        if (c.linked) {
            EXPECT_TRUE(notes.isEmpty());
            // Nothing is written through the link either.
            CopyJob job({.source = card(QStringLiteral("B002")), .destination = dir.filePath(QStringLiteral("dest"))});
            EXPECT_TRUE(store.saveReport(job).has_value());
        } else {
            // The file that is no report is set aside in the app's folder, bytes kept.
            ASSERT_EQ(notes.size(), 1);
            EXPECT_EQ(notes.first().what, QStringLiteral("budget.json"));
            QFile aside(notes.first().path);
            ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
            EXPECT_EQ(aside.readAll(), budget);
        }
        ::testing::internal::CaptureStdout();
        const bool cleared = StoredHistory::clear(store);
        ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(cleared);

        const QStringList left = jsonNames(files);
        EXPECT_TRUE(left.contains(QStringLiteral("notes.txt")));
        EXPECT_EQ(left.contains(QFileInfo(report).fileName()), c.linked);
        if (c.linked) {
            EXPECT_EQ(left.size(), 3);
            QFile kept(users + QStringLiteral("/budget.json"));
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), budget);
            EXPECT_TRUE(QFileInfo(folder).isSymLink());
        } else {
            EXPECT_EQ(left.size(), 2);
        }
    }
}

// A text longer than any name a file system holds (a card name of 20 MB in a
// hand-made report) is cut when read: nothing the history shows measures it.
TEST(ReportStore, StoredTextsLongerThanAnyNameAreCutWhenRead) {
    QTemporaryDir dir;
    CopyReport report = reportAt(QString(20 * 1024 * 1024, QLatin1Char('N')), QString(5000, QLatin1Char('d')),
                                 QDateTime::currentDateTimeUtc());
    report.cardFolderName = QString(5000, QLatin1Char('f'));
    report.failedFiles = {QString(5000, QLatin1Char('x'))};
    ASSERT_FALSE(report.writeToFolder(dir.path()).isEmpty());
    ReportStore store(dir.path());
    ASSERT_TRUE(StoredHistory::load(store));
    ASSERT_EQ(store.reports().size(), 1);
    const CopyReport& read = store.reports().first();
    EXPECT_EQ(read.sourceName, QString(255, QLatin1Char('N')));
    EXPECT_EQ(read.destinationPath.size(), 4096);
    EXPECT_EQ(read.cardFolderName->size(), 4096);
    ASSERT_EQ(read.firstFailedFiles.size(), 1);
    EXPECT_EQ(read.firstFailedFiles.first().size(), 4096);
    EXPECT_EQ(StoredHistory::full(read).sourceName.size(), 255);
}

// The window never waits for the history: the folder is read on a worker
// while the GUI thread keeps turning, and a copy that ends meanwhile is
// listed once, in front.
TEST(ReportStore, TheHistoryIsReadWhileTheGuiThreadKeepsAnswering) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Reports"));
    QDir().mkpath(folder);
    const QDateTime base(QDate(2025, 6, 1), QTime(10, 0), Qt::UTC);
    constexpr int kStored = 400;
    CopyReport stored = reportAt(QStringLiteral("A"), dir.filePath(QStringLiteral("dest")), base);
    for (int i = 0; i < 300; ++i)
        stored.fileResults << FileVerifyResult(QStringLiteral("DCIM/100MSDCF/C%1.MP4").arg(i), QString(64, 'a'),
                                               QString(64, 'a'), QString(32, 'b'), QString(32, 'b'), true, i != 7);
    for (int i = 0; i < kStored; ++i) {
        stored.id = QUuid::createUuid();
        stored.createdAt = base.addSecs(i);
        ASSERT_FALSE(stored.writeToFolder(folder).isEmpty());
    }

    ReportStore store(folder);
    int ticks = 0;
    int ticksWhenRead = -1;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    QObject::connect(&store, &ReportStore::loadingChanged, [&] {
        if (!store.isLoading()) ticksWhenRead = ticks;
    });
    timer.start();
    store.loadReports();
    EXPECT_TRUE(store.isLoading());
    EXPECT_TRUE(store.reports().isEmpty());

    CopyJob job({.source = card(QStringLiteral("NEW")), .destination = dir.filePath(QStringLiteral("dest"))});
    job.setStatus(CopyJobStatus::completed);
    store.saveReport(job, VerificationMode::full, FullVerifyAlgorithm::both);
    ASSERT_EQ(store.reports().size(), 1);

    ASSERT_TRUE(waitUntil([&] { return !store.isLoading(); }, 30000));
    EXPECT_GT(ticksWhenRead, 0);
    ASSERT_EQ(store.reports().size(), kStored + 1);
    EXPECT_EQ(store.reports().first().jobId, job.id());
    EXPECT_EQ(std::count_if(store.reports().cbegin(), store.reports().cend(),
                            [&](const CopyReport& r) { return r.jobId == job.id(); }),
              1);
    EXPECT_EQ(store.reports().at(1).createdAt, base.addSecs(kStored - 1));
    EXPECT_EQ(store.reports().last().createdAt, base);
    for (const CopyReport& report : store.reports()) ASSERT_FALSE(report.holdsLists());
    EXPECT_EQ(store.reports().last().filesVerificationFailed(), 1);
    const CopyReport whole = StoredHistory::full(store.reports().last());
    EXPECT_EQ(whole.fileResults, stored.fileResults);

    // Cleared while read: nothing read comes back.
    store.loadReports();
    ::testing::internal::CaptureStdout();
    store.clearReports();
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(store.isLoading());
    ASSERT_TRUE(StoredHistory::load(store));
    EXPECT_TRUE(store.reports().isEmpty());
}

}  // namespace
