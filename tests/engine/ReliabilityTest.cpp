// Real processes and real file systems: a copy killed in the middle, two
// copies racing for one network destination, a destination that fills up.

#include "EngineTestSupport.h"

#include "engine/NASConcurrencyGuard.h"
#include "platform/SettingsStore.h"

#include "support/MountPointCleanup.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// REDOROZ_TEST_BIN_DIR has to be a string literal supplied by the build, because it is joined to
// the program's name at compile time.
QString driverPath() { return QStringLiteral(REDOROZ_TEST_BIN_DIR "/CopyDriver"); }

// Runs copies in driver processes of their own, so that a kill or a held lock concerns a real
// process. The tests judge a driver by the name=value words it prints and by the files it leaves;
// the test of the full disk uses the fixture's own copier instead.
class ReliabilityTest : public EngineFixture {
protected:
    // Each driver gets a home of its own, so its settings stay its own.
    std::unique_ptr<QProcess> startDriver(const QStringList& arguments) {
        auto home = std::make_shared<QTemporaryDir>();
        // A QTemporaryDir deletes its folder when it is destroyed, so the fixture keeps it;
        // otherwise the home would vanish as this function returns, under a running driver.
        homes.push_back(home);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home->path());
        // Where these variables are set they take precedence over HOME, so replacing HOME alone
        // could still lead a driver to the user's real folders.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            env.insert(name, home->filePath(QString::fromLatin1(name)));
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->start(driverPath(), arguments);
        EXPECT_TRUE(process->waitForStarted(30000));
        return process;
    }
    // Call it once per driver: waiting for a process already seen to end returns false, which
    // fails the expectation.
    static QString finish(QProcess& process) {
        EXPECT_TRUE(process.waitForFinished(60000));
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    // The value ends at the next space, so only the first word of a message would come back; tests
    // of messages search the whole output instead. The first match wins, and a missing name gives
    // an empty string.
    static QString field(const QString& output, const QString& name) {
        for (const QString& line : output.split('\n'))
            for (const QString& part : line.split(' '))
                if (part.startsWith(name + "=")) return part.mid(name.size() + 1);
        return {};
    }
    static qint64 sizeOf(const QString& path) { return QFileInfo(path).size(); }

    std::vector<std::shared_ptr<QTemporaryDir>> homes;
};

// Also for names of the destination's full length (254 bytes, plain and
// multi-byte), whose part files need a name of their own.
TEST_F(ReliabilityTest, AKilledLargeCopyResumesFromItsPartFileAndNeverShowsAPartialFile) {
    const QByteArray big = bytes(6'000'000, 11);
    const QByteArray small = bytes(20'000, 12);
    // Both long names take 254 bytes: 250 + 4, and 1 + 83 * 3 + 4, since U+65E5 is three bytes in
    // UTF-8. With the nine bytes of the part suffix they would come to 263, beyond the 255 a file
    // name may have.
    const QStringList names{QStringLiteral("BIG.MOV"), QString(250, QLatin1Char('b')) + QStringLiteral(".MOV"),
                            QStringLiteral("x") + QString(83, QChar(0x65E5)) + QStringLiteral(".MOV")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.left(3).toStdString());
        QDir(card()).removeRecursively();
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        writeFile(card() + "/CLIPS/" + name, big);
        writeFile(card() + "/CLIPS/SMALL.MOV", small);
        const QString folder = dest() + "/A001/CLIPS";
        const QString target = folder + "/" + name;
        const QStringList common{"--card", card(), "--name", "A001", "--dest", dest(), "--mode", "full",
                                 "--large-threshold", "1000000", "--chunk", "262144"};
        // Looks by suffix because a long name's part file cannot be the target's name with the
        // suffix added. Anything but exactly one match gives an empty path, so a stray second part
        // file counts as none.
        auto partFile = [&] {
            const QStringList parts = QDir(folder).entryList({"*.Dazovoda"}, QDir::Files | QDir::Hidden);
            return parts.size() == 1 ? folder + "/" + parts.first() : QString();
        };

        auto first = startDriver(common + QStringList{"--throttle-mb", "2"});
        bool partialUnderFinalName = false;
        // Each poll also watches the final name: a file there of any size but the full 6,000,000
        // bytes is a partial file shown as finished.
        const bool reachedMiddle = waitUntil([&] {
            if (QFileInfo::exists(target) && sizeOf(target) != big.size()) partialUnderFinalName = true;
            return !partFile().isEmpty() && sizeOf(partFile()) >= 1'500'000;
        }, 20000);
        ASSERT_TRUE(reachedMiddle) << first->readAllStandardOutput().toStdString();
        ::kill(pid_t(first->processId()), SIGKILL);
        // The part file is measured only after the process has ended, so its size can no longer
        // grow.
        first->waitForFinished(5000);
        EXPECT_FALSE(partialUnderFinalName);
        EXPECT_FALSE(QFileInfo::exists(target));
        const QString part = partFile();
        EXPECT_LE(QFile::encodeName(QFileInfo(part).fileName()).size(), 255);
        // This size sets the limit for the second run: had 1,500,000 bytes been kept, it could
        // report at most 6,020,000 - 1,500,000 = 4,520,000 copied.
        const qint64 kept = sizeOf(part);
        EXPECT_GE(kept, 1'500'000);
        EXPECT_LT(kept, big.size());
        EXPECT_TRUE(QFileInfo::exists(recordOf()));

        // This driver gets a fresh home, so nothing the first one saved in its own home can help
        // it resume.
        auto second = startDriver(common);
        const QString output = finish(*second);
        EXPECT_EQ(field(output, "status"), "completed") << output.toStdString();
        EXPECT_EQ(field(output, "errors"), "0");
        // Only what the part file lacked was copied again.
        EXPECT_LE(field(output, "copiedBytes").toLongLong(), big.size() + small.size() - kept);
        EXPECT_EQ(readFile(target), big);
        EXPECT_EQ(readFile(folder + "/SMALL.MOV"), small);
        EXPECT_TRUE(partFile().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(recordOf()));
    }
}

TEST_F(ReliabilityTest, ASecondProcessFindsTheNetworkDestinationLockedAndLeavesTheLockAlone) {
    writeFile(card("c1") + "/A.MOV", bytes(3'000'000, 13));
    writeFile(card("c2") + "/B.MOV", bytes(1000, 14));
    // The throttle keeps this copy running, and so its lock in place, while the second driver
    // starts and is refused.
    auto holder = startDriver({"--card", card("c1"), "--name", "A001", "--dest", dest(), "--mode", "none",
                               "--network", "--throttle-mb", "1"});
    const QString lockPath = dest() + "/.Vovi_dit_lock";
    // Without this wait the second driver could reach the destination first and take the lock
    // itself.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(lockPath); }, 20000));

    auto refused = startDriver({"--card", card("c2"), "--name", "B001", "--dest", dest(), "--mode", "none",
                                "--network"});
    const QString output = finish(*refused);
    EXPECT_EQ(field(output, "status"), "failed") << output.toStdString();
    EXPECT_TRUE(output.contains("message=Destination is locked by ")) << output.toStdString();
    EXPECT_TRUE(output.contains("Currently copying: A001"));
    // Read after the refusal and while the holder should still be copying: the holder's process id
    // shows that the refused driver did not replace the lock.
    const auto lock = NASConcurrencyGuard(dest()).readLockInfo();
    ASSERT_TRUE(lock.has_value());
    EXPECT_EQ(lock->processID, qint32(holder->processId()));
    EXPECT_FALSE(QFileInfo::exists(dest() + "/B001"));

    const QString holderOutput = finish(*holder);
    EXPECT_EQ(field(holderOutput, "status"), "completed") << holderOutput.toStdString();
    EXPECT_FALSE(QFileInfo::exists(lockPath));
}

TEST_F(ReliabilityTest, ADestinationThatFillsUpFailsTheJobAndLeavesNoPartialFileUnderAFinalName) {
    const QString mountPoint = dir.filePath("small");
    QDir().mkpath(mountPoint);
    if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=120m") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    // Lives until the test body is left, also when an ASSERT returns early, and so is destroyed
    // before the fixture's temporary folder.
    const MountPointCleanup unmount(mountPoint);

    // Four files of 2,000,000 bytes need 8,000,000, far more than the roughly 3,000,000 the filler
    // leaves. Each has its own seed, so the checks below can make its bytes again.
    for (int i = 0; i < 4; ++i) writeFile(card() + QStringLiteral("/C%1.MOV").arg(i), bytes(2'000'000, 20 + i));
    // Once the copy has begun, something else takes nearly all the room.
    bool filled = false;
    // Serves only as a signal that writing has begun: it leaves the data alone, and the flag makes
    // the filler once. posix_fallocate reserves real blocks, where merely setting a size would
    // make a sparse file and take no room.
    tuning.writeFault = [&](const QString&, qint64, char*, qint64) {
        if (filled) return;
        filled = true;
        const int fd = ::open(QFile::encodeName(mountPoint + "/filler").constData(), O_WRONLY | O_CREAT, 0644);
        struct statvfs info {};
        ::statvfs(QFile::encodeName(mountPoint).constData(), &info);
        ::posix_fallocate(fd, 0, off_t(info.f_bavail * info.f_frsize) - 3'000'000);
        ::close(fd);
    };
    retune();
    SettingsStore::standard().setInt("copyParallelism", 1);
    FileCopier::JobPtr finished;
    QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(), [&](FileCopier::JobPtr job) { finished = job; });
    copier->startCopy(
        {.source = volume("A001", card()), .destination = mountPoint, .verificationMode = VerificationMode::full});
    ASSERT_TRUE(waitUntil([&] { return finished != nullptr; }, 30000));
    EXPECT_EQ(finished->status(), CopyJobStatus::failed);
    EXPECT_TRUE(finished->errorMessage().startsWith("Copy failed: ")) << finished->errorMessage().toStdString();
    EXPECT_FALSE(finished->failedFiles().isEmpty());
    // Whatever reached its final name is whole; what did not fit stays in a
    // part file holding a true prefix of the card's file, for a later resume.
    for (int i = 0; i < 4; ++i) {
        // Which files got through is not fixed, so each may be absent, but one that stands here
        // must be whole.
        const QString copy = mountPoint + QStringLiteral("/A001/C%1.MOV").arg(i);
        if (QFileInfo::exists(copy)) {
            EXPECT_EQ(readFile(copy), bytes(2'000'000, 20 + i)) << i;
        }
        if (QFileInfo::exists(copy + ".Dazovoda")) {
            // A part of 900,000 bytes must equal the file's first 900,000. One longer than the
            // file fails too, as left() then gives just the whole file.
            const QByteArray part = readFile(copy + ".Dazovoda");
            EXPECT_EQ(part, bytes(2'000'000, 20 + i).left(part.size())) << i;
        }
    }
}

}  // namespace
