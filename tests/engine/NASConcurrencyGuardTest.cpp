#include "engine/NASConcurrencyGuard.h"
#include "platform/JsonDates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Outcome = NASConcurrencyGuard::AcquireResult::Outcome;

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

QByteArray lockJson(const QString& host, double secondsAgo, qint32 pid = 4242) {
    NASConcurrencyGuard::LockInfo info;
    info.hostName = host;
    info.processID = pid;
    info.sourceName = QStringLiteral("A001");
    info.acquiredAtReference = JsonDates::toReferenceSeconds(QDateTime::currentDateTimeUtc()) - secondsAgo;
    info.version = QStringLiteral("1.7.0");
    return info.encode();
}

class NASConcurrencyGuardTest : public ::testing::Test {
protected:
    QString root() const { return m_dir.path(); }
    QString lockPath() const { return m_dir.filePath(QStringLiteral(".Vovi_dit_lock")); }
    QTemporaryDir m_dir;
};

TEST_F(NASConcurrencyGuardTest, AcquireWritesOurRecordAndReleaseRemovesIt) {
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
        EXPECT_EQ(readBytes(lockPath()), original) << c.label;
        // A refused guard releases nothing.
        EXPECT_TRUE(guard.releaseLock());
        EXPECT_EQ(readBytes(lockPath()), original) << c.label;
    }
}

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
        EXPECT_EQ(guard.readLockInfo()->sourceName, QStringLiteral("B002")) << c.label;
        EXPECT_TRUE(guard.releaseLock());
    }
}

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
        ASSERT_EQ(::unlink(QFile::encodeName(lockPath()).constData()), 0);
        writeBytes(lockPath(), foreign);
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
        ASSERT_TRUE(QFileInfo::exists(lockPath()));
    }
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
}

TEST(NASConcurrencyGuardError, DescriptionNamesHolderCardAndTimeOfDay) {
    const QDateTime since(QDate::currentDate(), QTime(14, 5, 9));
    const NASConcurrencyGuard::LockError error{QStringLiteral("mac-b"), QStringLiteral("A001"), since};
    EXPECT_EQ(error.errorDescription(),
              QStringLiteral("Destination is locked by mac-b\nCurrently copying: A001\nLock time: 14:05:09"));
}

TEST_F(NASConcurrencyGuardTest, ConcurrentAcquiresFromThreadsLetExactlyOneWin) {
    for (int round = 0; round < 20; ++round) {
        constexpr int kThreads = 6;
        std::vector<std::unique_ptr<NASConcurrencyGuard>> guards;
        for (int i = 0; i < kThreads; ++i) guards.push_back(std::make_unique<NASConcurrencyGuard>(root()));
        std::atomic<int> ready{0};
        std::vector<Outcome> outcomes(kThreads, Outcome::failed);
        std::vector<std::thread> threads;
        ::testing::internal::CaptureStdout();
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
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

    loser.write("\n");
    loser.closeWriteChannel();
    ASSERT_TRUE(loser.waitForFinished(10000));
    const auto held = NASConcurrencyGuard(root()).readLockInfo();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->processID, qint32(winner.processId()));

    winner.write("\n");
    winner.closeWriteChannel();
    ASSERT_TRUE(winner.waitForFinished(10000));
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
}

}  // namespace
