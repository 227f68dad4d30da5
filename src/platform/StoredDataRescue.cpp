#include "platform/StoredDataRescue.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/PathSafety.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace StoredDataRescue {

QString keepAside(const QString& key, const QByteArray& data, const QString& folder) {
    const QString dir = folder.isEmpty() ? AppPaths::configDir() : folder;
    if (dir.isEmpty() || !AppPaths::ensureDir(dir)) return {};
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = PathSafety::safeSegment(key) + QStringLiteral(".corrupt-") + stamp;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString name = attempt == 0 ? base : base + QLatin1Char('-') + QString::number(attempt);
        const QString path = QDir(dir).filePath(name);
        // Exclusive create: an earlier rescue of the same second is never overwritten.
        if (AtomicFile::createExclusive(path, data, 0600)) return path;
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return {};
    }
    return {};
}

}  // namespace StoredDataRescue
