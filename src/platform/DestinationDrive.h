#pragma once

#include "platform/MountTable.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The file system that held a destination folder when the user chose it (a
// drive, a share, or the system disk's own): where it was mounted and what
// tells it from another one mounted there later.
struct DestinationMount {
    QString mountPoint;  // for a GVfs share: the share's folder in the GVfs folder
    QString fsType;
    QString source;  // as the mount table names it: "/dev/sdb1", "//nas/footage"
    QString fsUuid;  // the file system's UUID, where it has one
    // "major:minor" as the mount table gave it when chosen; empty in what
    // earlier versions stored. A node's number may change between plug-ins,
    // so it tells drives apart only through the UUID and source above.
    QString device;

    bool isEmpty() const { return mountPoint.isEmpty(); }
    bool operator==(const DestinationMount&) const = default;

    QJsonObject toJson() const;
    // Empty for anything that is no stored mount.
    static DestinationMount fromJson(const QJsonValue& value);
};

// The user-volume roots as the drive rule reads them.
struct DriveRoots {
    // Mounts at or below these are the user's drives.
    QStringList userVolumeRoots;
    // Of those, the ones that hold plain folders of the disk beneath beside
    // their mounts (/mnt). The others (/media/$USER, /run/media/$USER) hold
    // nothing but mounts: a folder there with no mount of its own is a
    // drive's mount point left bare.
    QStringList plainFolderRoots;

    // The running system's: /media/$USER, /run/media/$USER and /mnt, of which /mnt holds plain folders.
    static DriveRoots system();
};

// Whether a destination folder is on the file system it was chosen on. A
// drive that leaves (unmounted, lazily or not) leaves its mount point behind
// as a plain folder of the disk beneath, where a copy would land unseen; a
// drive mounted over a folder since it was chosen (over a folder of the
// system disk, or over one on another drive) takes whatever is written
// there. A destination is therefore there only while the mount that held it
// when it was chosen holds it again: the same file system at the same mount
// point, with no other mount between it and the folder; for a GVfs share,
// the share's folder listed in the GVfs folder. This holds for every mount,
// wherever it is mounted, the system disk's own included.
//
// The mount of each choice is remembered for the whole process, by the
// folder's path, so the window and the engine judge by the same mount. A
// folder asked about before any mount was remembered for it (a preset stored
// by an earlier version, a request from elsewhere) is held to the mount that
// holds it at that first look.
namespace DestinationDrive {

// What a look at the mount table finds for a folder.
struct Holding {
    enum class Kind {
        plainFolder,      // on the system disk (or a disk mounted outside the user's drive roots)
        onMount,          // on a drive or share of the user's
        bareMountPoint,   // below a root that holds nothing but mounts, with no mount of its own
    } kind = Kind::plainFolder;
    // The mount holding the folder; empty for a bare mount point, or when
    // the table lists none.
    DestinationMount mount;
};
Holding holding(const QString& path, const QList<MountEntry>& table, const DriveRoots& roots);

// Whether a GVfs share's folder is there now. The window answers from its
// last listing of the GVfs folder (a listing can hang); the engine looks.
using ShareFolderCheck = std::function<bool(const QString& shareFolder)>;

// Where a destination folder stands against the mount remembered for it.
struct Standing {
    enum class Kind {
        there,         // on the file system it was chosen on
        notConnected,  // that drive or share is not mounted (its mount point may be left bare)
        covered,       // a drive or share mounted over the folder, or a folder above it, since
        anotherDrive,  // another drive at the chosen drive's mount point (swapped)
    } kind = Kind::there;
    DestinationMount chosen;  // what the folder is held to; empty when nothing is remembered
    // covered: the mount over the folder; anotherDrive: the drive at the mount point.
    MountEntry inTheWay;

    bool isThere() const { return kind == Kind::there; }
    // Whether what the folder is held to is a share (the user connects a
    // share, not a drive).
    bool onShare() const;
};

// Where `path` stands now, per `table` (and, for a GVfs share,
// `shareThere`; none: taken as there). Remembers the mount that holds it
// now when none was remembered. `opened`: the table's entry of the mount
// that holds the folder as the copy opened it (asked of its descriptor);
// none: the mount whose mount point holds the path's text. Reads nothing
// but the table given and the file systems' UUIDs (udev's listing, else the
// drive's superblock).
Standing standing(const QString& path, const QList<MountEntry>& table, const DriveRoots& roots,
                  const ShareFolderCheck& shareThere = {}, const MountEntry* opened = nullptr);

// Whether `path` is there (see standing).
bool isConnected(const QString& path, const QList<MountEntry>& table, const DriveRoots& roots,
                 const ShareFolderCheck& shareThere = {});

// A mount as the user is told of it beside its mount point: its source
// ("/dev/sdc1", "//nas/footage"), or its type where the source names no
// drive ("tmpfs"), on one line.
QString driveName(const MountEntry& entry);

// The user chose `path` (in a folder chooser, as a volume): whatever was
// remembered for it goes, and the next look remembers the mount holding it then.
void forgetChoice(const QString& path);
// Forgets the mount of every choice, as a process starting afresh knows none
// (a test program, between its tests: each may judge the same path on
// another mount table).
void forgetEveryChoice();
// Remembers `mount` for `path` (a stored preset's), unless a mount is
// remembered for it already. A preset stored without one (earlier versions
// stored none for a folder of the system disk) is held to the mount that
// holds it at the first look.
void rememberStored(const QString& path, const DestinationMount& mount);
// The mount remembered for `path`; empty when none.
DestinationMount rememberedMount(const QString& path);

// Whether `folder` is the card mounted at `cardRoot`, lies inside it, or lies
// on the card's own file system (the same device mounted elsewhere too), per
// `table`. A card that is no mount of its own holds only what is inside it.
bool isOnCard(const QString& folder, const QString& cardRoot, const QList<MountEntry>& table);

// The GVfs folder of this user's session: where GVfs mounts it,
// "$XDG_RUNTIME_DIR/gvfs", and without a runtime folder the one GVfs falls
// back to, "$XDG_CACHE_HOME/gvfs" (by default "~/.cache/gvfs").
QString gvfsFolder();

}  // namespace DestinationDrive
