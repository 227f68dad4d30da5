#include "engine/DestinationOnCard.h"

#include "platform/MountTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <sys/stat.h>

namespace DestinationOnCard {

namespace {

std::optional<struct stat> statOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
    return info;
}

// The folder itself, or its nearest parent that exists: a destination root
// is made only later in the job.
std::optional<struct stat> statOfNearest(QString path) {
    path = QDir::cleanPath(path);
    for (;;) {
        if (const auto info = statOf(path)) return info;
        const QString parent = QFileInfo(path).path();
        if (parent == path) return std::nullopt;
        path = parent;
    }
}

// The path with its links resolved as far as it exists.
QString resolved(const QString& path) {
    QString existing = QDir::cleanPath(path);
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing) return QDir::cleanPath(path);
        rest = QFileInfo(existing).fileName() + (rest.isEmpty() ? QString() : QLatin1Char('/') + rest);
        existing = parent;
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty()) return QDir::cleanPath(path);
    return rest.isEmpty() ? canonical : QDir::cleanPath(canonical + QLatin1Char('/') + rest);
}

// The card's root is the root of its own file system: its parent folder is
// on another one.
bool isFileSystemRoot(const QString& cardRoot, const struct stat& card) {
    const auto parent = statOf(QDir::cleanPath(cardRoot + QStringLiteral("/..")));
    return parent && (parent->st_dev != card.st_dev || parent->st_ino == card.st_ino);
}

}  // namespace

bool isOnCard(const QString& root, const QString& reachedAs, const QString& cardRoot) {
    if (root.isEmpty() || cardRoot.isEmpty()) return false;
    const QString card = resolved(cardRoot);
    if (MountTable::isAtOrBelow(resolved(root), card)) return true;
    const auto cardInfo = statOf(card);
    if (!cardInfo || !isFileSystemRoot(card, *cardInfo)) return false;
    const auto rootInfo = statOfNearest(reachedAs.isEmpty() ? root : reachedAs);
    return rootInfo && rootInfo->st_dev == cardInfo->st_dev;
}

}  // namespace DestinationOnCard
