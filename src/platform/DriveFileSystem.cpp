/*
 * Works out which file system lies behind a FUSE mount, so callers can apply that system's naming
 * rules. A driver whose mount type names its format is answered from a fixed table without
 * touching the device. For "fuseblk" the first sector is read and matched against known
 * signatures, and udev's record is consulted only when that match gives nothing. An empty string
 * means the type could not be told.
 */
#include "platform/DriveFileSystem.h"

#include <QFile>
#include <QHash>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace DriveFileSystem {
namespace {

constexpr qsizetype kSectorSize = 512;

QByteArray firstSector(const QString& source) {
    const int fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray sector(kSectorSize, '\0');
    qsizetype total = 0;
    // A read may return fewer bytes than asked or be interrupted, so it repeats until the sector
    // is full, the data ends or an error comes. Truncating afterwards leaves only bytes that were
    // really read.
    while (total < sector.size()) {
        const ssize_t got = ::read(fd, sector.data() + total, size_t(sector.size() - total));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        total += got;
    }
    ::close(fd);
    sector.truncate(total);
    return sector;
}

// udev keeps what it probed of each block device in a file named by its
// device numbers, readable by every user: "E:ID_FS_TYPE=exfat".
QString fromUdev(const QString& source, const QString& udevDataDir) {
    struct stat info {};
    if (::stat(QFile::encodeName(source).constData(), &info) != 0 || !S_ISBLK(info.st_mode)) return {};
    // The file name comes from the device numbers: a node with major 8 and minor 17 gives "b8:17".
    QFile record(udevDataDir + QStringLiteral("/b%1:%2").arg(major(info.st_rdev)).arg(minor(info.st_rdev)));
    if (!record.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : record.read(64 * 1024).split('\n')) {
        if (!line.startsWith("E:ID_FS_TYPE=")) continue;
        const QString type = QString::fromLatin1(line.mid(13)).trimmed();
        // Both NTFS driver names are folded into "ntfs", matching what the boot sector check
        // returns.
        return type == QLatin1String("ntfs3") ? QStringLiteral("ntfs") : type;
    }
    return {};
}

}  // namespace

QString fromBootSector(const QByteArray& sector) {
    // Past the end of a short or empty sector, mid() yields fewer than 8 bytes, so the comparison
    // simply fails.
    auto hasAt = [&](qsizetype offset, const char* text) { return sector.mid(offset, 8) == QByteArray(text); };
    if (hasAt(3, "EXFAT   ")) return QStringLiteral("exfat");
    if (hasAt(3, "NTFS    ")) return QStringLiteral("ntfs");
    if (hasAt(82, "FAT32   ") || hasAt(54, "FAT16   ") || hasAt(54, "FAT12   ") || hasAt(54, "FAT     "))
        return QStringLiteral("vfat");
    return {};
}

QString ofFuseMount(const MountEntry& entry, const QString& udevDataDir) {
    static const QHash<QString, QString> named = {
        {QStringLiteral("fuse.fusefat"), QStringLiteral("vfat")},
        {QStringLiteral("fuse.exfat"), QStringLiteral("exfat")},
        {QStringLiteral("fuse.exfat-fuse"), QStringLiteral("exfat")},
        {QStringLiteral("fuse.mount.exfat-fuse"), QStringLiteral("exfat")},
        {QStringLiteral("fuse.ntfs-3g"), QStringLiteral("ntfs")},
        {QStringLiteral("fuse.lowntfs-3g"), QStringLiteral("ntfs")},
        {QStringLiteral("fuse.ntfs"), QStringLiteral("ntfs")},
    };
    if (const auto it = named.constFind(entry.fsType); it != named.cend()) return *it;
    if (entry.fsType != QLatin1String("fuseblk") || !entry.source.startsWith(QLatin1Char('/'))) return {};
    const QString fromSector = fromBootSector(firstSector(entry.source));
    return fromSector.isEmpty() ? fromUdev(entry.source, udevDataDir) : fromSector;
}

}  // namespace DriveFileSystem
