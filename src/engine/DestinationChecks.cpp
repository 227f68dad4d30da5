/*
 * Answers whether a copy may start on a destination: is the folder there, can it be written, is it
 * a share, and has it room. The probe functions only gather figures, from a path or an open
 * descriptor, and leave a figure empty when the system would not give it. checkSpace then decides
 * from those figures alone without touching the drive, so its answer is as fresh as the probe
 * passed in. Whether the drive is a share steers that decision, because shares are forgiven
 * missing figures that local drives mostly are not.
 */
#include "engine/DestinationChecks.h"

#include "platform/AtomicFile.h"
#include "platform/BeneathRoot.h"
#include "platform/ByteFormatter.h"
#include "platform/Console.h"
#include "platform/MountTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace DestinationChecks {
namespace {

QString fmt(qint64 bytes) { return ByteFormatter::format(bytes); }

// The folder itself, or its nearest parent that exists (a destination root is
// created only later in the job).
QByteArray existingAncestor(const QString& folder) {
    QString path = QDir::cleanPath(folder);
    struct stat info {};
    // A stat that fails for whatever reason moves one level up, not just a missing folder. With
    // only "/mnt/card" present, "/mnt/card/a/b" climbs twice.
    while (!path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) != 0) {
        const QString parent = QFileInfo(path).path();
        // The parent of "/" is "/" and that of "." is ".", so without this stop a failing stat
        // there would loop for ever.
        if (parent == path) break;
        path = parent;
    }
    return QFile::encodeName(path.isEmpty() ? QStringLiteral("/") : path);
}

bool isNetworkMagic(unsigned long type) {
    switch (type) {
    case 0x6969:       // NFS
    case 0x517B:       // SMB
    case 0xFF534D42:   // CIFS
    case 0xFE534D42:   // SMB2
    case 0x5346414F:   // AFS
    case 0x00C36400:   // Ceph
    case 0x01021997:   // 9P
    case 0x73757245:   // Coda
    case 0x564C:       // NCP
        return true;
    default:
        return false;
    }
}

constexpr unsigned long kFuseMagic = 0x65735546;

// The mount-table type of the FUSE mount holding `path`, found by its device
// number (FUSE mounts get one of their own); empty when not found.
QString fuseMountTypeOf(dev_t deviceNumber) {
    // Built as "major:minor", such as "0:52", the form the mount entries' device is compared in.
    const QString device = QStringLiteral("%1:%2").arg(major(deviceNumber)).arg(minor(deviceNumber));
    QString type;
    for (const MountEntry& entry : MountTable::read())
        if (entry.device == device) type = entry.fsType;  // the last one mounted is the one visible
    return type;
}

QString fuseMountType(const QByteArray& path) {
    struct stat info {};
    // A failed stat gives an empty type, which isNetworkFileSystem treats as a share.
    if (::stat(path.constData(), &info) != 0) return {};
    return fuseMountTypeOf(info.st_dev);
}

// The mount table is read only for FUSE; for other file systems the type number settles it.
bool isNetworkAt(const QByteArray& path, unsigned long type) {
    return isNetworkFileSystem(type, type == kFuseMagic ? fuseMountType(path) : QString());
}

}  // namespace

bool isNetworkFileSystem(unsigned long statfsType, const QString& mountFsType) {
    // FUSE carries both kinds: shares (GVfs, sshfs, rclone) and drives
    // through fusefat, exfat-fuse or ntfs-3g. A FUSE mount of unknown type
    // counts as a share.
    if (statfsType == kFuseMagic) return !MountTable::isLocalDriveFuse(mountFsType);
    return isNetworkMagic(statfsType);
}

// A twentieth of the copy, or the fixed minimum while the copy is smaller than twenty times that
// minimum.
qint64 spaceMargin(qint64 totalBytes) { return std::max<qint64>(totalBytes / 20, kMinimumMargin); }
qint64 spaceNeeded(qint64 totalBytes) { return totalBytes + spaceMargin(totalBytes); }

// Proves writing by doing it: a small file is written, looked at again and removed. Failing at the
// removal counts as not writable too, since a copy must also be able to replace and clear its own
// files.
bool checkWritable(const QString& folder, const QString& shownAs) {
    // Six random characters keep checks running at the same time, and a leftover from an earlier
    // one, from meeting on the same name.
    const QString name = QStringLiteral(".Vovi_write_test_") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(6);
    const QString path = QDir(folder).filePath(name);
    QString error;
    const AtomicFile::Result written = AtomicFile::write(path, QByteArrayLiteral("Vovi"), 0644, false);
    if (!written) {
        error = written.error;
    } else {
        struct stat info {};
        if (BeneathRoot::statPath(path, &info) != 0)
            error = QString::fromLocal8Bit(std::strerror(errno));
        else if (!S_ISREG(info.st_mode))
            error = QStringLiteral("the test file is not a regular file");
        else if (BeneathRoot::unlinkPath(path) != 0)
            error = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (error.isEmpty()) return true;
    Console::line(QStringLiteral("⚠️ [Copy] checkDestinationWritable failed: ") + (shownAs.isEmpty() ? folder : shownAs) +
                  QStringLiteral(" — ") + error);
    return false;
}

bool folderExists(const QString& folder) {
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) == 0) return S_ISDIR(info.st_mode);
    // Only a clear "not there" counts as missing. Other errors, such as a denied parent or a read
    // error, give true, so a folder that cannot be examined is not taken for one that is gone.
    return errno != ENOENT && errno != ENOTDIR;
}

bool isNetworkVolume(const QString& path) {
    struct statfs info {};
    const QByteArray folder = existingAncestor(path);
    // A file system that cannot be asked is reported as not a share, whereas probeSpace leaves the
    // question open.
    if (::statfs(folder.constData(), &info) != 0) return false;
    // The mask keeps the low 32 bits, so a type with its top bit set, such as 0xFF534D42, still
    // matches where f_type is signed and gets sign-extended.
    return isNetworkAt(folder, (unsigned long)(info.f_type) & 0xFFFFFFFFul);
}

// The three system calls stand alone: when the last one fails, readError is set but the device and
// the share answer found before it remain usable.
SpaceFigures probeSpace(const QString& folder) {
    SpaceFigures figures;
    const QByteArray path = existingAncestor(folder);
    struct stat node {};
    if (::stat(path.constData(), &node) == 0) figures.device = quint64(node.st_dev);
    struct statfs fsInfo {};
    if (::statfs(path.constData(), &fsInfo) == 0)
        figures.isLocal = !isNetworkAt(path, (unsigned long)(fsInfo.f_type) & 0xFFFFFFFFul);
    struct statvfs info {};
    if (::statvfs(path.constData(), &info) != 0) {
        figures.readError = QString::fromLocal8Bit(std::strerror(errno));
        return figures;
    }
    // f_bavail leaves out blocks reserved for the superuser, and both counts are in units of
    // f_frsize, not f_bsize: 1,000,000 blocks of 4096 make 4,096,000,000 bytes.
    figures.available = qint64(info.f_bavail) * qint64(info.f_frsize);
    figures.total = qint64(info.f_blocks) * qint64(info.f_frsize);
    // A zero size leaves the unit empty, which makes CopyRoom count in plain bytes.
    if (info.f_frsize > 0) figures.allocationUnit = qint64(info.f_frsize);
    return figures;
}

// Asks through the open descriptor, so the figures belong to the folder that was opened even if
// its path has since been renamed or mounted over. There is no climb to a parent, as the folder
// must already exist.
SpaceFigures probeSpaceOf(int folderFd) {
    SpaceFigures figures;
    struct stat node {};
    if (::fstat(folderFd, &node) == 0) figures.device = quint64(node.st_dev);
    struct statfs fsInfo {};
    if (::fstatfs(folderFd, &fsInfo) == 0) {
        const auto type = (unsigned long)(fsInfo.f_type) & 0xFFFFFFFFul;
        // Without a device number a FUSE mount's type stays empty, so it counts as a share.
        figures.isLocal = !isNetworkFileSystem(type, type == kFuseMagic && figures.device
                                                         ? fuseMountTypeOf(dev_t(*figures.device))
                                                         : QString());
    }
    struct statvfs info {};
    if (::fstatvfs(folderFd, &info) != 0) {
        figures.readError = QString::fromLocal8Bit(std::strerror(errno));
        return figures;
    }
    figures.available = qint64(info.f_bavail) * qint64(info.f_frsize);
    figures.total = qint64(info.f_blocks) * qint64(info.f_frsize);
    if (info.f_frsize > 0) figures.allocationUnit = qint64(info.f_frsize);
    return figures;
}

// Gives true when the copy may go ahead, which includes cases where the room is simply unknown. A
// given shortfall is filled in before the decision, so it holds figures after a true answer as
// well and means a refusal only after false.
bool checkSpace(const QString& folder, qint64 totalBytes, const SpaceFigures& figures,
                const std::function<void(const QString&)>& log, qint64 keptForOthers, SpaceShortfall* shortfall) {
    const qint64 margin = spaceMargin(totalBytes);
    // With a margin of 10 GB, a 200 GB copy beside 30 GB kept for others needs 240 GB. A negative
    // keptForOthers counts as zero, so it cannot lower the need.
    const qint64 need = totalBytes + margin + std::max<qint64>(0, keptForOthers);
    // Every refusal below tells what it found; a drive that could not be
    // asked has no figure of its own.
    if (shortfall) *shortfall = {totalBytes, need, figures.readError.isEmpty() ? figures.available : std::nullopt};
    // The log callback may be empty; the console lines are written either way.
    auto logLine = [&](const QString& line) {
        if (log) log(line);
    };
    if (keptForOthers > 0) {
        const QString line = QStringLiteral("Space kept for other copies still writing to ") + folder +
                             QStringLiteral(": ") + fmt(keptForOthers);
        Console::line(QStringLiteral("ℹ️ [Copy] ") + line);
        logLine(QStringLiteral("ℹ ") + line);
    }
    // Entered only when the drive is known to be a share; an unknown answer falls through to the
    // stricter local rules.
    if (figures.isLocal.has_value() && !*figures.isLocal) {
        const std::optional<qint64> available = figures.readError.isEmpty() ? figures.available : std::nullopt;
        // A share showing zero free is treated like one showing nothing, because the figure may
        // just be unreported: the copy is let through instead of refused.
        if (available && *available > 0) {
            if (*available >= need) {
                Console::line(QStringLiteral("✅ [Copy] NAS space sufficient: available ") + fmt(*available) +
                              QStringLiteral(" ≥ need ") + fmt(need));
                return true;
            }
            Console::line(QStringLiteral("⚠️ [Copy] NAS space insufficient: need ") + fmt(need) +
                          QStringLiteral(", available ") + fmt(*available));
            logLine(QStringLiteral("⚠ NAS space insufficient: need ") + fmt(need) + QStringLiteral(", available ") +
                    fmt(*available));
            return false;
        }
        Console::line(QStringLiteral("ℹ️ [Copy] Network/SMB mount capacity unavailable, skipping space check: ") + folder);
        logLine(QStringLiteral("ℹ Network volume skipped space check: ") + folder);
        return true;
    }
    // The same read error that a share is forgiven refuses a local drive.
    if (!figures.readError.isEmpty()) {
        Console::line(QStringLiteral("⚠️ [Copy] Cannot get space info: ") + figures.readError);
        logLine(QStringLiteral("⚠ Cannot get space info: ") + figures.readError);
        return false;
    }
    // A drive whose file system reports no capacity at all (fusefat gives 0
    // blocks, whatever it holds) tells nothing of its room, as a share that
    // shows none: its copies are not refused for it.
    if (figures.total && *figures.total <= 0) {
        Console::line(QStringLiteral("ℹ️ [Copy] Volume reports no capacity, skipping space check: ") + folder);
        logLine(QStringLiteral("ℹ Volume reporting no capacity skipped space check: ") + folder);
        return true;
    }
    // Zero available is a real answer here, since the capacity was not reported as zero: the drive
    // is full and the copy is refused.
    if (figures.available) {
        const qint64 available = *figures.available;
        if (available >= need) {
            Console::line(QStringLiteral("✅ [Copy] Space sufficient: available ") + fmt(available) +
                          QStringLiteral(" ≥ need ") + fmt(need));
            return true;
        }
        const QString totalText = figures.total ? fmt(*figures.total) : QStringLiteral("?");
        Console::line(QStringLiteral("⚠️ [Copy] Space insufficient: need ") + fmt(need) + QStringLiteral(" (incl ") +
                      fmt(margin) + QStringLiteral(" margin), available ") + fmt(available) + QStringLiteral(" / total ") +
                      totalText);
        logLine(QStringLiteral("⚠ Space insufficient: need ") + fmt(need) + QStringLiteral(", available ") +
                fmt(available) + QLatin1Char('/') + totalText);
        return false;
    }
    // Reached only by figures holding neither a read error nor an available amount. The probes
    // above set one or the other, so this covers figures filled in some other way, and refuses
    // them.
    Console::line(QStringLiteral("⚠️ [Copy] Space insufficient (fallback): need ") + fmt(need) +
                  QStringLiteral(", available ?"));
    return false;
}

}  // namespace DestinationChecks
