/*
 * Exercises a log that writes time-stamped lines into a file per day and later removes old files.
 * Tests that write pass in a folder of their own and mostly a fixed or hand-moved clock, so file
 * names and stamps are known exactly. What appendLine and pruneOldLogs leave behind is then read
 * back from disk. The wording of an entry is checked apart from files, through the static
 * entryText. The last two tests put an obstacle where the folder or the day's file belongs and
 * expect the calls to return quietly.
 */
#include "engine/EngineLog.h"
#include "platform/PathText.h"
#include "support/FifoInPlace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <utime.h>
#include <vector>

namespace {

// A file that cannot be opened reads as empty, so a log that was not written shows up as a failed
// comparison.
QString readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// Ages a file by setting its times to a whole second. The assertion leaves only this helper: a
// failure is recorded, but the calling test goes on.
void setModified(const QString& path, qint64 secondsSinceEpoch) {
    struct utimbuf times {};
    times.actime = time_t(secondsSinceEpoch);
    times.modtime = time_t(secondsSinceEpoch);
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

TEST(EngineLog, LinesAreTimeStampedAndRollOverAtLocalMidnight) {
    QTemporaryDir dir;
    QDateTime clock(QDate(2025, 3, 14), QTime(23, 59, 59, 998));
    // The clock is captured by reference, so moving the local variable moves the log's time. The
    // Logs folder does not exist yet: the log has to create it.
    EngineLog log(dir.path() + QStringLiteral("/Logs"), [&clock] { return clock; });

    log.appendLine(QStringLiteral("🚀 Copy start: A001 → /dest"));
    // One millisecond on from 23:59:59.998 is 23:59:59.999, still the old day; the next step
    // crosses midnight and must change both the stamp and the file.
    clock = clock.addMSecs(1);
    log.appendLine(QStringLiteral("two\nlines"));
    clock = clock.addMSecs(1);  // 00:00:00.000 of the next day
    log.appendLine(QStringLiteral("after midnight"));

    const QString first = dir.path() + QStringLiteral("/Logs/Vovi_20250314.log");
    const QString second = dir.path() + QStringLiteral("/Logs/Vovi_20250315.log");
    // A message of several lines is one entry on one line.
    EXPECT_EQ(readAll(first), QStringLiteral("[23:59:59.998] 🚀 Copy start: A001 → /dest\n"
                                             "[23:59:59.999] two · lines\n"));
    // The new day's file holds just the line written after midnight, so nothing is carried over
    // from the day before.
    EXPECT_EQ(readAll(second), QStringLiteral("[00:00:00.000] after midnight\n"));
}

// Each path in a share is named as the user knows it where it stands in the
// sentence, and the share's folder on this machine closes the line.
TEST(EngineLog, ASharesPathIsNamedWhereItStandsAndItsFolderClosesTheLine) {
    const QString share = QStringLiteral("/run/user/0/gvfs/smb-share:server=127.0.0.1,share=footage");
    const QString day = share + QStringLiteral("/DAY04");
    const QString clip = day + QStringLiteral("/A001/C0100.MP4");
    const struct {
        const char* label;
        QString message;
        QString entry;
    } cases[] = {
        {"a marked path the sentence goes on after",
         QStringLiteral("🔒 NAS lock acquired: ") + PathText::marked(day) + QStringLiteral(" (Host: vm)"),
         QStringLiteral("🔒 NAS lock acquired: footage/DAY04 on 127.0.0.1 (Host: vm) [") + day + "]"},
        {"a marked path at the start",
         PathText::marked(clip) + QStringLiteral(" already holds another file; C0100.MP4 is copied beside it as "
                                                 "C0100 1.MP4"),
         QStringLiteral("footage/DAY04/A001/C0100.MP4 on 127.0.0.1 already holds another file; C0100.MP4 is copied "
                        "beside it as C0100 1.MP4 [") + clip + "]"},
        {"two marked paths", PathText::marked(day) + QStringLiteral(" (first seen on ") + PathText::marked(clip) + ")",
         QStringLiteral("footage/DAY04 on 127.0.0.1 (first seen on footage/DAY04/A001/C0100.MP4 on 127.0.0.1) [") +
             day + QStringLiteral(", ") + clip + "]"},
        {"an unmarked path at the end of a line of several",
         QStringLiteral("Destination is locked by vm\nLock file: ") + day + QStringLiteral("/.Vovi_dit_lock\nThe lock expires"),
         QStringLiteral("Destination is locked by vm · Lock file: footage/DAY04/.Vovi_dit_lock on 127.0.0.1 · The "
                        "lock expires [") + day + QStringLiteral("/.Vovi_dit_lock]")},
        {"a local path, marked", QStringLiteral("🚀 Copy start: A001 → ") + PathText::marked(QStringLiteral("/media/x (2)")),
         QStringLiteral("🚀 Copy start: A001 → /media/x (2)")},
    };
    // A marked path can stop in the middle of a sentence, while the unmarked one runs to the end
    // of its line. The closing bracket lists share paths in the order they occur; a local path
    // gets no bracket.
    for (const auto& c : cases) EXPECT_EQ(EngineLog::entryText(c.message), c.entry) << c.label;
}

TEST(EngineLog, ConcurrentAppendsLandAsWholeLines) {
    QTemporaryDir dir;
    const QDateTime fixed(QDate(2025, 1, 2), QTime(8, 0));
    // A fixed time keeps every append in one file with one stamp, so the lines differ only in
    // their thread and line numbers.
    EngineLog log(dir.path(), [fixed] { return fixed; });
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    const QString padding(300, QLatin1Char('x'));  // long lines make a split likelier to show
    std::vector<std::thread> threads;
    // The thread number is captured by value because the loop goes on changing it while the
    // threads run; the rest is shared by reference.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) log.appendLine(QStringLiteral("t%1 n%2 %3").arg(t).arg(i).arg(padding));
        });
    // The threads use the log and the padding by reference, so they must end before the file is
    // read and before those go out of scope.
    for (auto& thread : threads) thread.join();

    const QStringList lines = readAll(dir.filePath(QStringLiteral("Vovi_20250102.log"))).split(QLatin1Char('\n'));
    // 8 threads of 200 lines give 1600 entries, and the split adds one empty piece: 1601. This is
    // an assertion because the loop below indexes by that count.
    ASSERT_EQ(lines.size(), kThreads * kLines + 1);  // the last entry follows the final line end
    QSet<QString> seen;
    for (int i = 0; i < kThreads * kLines; ++i) {
        ASSERT_TRUE(lines[i].startsWith(QStringLiteral("[08:00:00.000] t"))) << i;
        ASSERT_TRUE(lines[i].endsWith(padding)) << i;
        seen.insert(lines[i]);
    }
    // Each thread and line number pair occurs once, so 1600 different lines mean none was lost or
    // written twice.
    EXPECT_EQ(seen.size(), kThreads * kLines);
}

TEST(EngineLog, PruneRemovesOnlyLogFilesOlderThanThirtyDays) {
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    EngineLog log(dir.path(), [now] { return now; });
    const qint64 day = 86400;
    // Ages of 29 and 31 days lie a day to either side of the limit. The two odd names fix the
    // match: .hidden.log goes, so neither a prefix nor being visible is required, while the
    // upper-case .LOG stays, so the ending is compared with its case.
    const struct {
        const char* name;
        qint64 ageDays;
        bool kept;
    } cases[] = {
        {"Vovi_old.log", 31, false}, {"Vovi_recent.log", 29, true}, {"Vovi_upper.LOG", 40, true},
        {"notes.txt", 40, true},     {".hidden.log", 40, false},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        // Ages count back from the same instant the log's clock returns: 31 days is 31 * 86400 =
        // 2678400 seconds earlier.
        setModified(path, now.toSecsSinceEpoch() - c.ageDays * day);
    }
    // A folder with a matching name and a sufficient age must still stay, since only files are
    // pruned.
    QDir().mkdir(dir.filePath(QStringLiteral("folder.log")));
    setModified(dir.filePath(QStringLiteral("folder.log")), now.toSecsSinceEpoch() - 40 * day);

    log.pruneOldLogs();
    for (const auto& c : cases)
        EXPECT_EQ(QFile::exists(dir.filePath(QString::fromLatin1(c.name))), c.kept) << c.name;
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("folder.log"))).exists());
}

TEST(EngineLog, UnwritableFolderIsSilent) {
    QTemporaryDir dir;
    // A plain file stands where a parent folder is needed, so creating Logs beneath it fails even
    // for root, whom permission bits would not stop.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EngineLog log(dir.filePath(QStringLiteral("file/Logs")));
    log.appendLine(QStringLiteral("lost"));
    log.pruneOldLogs();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("file/Logs"))));
}

// Something other than a file in the place of today's log (a FIFO nobody
// reads) holds no caller: the line is dropped and the FIFO left as it was.
TEST(EngineLog, AFifoInPlaceOfTheDaysLogNeverHoldsTheCaller) {
    QTemporaryDir dir;
    const QDateTime fixed(QDate(2025, 3, 14), QTime(9, 0));
    EngineLog log(dir.path(), [fixed] { return fixed; });
    // The name comes from the log's own naming function, so the FIFO lies exactly where the append
    // will look.
    const QString today = dir.filePath(EngineLog::fileNameFor(fixed.date()));
    ASSERT_TRUE(FifoInPlace::make(today));
    // Opening a FIFO for writing normally waits until someone opens it for reading, and here
    // nobody does, so a plain open would hang the caller.
    EXPECT_TRUE(FifoInPlace::finishesWithoutBlocking(today, [&] { log.appendLine(QStringLiteral("line")); }));
    EXPECT_TRUE(FifoInPlace::isFifo(today));
    log.pruneOldLogs();
    EXPECT_TRUE(FifoInPlace::isFifo(today));
}

}  // namespace
