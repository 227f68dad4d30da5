#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One line of the kernel's mount table (/proc/self/mountinfo). Mount options
// are deliberately not kept: they can hold credentials, and nothing here may
// log or store them.
struct MountEntry {
    int mountId = -1;
    int parentId = -1;
    QString device;      // "major:minor"
    QString root;        // the folder of the file system that is mounted ("/" unless a bind of a subtree)
    QString mountPoint;  // unescaped, absolute
    QString fsType;      // e.g. "ext4", "cifs", "fuse.gvfsd-fuse"
    QString source;      // unescaped, e.g. "/dev/sdb1", "//server/share"

    bool operator==(const MountEntry&) const = default;
};

namespace MountTable {

inline constexpr const char* kDefaultPath = "/proc/self/mountinfo";

// Undoes the kernel's octal escapes ("\040" for a blank, "\011", "\012", "\134").
QString unescape(const QByteArray& field);

// Parses mountinfo text; malformed lines are passed over.
QList<MountEntry> parse(const QByteArray& text);

// Reads and parses the table at `path`; an unreadable file gives an empty list.
QList<MountEntry> read(const QString& path = QString::fromLatin1(kDefaultPath));

// The entry that is visible at `mountPoint` (the last one mounted there), if any.
// `mountPoint` may carry a trailing "/".
const MountEntry* visibleAt(const QList<MountEntry>& entries, const QString& mountPoint);
// The entry whose file system holds `path`: the deepest mount point at or
// above it, the last one mounted there when several are; none when no entry
// covers it.
const MountEntry* holding(const QList<MountEntry>& entries, const QString& path);

// The entry of the mount that holds the open file or folder `fd`, asked of
// the descriptor and never of a path's text (a folder reached through a link
// lies on the drive the link leads to): the entry whose id is the mount's
// own, else the last one mounted of the device the descriptor lies on; none
// when the table lists neither.
const MountEntry* holdingOpen(const QList<MountEntry>& entries, int fd);
// The kernel's id of the mount holding `fd`, as the table's first field
// gives it; -1 when the system cannot tell.
int tableIdOf(int fd);
// "major:minor" of the device the open `fd` lies on, as the table writes it;
// empty when it cannot be asked.
QString deviceOf(int fd);

bool isPseudoFileSystem(const QString& fsType);
bool isNetworkFileSystem(const QString& fsType);  // cifs, smb3, smbfs, nfs, nfs4
bool isSmbFileSystem(const QString& fsType);      // cifs, smb3, smbfs
bool isGvfsFileSystem(const QString& fsType);
bool isFuseFileSystem(const QString& fsType);  // "fuse", "fuseblk", "fuse.<driver>"
// A FUSE driver of a drive's own file system (FAT, exFAT, NTFS: "fuseblk",
// "fuse.fusefat", "fuse.exfat", "fuse.ntfs-3g"…): the drive is on this
// machine. Every other FUSE mount (GVfs, sshfs, rclone, one of unknown type)
// is taken for a share.
bool isLocalDriveFuse(const QString& fsType);
// Whether a mount of this type lies on another machine: the network file
// systems and the FUSE mounts that are no local drive.
bool isRemoteFileSystem(const QString& fsType);

// How the volume layer treats a mount.
enum class MountKind {
    notUserVolume,  // pseudo file systems, "/", "/boot", snaps, anything outside the user roots
    localVolume,    // a device mounted under one of the user-volume roots
    networkVolume,  // a network share: a kernel one wherever it is mounted, a FUSE one under the user roots
    gvfsRoot,       // this user's GVfs folder: each of its sub-folders is one share
};

// Where this user's volumes can be: the user-volume roots, the one GVfs
// folder of this user's session (another user's or session's GVfs mount is
// theirs, not ours), and whether a kernel share counts wherever it is
// mounted (as fstab may put it anywhere) or only below the roots.
struct UserVolumePlaces {
    QStringList userVolumeRoots;
    QString gvfsFolder;
    bool kernelSharesAnywhere = true;
};

MountKind classify(const MountEntry& entry, const UserVolumePlaces& places);

// True when `path` is `root` or lies below it (both absolute, cleaned).
bool isAtOrBelow(const QString& path, const QString& root);

}  // namespace MountTable
