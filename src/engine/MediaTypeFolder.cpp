/*
 * Chooses folder names by probing the destination for each candidate in turn, with a mutex-guarded
 * cache in Chooser so that later files of a copy skip the disk.
 */
#include "engine/MediaTypeFolder.h"

#include "l10n/L10n.h"
#include "platform/PathSafety.h"

#include <QFile>
#include <QMutexLocker>
#include <QStringList>

#include <sys/stat.h>

namespace {

QStringList namesOf(MediaCategory::Kind kind) {
    return kind == MediaCategory::video ? L10n::copierMediaFolderVideoNames() : L10n::copierMediaFolderImageNames();
}

bool isFolder(const QString& path) {
    struct stat info {};
    // lstat does not follow links, so a symlink to a folder counts as absent, as does any path the
    // call fails on.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

namespace MediaTypeFolder {

QString newName(MediaCategory::Kind kind) {
    return PathSafety::safeSegment(kind == MediaCategory::video ? L10n::copierMediaFolderVideo()
                                                                 : L10n::copierMediaFolderImage());
}

QString nameIn(const QString& base, MediaCategory::Kind kind) {
    const QString current = newName(kind);
    if (isFolder(base + QLatin1Char('/') + current)) return current;
    for (const QString& name : namesOf(kind)) {
        const QString safe = PathSafety::safeSegment(name);
        // The current name was already probed above.
        if (safe != current && isFolder(base + QLatin1Char('/') + safe)) return safe;
    }
    return current;
}

QString Chooser::nameIn(const QString& base, MediaCategory::Kind kind) {
    // The kind follows the last newline, so even a base containing newlines gives a distinct key.
    const QString key = base + QLatin1Char('\n') + QString::number(int(kind));
    {
        QMutexLocker locker(&m_mutex);
        const auto it = m_chosen.constFind(key);
        if (it != m_chosen.cend()) return *it;
    }
    // Probed with the mutex released, so a slow destination does not hold up cached lookups; two
    // threads may both probe one key, and the later insert wins.
    const QString chosen = MediaTypeFolder::nameIn(base, kind);
    QMutexLocker locker(&m_mutex);
    m_chosen.insert(key, chosen);
    return chosen;
}

}  // namespace MediaTypeFolder
