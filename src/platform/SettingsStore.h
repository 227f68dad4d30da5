#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QReadWriteLock>
#include <QStringList>
#include <QVariant>

#include <optional>

// The user-defaults store: typed values in one JSON file, written atomically.
//
// A key that was never written is "unset", which is not the same as 0, false
// or an empty text: callers ask `contains()` or get std::nullopt from the
// optional getters. Registered defaults live in memory only and are never
// written to the file. Every method is safe to call from any thread;
// `changed(key)` is emitted on the thread that made the change.
class SettingsStore : public QObject {
    Q_OBJECT
public:
    explicit SettingsStore(QString filePath, QObject* parent = nullptr);

    // The application's store, under the XDG config folder. Created on first use.
    static SettingsStore& standard();
    // Replaces the application's store (tests point it at a temporary folder).
    // Passing nullptr makes the next standard() build a fresh one from the
    // current environment. The store replaced is not freed: a thread may
    // still be reading it.
    static void resetStandard(SettingsStore* store = nullptr);

    QString filePath() const { return m_filePath; }

    bool contains(const QString& key) const;          // stored in the file
    bool hasValue(const QString& key) const;          // stored or registered default
    QVariant value(const QString& key) const;         // stored, else default, else invalid
    QStringList storedKeys() const;

    std::optional<bool> optionalBool(const QString& key) const;
    std::optional<qint64> optionalInt(const QString& key) const;
    std::optional<double> optionalDouble(const QString& key) const;
    std::optional<QString> optionalString(const QString& key) const;

    bool boolValue(const QString& key, bool fallback = false) const;
    qint64 intValue(const QString& key, qint64 fallback = 0) const;
    double doubleValue(const QString& key, double fallback = 0.0) const;
    QString stringValue(const QString& key, const QString& fallback = {}) const;
    QByteArray dataValue(const QString& key) const;            // empty when unset or not data
    std::optional<QByteArray> optionalData(const QString& key) const;
    QStringList stringListValue(const QString& key) const;

    void setBool(const QString& key, bool value);
    void setInt(const QString& key, qint64 value);
    void setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void setData(const QString& key, const QByteArray& value);
    void setStringList(const QString& key, const QStringList& value);
    void remove(const QString& key);

    // Defaults answer for keys that were never written; kept in memory only.
    void registerDefaults(const QVariantHash& defaults);

    // Whether the last write reached the disk; a failed write keeps the value
    // in memory so the session goes on.
    bool lastWriteSucceeded() const;
    // Set when the file could not be read at start; the bad file was moved here.
    QString quarantinedFilePath() const;

signals:
    void changed(const QString& key);

private:
    void load();
    void store(const QString& key, const QVariant& value);
    bool writeFileLocked();
    // Tells the window once that the settings cannot be kept, and why.
    void noteCannotSave(const QString& reason);

    QString m_filePath;
    mutable QReadWriteLock m_lock;
    QHash<QString, QVariant> m_values;
    QHash<QString, QVariant> m_defaults;
    // Entries of the file this build cannot read (a type it does not know, a
    // value of the wrong kind): written back as they stood until the key is
    // set or removed, so no stored value is dropped unseen.
    QJsonObject m_undecoded;
    bool m_lastWriteOk = true;
    QString m_quarantined;
    bool m_cannotSaveNoted = false;
};
