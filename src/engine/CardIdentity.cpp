#include "engine/CardIdentity.h"

#include "platform/MountIdentity.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>

namespace {

// Where `path` lies below the root of its file system ("" for a card, which
// is mounted at its root): a folder copied as a card is told from its
// siblings on one disk.
QString pathInFileSystem(const QString& path) {
    QString top = QDir::cleanPath(path);
    struct stat info {};
    if (::stat(QFile::encodeName(top).constData(), &info) != 0) return top;
    const dev_t device = info.st_dev;
    while (top != QLatin1String("/")) {
        const QString parent = QFileInfo(top).path();
        if (::stat(QFile::encodeName(parent).constData(), &info) != 0 || info.st_dev != device) break;
        top = parent;
    }
    return QDir(top).relativeFilePath(QDir::cleanPath(path));
}

// The card's file system UUID; where the system lists none (a card read
// through a share), the place it is mounted at, which at least tells apart
// the cards of one batch.
QString volumeKey(const QString& sourceRoot) {
    const QString uuid = MountIdentity::probe(sourceRoot).fsUuid;
    if (uuid.isEmpty()) return QStringLiteral("path:") + QDir::cleanPath(sourceRoot);
    return QStringLiteral("uuid:") + uuid + QLatin1Char('\n') + pathInFileSystem(sourceRoot);
}

}  // namespace

namespace CardIdentity {

QString of(const QString& sourceRoot, const QList<FileEntry>& files) {
    QList<const FileEntry*> sorted;
    sorted.reserve(files.size());
    for (const FileEntry& entry : files) sorted << &entry;
    std::sort(sorted.begin(), sorted.end(),
              [](const FileEntry* a, const FileEntry* b) { return a->relativePath < b->relativePath; });
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(volumeKey(sourceRoot).toUtf8());
    hash.addData(QByteArrayView("\n"));
    for (const FileEntry* entry : std::as_const(sorted)) {
        const qint64 time = entry->modificationDate ? entry->modificationDate->toMSecsSinceEpoch() : -1;
        hash.addData(entry->relativePath.toUtf8());
        hash.addData(QStringLiteral("\t%1\t%2\n").arg(entry->size).arg(time).toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString recordName(const QString& label, const QString& sourceRoot) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(label.normalized(QString::NormalizationForm_C).toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(volumeKey(sourceRoot).toUtf8());
    return QStringLiteral(".Vovi_copy_manifest %1.json").arg(QString::fromLatin1(hash.result().toHex().left(12)));
}

}  // namespace CardIdentity
