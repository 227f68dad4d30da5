#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// A destination folder layout: a pattern of placeholders ({project},
// {camera}, {date}, {year}, {month}, {day}) that TemplateResolver expands, the
// format {date} takes, and the flat and upper-case flags. Seventeen are built
// in; the user may override, hide and add templates, kept in the settings.
struct FolderStructureTemplate {
    QString key;
    QString name;
    QString description;
    QString pattern;
    QString dateFormat = QStringLiteral("YYYY-MM-DD");
    QString iconName = QStringLiteral("folder.fill");
    bool isFlat = false;
    bool userDefined = false;
    bool uppercaseOutput = false;

    const QString& id() const { return key; }
    bool operator==(const FolderStructureTemplate&) const = default;

    QJsonObject toJson() const;
    // All nine keys are required; other keys are ignored. `error` says what was wrong.
    static std::optional<FolderStructureTemplate> fromJson(const QJsonValue& value, QString* error = nullptr);
    static QByteArray encodeList(const QList<FolderStructureTemplate>& templates);
    // One incomplete object makes the whole list unreadable.
    static std::optional<QList<FolderStructureTemplate>> decodeList(const QByteArray& data, QString* error = nullptr);

    static QString userTemplatesKey() { return QStringLiteral("userFolderTemplates"); }
    static QString deletedBuiltInKeysKey() { return QStringLiteral("deletedBuiltInTemplateKeys"); }

    // The catalogue in the language in force: built once per language, at
    // its first use in it.
    static const QList<FolderStructureTemplate>& builtInDefaults();
    // The catalogue's first template: what a key that names none falls back to.
    static FolderStructureTemplate firstBuiltIn();

    // Unreadable stored data counts as empty and stays in the store; before
    // anything replaces or removes it, its bytes are kept aside in the
    // configuration folder.
    static QList<FolderStructureTemplate> loadUserTemplates();
    // Whether something is stored under the user list that cannot be read
    // as one; the next save keeps those bytes aside before replacing them.
    static bool userTemplatesUnreadable();
    static void saveUserTemplates(const QList<FolderStructureTemplate>& templates);
    static QSet<QString> loadDeletedBuiltInKeys();
    static void saveDeletedBuiltInKeys(const QSet<QString>& keys);
    static void resetAllToDefaults();
    static void resetBuiltInToDefault(const QString& key);

    // Built-ins in catalogue order (hidden ones left out, overrides in their
    // place), then the user's own templates in saved order. Read afresh on
    // every call.
    static QList<FolderStructureTemplate> allPresets();
    static std::optional<FolderStructureTemplate> find(const QString& key);
};
