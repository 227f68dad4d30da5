#pragma once

#include <QString>
#include <QtGlobal>

// Which mounting of a file system a file is reached through. A drive
// unmounted and mounted again is another mounting, even at the same place
// and with the same device number: file systems that make their inode
// numbers up keep them only for the mounting that gave them.
namespace MountInstance {

// The system's number of the mounting that holds the open file `fd`, unique
// while the system runs where the kernel gives one (the plain mount id,
// which a later mounting may get again, where it does not); 0 when unknown.
// Two numbers that differ are always two mountings.
quint64 idOf(int fd);
// The same for `path`, its last component not followed.
quint64 idOfPath(const QString& path);
// Whether `id` is a plain mount id (the kernel gives no unique one): a later
// mounting may get it again, so an equal number does not prove the drive
// stayed mounted.
bool isReusable(quint64 id);

}  // namespace MountInstance
