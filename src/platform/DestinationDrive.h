#pragma once

#include "platform/MountTable.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The drive or share that held a destination folder when the user chose it:
// where it was mounted and what tells that drive from another one mounted
// there later.
struct DestinationMount {
    QString mountPoint;  // for a GVfs share: the share's folder in the GVfs folder
    QString fsType;
    QString source;  // as the mount table names it: "/dev/sdb1", "//nas/footage"
    QString fsUuid;  // the file system's UUID, where it has one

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

// Whether a destination folder is on its drive now. A drive that leaves
// (unmounted, lazily or not) leaves its mount point behind as a plain folder
// of the disk beneath, where a copy would land unseen. A destination is
// therefore on its drive only while the mount that held it when it was chosen
// is mounted there again: the same drive at the same mount point, or for a
// GVfs share, the share's folder listed in the GVfs folder. A folder chosen on
// the system disk needs no drive, wherever it is; a share needs its mount
// wherever it is mounted.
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
        plainFolder,      // on the system disk: needs no drive
        onMount,          // on a drive or share: needs `mount`
        bareMountPoint,   // below a root that holds nothing but mounts, with no mount of its own
    } kind = Kind::plainFolder;
    DestinationMount mount;
};
Holding holding(const QString& path, const QList<MountEntry>& table, const DriveRoots& roots);

// Whether a GVfs share's folder is there now. The window answers from its
// last listing of the GVfs folder (a listing can hang); the engine looks.
using ShareFolderCheck = std::function<bool(const QString& shareFolder)>;

// Whether `path` is on the drive remembered for it, per `table` (and, for a
// GVfs share, `shareThere`; none: taken as there). Remembers the mount that
// holds it now when none was remembered. Reads nothing but the table given and
// the file systems' UUIDs (udev's listing, else the drive's superblock).
bool isConnected(const QString& path, const QList<MountEntry>& table, const DriveRoots& roots,
                 const ShareFolderCheck& shareThere = {});

// Whether `path` was found a plain folder of the system disk at its first
// look and lies on a drive or share now, per `table`: a drive mounted over
// the folder since. Such a destination is not the one chosen (isConnected
// gives false), and the user is told so rather than that a drive is missing.
bool isCoveredSinceChosen(const QString& path, const QList<MountEntry>& table, const DriveRoots& roots);

// The mount point of the drive remembered for `path` when another drive is
// mounted there now, per `table` (swapped at the same mount point, even on
// the same device node); empty otherwise. Such a destination is not the one
// chosen (isConnected gives false), and the user is told which drive is
// there rather than that none is.
QString anotherDriveAt(const QString& path, const QList<MountEntry>& table);

// The user chose `path` (in a folder chooser, as a volume): whatever was
// remembered for it goes, and the next look remembers the mount holding it then.
void forgetChoice(const QString& path);
// Remembers `mount` for `path` (a stored preset's), unless a mount is
// remembered for it already.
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
