#include "platform/DestinationDrive.h"

#include <QDir>

#include <unistd.h>

namespace DestinationDrive {

QString gvfsFolder() { return QStringLiteral("/run/user/%1/gvfs").arg(::getuid()); }

QString expectedMountPoint(const QString& path, const QStringList& userVolumeRoots) {
    if (path.isEmpty()) return {};
    const QString clean = QDir::cleanPath(path);
    // A share's folder inside GVfs is no mount of its own: the GVfs mount
    // holds them all.
    const QString gvfs = gvfsFolder();
    if (clean != gvfs && MountTable::isAtOrBelow(clean, gvfs)) return gvfs;
    for (const QString& root : userVolumeRoots) {
        const QString cleanRoot = QDir::cleanPath(root);
        if (root.isEmpty() || clean == cleanRoot || !MountTable::isAtOrBelow(clean, cleanRoot)) continue;
        const QString below = clean.mid(cleanRoot.size() + (cleanRoot == QLatin1String("/") ? 0 : 1));
        return cleanRoot + QLatin1Char('/') + below.section(QLatin1Char('/'), 0, 0);
    }
    return {};
}

bool isConnected(const QString& path, const QList<MountEntry>& table, const QStringList& userVolumeRoots) {
    const QString drive = expectedMountPoint(path, userVolumeRoots);
    if (drive.isEmpty()) return true;
    const QString clean = QDir::cleanPath(path);
    const MountEntry* holding = MountTable::holding(table, clean);
    return holding && MountTable::isAtOrBelow(holding->mountPoint, drive);
}

}  // namespace DestinationDrive
