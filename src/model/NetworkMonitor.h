#pragma once

#include "platform/MountTable.h"

#include <QString>

#include <optional>

// Whether a path lies on an SMB share, and which server the share came from.
// No state; safe from any thread.
namespace NetworkMonitor {

// True when the file system holding `path` is SMB (CIFS/SMB2+ by the
// kernel's magic number, or a GVfs "smb-share:" folder). A path that cannot
// be reached gives false.
bool isSMBMount(const QString& path);

// The server of the SMB share holding `path` (empty for a folder inside a
// share rather than at its mount point); none when `path` is not on a share.
// Reads the file system, which can hang on a dropped share: call it off the
// GUI thread.
std::optional<QString> smbServerOf(const QString& path);

// The server part of the SMB mount at exactly `mountPath` (a trailing "/" is
// ignored), as the mount table names it: "//nas/Media" gives "nas". Empty
// when no SMB share is mounted there.
QString resolveSMBServerIP(const QString& mountPath,
                           const QString& mountInfoPath = QString::fromLatin1(MountTable::kDefaultPath));

// The same from an already parsed table.
QString serverFromTable(const QList<MountEntry>& table, const QString& mountPath);

// The server named by a mount source ("//user@nas/Media" → "user@nas").
QString serverFromSource(const QString& source);

}  // namespace NetworkMonitor
