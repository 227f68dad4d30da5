#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

// Whether a file system is mounted at `path`: the folder lies on another
// device than its parent. A FUSE server mounts in the background, so callers
// wait on this before they use the mount.
inline bool isMountPoint(const QString& path) {
    struct stat folder {};
    struct stat parent {};
    return ::stat(QFile::encodeName(path).constData(), &folder) == 0 &&
           ::stat(QFile::encodeName(path + QStringLiteral("/..")).constData(), &parent) == 0 &&
           folder.st_dev != parent.st_dev;
}
