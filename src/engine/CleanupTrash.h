#pragma once

#include "engine/CleanupRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// Reading a card's trash folder. On Linux a card carries the desktop's trash as
// ".Trash-<uid>" (freedesktop trash) and, when it has been used on the other
// platform, ".Trashes"; both are the card's trash.
namespace CleanupTrash {

struct ReadResult {
    QList<CleanupTrashFileItem> files;
    qint64 totalSize = 0;
    bool canAccess = false;
};

// The names of the trash folders looked for at a card's root, in this order.
QStringList trashFolderNames();

// Lists the regular files below `trashPath` through the file system (hidden ones
// included, "._" companions left out), without following links or leaving the
// trash folder's file system. A raised `cancel` ends the walk at its next entry.
ReadResult enumerateTrashDirectly(const QString& trashPath, const std::atomic<bool>* cancel = nullptr);

inline const QString kFindProgram = QStringLiteral("/usr/bin/find");

// Lists them through "find" run by absolute path with an argument list; its
// error output is read from its own pipe. `findProgram` is replaceable for
// tests. A raised `cancel` kills the child at once and gives an empty result.
ReadResult enumerateTrashViaProcess(const QString& trashPath, const QString& findProgram = kFindProgram,
                                    const std::atomic<bool>* cancel = nullptr);

// Parses find's NUL-separated "size|path" records (a path may hold "|" and line feeds).
ReadResult parseFindOutput(const QByteArray& output, const QString& trashPath, int* rawCount);

}  // namespace CleanupTrash
