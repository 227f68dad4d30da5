/*
 * Turns the kernel's mountinfo text into entries and answers from them which mount is in view at a
 * place, which one holds a path or a descriptor, and whether a mount is a user's volume. `read`
 * hands the text to `parse`, which unescapes the fields. The lookups return pointers into the
 * caller's list, so that list must outlive them and stay unchanged. Table order counts: of several
 * entries that fit equally, a later one wins over an earlier one.
 */
#include "platform/MountTable.h"

#include "platform/PathText.h"

#include <QFile>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

// Debian 12's headers may lack it; kernels since 5.8 give it.
#ifndef STATX_MNT_ID
#define STATX_MNT_ID 0x00001000U
#endif

namespace MountTable {

QString unescape(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        // An escape may end exactly at the field's last byte. The first digit stops at 3 so that
        // the value fits a byte: "\040" gives 0·64 + 4·8 + 0 = 32, "\377" gives 255. A backslash
        // without three such digits is kept as it is.
        if (c == '\\' && i + 3 < field.size()) {
            const char a = field.at(i + 1), b = field.at(i + 2), d = field.at(i + 3);
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && d >= '0' && d <= '7') {
                out.append(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (d - '0')));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    // Decoded only once all bytes are gathered, since one UTF-8 character may span several of
    // them.
    return QString::fromUtf8(out);
}

QList<MountEntry> parse(const QByteArray& text) {
    QList<MountEntry> result;
    for (const QByteArray& line : text.split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        const QList<QByteArray> fields = line.split(' ');
        // id parent major:minor root mountpoint options [optional…] - fstype source superoptions
        if (fields.size() < 10) continue;
        // The number of optional fields varies, so the type and source are found from the "-". The
        // first six fields are fixed: with no optional field the dash is at index 6, with one it
        // is at 7.
        qsizetype separator = -1;
        for (qsizetype i = 6; i < fields.size(); ++i) {
            if (fields.at(i) == "-") {
                separator = i;
                break;
            }
        }
        // The type and the source, one and two places after the dash, must both exist before they
        // are read below.
        if (separator < 0 || separator + 2 >= fields.size()) continue;
        bool idOk = false, parentOk = false;
        MountEntry entry;
        entry.mountId = fields.at(0).toInt(&idOk);
        entry.parentId = fields.at(1).toInt(&parentOk);
        if (!idOk || !parentOk || !fields.at(2).contains(':')) continue;
        entry.device = QString::fromLatin1(fields.at(2));
        entry.root = unescape(fields.at(3));
        entry.mountPoint = unescape(fields.at(4));
        entry.fsType = unescape(fields.at(separator + 1));
        entry.source = unescape(fields.at(separator + 2));
        if (!entry.mountPoint.startsWith(QLatin1Char('/'))) continue;
        result.append(entry);
    }
    return result;
}

QList<MountEntry> read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // procfs files report no size: read until the end.
    QByteArray text;
    while (true) {
        const QByteArray chunk = file.read(64 * 1024);
        if (chunk.isEmpty()) break;
        text.append(chunk);
    }
    return parse(text);
}

const MountEntry* visibleAt(const QList<MountEntry>& entries, const QString& mountPoint) {
    const QString wanted = PathText::withoutTrailingSlash(mountPoint);
    const MountEntry* found = nullptr;
    // Goes on to the end instead of stopping at the first match, because a later mount on the same
    // folder hides the earlier one.
    for (const MountEntry& entry : entries)
        if (entry.mountPoint == wanted) found = &entry;
    return found;
}

const MountEntry* holding(const QList<MountEntry>& entries, const QString& path) {
    const MountEntry* found = nullptr;
    for (const MountEntry& entry : entries) {
        if (!isAtOrBelow(path, entry.mountPoint)) continue;
        // Every candidate is at or above `path`, so the longer mount point is the deeper one: for
        // "/media/u/card/x", "/media/u/card" beats "/". Equal length means the same folder, and
        // `>=` lets the later mount take it.
        if (!found || entry.mountPoint.size() >= found->mountPoint.size()) found = &entry;
    }
    return found;
}

int tableIdOf(int fd) {
    struct statx info {};
    // The empty path with AT_EMPTY_PATH asks about `fd` itself. The call can succeed without the
    // kernel filling in the mount id, so the returned mask is checked before the field is used.
    if (fd < 0 || ::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_MNT_ID, &info) != 0 ||
        !(info.stx_mask & STATX_MNT_ID))
        return -1;
    return int(info.stx_mnt_id);
}

QString deviceOf(int fd) {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) return {};
    // Decimal numbers joined by a colon, so that the text can be compared directly with an entry's
    // `device`.
    return QStringLiteral("%1:%2").arg(major(info.st_dev)).arg(minor(info.st_dev));
}

const MountEntry* holdingOpen(const QList<MountEntry>& entries, int fd) {
    const int id = tableIdOf(fd);
    // An id match is exact and settles it at once; without an id, or with one the list lacks, the
    // device decides.
    if (id >= 0)
        for (const MountEntry& entry : entries)
            if (entry.mountId == id) return &entry;
    // Several mounts of one device (binds) are one file system: any of them
    // tells what it keeps; the last one mounted is the one in view.
    const QString device = deviceOf(fd);
    if (device.isEmpty()) return nullptr;
    const MountEntry* found = nullptr;
    for (const MountEntry& entry : entries)
        if (entry.device == device) found = &entry;
    return found;
}

bool isPseudoFileSystem(const QString& fsType) {
    // Matched by whole name. `classify` asks this before it looks at the user roots, so a tmpfs
    // mounted below one is still no volume.
    static const QSet<QString> pseudo = {
        QStringLiteral("proc"),       QStringLiteral("sysfs"),       QStringLiteral("devtmpfs"),
        QStringLiteral("devpts"),     QStringLiteral("tmpfs"),       QStringLiteral("ramfs"),
        QStringLiteral("cgroup"),     QStringLiteral("cgroup2"),     QStringLiteral("securityfs"),
        QStringLiteral("pstore"),     QStringLiteral("efivarfs"),    QStringLiteral("bpf"),
        QStringLiteral("debugfs"),    QStringLiteral("tracefs"),     QStringLiteral("configfs"),
        QStringLiteral("fusectl"),    QStringLiteral("mqueue"),      QStringLiteral("hugetlbfs"),
        QStringLiteral("autofs"),     QStringLiteral("binfmt_misc"), QStringLiteral("rpc_pipefs"),
        QStringLiteral("nsfs"),       QStringLiteral("overlay"),     QStringLiteral("selinuxfs"),
        QStringLiteral("fuse.portal"), QStringLiteral("nfsd"),       QStringLiteral("devfs"),
        QStringLiteral("rootfs"),     QStringLiteral("cpuset"),      QStringLiteral("zram"),
    };
    return pseudo.contains(fsType);
}

bool isSmbFileSystem(const QString& fsType) {
    return fsType == QLatin1String("cifs") || fsType == QLatin1String("smb3") || fsType == QLatin1String("smbfs");
}

bool isNetworkFileSystem(const QString& fsType) {
    return isSmbFileSystem(fsType) || fsType == QLatin1String("nfs") || fsType == QLatin1String("nfs4");
}

bool isGvfsFileSystem(const QString& fsType) { return fsType == QLatin1String("fuse.gvfsd-fuse"); }

bool isFuseFileSystem(const QString& fsType) {
    // The dot in the prefix matters: "fusectl" is a pseudo file system and must not pass for a
    // FUSE mount. "fuseblk" has no dot and needs its own test.
    return fsType == QLatin1String("fuse") || fsType == QLatin1String("fuseblk") ||
           fsType.startsWith(QLatin1String("fuse."));
}

bool isLocalDriveFuse(const QString& fsType) {
    // "fuseblk": the kernel's name for any FUSE mount with a block device
    // behind it (exfat-fuse, ntfs-3g); the others name their driver.
    static const QSet<QString> drives = {
        QStringLiteral("fuseblk"),           QStringLiteral("fuse.fusefat"),   QStringLiteral("fuse.exfat"),
        QStringLiteral("fuse.exfat-fuse"),   QStringLiteral("fuse.mount.exfat-fuse"), QStringLiteral("fuse.ntfs-3g"),
        QStringLiteral("fuse.lowntfs-3g"),   QStringLiteral("fuse.ntfs"),
    };
    return drives.contains(fsType);
}

bool isRemoteFileSystem(const QString& fsType) {
    // A FUSE type that `isLocalDriveFuse` does not list falls on the remote side: "fuse.sshfs" is
    // remote, "fuseblk" and "ext4" are not.
    return isNetworkFileSystem(fsType) || (isFuseFileSystem(fsType) && !isLocalDriveFuse(fsType));
}

bool isAtOrBelow(const QString& path, const QString& root) {
    const QString cleanRoot = PathText::withoutTrailingSlash(root);
    // The root folder is handled apart, as adding a slash to it would give "//", which no cleaned
    // path starts with.
    if (cleanRoot == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
    // The added slash keeps "/media/card2" from counting as below "/media/card".
    return path == cleanRoot || path.startsWith(cleanRoot + QLatin1Char('/'));
}

// The first test that fits decides, so the order of the steps is part of the result.
MountKind classify(const MountEntry& entry, const UserVolumePlaces& places) {
    const QStringList& userVolumeRoots = places.userVolumeRoots;
    const QString& mp = entry.mountPoint;
    if (mp == QLatin1String("/")) return MountKind::notUserVolume;
    if (isAtOrBelow(mp, QStringLiteral("/boot")) || isAtOrBelow(mp, QStringLiteral("/snap")) ||
        isAtOrBelow(mp, QStringLiteral("/var/lib/snapd")))
        return MountKind::notUserVolume;
    // Settled here either way: further down, another session's GVfs mount below a user root would
    // pass for a network volume, being FUSE and no local drive.
    if (isGvfsFileSystem(entry.fsType))
        return !places.gvfsFolder.isEmpty() && mp == PathText::withoutTrailingSlash(places.gvfsFolder)
                   ? MountKind::gvfsRoot
                   : MountKind::notUserVolume;
    if (isPseudoFileSystem(entry.fsType) || entry.fsType.startsWith(QLatin1String("fuse.snapfuse")))
        return MountKind::notUserVolume;
    // Comes before the test of `root`, so a share counts even when a sub-folder of it is what is
    // mounted. With `kernelSharesAnywhere` off, a share has to pass the two tests below like any
    // other mount.
    if (isNetworkFileSystem(entry.fsType) && places.kernelSharesAnywhere) return MountKind::networkVolume;
    // A bind of a sub-folder is a view into a volume, not a volume of its own.
    if (entry.root != QLatin1String("/")) return MountKind::notUserVolume;
    for (const QString& root : userVolumeRoots) {
        // A mount on the root folder itself counts too, not only those below it.
        if (root.isEmpty() || !isAtOrBelow(mp, root)) continue;
        return isRemoteFileSystem(entry.fsType) ? MountKind::networkVolume : MountKind::localVolume;
    }
    return MountKind::notUserVolume;
}

}  // namespace MountTable
