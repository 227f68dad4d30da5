/*
 * Fills volume options left empty with the system's defaults, and passes the result on to mount
 * classification and the destination drive rule. Also reads a file system's size through statvfs.
 */
#include "platform/VolumeLayerOptions.h"

#include <QFile>

#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

QStringList VolumeLayerOptions::defaultUserVolumeRoots() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) {
        // USER may be unset, so the account database is asked next. If that has no entry either,
        // the name stays empty and /mnt is the only root.
        if (const passwd* entry = getpwuid(getuid())) user = QString::fromLocal8Bit(entry->pw_name);
    }
    QStringList roots;
    // A user name holding "/" or ".." must not widen the rule.
    if (!user.isEmpty() && !user.contains(QLatin1Char('/')) && user != QLatin1String("..") &&
        user != QLatin1String(".")) {
        roots << QStringLiteral("/media/") + user << QStringLiteral("/run/media/") + user;
    }
    roots << QStringLiteral("/mnt");
    return roots;
}

QStringList VolumeLayerOptions::effectiveUserVolumeRoots() const {
    return userVolumeRoots.isEmpty() ? defaultUserVolumeRoots() : userVolumeRoots;
}

QString VolumeLayerOptions::effectiveGvfsFolder() const {
    return gvfsFolder.isEmpty() ? DestinationDrive::gvfsFolder() : gvfsFolder;
}

MountTable::UserVolumePlaces VolumeLayerOptions::places() const {
    return {effectiveUserVolumeRoots(), effectiveGvfsFolder(), kernelSharesAnywhere};
}

DriveRoots VolumeLayerOptions::driveRoots() const {
    return userVolumeRoots.isEmpty() ? DriveRoots::system() : DriveRoots{userVolumeRoots, plainFolderRoots};
}

std::optional<VolumeSpace> VolumeSpace::read(const QString& path) {
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    // statvfs counts f_blocks and f_bavail in units of f_frsize; f_bsize stands in when that is
    // zero. For example, 1000 blocks of 4096 give 4096000 bytes.
    const qint64 unit = static_cast<qint64>(st.f_frsize ? st.f_frsize : st.f_bsize);
    return VolumeSpace{static_cast<qint64>(st.f_blocks) * unit, static_cast<qint64>(st.f_bavail) * unit};
}
