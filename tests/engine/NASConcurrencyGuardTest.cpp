/*
 * Exercises NASConcurrencyGuard on real files, with threads, child processes and mounts where a
 * race or a lost share has to be real. A test plants a lock record, something else or nothing at
 * the lock path, calls acquireLock, and then checks both the reported outcome and what is left on
 * disk. Release is tested the same way: it may remove the guard's own record, but not one that has
 * since taken its place. State reaches beyond a single guard, because the language set through
 * L10n, the captured stdout and the pending release count belong to the whole process. Tests that
 * change the language therefore set it back to system at their end.
 */
#include "engine/NASConcurrencyGuard.h"
#include "l10n/L10n.h"
#include "platform/JsonDates.h"

#include "support/MountPointCleanup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Outcome = NASConcurrencyGuard::AcquireResult::Outcome;

// A file that cannot be opened and an empty file both give an empty array. Comparisons here are
// against non-empty content, so a match also proves that the file is still there.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates and rewrites an existing file in place instead of replacing it, and follows a link at
// the path. Tests that need a new file under the same name unlink the old one first. The ASSERT
// leaves only this helper, so the calling test goes on after a failed open.
void writeBytes(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// Builds the bytes of a well-formed lock whose age is counted back from now: 90000 makes it 25
// hours old, and a negative value such as -3600 dates it one hour ahead. No machine id is set, so
// such a record is tied to a machine by its host name alone.
QByteArray lockJson(const QString& host, double secondsAgo, qint32 pid = 4242) {
    NASConcurrencyGuard::LockInfo info;
    info.hostName = host;
    info.processID = pid;
    info.sourceName = QStringLiteral("A001");
    info.acquiredAtReference = JsonDates::toReferenceSeconds(QDateTime::currentDateTimeUtc()) - secondsAgo;
    info.version = QStringLiteral("1.7.0");
    return info.encode();
}

// GoogleTest builds a new fixture for each test, so every test has a temporary folder of its own
// and no lock carries over from one to the next. As a member, m_dir outlives the guards and other
// locals of the test body.
class NASConcurrencyGuardTest : public ::testing::Test {
protected:
    QString root() const { return m_dir.path(); }
    QString lockPath() const { return lockPathIn(root()); }
    static QString lockPathIn(const QString& folder) { return folder + QStringLiteral("/.Vovi_dit_lock"); }
    QTemporaryDir m_dir;
};

TEST_F(NASConcurrencyGuardTest, AcquireWritesOurRecordAndReleaseRemovesIt) {
    // None of these nested folders exists yet, so acquiring must also create the destination.
    NASConcurrencyGuard guard(root() + QStringLiteral("/not/yet/there"));
    const auto result = guard.acquireLock(QStringLiteral("A001"));
    ASSERT_TRUE(result.acquired()) << qPrintable(result.platformError);
    EXPECT_TRUE(guard.isLocked());
    const auto info = guard.readLockInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->hostName, QSysInfo::machineHostName());
    EXPECT_EQ(info->processID, qint32(::getpid()));
    EXPECT_EQ(info->sourceName, QStringLiteral("A001"));
    EXPECT_EQ(info->version, QStringLiteral("1.7.0"));
    // The stored time has gone through JSON and back, so the check allows a few seconds and does
    // not ask for equality.
    EXPECT_LT(qAbs(info->acquiredAt().secsTo(QDateTime::currentDateTimeUtc())), 5);
    EXPECT_TRUE(guard.isDestinationLocked().locked);
    // No temporary file is left beside the lock.
    EXPECT_EQ(QDir(guard.lockPath().section(QLatin1Char('/'), 0, -2)).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral(".Vovi_dit_lock")});

    EXPECT_TRUE(guard.releaseLock());
    EXPECT_FALSE(guard.isLocked());
    EXPECT_FALSE(QFileInfo::exists(guard.lockPath()));
}

TEST_F(NASConcurrencyGuardTest, RecentLocksRefuseAndStayUntouched) {
    // A lock lives 86400 seconds. The case at 86390 leaves ten seconds for the test to run before
    // the lock would expire, and the one dated an hour ahead shows that a modest clock difference
    // between machines still counts as a live lock.
    const struct {
        const char* label;
        double secondsAgo;
    } cases[] = {{"a moment ago", 1}, {"at the limit", 86390}, {"in the future", -3600}};
    for (const auto& c : cases) {
        const QByteArray original = lockJson(QStringLiteral("mac-b"), c.secondsAgo);
        writeBytes(lockPath(), original);
        NASConcurrencyGuard guard(root());
        const auto result = guard.acquireLock(QStringLiteral("B002"));
        EXPECT_EQ(result.outcome, Outcome::alreadyLocked) << c.label;
        ASSERT_TRUE(result.lockError) << c.label;
        EXPECT_EQ(result.lockError->by, QStringLiteral("mac-b"));
        EXPECT_EQ(result.lockError->source, QStringLiteral("A001"));
        EXPECT_FALSE(guard.isLocked());
        // Comparing the bytes, not just the fields, shows that a refused attempt did not even
        // rewrite the record with equal content.
        EXPECT_EQ(readBytes(lockPath()), original) << c.label;
        // A refused guard releases nothing.
        EXPECT_TRUE(guard.releaseLock());
        EXPECT_EQ(readBytes(lockPath()), original) << c.label;
    }
}

// Another machine's host name that would draw blank is shown by its codes in
// the refusal, never as "Destination is locked by" and nothing.
TEST_F(NASConcurrencyGuardTest, AHostNameThatDrawsNothingIsShownByItsCodes) {
    const struct {
        const char* label;
        QString host;
        QString shown;
    } cases[] = {
        {"variation selectors", QStringLiteral("\uFE0F\uFE0E\uFE0F\uFE0E"),
         QStringLiteral("\\uFE0F\\uFE0E\\uFE0F\\uFE0E")},
        {"an ideographic space", QStringLiteral("\u3000"), QStringLiteral("\\u3000")},
        {"an em space", QStringLiteral("\u2003"), QStringLiteral("\\u2003")},
        {"a no-break space", QStringLiteral("\u00A0"), QStringLiteral("\\u00A0")},
    };
    // The expected sentence is English, so the language must not depend on the system the test
    // runs on.
    L10n::setCurrent(AppLanguage::english);
    for (const auto& c : cases) {
        writeBytes(lockPath(), lockJson(c.host, 60));
        NASConcurrencyGuard guard(root());
        const auto result = guard.acquireLock(QStringLiteral("B002"));
        ASSERT_EQ(result.outcome, Outcome::alreadyLocked) << c.label;
        // Including the line break in the prefix proves that the first line ends right after the
        // codes, with no invisible character left behind them.
        EXPECT_TRUE(result.localizedDescription().startsWith(QStringLiteral("Destination is locked by ") + c.shown +
                                                              QLatin1Char('\n')))
            << c.label << ": " << qPrintable(result.localizedDescription().section(QLatin1Char('\n'), 0, 0));
    }
    L10n::setCurrent(AppLanguage::system);
}

// The record names this host and this running process, and the first guard still holds it, so it
// is honoured. The same kind of record with no guard behind it is taken over, as
// StaleLocksOfThisMachineAreTakenOverOthersAreHonoured shows.
TEST_F(NASConcurrencyGuardTest, OwnRecentLockBlocksASecondGuardOfThisProcess) {
    NASConcurrencyGuard first(root());
    ASSERT_TRUE(first.acquireLock(QStringLiteral("A001")).acquired());
    NASConcurrencyGuard second(root());
    const auto result = second.acquireLock(QStringLiteral("A002"));
    ASSERT_EQ(result.outcome, Outcome::alreadyLocked);
    EXPECT_EQ(result.lockError->by, QSysInfo::machineHostName());
    EXPECT_TRUE(second.releaseLock());
    EXPECT_TRUE(QFileInfo::exists(lockPath()));  // the first job's lock stays
    EXPECT_EQ(first.readLockInfo()->sourceName, QStringLiteral("A001"));
}

TEST_F(NASConcurrencyGuardTest, ExpiredAndMalformedLocksAreReplaced) {
    // Two kinds of replaceable lock, told apart by the console text. A readable but expired record
    // is reported with its holder and age, where 90000 seconds / 3600 gives the 25 hours. Content
    // that does not make a valid record is reported as corrupted; a processID of 1e12, for
    // instance, does not fit a qint32, whose largest value is 2147483647. For the absurdly old
    // lock the expected text stops before the age.
    const struct {
        const char* label;
        QByteArray content;
        const char* consoleText;
    } cases[] = {
        {"expired", lockJson(QStringLiteral("mac-b"), 90000, 77), "(mac-b PID:77 25hours ago), auto-overwriting"},
        {"absurdly old", R"({"hostName":"h","processID":1,"sourceName":"s","acquiredAt":-1e300,"version":"1"})",
         "Found expired lock (h PID:1 "},
        {"not JSON", "garbage{", "Lock file corrupted, auto-overwriting"},
        {"empty", "", "Lock file corrupted"},
        {"no processID", R"({"hostName":"h","sourceName":"s","acquiredAt":1,"version":"1"})", "Lock file corrupted"},
        {"processID too large", R"({"hostName":"h","processID":1e12,"sourceName":"s","acquiredAt":1,"version":"1"})",
         "Lock file corrupted"},
        {"wrong types", R"({"hostName":5,"processID":"1","sourceName":"s","acquiredAt":"x","version":"1"})",
         "Lock file corrupted"},
        {"path-like host", R"([ "../../etc/passwd" ])", "Lock file corrupted"},
        // No running copy wrote a lock dated further ahead than a lock lives.
        {"ten years ahead", lockJson(QStringLiteral("mac-b"), -10 * 365.25 * 86400), "Lock file corrupted"},
    };
    for (const auto& c : cases) {
        writeBytes(lockPath(), c.content);
        NASConcurrencyGuard guard(root());
        ::testing::internal::CaptureStdout();
        const auto result = guard.acquireLock(QStringLiteral("B002"));
        const std::string console = ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(result.acquired()) << c.label;
        EXPECT_NE(console.find(c.consoleText), std::string::npos) << c.label << ": " << console;
        ASSERT_TRUE(guard.readLockInfo()) << c.label;
        // The outcome alone would not show that the old content is gone, so the record is read
        // back and must name the new source.
        EXPECT_EQ(guard.readLockInfo()->sourceName, QStringLiteral("B002")) << c.label;
        EXPECT_TRUE(guard.releaseLock());
    }
}

// Opening the lock path for writing would follow the link and overwrite the file it points to. The
// guard must put a file of its own in the link's place, and the target is checked again after
// release, since removal must not reach through either.
TEST_F(NASConcurrencyGuardTest, LinkAtTheLockPathIsReplacedNotFollowed) {
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("victim"));
    writeBytes(target, "precious");
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(lockPath()).constData()), 0);
    NASConcurrencyGuard guard(root());
    ASSERT_TRUE(guard.acquireLock(QStringLiteral("A001")).acquired());
    EXPECT_FALSE(QFileInfo(lockPath()).isSymLink());
    EXPECT_EQ(readBytes(target), QByteArray("precious"));
    EXPECT_TRUE(guard.releaseLock());
    EXPECT_EQ(readBytes(target), QByteArray("precious"));
}

TEST_F(NASConcurrencyGuardTest, SomethingUnremovableAtTheLockPathFailsWithoutCrashing) {
    // A directory cannot be removed with unlink, nor can a plain file be renamed over it, so the
    // guard has no way to put its lock here. This must end as failed with a platform error, not as
    // alreadyLocked, since nobody holds a lock.
    ASSERT_TRUE(QDir().mkdir(lockPath()));
    QFile::copy(QStringLiteral("/dev/null"), lockPath() + QStringLiteral("/keep"));
    NASConcurrencyGuard guard(root());
    const auto result = guard.acquireLock(QStringLiteral("A001"));
    EXPECT_EQ(result.outcome, Outcome::failed);
    EXPECT_FALSE(result.platformError.isEmpty());
    EXPECT_FALSE(guard.isLocked());
}

TEST_F(NASConcurrencyGuardTest, ReleaseLeavesALockThatIsNoLongerOurs) {
    {
        NASConcurrencyGuard guard(root());
        ASSERT_TRUE(guard.acquireLock(QStringLiteral("A001")).acquired());
        // Another machine found our lock expired and wrote its own in its place.
        const QByteArray foreign = lockJson(QStringLiteral("mac-b"), 0);
        // Unlinking first makes the foreign record a new file under the old name, as when another
        // machine replaces the lock. The later block rewrites the same file instead, so the guard
        // has to notice a change of content as well as a change of file.
        ASSERT_EQ(::unlink(QFile::encodeName(lockPath()).constData()), 0);
        writeBytes(lockPath(), foreign);
        // Release succeeds although a lock remains on disk: what this guard held is already gone,
        // so it has nothing left to undo and must stop counting itself as locked.
        EXPECT_TRUE(guard.releaseLock());
        EXPECT_FALSE(guard.isLocked());
        EXPECT_EQ(readBytes(lockPath()), foreign);
    }
    {
        // Same host and process but another time stamp: a newer lock of this
        // very process (a later job) is not ours to remove either.
        QFile::remove(lockPath());
        NASConcurrencyGuard guard(root());
        ASSERT_TRUE(guard.acquireLock(QStringLiteral("A001")).acquired());
        auto info = *guard.readLockInfo();
        // Host, process and source stay the same, so the time stamp is the only thing that tells
        // the two records apart.
        info.acquiredAtReference += 10;
        writeBytes(lockPath(), info.encode());  // same file, rewritten in place
        EXPECT_TRUE(guard.releaseLock());
        EXPECT_TRUE(QFileInfo::exists(lockPath()));
    }
    {
        // Deleted by someone else: release still succeeds.
        QFile::remove(lockPath());
        NASConcurrencyGuard guard(root());
        ASSERT_TRUE(guard.acquireLock(QStringLiteral("A001")).acquired());
        QFile::remove(lockPath());
        EXPECT_TRUE(guard.releaseLock());
        EXPECT_FALSE(guard.isLocked());
    }
}

TEST_F(NASConcurrencyGuardTest, DestructionReleasesAHeldLock) {
    {
        NASConcurrencyGuard guard(root());
        ASSERT_TRUE(guard.acquireLock(QStringLiteral("A001")).acquired());
        // Without this check the final one could pass merely because no lock file had ever been
        // written.
        ASSERT_TRUE(QFileInfo::exists(lockPath()));
    }
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
}

TEST(NASConcurrencyGuardError, DescriptionSaysWhoHoldsItWhereTheLockFileIsAndWhenItExpires) {
    const QDateTime since(QDate(2026, 3, 4), QTime(14, 5, 9));
    // The fields are filled by position: holder, source, lock time, lock path, expiry. Several are
    // of the same type, so swapped values would still compile and show up only in the text.
    const NASConcurrencyGuard::LockError error{QStringLiteral("mac-b"), QStringLiteral("A001"), since,
                                               QStringLiteral("/mnt/nas/.Vovi_dit_lock"), since.addSecs(86400)};
    L10n::setCurrent(AppLanguage::english);
    // The lock time is printed as a time of day only, while the expiry carries its date because it
    // falls on the next day: 4 March 14:05:09 plus 86400 seconds is 5 March 14:05:09.
    EXPECT_EQ(error.errorDescription(),
              QStringLiteral("Destination is locked by mac-b\nCurrently copying: A001\nLock time: 14:05:09\n"
                             "Lock file: /mnt/nas/.Vovi_dit_lock\nThe lock expires at 2026-03-05 14:05:09; if no "
                             "copy is running on that machine any more, delete the lock file to copy now."));
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_EQ(error.errorDescription(),
              QString::fromUtf8("目标位置已被 mac-b 锁定\n正在拷贝: A001\n锁定时间: 14:05:09\n"
                                "锁文件: /mnt/nas/.Vovi_dit_lock\n此锁将于 2026-03-05 14:05:09 过期；"
                                "若那台机器上已没有拷贝在进行，删除这个锁文件即可立即拷贝。"));
    L10n::setCurrent(AppLanguage::system);
}

TEST_F(NASConcurrencyGuardTest, ConcurrentAcquiresFromThreadsLetExactlyOneWin) {
    // A race may go well by chance, so it is repeated; each round must end without a lock file for
    // the next to start evenly.
    for (int round = 0; round < 20; ++round) {
        constexpr int kThreads = 6;
        std::vector<std::unique_ptr<NASConcurrencyGuard>> guards;
        for (int i = 0; i < kThreads; ++i) guards.push_back(std::make_unique<NASConcurrencyGuard>(root()));
        std::atomic<int> ready{0};
        // Sized before the threads start, so each thread writes its own element and nothing is
        // reallocated. The starting value failed makes a thread that never stored a result fail
        // the check below.
        std::vector<Outcome> outcomes(kThreads, Outcome::failed);
        std::vector<std::thread> threads;
        ::testing::internal::CaptureStdout();
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                // Each thread counts itself in and then spins until all six have arrived, so the
                // acquires begin as close together as possible and not in the order the threads
                // were created.
                ++ready;
                while (ready.load() < kThreads) std::this_thread::yield();
                outcomes[size_t(i)] = guards[size_t(i)]->acquireLock(QStringLiteral("card%1").arg(i)).outcome;
            });
        for (auto& thread : threads) thread.join();
        ::testing::internal::GetCapturedStdout();
        int winners = 0;
        for (int i = 0; i < kThreads; ++i) {
            if (outcomes[size_t(i)] == Outcome::acquired) {
                ++winners;
                // The record must still name the winner's own card, which shows that no loser
                // wrote over it after losing.
                EXPECT_EQ(guards[size_t(i)]->readLockInfo()->sourceName, QStringLiteral("card%1").arg(i));
            } else {
                EXPECT_EQ(outcomes[size_t(i)], Outcome::alreadyLocked) << round;
            }
        }
        ASSERT_EQ(winners, 1) << round;
        guards.clear();  // the winner's destruction releases
        ASSERT_FALSE(QFileInfo::exists(lockPath()));
    }
}

TEST_F(NASConcurrencyGuardTest, TwoProcessesOneWinsAndTheLoserNeverRemovesTheLock) {
    const QString driver = QStringLiteral(REDOROZ_TEST_BIN_DIR "/LockDriver");
    if (!QFileInfo(driver).isExecutable()) GTEST_SKIP() << "LockDriver was not built at " << qPrintable(driver);
    QProcess first;
    QProcess second;
    first.start(driver, {root(), QStringLiteral("A001")});
    second.start(driver, {root(), QStringLiteral("B002")});
    ASSERT_TRUE(first.waitForStarted() && second.waitForStarted());
    // Collects output until it holds the marker and ends with a line break, so a word that has
    // only partly arrived is not taken as the result. "RESULT ACQUIRED" gives "ACQUIRED": the
    // marker is 7 characters long and the text is cut at the next line break. If the process ends
    // or stays silent for ten seconds without a marker, the result is empty and the assertion
    // below fails.
    auto outcome = [](QProcess& process) {
        QByteArray output;
        while (!output.contains("RESULT ") || !output.endsWith('\n')) {
            if (!process.waitForReadyRead(10000)) break;
            output += process.readAllStandardOutput();
        }
        const int at = output.indexOf("RESULT ");
        return at < 0 ? QByteArray() : output.mid(at + 7).split('\n').first();
    };
    const QByteArray a = outcome(first);
    const QByteArray b = outcome(second);
    ASSERT_TRUE((a == "ACQUIRED" && b == "LOCKED") || (a == "LOCKED" && b == "ACQUIRED")) << a.data() << " " << b.data();
    QProcess& winner = a == "ACQUIRED" ? first : second;
    QProcess& loser = a == "ACQUIRED" ? second : first;

    // The loser has to end first, while the winner still runs and holds the lock; in the other
    // order a lock wrongly removed by the loser would go unnoticed.
    loser.write("\n");
    loser.closeWriteChannel();
    ASSERT_TRUE(loser.waitForFinished(10000));
    // This temporary guard acquires nothing, so reading through it and destroying it leaves the
    // lock alone.
    const auto held = NASConcurrencyGuard(root()).readLockInfo();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->processID, qint32(winner.processId()));

    winner.write("\n");
    winner.closeWriteChannel();
    ASSERT_TRUE(winner.waitForFinished(10000));
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
}

// A process of this program that has ended: its id names no process any more.
qint32 endedProcess() {
    // The child leaves through _exit so that it runs no exit handlers and does not flush output
    // buffers copied from the parent. The parent must reap it, because an unreaped child keeps its
    // process id and would still look alive.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return qint32(child);
}

// A second process of this very program, running until the test ends.
class RunningTwin {
public:
    // Being a fork, the child is the same program under another process id. It stays in the loop
    // for good and so never returns into the test code; the loop is needed because pause returns
    // after a handled signal.
    RunningTwin() : m_pid(::fork()) {
        if (m_pid == 0) {
            for (;;) ::pause();
        }
    }
    ~RunningTwin() {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    qint32 pid() const { return qint32(m_pid); }

private:
    // Holds the child's id in the parent and 0 in the child, which is how the constructor tells
    // the two sides apart.
    pid_t m_pid;
};

// Polls every 50 milliseconds for up to about 60 seconds. The condition is tried before the
// deadline, so one that already holds returns true at once, and the steady clock keeps the limit
// independent of changes to the system time.
bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A lock this machine left behind never shuts it out; anyone else's recent
// lock is honoured, and the refusal says where the lock file is and when it
// expires.
TEST_F(NASConcurrencyGuardTest, StaleLocksOfThisMachineAreTakenOverOthersAreHonoured) {
    const QString thisHost = QSysInfo::machineHostName();
    const QString thisMachine = QString::fromLatin1(QSysInfo::machineUniqueId());
    const RunningTwin twin;
    // Each record is only 60 seconds old, so age cannot explain a takeover. What decides is
    // whether the record belongs to this machine and whether its holder still runs. A different
    // machine id outweighs an equal host name, and then the ended process proves nothing, because
    // a process id has meaning only on its own machine.
    const struct {
        const char* label;
        QString host;
        QString machine;
        qint32 pid;
        bool takenOver;
    } cases[] = {
        {"this machine, its process ended", thisHost, thisMachine, endedProcess(), true},
        {"this process, no copy holds it", thisHost, thisMachine, qint32(::getpid()), true},
        {"this host name, no machine id, process ended", thisHost, QString(), endedProcess(), true},
        {"this machine, another copy of the program running", thisHost, thisMachine, twin.pid(), false},
        {"another machine", QStringLiteral("mac-b"), QStringLiteral("0123456789abcdef"), endedProcess(), false},
        {"another machine under this host name", thisHost, QStringLiteral("0123456789abcdef"), endedProcess(), false},
    };
    for (const auto& c : cases) {
        // Filled by position: host, process id, source, time, version, machine id.
        NASConcurrencyGuard::LockInfo left{c.host, c.pid, QStringLiteral("A001"),
                                           JsonDates::toReferenceSeconds(QDateTime::currentDateTimeUtc()) - 60,
                                           QStringLiteral("1.7.0"), c.machine};
        writeBytes(lockPath(), left.encode());
        NASConcurrencyGuard guard(root());
        ::testing::internal::CaptureStdout();
        const auto result = guard.acquireLock(QStringLiteral("B002"));
        ::testing::internal::GetCapturedStdout();
        if (c.takenOver) {
            EXPECT_TRUE(result.acquired()) << c.label << ": " << qPrintable(result.localizedDescription());
            EXPECT_EQ(guard.readLockInfo()->sourceName, QStringLiteral("B002")) << c.label;
            EXPECT_TRUE(guard.releaseLock()) << c.label;
            EXPECT_FALSE(QFileInfo::exists(lockPath())) << c.label;
        } else {
            ASSERT_EQ(result.outcome, Outcome::alreadyLocked) << c.label;
            EXPECT_EQ(result.lockError->lockPath, lockPath()) << c.label;
            // The refusal must derive the expiry from the record's own time stamp, one lock life
            // of 86400 seconds later, and not from the moment of the refused attempt.
            EXPECT_EQ(result.lockError->expires, left.acquiredAt().addSecs(86400)) << c.label;
            EXPECT_TRUE(result.localizedDescription().contains(lockPath())) << c.label;
            EXPECT_EQ(readBytes(lockPath()), left.encode()) << c.label;
        }
        QFile::remove(lockPath());
    }
}

// The share's folder is briefly something else (here a file stands in its
// place): the release cannot be seen to succeed, so the lock stays held and
// the release is tried again until the folder is back, without anyone
// asking.
TEST_F(NASConcurrencyGuardTest, AReleaseThatCannotReachTheShareIsTriedAgainUntilItSucceeds) {
    const QString share = root() + QStringLiteral("/share");
    const QString away = root() + QStringLiteral("/share-away");
    const QString lockOnShare = away + QStringLiteral("/.Vovi_dit_lock");
    {
        NASConcurrencyGuard guard(share);
        ASSERT_TRUE(guard.acquireLock(QStringLiteral("A001")).acquired());
        // The lock moves along with the folder. With a plain file now at the old name, a lookup
        // below it fails because a path component is not a directory, which is a different error
        // from a missing lock file. The guard must not take it for a lock that someone deleted,
        // where release would succeed.
        ASSERT_TRUE(QDir().rename(share, away));
        writeBytes(share, "not the share");
        QString error;
        ::testing::internal::CaptureStdout();
        const bool released = guard.releaseLock(&error);
        const std::string console = ::testing::internal::GetCapturedStdout();
        EXPECT_FALSE(released);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(guard.isLocked());
        EXPECT_EQ(console.find("Released write lock"), std::string::npos) << console;
        EXPECT_TRUE(QFileInfo::exists(lockOnShare));
        // The count is static and covers every guard in the process, so it can still be read after
        // this guard is destroyed.
        EXPECT_EQ(NASConcurrencyGuard::pendingReleaseCount(), 1);
    }  // the copy ends; its release goes on
    EXPECT_TRUE(QFileInfo::exists(lockOnShare));
    ASSERT_TRUE(QFile::remove(share));
    ASSERT_TRUE(QDir().rename(away, share));
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(lockPathIn(share)); }));
    // Waited for separately, because the file may vanish a moment before the release is struck off
    // the count.
    EXPECT_TRUE(waitFor([] { return NASConcurrencyGuard::pendingReleaseCount() == 0; }));
}

// A share gone from its mount point leaves the bare folder beneath, where
// the lock file is missing: that proves nothing. The lock stays on the share
// and goes as soon as this machine uses the share again.
TEST_F(NASConcurrencyGuardTest, AShareGoneFromItsMountPointKeepsItsLockUntilThisMachineUsesItAgain) {
    const QString backing = root() + QStringLiteral("/server");
    const QString mountPoint = root() + QStringLiteral("/mnt");
    ASSERT_TRUE(QDir().mkpath(backing) && QDir().mkpath(mountPoint));
    const QByteArray backingPath = QFile::encodeName(backing);
    const QByteArray exported = QFile::encodeName(backing + QStringLiteral("/footage"));
    const QByteArray mounted = QFile::encodeName(mountPoint);
    // The server's files on a file system of their own, so the folder beneath
    // the mount point is another device, as a real share's is.
    if (::mount("tmpfs", backingPath.constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root): " << std::strerror(errno);
    const MountPointCleanup unmountBacking(backing);
    // Created only after the tmpfs is mounted; made earlier, the folder would be hidden beneath
    // the mount.
    ASSERT_TRUE(QDir().mkpath(QString::fromLocal8Bit(exported)));
    // Binds the server folder onto the mount point. It is called once for the first connection and
    // again when the share returns, so both times the same files appear there.
    auto connect = [&] { return ::mount(exported.constData(), mounted.constData(), nullptr, MS_BIND, nullptr) == 0; };
    ASSERT_TRUE(connect()) << std::strerror(errno);
    // Locals are destroyed in reverse order, so this cleanup runs before unmountBacking, and both
    // run before the fixture deletes the temporary folder.
    const MountPointCleanup unmountShare(mountPoint);
    // Names the lock by its path on the server side, which stays reachable while the mount point
    // is detached and shows whether the lock really survived.
    const QString lockOnServer = QString::fromLocal8Bit(exported) + QStringLiteral("/.Vovi_dit_lock");
    {
        NASConcurrencyGuard guard(mountPoint);
        ASSERT_TRUE(guard.acquireLock(QStringLiteral("A001")).acquired());
        ASSERT_TRUE(QFileInfo::exists(lockOnServer));
        // MNT_DETACH takes the mount away at once even if something on it is still open, where a
        // plain unmount would fail as busy.
        ASSERT_EQ(::umount2(mounted.constData(), MNT_DETACH), 0);  // the share drops
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(guard.releaseLock());
        ::testing::internal::GetCapturedStdout();
    }
    EXPECT_TRUE(QFileInfo::exists(lockOnServer));

    ASSERT_TRUE(connect());  // the share is back
    NASConcurrencyGuard next(mountPoint);
    ::testing::internal::CaptureStdout();
    // The lock found here was left by this same process through a guard that no longer exists, so
    // it must be taken over and not refused as a live one.
    const auto result = next.acquireLock(QStringLiteral("B002"));
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(result.acquired()) << qPrintable(result.localizedDescription());
    EXPECT_EQ(next.readLockInfo()->sourceName, QStringLiteral("B002"));
    // The first guard's outstanding release must be settled by now, so that no retry is still at
    // work on the path where the new lock stands.
    EXPECT_EQ(NASConcurrencyGuard::pendingReleaseCount(), 0);
    EXPECT_TRUE(next.releaseLock());
    EXPECT_FALSE(QFileInfo::exists(lockOnServer));
}

}  // namespace
