#pragma once

#include "platform/MountTable.h"
#include "platform/VolumeLayerOptions.h"

#include <QList>
#include <QString>

#include <optional>

// One user volume as the system sees it right now.
struct MountedVolume {
    QString mountPoint;
    // Same value while the volume stays mounted at the same place from the
    // same device; a new mount gives a new value.
    QString identityKey;
    QString name;
    qint64 totalSize = 0;
    qint64 freeSize = 0;
    bool isRemovable = false;
    bool isLocal = true;
    bool isInternal = false;
    std::optional<QString> filesystemType;
    QString fsType;  // the kernel's type name ("ext4", "cifs", "fuse.gvfsd-fuse")
    QString source;  // the mount's source (device node or "//server/share")
};

// What sysfs says about the disk behind a block device.
struct BlockDeviceFacts {
    bool known = false;     // the device was found in sysfs
    QString diskName;       // "sdb", "mmcblk0"
    bool removable = false; // removable media, or a built-in SD slot
    bool internal = false;  // not on a hot-plug bus, not virtual, not removable
};

namespace VolumeFacts {

BlockDeviceFacts blockDevice(const QString& sysfsRoot, const QString& majorMinor);
// The label that /dev/disk/by-label gives the device `source`, if any.
std::optional<QString> labelFromDirectory(const QString& labelDir, const QString& source);
// Undoes udev's "\x20"-style escapes in by-label names.
QString decodeUdevName(const QString& name);
// A readable description of a file-system type ("ext4" → "ext4", "vfat" → "MS-DOS (FAT)").
std::optional<QString> describeFileSystem(const QString& fsType);
// A field of a GVfs folder name ("smb-share:server=nas,share=Media"), its
// %-escapes undone.
QString gvfsField(const QString& folderName, const QString& field);
// The share and server of a GVfs SMB share's folder
// ("smb-share:server=nas,share=footage,user=anna"); none for any other name.
struct GvfsShare {
    QString share;
    QString server;
};
std::optional<GvfsShare> gvfsShare(const QString& folderName);
// Whether a GVfs folder is a camera or phone on USB ("gphoto2:host=…",
// "mtp:host=…") rather than a share.
bool isGvfsDevice(const QString& folderName);
// The device's name in a GVfs device folder: "Canon EOS R5" from
// "gphoto2:host=Canon_EOS_R5" (GVfs writes the blanks of a name as "_").
QString gvfsDeviceName(const QString& folderName);

}  // namespace VolumeFacts

// Lists the user volumes and their facts. Blocking: call it on a worker.
// Every read that can hang on a dead share goes through TimedCheck, keyed by
// the share's path, so listing again and again never piles up threads.
class VolumeLister {
public:
    explicit VolumeLister(VolumeLayerOptions options = {});

    // The user volumes in mount-table order. A volume whose facts cannot be
    // read in time is left out.
    QList<MountedVolume> list() const;

    // The candidate mounts, before any facts are read (no blocking I/O beyond
    // reading the mount table).
    QList<MountEntry> candidateMounts(const QList<MountEntry>& table) const;

    const VolumeLayerOptions& options() const { return m_options; }

private:
    std::optional<MountedVolume> factsFor(const MountEntry& entry, MountTable::MountKind kind,
                                          const QString& gvfsChild) const;
    QStringList gvfsFolders(const QString& gvfsRoot) const;

    VolumeLayerOptions m_options;
};
