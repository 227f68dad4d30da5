#pragma once

#include "platform/VolumeLayerOptions.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A fake system for the volume layer: a mount table file, a user-volume root
// holding real folders as mount points, a sysfs tree and a by-label folder,
// all in one temporary folder.
class MountFixture {
public:
    MountFixture();

    QString root() const { return m_dir.path(); }
    QString volumesRoot() const { return m_dir.filePath(QStringLiteral("media")); }
    QString mountInfoPath() const { return m_dir.filePath(QStringLiteral("mountinfo")); }
    // The fake session's GVfs folder (not made until a test makes it); the
    // options list GVfs mounts there only.
    QString gvfsFolder() const { return m_dir.filePath(QStringLiteral("run/user/1000/gvfs")); }

    // Makes the folder `volumesRoot()/name` and returns its path.
    QString makeMountPoint(const QString& name);

    // Adds a line for `mountPoint`; blanks in it are escaped as the kernel does.
    // Returns the mount id given to it.
    int addMount(const QString& mountPoint, const QString& fsType, const QString& source,
                 const QString& device = QStringLiteral("0:99"), const QString& root = QStringLiteral("/"));
    void removeMount(const QString& mountPoint);
    void writeTable() const;

    // A disk in the fake sysfs: `sysPath` below devices/, e.g.
    // "pci0000:00/usb1/1-1/block/sdb"; the partition `partition` gets `majorMinor`.
    void addSysfsPartition(const QString& diskSysPath, const QString& partition, const QString& majorMinor,
                           bool removable, const QString& mmcType = {});
    // A removable camera card on USB port 1-`slot + 1` (slot 0 is sdb, 1 is
    // sdc, …): its disk in sysfs and its mount point `volumesRoot()/label`,
    // which it returns. mountCard() adds its exFAT line to the table.
    QString addCard(const QString& label, int slot);
    void mountCard(const QString& mountPoint, int slot);

    // A by-label entry pointing at a fake device file; returns the device path.
    QString addLabel(const QString& escapedLabel, const QString& deviceName);

    VolumeLayerOptions options() const;

private:
    QTemporaryDir m_dir;
    QStringList m_lines;
    int m_nextId = 100;
};
