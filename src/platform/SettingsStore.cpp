#include "platform/SettingsStore.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "platform/SetAsideNotices.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// File form: {"format": 1, "values": {"key": {"type": "bool", "value": true}, ...}}.
// Types are kept so a stored 0 stays an integer and data stays data.
namespace {

constexpr int kFormat = 1;

// Far above any real settings file (its largest values are a few lists of
// presets): a larger one is no settings this build wrote, and reading it,
// then writing it again at every change, would hold the window for seconds.
constexpr qint64 kMaxSettingsBytes = 16LL * 1024 * 1024;

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Where a write of `path` lands: a settings file kept as a link (with the
// user's other dotfiles) is written where the link leads, and the link stays,
// as editors do. A chain of links is followed to its end; a dangling link's
// target is created.
QString writeTarget(const QString& path) {
    QString current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(QFile::encodeName(current).constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        const QString target = QFile::symLinkTarget(current);
        if (target.isEmpty()) return current;
        current = target;
    }
    return current;
}

QMutex& standardMutex() {
    static QMutex mutex;
    return mutex;
}
// Every store standard() has made, kept until the process is gone. A thread
// that asked standard() before a swap may still be reading the store it was
// given (any text formatted off the GUI thread reads the language from it),
// and detached threads may outlive main(): freeing a store would pull it from
// under them. Never destroyed, so not even at exit.
std::vector<std::unique_ptr<SettingsStore>>& madeStandards() {
    static auto* stores = new std::vector<std::unique_ptr<SettingsStore>>();
    return *stores;
}
SettingsStore*& currentStandard() {
    static SettingsStore* store = nullptr;
    return store;
}

QJsonObject encode(const QVariant& value) {
    QJsonObject entry;
    switch (value.typeId()) {
    case QMetaType::Bool:
        entry[QLatin1String("type")] = QLatin1String("bool");
        entry[QLatin1String("value")] = value.toBool();
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // As text: a JSON number loses integers above 2^53.
        entry[QLatin1String("type")] = QLatin1String("int");
        entry[QLatin1String("value")] = QString::number(value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        entry[QLatin1String("type")] = QLatin1String("double");
        entry[QLatin1String("value")] = value.toDouble();
        break;
    case QMetaType::QByteArray:
        entry[QLatin1String("type")] = QLatin1String("data");
        entry[QLatin1String("value")] = QString::fromLatin1(value.toByteArray().toBase64());
        break;
    case QMetaType::QStringList:
        entry[QLatin1String("type")] = QLatin1String("stringList");
        entry[QLatin1String("value")] = QJsonArray::fromStringList(value.toStringList());
        break;
    default:
        entry[QLatin1String("type")] = QLatin1String("string");
        entry[QLatin1String("value")] = value.toString();
        break;
    }
    return entry;
}

std::optional<QVariant> decode(const QJsonValue& raw) {
    if (!raw.isObject()) return std::nullopt;
    const QJsonObject entry = raw.toObject();
    const QString type = entry.value(QLatin1String("type")).toString();
    const QJsonValue value = entry.value(QLatin1String("value"));
    if (type == QLatin1String("bool") && value.isBool()) return QVariant(value.toBool());
    if (type == QLatin1String("int") && value.isString()) {
        bool ok = false;
        const qint64 number = value.toString().toLongLong(&ok);
        if (ok) return QVariant(number);
    }
    if (type == QLatin1String("double") && value.isDouble()) return QVariant(value.toDouble());
    if (type == QLatin1String("string") && value.isString()) return QVariant(value.toString());
    if (type == QLatin1String("data") && value.isString())
        return QVariant(QByteArray::fromBase64(value.toString().toLatin1()));
    if (type == QLatin1String("stringList") && value.isArray()) {
        QStringList list;
        for (const QJsonValue& item : value.toArray()) list << item.toString();
        return QVariant(list);
    }
    return std::nullopt;
}

std::optional<bool> asBool(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::LongLong:
    case QMetaType::Int: return value.toLongLong() != 0;
    case QMetaType::Double: return value.toDouble() != 0.0;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("yes") || text == QLatin1String("1")) return true;
        if (text == QLatin1String("false") || text == QLatin1String("no") || text == QLatin1String("0")) return false;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

std::optional<qint64> asInt(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? 1 : 0;
    case QMetaType::LongLong:
    case QMetaType::Int: return value.toLongLong();
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (!std::isfinite(number)) return std::nullopt;
        return qint64(number);
    }
    case QMetaType::QString: {
        bool ok = false;
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (ok) return number;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

std::optional<double> asDouble(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? 1.0 : 0.0;
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double: return value.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok) return number;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

}  // namespace

SettingsStore::SettingsStore(QString filePath, QObject* parent)
    : QObject(parent), m_filePath(std::move(filePath)) {
    load();
}

SettingsStore& SettingsStore::standard() {
    QMutexLocker locker(&standardMutex());
    if (!currentStandard()) {
        madeStandards().push_back(std::make_unique<SettingsStore>(AppPaths::settingsFilePath()));
        currentStandard() = madeStandards().back().get();
    }
    return *currentStandard();
}

void SettingsStore::resetStandard(SettingsStore* store) {
    QMutexLocker locker(&standardMutex());
    currentStandard() = store;
}

void SettingsStore::load() {
    // Only a regular file is read: a FIFO or device in its place would hold
    // the app before its window ever showed. A link to one (a settings file
    // kept with the user's other dotfiles) is read through.
    const RegularFile::Contents file = RegularFile::read(m_filePath, RegularFile::Links::follow, kMaxSettingsBytes);
    if (file.outcome == RegularFile::Outcome::absent) return;
    QJsonParseError parseError{};
    QJsonDocument document;
    if (file.ok()) document = QJsonDocument::fromJson(file.data, &parseError);
    const QJsonObject root = document.object();
    const bool wellFormed = file.ok() && parseError.error == QJsonParseError::NoError && document.isObject() &&
                            root.value(QLatin1String("values")).isObject();
    if (!wellFormed) {
        // Keep the unreadable file for the user, as it is (a rename never
        // opens it); start from empty without overwriting it.
        m_quarantined = m_filePath + QLatin1String(".corrupt-") +
                        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
        if (::rename(QFile::encodeName(m_filePath).constData(), QFile::encodeName(m_quarantined).constData()) != 0) {
            const QString reason = systemError(errno);
            qWarning("⚠️ [Settings] Could not read the settings file and could not move it aside; "
                     "changes of this session are kept in memory only");
            m_lastWriteOk = false;
            m_quarantined.clear();
            noteCannotSave(reason);
            m_filePath.clear();  // never overwrite a file we could not keep
        } else {
            SetAsideNotices::note(QFileInfo(m_filePath).fileName(), m_quarantined);
        }
        return;
    }
    const QJsonObject values = root.value(QLatin1String("values")).toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (auto value = decode(it.value()))
            m_values.insert(it.key(), *value);
        else
            m_undecoded.insert(it.key(), it.value());
    }
}

void SettingsStore::noteCannotSave(const QString& reason) {
    // Said once: every later change fails for the same reason.
    if (m_cannotSaveNoted) return;
    m_cannotSaveNoted = true;
    SetAsideNotices::noteCannotSave(QFileInfo(m_filePath).fileName(), m_filePath, reason);
}

bool SettingsStore::writeFileLocked() {
    if (m_filePath.isEmpty()) return false;
    QJsonObject values = m_undecoded;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) values.insert(it.key(), encode(it.value()));
    QJsonObject root;
    root[QLatin1String("format")] = kFormat;
    root[QLatin1String("values")] = values;
    const QString target = writeTarget(m_filePath);
    AppPaths::ensureDir(QFileInfo(target).absolutePath());
    const auto result = AtomicFile::write(target, QJsonDocument(root).toJson(QJsonDocument::Indented), 0600);
    if (!result) {
        qWarning("⚠️ [Settings] Could not save settings: %s", qPrintable(result.error));
        noteCannotSave(result.error);
    } else {
        m_cannotSaveNoted = false;
    }
    return result.ok;
}

bool SettingsStore::contains(const QString& key) const {
    QReadLocker locker(&m_lock);
    return m_values.contains(key);
}

bool SettingsStore::hasValue(const QString& key) const {
    QReadLocker locker(&m_lock);
    return m_values.contains(key) || m_defaults.contains(key);
}

QVariant SettingsStore::value(const QString& key) const {
    QReadLocker locker(&m_lock);
    auto it = m_values.constFind(key);
    if (it != m_values.cend()) return *it;
    return m_defaults.value(key);
}

QStringList SettingsStore::storedKeys() const {
    QReadLocker locker(&m_lock);
    QStringList keys = m_values.keys();
    keys.sort();
    return keys;
}

std::optional<bool> SettingsStore::optionalBool(const QString& key) const { return asBool(value(key)); }
std::optional<qint64> SettingsStore::optionalInt(const QString& key) const { return asInt(value(key)); }
std::optional<double> SettingsStore::optionalDouble(const QString& key) const { return asDouble(value(key)); }

std::optional<QString> SettingsStore::optionalString(const QString& key) const {
    const QVariant raw = value(key);
    switch (raw.typeId()) {
    case QMetaType::QString: return raw.toString();
    case QMetaType::LongLong:
    case QMetaType::Double: return raw.toString();
    default: return std::nullopt;
    }
}

bool SettingsStore::boolValue(const QString& key, bool fallback) const { return optionalBool(key).value_or(fallback); }
qint64 SettingsStore::intValue(const QString& key, qint64 fallback) const { return optionalInt(key).value_or(fallback); }
double SettingsStore::doubleValue(const QString& key, double fallback) const {
    return optionalDouble(key).value_or(fallback);
}
QString SettingsStore::stringValue(const QString& key, const QString& fallback) const {
    return optionalString(key).value_or(fallback);
}

std::optional<QByteArray> SettingsStore::optionalData(const QString& key) const {
    const QVariant raw = value(key);
    if (raw.typeId() == QMetaType::QByteArray) return raw.toByteArray();
    return std::nullopt;
}
QByteArray SettingsStore::dataValue(const QString& key) const { return optionalData(key).value_or(QByteArray()); }

QStringList SettingsStore::stringListValue(const QString& key) const {
    const QVariant raw = value(key);
    if (raw.typeId() == QMetaType::QStringList) return raw.toStringList();
    return {};
}

void SettingsStore::store(const QString& key, const QVariant& value) {
    {
        QWriteLocker locker(&m_lock);
        const bool wasUndecoded = m_undecoded.contains(key);
        m_undecoded.remove(key);
        if (value.isValid())
            m_values.insert(key, value);
        else if (!m_values.remove(key) && !wasUndecoded)
            return;
        m_lastWriteOk = writeFileLocked();
    }
    emit changed(key);
}

void SettingsStore::setBool(const QString& key, bool value) { store(key, QVariant(value)); }
void SettingsStore::setInt(const QString& key, qint64 value) { store(key, QVariant(value)); }
void SettingsStore::setDouble(const QString& key, double value) { store(key, QVariant(value)); }
void SettingsStore::setString(const QString& key, const QString& value) { store(key, QVariant(value)); }
void SettingsStore::setData(const QString& key, const QByteArray& value) { store(key, QVariant(value)); }
void SettingsStore::setStringList(const QString& key, const QStringList& value) { store(key, QVariant(value)); }
void SettingsStore::remove(const QString& key) { store(key, QVariant()); }

void SettingsStore::registerDefaults(const QVariantHash& defaults) {
    QWriteLocker locker(&m_lock);
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        QVariant value = it.value();
        if (value.typeId() == QMetaType::Int) value = QVariant(value.toLongLong());
        m_defaults.insert(it.key(), value);
    }
}

bool SettingsStore::lastWriteSucceeded() const {
    QReadLocker locker(&m_lock);
    return m_lastWriteOk;
}

QString SettingsStore::quarantinedFilePath() const {
    QReadLocker locker(&m_lock);
    return m_quarantined;
}
