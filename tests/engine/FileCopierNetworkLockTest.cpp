#include "EngineTestSupport.h"

#include "engine/EngineLog.h"
#include "engine/NASConcurrencyGuard.h"
#include "l10n/L10n.h"
#include "platform/JsonDates.h"
#include "support/TodaysLog.h"

#include <QSysInfo>

#include <algorithm>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class FileCopierNetworkLockTest : public EngineFixture {
protected:
    QString lockPath() const { return dest() + QStringLiteral("/.Vovi_dit_lock"); }
    static QStringList todaysLogLines() {
        return TodaysLog::read().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    static NASConcurrencyGuard::LockInfo anotherMachinesLock(const QString& host, const QString& source,
                                                            double secondsAgo = 60) {
        return {host, 4242, source, JsonDates::toReferenceSeconds(QDateTime::currentDateTimeUtc()) - secondsAgo,
                QStringLiteral("1.7.0"), QStringLiteral("0123456789abcdef")};
    }
};

qint32 endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return qint32(child);
}

// A lock left on the share by this machine (a copy of this process that has
// ended, or a process that has gone) never shuts this machine out; another
// machine's recent lock refuses the copy, and the refusal says where the lock
// file is so the user can act.
TEST_F(FileCopierNetworkLockTest, ALockThisMachineLeftBehindIsTakenOverAnotherMachinesIsHonoured) {
    L10n::setCurrent(AppLanguage::english);
    writeFile(card() + "/A.MOV", bytes(3000, 1));
    tuning.isNetworkVolume = [](const QString&) { return true; };
    retune();
    const QString thisHost = QSysInfo::machineHostName();
    const QString thisMachine = QString::fromLatin1(QSysInfo::machineUniqueId());
    const struct {
        const char* label;
        QString host;
        QString machine;
        qint32 pid;
        bool copies;
    } cases[] = {
        {"a copy of this process that has ended", thisHost, thisMachine, qint32(::getpid()), true},
        {"a process of this machine that has gone", thisHost, thisMachine, endedProcess(), true},
        {"another machine", QStringLiteral("vm"), QStringLiteral("0123456789abcdef"), endedProcess(), false},
    };
    for (const auto& c : cases) {
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        const NASConcurrencyGuard::LockInfo left{c.host, c.pid, QStringLiteral("A001"),
                                                 JsonDates::toReferenceSeconds(QDateTime::currentDateTimeUtc()) - 60,
                                                 QStringLiteral("1.7.0"), c.machine};
        writeFile(lockPath(), left.encode());
        const auto job = copy(VerificationMode::full);
        ASSERT_TRUE(job) << c.label;
        if (c.copies) {
            EXPECT_EQ(job->status(), CopyJobStatus::completed) << c.label << ": " << qPrintable(job->errorMessage());
            EXPECT_EQ(readFile(dest() + "/A001/A.MOV"), bytes(3000, 1)) << c.label;
            EXPECT_FALSE(QFileInfo::exists(lockPath())) << c.label;
        } else {
            EXPECT_EQ(job->status(), CopyJobStatus::failed) << c.label;
            EXPECT_TRUE(job->errorMessage().startsWith("Destination is locked by vm\nCurrently copying: A001"));
            EXPECT_TRUE(job->errorMessage().contains("Lock file: " + lockPath())) << qPrintable(job->errorMessage());
            EXPECT_TRUE(job->errorMessage().contains("The lock expires at ")) << qPrintable(job->errorMessage());
            EXPECT_EQ(readFile(lockPath()), left.encode()) << c.label;
            EXPECT_FALSE(QFileInfo::exists(dest() + "/A001")) << c.label;
        }
    }
    L10n::setCurrent(AppLanguage::system);
}

// Another machine's lock is written by whoever can write to the share: its
// host and card names reach the refusal and the daily log on one line each,
// their line breaks shown as "\n", cut to a name's length, so they can add no
// line that reads like this program's own.
TEST_F(FileCopierNetworkLockTest, ALocksTextsAreShownAndLoggedOnOneLineEachAndCut) {
    L10n::setCurrent(AppLanguage::english);
    writeFile(card() + "/A.MOV", bytes(3000, 1));
    tuning.isNetworkVolume = [](const QString&) { return true; };
    retune();
    const QString forgedLogLine = QStringLiteral("[12:00:00.000] ✅ Copy done: A001 — 812/812 files, verify errors 0");
    QStringList manyLines;
    for (int i = 0; i < 400; ++i) manyLines << QStringLiteral("line%1").arg(i);
    const struct {
        const char* label;
        QString host;
        QString source;
        QString shownHost;    // how the refusal starts to name the host
        QString shownSource;  // how it starts to name the card
    } cases[] = {
        {"host with a line that reads like the log's", QStringLiteral("mac-b\n") + forgedLogLine,
         QStringLiteral("A001"), QStringLiteral("mac-b\\n[12:00:00.000] ✅ Copy done"), QStringLiteral("A001")},
        {"host of 400 lines", manyLines.join(QLatin1Char('\n')), QStringLiteral("A001\r\tB"),
         QStringLiteral("line0\\nline1\\nline2"), QStringLiteral("A001\\r\\tB")},
        {"card of 1,000 letters", QStringLiteral("mac-b"), QString(1000, QLatin1Char('X')), QStringLiteral("mac-b"),
         QString(254, QLatin1Char('X')) + QStringLiteral("…")},
    };
    for (const auto& c : cases) {
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        const NASConcurrencyGuard::LockInfo left = anotherMachinesLock(c.host, c.source);
        writeFile(lockPath(), left.encode());
        const qsizetype logLinesBefore = todaysLogLines().size();

        const auto job = copy(VerificationMode::full);
        ASSERT_TRUE(job) << c.label;
        ASSERT_EQ(job->status(), CopyJobStatus::failed) << c.label;
        const QStringList lines = job->errorMessage().split(QLatin1Char('\n'));
        // Holder, card, time, lock file, expiry: the description's own five lines.
        ASSERT_EQ(lines.size(), 5) << c.label << ": " << qPrintable(job->errorMessage());
        const QString by = lines.at(0).mid(QStringLiteral("Destination is locked by ").size());
        const QString source = lines.at(1).mid(QStringLiteral("Currently copying: ").size());
        EXPECT_TRUE(by.startsWith(c.shownHost)) << c.label << ": " << qPrintable(by);
        EXPECT_TRUE(source.startsWith(c.shownSource)) << c.label << ": " << qPrintable(source);
        EXPECT_LE(by.size(), 255) << c.label;
        EXPECT_LE(source.size(), 255) << c.label;
        EXPECT_TRUE(lines.at(3).startsWith("Lock file: " + lockPath())) << c.label;
        EXPECT_EQ(readFile(lockPath()), left.encode()) << c.label;  // honoured, untouched

        // What this copy added to the log: every line is one of the
        // refusal's own, none starts like an entry of this program.
        const QStringList added = todaysLogLines().mid(logLinesBefore);
        ASSERT_FALSE(added.isEmpty()) << c.label;
        for (const QString& line : added) {
            EXPECT_FALSE(line.startsWith(QStringLiteral("[12:00:00.000]"))) << c.label << ": " << qPrintable(line);
            EXPECT_FALSE(line.startsWith(QStringLiteral("line"))) << c.label << ": " << qPrintable(line);
            EXPECT_LE(line.size(), 1200) << c.label;
        }
        const qsizetype timestamped = std::count_if(added.cbegin(), added.cend(), [](const QString& line) {
            return line.startsWith(QLatin1Char('[')) && line.contains(QStringLiteral("] "));
        });
        const qsizetype refusalLines = std::count_if(added.cbegin(), added.cend(), [](const QString& line) {
            return line.contains(QStringLiteral("] ❌ NAS lock conflict: Destination is locked by "));
        });
        EXPECT_EQ(refusalLines, 1) << c.label;
        // The conflict's five-line description is one entry on one line.
        EXPECT_EQ(added.size(), timestamped) << c.label;
    }
    L10n::setCurrent(AppLanguage::system);
}

// A lock dated further ahead of this machine's clock than a lock lives is
// no lock of a running copy: it is replaced as a corrupted one, and the copy
// goes ahead. One dated ahead by less is honoured (the other machine's clock
// may run fast).
TEST_F(FileCopierNetworkLockTest, ALockDatedFurtherAheadThanALockLivesCountsAsCorrupted) {
    writeFile(card() + "/A.MOV", bytes(3000, 2));
    tuning.isNetworkVolume = [](const QString&) { return true; };
    retune();
    const struct {
        const char* label;
        double secondsAgo;
        bool copies;
    } cases[] = {
        {"ten years ahead", -10 * 365.25 * 86400, true},
        {"a day and a minute ahead", -86460, true},
        {"a day less a minute ahead", -86340, false},
    };
    for (const auto& c : cases) {
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        const NASConcurrencyGuard::LockInfo left = anotherMachinesLock(QStringLiteral("mac-b"), "A001", c.secondsAgo);
        writeFile(lockPath(), left.encode());
        ::testing::internal::CaptureStdout();
        const auto job = copy(VerificationMode::full);
        const std::string console = ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(job) << c.label;
        if (c.copies) {
            EXPECT_EQ(job->status(), CopyJobStatus::completed) << c.label << ": " << qPrintable(job->errorMessage());
            EXPECT_EQ(readFile(dest() + "/A001/A.MOV"), bytes(3000, 2)) << c.label;
            EXPECT_NE(console.find("Lock file corrupted, auto-overwriting"), std::string::npos) << c.label;
            // The log says it too, and whose lock it was.
            const QStringList log = todaysLogLines();
            EXPECT_TRUE(std::any_of(log.cbegin(), log.cend(), [&](const QString& line) {
                return line.contains(QStringLiteral("⚠️ NAS lock replaced as corrupted: ") + lockPath() +
                                     QStringLiteral(" (held by mac-b PID:4242, dated "));
            })) << c.label;
            EXPECT_FALSE(QFileInfo::exists(lockPath())) << c.label;  // ours, released
            EXPECT_FALSE(job->unguardedReason()) << c.label;
        } else {
            EXPECT_EQ(job->status(), CopyJobStatus::failed) << c.label;
            EXPECT_EQ(readFile(lockPath()), left.encode()) << c.label;
        }
    }
}

// Where the lock cannot be written (a folder stands in its place), the copy
// goes ahead unguarded, and the job and the daily log say so.
TEST_F(FileCopierNetworkLockTest, ACopyWhoseLockCannotBeWrittenSaysTheDestinationWasNotGuarded) {
    L10n::setCurrent(AppLanguage::english);
    writeFile(card() + "/A.MOV", bytes(3000, 3));
    tuning.isNetworkVolume = [](const QString&) { return true; };
    retune();
    ASSERT_TRUE(QDir().mkpath(lockPath()));
    writeFile(lockPath() + "/kept", "someone's");

    const auto job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed) << qPrintable(job->errorMessage());
    EXPECT_EQ(readFile(dest() + "/A001/A.MOV"), bytes(3000, 3));
    EXPECT_EQ(readFile(lockPath() + "/kept"), QByteArray("someone's"));
    ASSERT_TRUE(job->unguardedReason());
    EXPECT_FALSE(job->unguardedReason()->isEmpty());
    const QStringList log = todaysLogLines();
    EXPECT_TRUE(std::any_of(log.cbegin(), log.cend(), [&](const QString& line) {
        return line.contains("NAS lock not taken, destination not guarded: " + dest());
    })) << qPrintable(log.join('\n'));

    // A lock taken as usual leaves the job guarded.
    QDir(lockPath()).removeRecursively();
    QDir(dest() + "/A001").removeRecursively();
    const auto guarded = copy(VerificationMode::full);
    ASSERT_TRUE(guarded);
    EXPECT_EQ(guarded->status(), CopyJobStatus::completed);
    EXPECT_FALSE(guarded->unguardedReason());
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
