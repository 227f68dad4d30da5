/*
 * Finds the UUID of the file system on a block device from its device number. udev's listing is
 * searched first, and the superblock is probed with libblkid only when no entry matches. The
 * listing folder is shared state behind a mutex, held just long enough to copy or replace the
 * path, so no directory is read under the lock.
 */
#include "platform/FileSystemUuid.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <blkid/blkid.h>

#include <cstdlib>
#include <memory>

#include <sys/stat.h>

namespace FileSystemUuid {

namespace {

QMutex& listingMutex() {
    static QMutex mutex;
    return mutex;
}

QString& listingFolder() {
    static QString folder = QStringLiteral("/dev/disk/by-uuid");
    return folder;
}

// stat() follows links, so a listing entry is judged by the node it points to, not by the link
// itself.
bool isBlockDevice(const QByteArray& path, dev_t device) {
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISBLK(info.st_mode) && info.st_rdev == device;
}

// The entry of udev's listing whose block device is `device`.
QString listedUuid(dev_t device) {
    const QDir folder(udevListingFolder());
    // QDir::System is needed because entries that lead to device nodes are not regular files and
    // would otherwise be left out.
    const QStringList names = folder.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        if (isBlockDevice(QFile::encodeName(folder.filePath(name)), device)) return name;
    return {};
}

struct ProbeDeleter {
    void operator()(blkid_struct_probe* probe) const { blkid_free_probe(probe); }
};

}  // namespace

QString udevListingFolder() {
    const QMutexLocker lock(&listingMutex());
    return listingFolder();
}

void setUdevListingFolder(const QString& folder) {
    const QMutexLocker lock(&listingMutex());
    listingFolder() = folder;
}

QString readFromDevice(quint64 device) {
    const dev_t number = dev_t(device);
    if (number == 0) return {};
    char* name = blkid_devno_to_devname(number);
    if (!name) return {};
    const QByteArray node(name);
    std::free(name);
    // The node must still be this device when it is opened: a name found by a
    // scan of /dev can be another device's by the time it is read.
    if (!isBlockDevice(node, number)) return {};
    const std::unique_ptr<blkid_struct_probe, ProbeDeleter> probe(blkid_new_probe_from_filename(node.constData()));
    if (!probe) return {};
    // Checked again on the opened probe, since the node could have been replaced between the stat
    // above and the open.
    if (blkid_probe_get_devno(probe.get()) != number) return {};
    blkid_probe_enable_superblocks(probe.get(), 1);
    blkid_probe_set_superblocks_flags(probe.get(), BLKID_SUBLKS_UUID);
    // Zero means exactly one result was found; nothing found, conflicting signatures and errors
    // all return something else and give an empty UUID.
    if (blkid_do_safeprobe(probe.get()) != 0) return {};
    const char* value = nullptr;
    if (blkid_probe_lookup_value(probe.get(), "UUID", &value, nullptr) != 0 || !value) return {};
    // The value belongs to the probe, so it is copied into a QString before the probe is freed on
    // return.
    return QString::fromLatin1(value);
}

QString ofDevice(quint64 device) {
    if (device == 0) return {};
    const QString listed = listedUuid(dev_t(device));
    return listed.isEmpty() ? readFromDevice(device) : listed;
}

}  // namespace FileSystemUuid
