#pragma once

#include <QByteArray>
#include <QString>

// Stored lists that can no longer be read count as empty (or as built-ins),
// but the user's bytes are never simply overwritten: before a list is
// replaced, its unreadable data is copied to "<key>.corrupt-<time>" in the
// configuration folder, where support can recover it.
namespace StoredDataRescue {

// Writes `data` to a new file named after `key` and the current UTC time (a
// free name is chosen when one exists already). Returns the file's path, or
// an empty string when nothing could be written. `folder` defaults to
// AppPaths::configDir().
QString keepAside(const QString& key, const QByteArray& data, const QString& folder = QString());

}  // namespace StoredDataRescue
