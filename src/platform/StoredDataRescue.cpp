#include "platform/StoredDataRescue.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/PathSafety.h"
#include "platform/RegularFile.h"
#include "platform/SetAsideNotices.h"
#include "platform/SettingsStore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace StoredDataRescue {

namespace {

QByteArray digestOf(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha256); }

// The copies set aside this session, by folder, key and digest: a list read
// again and again while it stays unreadable is copied once.
QMutex& keptMutex() {
    static QMutex mutex;
    return mutex;
}
QHash<QString, QString>& keptThisSession() {
    static QHash<QString, QString> kept;
    return kept;
}

// An earlier session's copy of the same bytes, where one is still there.
QString earlierCopy(const QString& dir, const QString& base, const QByteArray& data) {
    const QStringList names =
        QDir(dir).entryList({base + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QString path = QDir(dir).filePath(name);
        const RegularFile::Contents earlier = RegularFile::read(path, RegularFile::Links::refuse, data.size());
        if (earlier.ok() && earlier.data == data) return path;
    }
    return {};
}

QString createCopy(const QString& dir, const QString& base, const QByteArray& data) {
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString name = base + stamp + (attempt == 0 ? QString() : QLatin1Char('-') + QString::number(attempt));
        const QString path = QDir(dir).filePath(name);
        // Exclusive create: an earlier rescue of the same second is never overwritten.
        if (AtomicFile::createExclusive(path, data, 0600)) return path;
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return {};
    }
    return {};
}

}  // namespace

QString keepAside(const QString& key, const QByteArray& data, const QString& folder) {
    const QString dir = folder.isEmpty() ? AppPaths::configDir() : folder;
    if (dir.isEmpty() || !AppPaths::ensureDir(dir)) return {};
    const QString base = PathSafety::safeSegment(key) + QStringLiteral(".corrupt-");
    const QString memo = dir + QLatin1Char('\n') + key + QLatin1Char('\n') + QString::fromLatin1(digestOf(data).toHex());

    QMutexLocker locker(&keptMutex());
    if (const QString kept = keptThisSession().value(memo); !kept.isEmpty() && QFileInfo::exists(kept)) return kept;
    if (const QString earlier = earlierCopy(dir, base, data); !earlier.isEmpty()) {
        keptThisSession().insert(memo, earlier);
        return earlier;
    }
    const QString path = createCopy(dir, base, data);
    if (path.isEmpty()) return {};
    keptThisSession().insert(memo, path);
    locker.unlock();
    SetAsideNotices::note(key, path);
    return path;
}

QString keepStoredValueAside(const SettingsStore& store, const QString& key, const QString& folder) {
    const QString dir = !folder.isEmpty() || store.filePath().isEmpty() ? folder
                                                                          : QFileInfo(store.filePath()).absolutePath();
    const QVariant value = store.value(key);
    if (value.typeId() == QMetaType::QByteArray) return keepAside(key, value.toByteArray(), dir);
    // A list written as text (an older or a hand-edited file) is still the
    // user's list: its characters are what was stored.
    if (value.typeId() == QMetaType::QString) return keepAside(key, value.toString().toUtf8(), dir);
    // Any other value is kept as the settings file stands, which holds it.
    const RegularFile::Contents file = RegularFile::read(store.filePath(), RegularFile::Links::follow);
    return file.ok() ? keepAside(key, file.data, dir) : QString();
}

}  // namespace StoredDataRescue
