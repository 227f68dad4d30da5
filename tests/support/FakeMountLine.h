#pragma once

#include "platform/MountTable.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

// A line of a made-up mount table that says the drive holding `folder` (as
// opened: the mount's own id and device) is of type `fsType`, so that a test
// can have a folder of any disk judged as a drive of another kind.
inline QByteArray fakeMountLineFor(const QString& folder, const QByteArray& fsType) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int id = MountTable::tableIdOf(fd);
    const QString device = MountTable::deviceOf(fd);
    if (fd >= 0) ::close(fd);
    return QByteArray::number(id) + " 1 " + device.toLatin1() + " / " + QFile::encodeName(folder) +
           " rw,nosuid,nodev - " + fsType + " fake rw\n";
}
