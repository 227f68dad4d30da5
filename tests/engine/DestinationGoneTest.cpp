// A destination that goes away while its copy runs: a drive unmounted under
// it (its mount point stays as a plain folder of the disk beneath) and a share
// whose server dies. Real file systems: a loop-mounted ext4 image and a FUSE
// mount (bindfs) whose process is killed.

#include "EngineTestSupport.h"

#include "model/FileFailure.h"
#include "platform/SettingsStore.h"
#include "l10n/OutcomeTexts.h"
#include "platform/DestinationDrive.h"
#include "platform/MountTable.h"
#include "support/Ext4LoopDrive.h"
#include "support/MountPoint.h"
#include "support/MountPointCleanup.h"
#include "support/StoredHistory.h"

#include <QProcess>

#include <atomic>
#include <csignal>
#include <mutex>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool runTool(const QString& program, const QStringList& arguments) {
    if (!QFileInfo(program).isExecutable()) return false;
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Every entry below `folder`, hidden ones too.
QStringList entriesBelow(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Runs `act` once, when the copy reaches its `nth` file (counted from 1):
// the nth target it writes into, or the nth file it puts in place.
class AtNthFile {
public:
    AtNthFile(int nth, std::function<void()> act) : m_nth(nth), m_act(std::move(act)) {}
    void seen(const QString& target) {
        std::lock_guard lock(m_mutex);
        if (m_done || m_targets.contains(target)) return;
        m_targets.insert(target);
        if (m_targets.size() < m_nth) return;
        m_done = true;
        m_act();
    }
    bool done() {
        std::lock_guard lock(m_mutex);
        return m_done;
    }
    // For Tuning::syncFile: each file is flushed right before it is renamed into place.
    int placing(int fd) {
        seen(QString::number(m_placed.fetch_add(1)));
        return ::fdatasync(fd);
    }

private:
    const int m_nth;
    const std::function<void()> m_act;
    std::mutex m_mutex;
    QSet<QString> m_targets;
    bool m_done = false;
    std::atomic<int> m_placed{0};
};

class DestinationGoneTest : public EngineFixture {
protected:
    // 120 photos and two clips over the chunked copy's threshold.
    void makeCard() {
        for (int i = 1; i <= 120; ++i)
            writeFile(card() + QStringLiteral("/DCIM/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')), photo(i));
        writeFile(card() + "/CLIPS/C0001.MP4", clip(1));
        writeFile(card() + "/CLIPS/C0002.MP4", clip(2));
    }
    static QByteArray photo(int i) { return bytes(3000, quint32(i)); }
    static QByteArray clip(int i) { return bytes(400 * 1024, quint32(1000 + i)); }
    QList<std::pair<QString, QByteArray>> cardFiles() const {
        QList<std::pair<QString, QByteArray>> files;
        for (int i = 1; i <= 120; ++i)
            files.append({QStringLiteral("DCIM/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')), photo(i)});
        files.append({QStringLiteral("CLIPS/C0001.MP4"), clip(1)});
        files.append({QStringLiteral("CLIPS/C0002.MP4"), clip(2)});
        return files;
    }

    FileCopier::JobPtr copyTo(const QString& root) {
        FileCopier::JobPtr finished;
        const auto connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                                 [&](FileCopier::JobPtr job) { finished = job; });
        copier->startCopy(
            {.source = volume("A001", card()), .destination = root, .verificationMode = VerificationMode::full,
             .autoSplitMediaTypes = false});
        EXPECT_TRUE(waitUntil([&] { return finished != nullptr; }, 120000));
        QObject::disconnect(connection);
        return finished;
    }

    // What every surface reads of the job agrees with what `drive` holds:
    // each file counted as copied stands whole on it, each failed file says
    // the drive's going was why, and the copy says it failed.
    void expectOnlyWholeCopiesCounted(const FileCopier::JobPtr& job, const QString& drive) {
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::failed);
        const QString message = job->errorMessage();
        EXPECT_TRUE(message.contains("The destination drive was disconnected")) << message.toStdString();
        EXPECT_FALSE(message.contains("completed", Qt::CaseInsensitive)) << message.toStdString();
        const QStringList failed = job->failedFiles();
        for (const FileFailure& failure : job->failureReasons())
            EXPECT_EQ(failure.reason, FileFailure::Reason::destinationDisconnected)
                << failure.path.toStdString() << ": " << failure.detail.toStdString();
        EXPECT_EQ(job->failureReasons().size(), failed.size());
        // Each file counted as copied is whole there. (A failed file may be
        // whole too: a share may rename a file and go before it answers.)
        if (job->copiedFileCount() > 0 || !failed.isEmpty()) {
            EXPECT_EQ(job->copiedFileCount() + failed.size(), job->totalFileCount());
            for (const auto& [path, data] : cardFiles()) {
                if (failed.contains(path)) continue;
                EXPECT_EQ(readFile(drive + "/A001/" + path), data) << path.toStdString() << " is counted as copied";
            }
        }
        ASSERT_FALSE(copier->reports().isEmpty());
        const CopyReport& report = copier->reports().first();
        EXPECT_EQ(report.copiedFiles, job->copiedFileCount());
        EXPECT_EQ(report.failedFileCount(), failed.size());
        EXPECT_EQ(report.errorMessage.value_or(QString()), job->errorMessage());
        // As the history, the CSV and the PDF read it back.
        const CopyReport stored = StoredHistory::full(report);
        EXPECT_EQ(stored.status, CopyJobStatus::failed);
        EXPECT_EQ(stored.copiedFiles, job->copiedFileCount());
        EXPECT_EQ(stored.failureReasons.size(), failed.size());
        for (const FileFailure& failure : stored.failureReasons)
            EXPECT_EQ(failure.reason, FileFailure::Reason::destinationDisconnected) << failure.path.toStdString();
    }
};

// The drive leaves at several moments of the copy: once the card is scanned,
// while photos are put in place, and while a clip is written in chunks.
TEST_F(DestinationGoneTest, ADriveUnmountedMidCopyGetsNothingWrittenBeneathItsMountPointAndNoFileCountedThatItLacks) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting an ext4 image needs root";
    const QString image = dir.filePath("drive.img");
    const QString mountPoint = dir.filePath("shuttle");
    QDir().mkpath(mountPoint);
    {
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Room for the copy and the space check's margin of 100 MB.
        ASSERT_TRUE(file.resize(192 * 1024 * 1024));
    }
    if (!runTool("/usr/sbin/mkfs.ext4", {"-q", "-F", image}))
        GTEST_SKIP() << "mkfs.ext4 cannot make a drive image here";
    auto mount = [&] { return runTool("/usr/bin/mount", {"-o", "loop", image, mountPoint}); };
    auto unmount = [&] { ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH); };
    const MountPointCleanup cleanup(mountPoint);
    makeCard();
    SettingsStore::standard().setInt("copyParallelism", 2);

    enum class Moment { beforeTheFirstFile, amongThePhotosBeingPutInPlace, insideAClip };
    const struct {
        const char* name;
        Moment moment;
    } cases[] = {{"before the first file", Moment::beforeTheFirstFile},
                 {"among the photos being put in place", Moment::amongThePhotosBeingPutInPlace},
                 {"inside a clip", Moment::insideAClip}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!mount()) GTEST_SKIP() << "cannot loop-mount an image here";
        // Each moment's drive is a new one, chosen anew.
        DestinationDrive::forgetChoice(mountPoint);
        AtNthFile pull(c.moment == Moment::amongThePhotosBeingPutInPlace ? 40 : 1, unmount);
        tuning.afterScan = {};
        tuning.writeFault = {};
        tuning.syncFile = {};
        switch (c.moment) {
        case Moment::beforeTheFirstFile:
            tuning.afterScan = [&](const QList<FileEntry>&) { pull.seen("scanned"); };
            break;
        case Moment::amongThePhotosBeingPutInPlace:
            tuning.syncFile = [&](int fd) { return pull.placing(fd); };
            break;
        case Moment::insideAClip:
            tuning.writeFault = [&](const QString& target, qint64 offset, char*, qint64) {
                if (target.contains("C0001") && offset >= 128 * 1024) pull.seen(target);
            };
            break;
        }
        retune();
        const FileCopier::JobPtr job = copyTo(mountPoint);
        ASSERT_TRUE(pull.done());
        ASSERT_TRUE(job);
        // Files that were to be written say why they were not; a copy that
        // never began writing names no file.
        if (c.moment != Moment::beforeTheFirstFile) {
            EXPECT_FALSE(job->failedFiles().isEmpty());
        }
        // The mount point is a plain folder of the disk beneath now: the
        // copy put nothing there (no folder, file, part file or record).
        EXPECT_EQ(entriesBelow(mountPoint), QStringList{});
        ASSERT_TRUE(mount()) << "cannot mount the drive again";
        expectOnlyWholeCopiesCounted(job, mountPoint);
        // The card's resume record stays on the drive, for a later run.
        if (c.moment != Moment::beforeTheFirstFile) {
            EXPECT_TRUE(QFileInfo::exists(mountPoint + "/" + CardIdentity::recordName("A001", card())));
        }
        unmount();
        // The next moment starts on an empty drive.
        ASSERT_TRUE(runTool("/usr/sbin/mkfs.ext4", {"-q", "-F", image}));
    }
}

// A share whose server goes answers every call with "not connected": the
// files still to copy fail at once with that reason, without each going
// through its attempts and waits.
TEST_F(DestinationGoneTest, AShareThatDropsEndsTheCopyWithoutTryingEachRemainingFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "a FUSE mount here needs root";
    if (!QFileInfo::exists("/dev/fuse") || !QFileInfo("/usr/bin/bindfs").isExecutable())
        GTEST_SKIP() << "needs /dev/fuse and bindfs";
    const QString served = dir.filePath("served");
    const QString mountPoint = dir.filePath("share");
    QDir().mkpath(served);
    QDir().mkpath(mountPoint);
    QProcess server;
    server.start("/usr/bin/bindfs", {"-f", served, mountPoint});
    ASSERT_TRUE(server.waitForStarted(10000));
    struct Cleanup {
        QProcess& server;
        QString mountPoint;
        ~Cleanup() {
            if (server.state() != QProcess::NotRunning) {
                server.kill();
                server.waitForFinished(10000);
            }
            ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH);
        }
    } cleanup{server, mountPoint};
    if (!waitUntil([&] { return isMountPoint(mountPoint); }, 10000)) GTEST_SKIP() << "bindfs did not mount here";

    makeCard();
    SettingsStore::standard().setInt("copyParallelism", 2);
    const pid_t serverPid = pid_t(server.processId());
    AtNthFile drop(40, [&] {
        ::kill(serverPid, SIGKILL);
        // Gone once the mount answers "not connected".
        for (int i = 0; i < 1000; ++i) {
            struct stat info {};
            if (::stat(QFile::encodeName(mountPoint).constData(), &info) != 0) return;
            ::usleep(10000);
        }
    });
    tuning.syncFile = [&](int fd) { return drop.placing(fd); };
    retune();
    const qsizetype waitsBefore = clock.sleeps().size();
    const FileCopier::JobPtr job = copyTo(mountPoint);
    ASSERT_TRUE(drop.done());
    ASSERT_TRUE(job);
    // Each of the ~90 files left would have waited twice between three
    // attempts; at most the files in flight when the share went wait once.
    EXPECT_LE(clock.sleeps().size() - waitsBefore, 2) << clock.sleeps().size() - waitsBefore << " waits";
    EXPECT_GE(job->failedFiles().size(), 80);
    EXPECT_GE(job->copiedFileCount(), 30);
    // What the share's server kept is what bindfs passed through to it.
    expectOnlyWholeCopiesCounted(job, served);
}

// A drive that left before the copy was asked for: its mount point is a
// plain folder of the disk beneath, as a folder the user made on the drive
// may be too. A copy onto either writes nothing there (no folder, lock,
// record or file) and fails saying the drive is not connected; the same
// folder with the drive mounted takes the copy.
TEST_F(DestinationGoneTest, ACopyOntoADriveThatIsNoLongerMountedWritesNothingBeneathAndSaysWhy) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs drive needs root";
    const QString volumes = dir.filePath("volumes");
    const QString mountPoint = volumes + "/shuttle";
    const QString footage = mountPoint + "/Footage";
    QDir().mkpath(footage);  // the same folder on the disk beneath
    const MountPointCleanup cleanup(mountPoint);
    if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=256m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    QDir().mkpath(footage);
    makeCard();
    tuning.userVolumeRoots = {volumes};
    retune();

    const FileCopier::JobPtr mounted = copyTo(footage);
    ASSERT_TRUE(mounted);
    EXPECT_EQ(mounted->status(), CopyJobStatus::completed) << mounted->errorMessage().toStdString();
    EXPECT_EQ(readFile(footage + "/A001/CLIPS/C0002.MP4"), clip(2));

    ASSERT_EQ(::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH), 0);
    ASSERT_EQ(entriesBelow(mountPoint), QStringList{"Footage"});
    for (const QString& root : {mountPoint, footage}) {
        SCOPED_TRACE(root.toStdString());
        const FileCopier::JobPtr job = copyTo(root);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::failed);
        EXPECT_TRUE(job->errorMessage().contains("The destination drive is not connected"))
            << job->errorMessage().toStdString();
        EXPECT_EQ(job->copiedFileCount(), 0);
        EXPECT_EQ(entriesBelow(mountPoint), QStringList{"Footage"});
        EXPECT_EQ(entriesBelow(footage), QStringList{});
    }
}

// A drive mounted on a root that also holds plain folders (as /mnt does):
// the drive mounted at the root itself takes the copy, and so does a plain
// folder of the disk beneath that the root holds; once the drive is gone,
// its folder is refused, the plain folder still is not.
TEST_F(DestinationGoneTest, ADriveMountedAtTheRootItselfAndAPlainFolderBelowItBothTakeACopy) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs drive needs root";
    const QString root = dir.filePath("mnt");
    const QString archive = root + "/archive";
    const QString projects = root + "/Projects";
    QDir().mkpath(archive);
    makeCard();
    tuning.userVolumeRoots = {dir.filePath("volumes"), root};
    tuning.plainFolderRoots = {root};
    retune();

    const FileCopier::JobPtr plain = copyTo(archive);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status(), CopyJobStatus::completed) << plain->errorMessage().toStdString();
    EXPECT_EQ(readFile(archive + "/A001/CLIPS/C0002.MP4"), clip(2));

    const MountPointCleanup cleanup(root);
    if (::mount("tmpfs", QFile::encodeName(root).constData(), "tmpfs", 0, "size=256m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    QDir().mkpath(projects);
    const FileCopier::JobPtr onDrive = copyTo(projects);
    ASSERT_TRUE(onDrive);
    EXPECT_EQ(onDrive->status(), CopyJobStatus::completed) << onDrive->errorMessage().toStdString();
    EXPECT_EQ(readFile(projects + "/A001/CLIPS/C0002.MP4"), clip(2));

    ASSERT_EQ(::umount2(QFile::encodeName(root).constData(), MNT_DETACH), 0);
    QDir().mkpath(projects);  // the same folder on the disk beneath
    const FileCopier::JobPtr gone = copyTo(projects);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->status(), CopyJobStatus::failed);
    EXPECT_TRUE(gone->errorMessage().contains("The destination drive is not connected")) << gone->errorMessage().toStdString();
    EXPECT_EQ(entriesBelow(projects), QStringList{});
    const FileCopier::JobPtr plainAgain = copyTo(archive);
    ASSERT_TRUE(plainAgain);
    EXPECT_EQ(plainAgain->status(), CopyJobStatus::completed) << plainAgain->errorMessage().toStdString();
}

// A folder chosen as the destination or the backup, and a drive mounted
// over it since: the drive is not the place chosen, wherever the folder is
// (in a home folder, outside every drive root; under /mnt; on a drive of
// the user's). The copy writes nothing onto it, neither through the folder's
// path nor through the bound root, and says which drive is in the way; with
// the drive gone again, the folder takes the copy.
TEST_F(DestinationGoneTest, AFolderThatADriveIsMountedOverSinceItWasChosenTakesNothingAndNamesTheDrive) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting drives needs root";
    const QString mnt = dir.filePath("mnt");
    const QString volumes = dir.filePath("volumes");
    makeCard();
    tuning.userVolumeRoots = {volumes, mnt};
    tuning.plainFolderRoots = {mnt};
    retune();
    const QString other = dir.filePath("other");
    QDir().mkpath(other);
    // A drive of the user's that holds a folder chosen on it.
    const QString shuttle = volumes + "/shuttle";
    QDir().mkpath(shuttle);
    const MountPointCleanup shuttleCleanup(shuttle);
    if (::mount("tmpfs", QFile::encodeName(shuttle).constData(), "tmpfs", 0, "size=256m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const struct {
        const char* name;
        QString folder;
        bool backup;
    } cases[] = {
        {"a folder in the home folder, as the destination", dir.filePath("home/ana/Footage"), false},
        {"a folder in the home folder, as the backup", dir.filePath("home/ana/Backup"), true},
        {"a folder under /mnt", mnt + "/archive", false},
        {"a folder on a drive", shuttle + "/Footage", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = c.folder;
        QDir().mkpath(folder);
        DestinationDrive::forgetChoice(folder);
        auto copyOnce = [&] {
            FileCopier::JobPtr finished;
            const auto connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                                     [&](FileCopier::JobPtr job) { finished = job; });
            copier->startCopy({.source = volume("A001", card()),
                               .destination = c.backup ? other : folder,
                               .verificationMode = VerificationMode::quick,
                               .backupURL = c.backup ? std::optional<QString>(folder) : std::nullopt,
                               .autoSplitMediaTypes = false});
            EXPECT_TRUE(waitUntil([&] { return finished != nullptr; }, 120000));
            QObject::disconnect(connection);
            return finished;
        };
        const FileCopier::JobPtr chosen = copyOnce();
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->status(), CopyJobStatus::completed) << chosen->errorMessage().toStdString();
        QDir(folder).removeRecursively();
        QDir(other).removeRecursively();
        QDir().mkpath(folder);
        QDir().mkpath(other);

        {
            Ext4LoopDrive drive(dir.filePath(QStringLiteral("cover%1.img").arg(++n)), folder);
            if (!drive.skipReason().isEmpty()) GTEST_SKIP() << drive.skipReason().toStdString();
            const QList<MountEntry> table = MountTable::read();
            const MountEntry* covering = MountTable::visibleAt(table, folder);
            ASSERT_NE(covering, nullptr);
            const QString loop = covering->source;
            ASSERT_TRUE(loop.startsWith("/dev/loop")) << loop.toStdString();
            const QStringList onTheDrive = entriesBelow(folder);
            const FileCopier::JobPtr covered = copyOnce();
            ASSERT_TRUE(covered);
            EXPECT_EQ(covered->status(), CopyJobStatus::failed);
            EXPECT_EQ(covered->errorMessage(),
                      c.backup ? OutcomeTexts::backupRefused(OutcomeTexts::backupCoveredByDrive(folder, loop, folder))
                               : OutcomeTexts::destinationCoveredByDrive(folder, loop, folder));
            EXPECT_TRUE(covered->errorMessage().contains(loop)) << "the drive in the way is named";
            EXPECT_EQ(covered->copiedFileCount(), 0);
            EXPECT_EQ(entriesBelow(folder), onTheDrive) << "written onto the drive mounted over the folder";
            EXPECT_EQ(entriesBelow(other), QStringList{});
            ASSERT_TRUE(drive.unmount());
        }

        const FileCopier::JobPtr again = copyOnce();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status(), CopyJobStatus::completed) << again->errorMessage().toStdString();
        EXPECT_EQ(readFile(folder + "/A001/CLIPS/C0002.MP4"), clip(2));
    }
}

// A share mounted outside every user-volume root (a FUSE share in a home
// folder) takes a copy, and once it is unmounted its mount point, a plain
// folder now, takes nothing.
TEST_F(DestinationGoneTest, AShareMountedOutsideTheUserRootsIsCaughtOnceItIsGone) {
    if (::geteuid() != 0) GTEST_SKIP() << "a FUSE mount here needs root";
    if (!QFileInfo::exists("/dev/fuse") || !QFileInfo("/usr/bin/bindfs").isExecutable())
        GTEST_SKIP() << "needs /dev/fuse and bindfs";
    const QString served = dir.filePath("served");
    const QString mountPoint = dir.filePath("home/nas");
    const QString day = mountPoint + "/Day1";
    QDir().mkpath(served + "/Day1");
    QDir().mkpath(mountPoint);
    const MountPointCleanup cleanup(mountPoint);
    if (!runTool("/usr/bin/bindfs", {served, mountPoint}) || !waitUntil([&] { return isMountPoint(mountPoint); }, 10000))
        GTEST_SKIP() << "bindfs did not mount here";
    makeCard();
    tuning.userVolumeRoots = {dir.filePath("volumes")};
    retune();

    const FileCopier::JobPtr shared = copyTo(day);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->status(), CopyJobStatus::completed) << shared->errorMessage().toStdString();
    EXPECT_EQ(readFile(served + "/Day1/A001/CLIPS/C0002.MP4"), clip(2));

    ASSERT_EQ(::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH), 0);
    ASSERT_TRUE(waitUntil([&] { return !isMountPoint(mountPoint); }, 10000));
    QDir().mkpath(day);  // the same folder beneath the share
    const FileCopier::JobPtr gone = copyTo(day);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->status(), CopyJobStatus::failed);
    // A share is named as one: the user connects a share, not a drive.
    EXPECT_EQ(gone->errorMessage(), OutcomeTexts::destinationShareNotConnected(day));
    EXPECT_EQ(entriesBelow(day), QStringList{});
}

}  // namespace
