#include "platform/DestinationNameRules.h"

#include "engine/DestinationChecks.h"
#include "engine/FolderNameCheck.h"
#include "platform/DriveFileSystem.h"
#include "support/FuseExfatDrive.h"
#include "support/MountFixture.h"
#include "support/MountPointCleanup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

namespace {

// A stand-in for a drive: its first sector with `signature` at `offset`.
QString driveWith(const QString& path, qsizetype offset, const QByteArray& signature) {
    QByteArray sector(512, '\0');
    sector.replace(offset, signature.size(), signature);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(sector);
    return path;
}

const QString kWindowsReserved = QStringLiteral("\"*:<>?\\|");

}  // namespace

// Names on a drive a FUSE driver serves follow the drive's own file system:
// FAT and exFAT refuse what Windows reserves, as they do mounted by the kernel.
TEST(DestinationNameRules, FuseDrivesFollowTheirOwnFileSystemsRules) {
    MountFixture fx;
    const QString exfatDrive = driveWith(fx.root() + QStringLiteral("/exfat.img"), 3, "EXFAT   ");
    const QString ntfsDrive = driveWith(fx.root() + QStringLiteral("/ntfs.img"), 3, "NTFS    ");
    const struct {
        const char* label;
        const char* fsType;
        QString source;
        const char* fileSystem;
        bool refusesWindowsCharacters;
    } cases[] = {
        {"fusefat", "fuse.fusefat", QStringLiteral("fusefat"), "vfat", true},
        {"exFAT through fuseblk", "fuseblk", exfatDrive, "exfat", true},
        {"exfat-fuse naming itself", "fuse.exfat", QStringLiteral("/dev/sdc1"), "exfat", true},
        {"NTFS through fuseblk", "fuseblk", ntfsDrive, "ntfs", false},
        // Unknown: the FAT rules, which every drive file system takes.
        {"fuseblk whose drive cannot be read", "fuseblk", QStringLiteral("/nonexistent/sdz1"), "fuseblk", true},
        {"kernel exFAT", "exfat", QStringLiteral("/dev/sdb1"), "exfat", true},
        {"sshfs", "fuse.sshfs", QStringLiteral("anna@host:/srv"), "fuse.sshfs", false},
        {"ext4", "ext4", QStringLiteral("/dev/sdd1"), "ext4", false},
    };
    for (const auto& c : cases) {
        const QString mountPoint = fx.makeMountPoint(QString::fromLatin1(c.label));
        fx.addMount(mountPoint, QString::fromLatin1(c.fsType), c.source);
        const DestinationNameRules rules = DestinationNameRules::of(mountPoint + QStringLiteral("/Day1"), fx.mountInfoPath());
        EXPECT_EQ(rules.fileSystem, QString::fromLatin1(c.fileSystem)) << c.label;
        for (const QChar character : kWindowsReserved)
            EXPECT_EQ(rules.refusedCharacters.contains(character), c.refusesWindowsCharacters)
                << c.label << " " << character.toLatin1();
    }
}

TEST(DriveFileSystem, TellsTheFileSystemFromTheBootSector) {
    auto sector = [](qsizetype offset, const QByteArray& signature) {
        QByteArray bytes(512, '\0');
        return bytes.replace(offset, signature.size(), signature);
    };
    EXPECT_EQ(DriveFileSystem::fromBootSector(sector(3, "EXFAT   ")), QStringLiteral("exfat"));
    EXPECT_EQ(DriveFileSystem::fromBootSector(sector(3, "NTFS    ")), QStringLiteral("ntfs"));
    EXPECT_EQ(DriveFileSystem::fromBootSector(sector(82, "FAT32   ")), QStringLiteral("vfat"));
    EXPECT_EQ(DriveFileSystem::fromBootSector(sector(54, "FAT16   ")), QStringLiteral("vfat"));
    EXPECT_EQ(DriveFileSystem::fromBootSector(sector(3, "mkfs.fat")), QString());  // FAT's maker, not its kind
    EXPECT_EQ(DriveFileSystem::fromBootSector(QByteArray(10, 'x')), QString());
}

// A FAT32 drive really mounted through fusefat: a local drive (no network
// lock), whose names follow the FAT rules, so a project name with ':' is
// refused where it is typed instead of failing every card at the start.
TEST(DestinationNameRules, ARealFusefatDriveIsLocalAndRefusesFatCharacters) {
    const QString fusefat = QStringLiteral("/usr/bin/fusefat");
    QString mkfs = QStringLiteral("/usr/sbin/mkfs.vfat");
    if (!QFileInfo(mkfs).isExecutable()) mkfs = QStringLiteral("/sbin/mkfs.vfat");
    if (!QFileInfo(fusefat).isExecutable() || !QFileInfo(mkfs).isExecutable())
        GTEST_SKIP() << "fusefat or mkfs.vfat is not installed";
    if (::geteuid() != 0 || !QFileInfo::exists(QStringLiteral("/dev/fuse")))
        GTEST_SKIP() << "mounting through FUSE needs root and /dev/fuse";
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("fat32.img"));
    const QString mountPoint = dir.filePath(QStringLiteral("FAT32"));
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    {
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(40 * 1024 * 1024));
    }
    auto run = [](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    };
    ASSERT_TRUE(run(mkfs, {QStringLiteral("-F"), QStringLiteral("32"), image}));
    if (!run(fusefat, {QStringLiteral("-o"), QStringLiteral("rw+"), image, mountPoint}))
        GTEST_SKIP() << "fusefat could not mount here";
    const MountPointCleanup unmount(mountPoint);
    const QList<MountEntry> table = MountTable::read();
    const MountEntry* mount = MountTable::visibleAt(table, mountPoint);
    ASSERT_NE(mount, nullptr);
    EXPECT_EQ(mount->fsType, QStringLiteral("fuse.fusefat"));

    EXPECT_FALSE(DestinationChecks::isNetworkVolume(mountPoint));
    const DestinationNameRules rules = DestinationNameRules::of(mountPoint + QStringLiteral("/Footage"));
    EXPECT_EQ(rules.fileSystem, QStringLiteral("vfat"));
    const std::optional<FolderNameCheck::Problem> problem = FolderNameCheck::checkName(QStringLiteral("Day1: Sc4?"), rules);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, FolderNameCheck::Problem::Kind::refusedCharacter);
    EXPECT_EQ(problem->character, QLatin1Char(':'));
    // The drive does refuse it: the rule is the drive's, not a guess.
    EXPECT_FALSE(QDir().mkdir(mountPoint + QStringLiteral("/Day1: Sc4?")));
    EXPECT_TRUE(QDir().mkdir(mountPoint + QStringLiteral("/Day1 Sc4")));
}

// A destination chosen through a link to a folder of an exFAT drive takes
// the drive's names: the drive is the one the folder is opened on, not the
// disk the link's path lies on.
TEST(DestinationNameRules, AFolderReachedThroughALinkFollowsTheDriveItIsOn) {
    QTemporaryDir dir;
    const QString drivePoint = dir.filePath(QStringLiteral("drive"));
    FuseExfatDrive drive(dir.filePath(QStringLiteral("drive.img")), drivePoint);
    if (!drive.skipReason().isEmpty()) GTEST_SKIP() << drive.skipReason().toStdString();
    ASSERT_TRUE(QDir().mkpath(drivePoint + QStringLiteral("/Footage")));
    const QString link = dir.filePath(QStringLiteral("Footage"));
    ASSERT_EQ(::symlink(QFile::encodeName(drivePoint + QStringLiteral("/Footage")).constData(),
                        QFile::encodeName(link).constData()),
              0);
    for (const QString& folder : {link, link + QStringLiteral("/Day1")}) {
        const DestinationNameRules rules = DestinationNameRules::of(folder);
        EXPECT_EQ(rules.fileSystem, QStringLiteral("exfat")) << folder.toStdString();
        EXPECT_TRUE(rules.refusedCharacters.contains(QLatin1Char(':'))) << folder.toStdString();
    }
}
