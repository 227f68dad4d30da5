#include "EngineTestSupport.h"

#include "engine/NASConcurrencyGuard.h"
#include "l10n/L10n.h"
#include "platform/JsonDates.h"

#include <QSysInfo>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class FileCopierNetworkLockTest : public EngineFixture {
protected:
    QString lockPath() const { return dest() + QStringLiteral("/.Vovi_dit_lock"); }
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

}  // namespace
