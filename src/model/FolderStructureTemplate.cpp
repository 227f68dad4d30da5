/*
 * Offers folder templates by merging a built-in catalogue, worded in the current language, with
 * what the settings store holds under two keys: the user's list and the keys of hidden built-ins.
 * A user template that bears a built-in's key replaces that built-in, so the key is what ties the
 * three sources together. The user list is kept as JSON bytes and is accepted or rejected as a
 * whole. Before either stored value is replaced or removed, it is checked, and one that cannot be
 * read is handed to StoredDataRescue first. Merged lists are built afresh from the store at each
 * call.
 */
#include "model/FolderStructureTemplate.h"

#include "l10n/L10n.h"
#include "model/JsonRead.h"
#include "platform/Console.h"
#include "platform/SettingsStore.h"
#include "platform/StoredDataRescue.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <map>
#include <mutex>

namespace {

SettingsStore& store() { return SettingsStore::standard(); }

// Order matters here: firstBuiltIn() takes the first entry, and allPresets() lists the built-ins
// in this sequence. The keys are stored in user lists and hidden sets, so a renamed key would cut
// an existing override or hidden mark off from its built-in. Patterns are not unique ("date" and
// "dateonly" both use "{date}"), so an entry can be told apart only by its key.
QList<FolderStructureTemplate> buildCatalogue() {
    const auto make = [](const char* key, QString name, QString description, const char* pattern,
                         const char* dateFormat, const char* icon, bool isFlat, bool uppercase) {
        // The fixed false is userDefined: no catalogue entry is marked as the user's.
        return FolderStructureTemplate{QString::fromUtf8(key),     std::move(name),
                                       std::move(description),     QString::fromUtf8(pattern),
                                       QString::fromUtf8(dateFormat), QString::fromUtf8(icon),
                                       isFlat,                     false,
                                       uppercase};
    };
    const char* iso = "YYYY-MM-DD";
    return {
        make("flat", L10n::templateFlatName(), L10n::templateFlatDesc(), "", iso, "folder", true, false),
        make("date", L10n::templateDateName(), L10n::templateDateDesc(), "{date}", iso, "calendar", false, false),
        make("project-date", L10n::templateProjectDateName(), L10n::templateProjectDateDesc(), "{project}/{date}",
             iso, "folder.badge.gearshape", false, false),
        make("date-project", L10n::templateDateProjectName(), L10n::templateDateProjectDesc(), "{date}/{project}",
             iso, "calendar.badge.plus", false, false),
        make("project-date-camera", L10n::templateProjectDateCameraName(), L10n::templateProjectDateCameraDesc(),
             "{project}/{date}/{camera}", iso, "rectangle.stack.fill", false, false),
        make("camera-date", L10n::templateCameraDateName(), L10n::templateCameraDateDesc(), "{camera}/{date}", iso,
             "camera.fill", false, false),
        make("camera-project-date", L10n::templateCameraProjectDateName(), L10n::templateCameraProjectDateDesc(),
             "{camera}/{project}/{date}", iso, "camera.macro", false, false),
        make("year-month-day", L10n::templateYearMonthDayName(), L10n::templateYearMonthDayDesc(),
             "{year}/{month}/{day}", iso, "calendar.day.timeline.left", false, false),
        make("project-year-month", L10n::templateProjectYearMonthName(), L10n::templateProjectYearMonthDesc(),
             "{project}/{year}/{month}", iso, "square.grid.3x3.fill", false, false),
        make("camera", L10n::templateCameraOnlyName(), L10n::templateCameraOnlyDesc(), "{camera}", iso,
             "camera.fill", false, false),
        make("cardname", L10n::templateCardNameName(), L10n::templateCardNameDesc(), "{camera}", iso, "memorychip",
             false, false),
        make("projectonly", L10n::templateProjectOnlyName(), L10n::templateProjectOnlyDesc(), "{project}", iso,
             "gearshape", false, false),
        make("dateonly", L10n::templateDateOnlyName(), L10n::templateDateOnlyDesc(), "{date}", iso, "calendar",
             false, false),
        make("custom", L10n::templateCustomName(), L10n::templateCustomDesc(), "", iso,
             "chevron.left.slash.chevron.right", false, false),
        make("lto-project-date", L10n::templateLTOProjectDateName(), L10n::templateLTOProjectDateDesc(),
             "{project}/{date}", "YYYYMMDD", "archivebox.fill", false, true),
        make("lto-project-date-camera", L10n::templateLTOProjectDateCameraName(),
             L10n::templateLTOProjectDateCameraDesc(), "{project}/{date}/{camera}", "YYYYMMDD", "archivebox.fill",
             false, true),
        make("lto-camera-date", L10n::templateLTOCameraDateName(), L10n::templateLTOCameraDateDesc(),
             "{camera}/{date}", "YYYYMMDD", "archivebox.fill", false, true),
    };
}

// The stored user list as bytes, and whether they read as a list.
struct StoredList {
    // Empty when the key is absent and also when it holds something other than data; `unreadable`
    // tells the two apart.
    std::optional<QByteArray> data;
    bool unreadable = false;
};

StoredList storedUserList() {
    StoredList stored;
    const QString key = FolderStructureTemplate::userTemplatesKey();
    // An absent key is a normal state, not an unreadable one, so there is nothing to rescue.
    if (!store().contains(key)) return stored;
    stored.data = store().optionalData(key);
    if (!stored.data) {
        // Something other than data under the key.
        stored.unreadable = true;
    } else {
        // A stored "[]" decodes to an empty list and counts as readable; only a failed decode
        // gives no value.
        stored.unreadable = !FolderStructureTemplate::decodeList(*stored.data).has_value();
    }
    return stored;
}

// Called before the user list is replaced or removed.
void rescueUnreadableUserList() {
    const StoredList stored = storedUserList();
    if (stored.unreadable) StoredDataRescue::keepStoredValueAside(store(), FolderStructureTemplate::userTemplatesKey());
}

void rescueUnreadableHiddenKeys() {
    const QString key = FolderStructureTemplate::deletedBuiltInKeysKey();
    // The type alone decides: a value that is not a string list is set aside, while an absent key
    // or a proper list is left alone.
    if (!store().contains(key) || store().value(key).typeId() == QMetaType::QStringList) return;
    StoredDataRescue::keepStoredValueAside(store(), key);
}

}  // namespace

// Writes the nine keys that fromJson() demands, so the two must change together.
QJsonObject FolderStructureTemplate::toJson() const {
    return QJsonObject{
        {QStringLiteral("key"), key},
        {QStringLiteral("name"), name},
        {QStringLiteral("description"), description},
        {QStringLiteral("pattern"), pattern},
        {QStringLiteral("dateFormat"), dateFormat},
        {QStringLiteral("iconName"), iconName},
        {QStringLiteral("isFlat"), isFlat},
        {QStringLiteral("userDefined"), userDefined},
        {QStringLiteral("uppercaseOutput"), uppercaseOutput},
    };
}

// All nine keys are required with the right type. Adding another required key would make lists
// stored before it fail to decode, and since decodeList() gives up at the first bad entry, the
// user's whole list would be unreadable. `error` may be null.
std::optional<FolderStructureTemplate> FolderStructureTemplate::fromJson(const QJsonValue& value, QString* error) {
    const auto fail = [&](const QString& why) -> std::optional<FolderStructureTemplate> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!value.isObject()) return fail(QStringLiteral("an entry is not an object"));
    const QJsonObject object = value.toObject();
    FolderStructureTemplate t;
    // Each row pairs a JSON key with the member of `t` it fills, so the loop below can name the
    // failing key in its message.
    const struct {
        const char* key;
        QString* out;
    } texts[] = {{"key", &t.key},         {"name", &t.name},           {"description", &t.description},
                 {"pattern", &t.pattern}, {"dateFormat", &t.dateFormat}, {"iconName", &t.iconName}};
    for (const auto& field : texts)
        if (!JsonRead::string(object, field.key, field.out))
            return fail(QStringLiteral("key \"%1\" missing or not a string").arg(QLatin1String(field.key)));
    const struct {
        const char* key;
        bool* out;
    } flags[] = {{"isFlat", &t.isFlat}, {"userDefined", &t.userDefined}, {"uppercaseOutput", &t.uppercaseOutput}};
    for (const auto& field : flags)
        if (!JsonRead::boolean(object, field.key, field.out))
            return fail(QStringLiteral("key \"%1\" missing or not a Boolean").arg(QLatin1String(field.key)));
    return t;
}

QByteArray FolderStructureTemplate::encodeList(const QList<FolderStructureTemplate>& templates) {
    QJsonArray array;
    for (const FolderStructureTemplate& t : templates) array.append(t.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Gives no value when the bytes are no JSON, when the top level is not an array, or when an entry
// fails; an empty array gives an empty list. Callers rely on that difference to tell damaged data
// from a user without templates.
std::optional<QList<FolderStructureTemplate>> FolderStructureTemplate::decodeList(const QByteArray& data,
                                                                                QString* error) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error) *error = parseError.errorString();
        return std::nullopt;
    }
    if (!document.isArray()) {
        if (error) *error = QStringLiteral("the stored value is not a list");
        return std::nullopt;
    }
    QList<FolderStructureTemplate> templates;
    for (const QJsonValue& entry : document.array()) {
        std::optional<FolderStructureTemplate> t = fromJson(entry, error);
        // One bad entry rejects the list instead of being skipped: a shortened list would pass as
        // readable, and the next save would overwrite the dropped entry without setting it aside.
        if (!t) return std::nullopt;
        templates << *t;
    }
    return templates;
}

const QList<FolderStructureTemplate>& FolderStructureTemplate::builtInDefaults() {
    // One catalogue per language, each built at its first use: a window
    // switched to another language names the templates in it, and a list
    // handed out before the switch stays valid (map nodes never move).
    static std::mutex mutex;
    static std::map<AppLanguage, QList<FolderStructureTemplate>> catalogues;
    const AppLanguage language = L10n::lang();
    // Held through both the lookup and the building, so two threads cannot change the map at once
    // or build the same language twice. The returned reference is used after the lock is released,
    // which works because entries are neither erased nor altered once built.
    std::lock_guard<std::mutex> lock(mutex);
    auto found = catalogues.find(language);
    if (found == catalogues.end()) found = catalogues.emplace(language, buildCatalogue()).first;
    return found->second;
}

// With the present catalogue this is "flat".
FolderStructureTemplate FolderStructureTemplate::firstBuiltIn() {
    const QList<FolderStructureTemplate>& builtIns = builtInDefaults();
    return builtIns.isEmpty() ? FolderStructureTemplate{} : builtIns.first();
}

QList<FolderStructureTemplate> FolderStructureTemplate::loadUserTemplates() {
    const QString key = userTemplatesKey();
    if (!store().contains(key)) return {};
    const std::optional<QByteArray> data = store().optionalData(key);
    // Stands when the key holds something other than data, as decodeList() is not called then;
    // otherwise a failed decode replaces it with its own message.
    QString error = QStringLiteral("the stored value is not data");
    std::optional<QList<FolderStructureTemplate>> templates;
    if (data) templates = decodeList(*data, &error);
    if (!templates) {
        Console::line(QStringLiteral("[FolderTemplate] User template decode failed: ") + error);
        // Set aside now, not only when the list is next saved: the window
        // says at once that the templates could not be read.
        rescueUnreadableUserList();
        // The caller gets the same empty list as for a user without templates;
        // userTemplatesUnreadable() is what tells them apart.
        return {};
    }
    return *templates;
}

bool FolderStructureTemplate::userTemplatesUnreadable() { return storedUserList().unreadable; }

// Replaces the whole stored list, so callers pass every template to be kept. The rescue has to
// come first, since the write destroys the old value.
void FolderStructureTemplate::saveUserTemplates(const QList<FolderStructureTemplate>& templates) {
    rescueUnreadableUserList();
    store().setData(userTemplatesKey(), encodeList(templates));
}

QSet<QString> FolderStructureTemplate::loadDeletedBuiltInKeys() {
    const QStringList keys = store().stringListValue(deletedBuiltInKeysKey());
    return QSet<QString>(keys.cbegin(), keys.cend());
}

// Replaces the whole set. It is stored as a list whose order means nothing, because QSet keeps
// none.
void FolderStructureTemplate::saveDeletedBuiltInKeys(const QSet<QString>& keys) {
    rescueUnreadableHiddenKeys();
    store().setStringList(deletedBuiltInKeysKey(), QStringList(keys.cbegin(), keys.cend()));
}

// Both rescues run before the removals, while the stored values are still there to be set aside.
// With both keys gone, allPresets() gives the plain catalogue.
void FolderStructureTemplate::resetAllToDefaults() {
    rescueUnreadableUserList();
    rescueUnreadableHiddenKeys();
    store().remove(userTemplatesKey());
    store().remove(deletedBuiltInKeysKey());
}

// A built-in can differ from its default in two ways, by an override in the user list or by being
// hidden, so both are undone. Given the key of a template that is no built-in, this deletes that
// template, as nothing in the catalogue takes its place.
void FolderStructureTemplate::resetBuiltInToDefault(const QString& key) {
    QList<FolderStructureTemplate> templates = loadUserTemplates();
    templates.removeIf([&](const FolderStructureTemplate& t) { return t.key == key; });
    saveUserTemplates(templates);
    QSet<QString> hidden = loadDeletedBuiltInKeys();
    hidden.remove(key);
    saveDeletedBuiltInKeys(hidden);
}

// Built-ins come first in catalogue order, each replaced in its place by the user's version if
// there is one, then the user's own templates in stored order. With "flat" hidden and a user list
// of "date" and "mine", the result starts with the user's "date", goes on with the other built-ins
// and ends with "mine". An override is taken whole, so its name stays as stored when the language
// changes.
QList<FolderStructureTemplate> FolderStructureTemplate::allPresets() {
    const QList<FolderStructureTemplate>& catalogue = builtInDefaults();
    const QList<FolderStructureTemplate> user = loadUserTemplates();
    const QSet<QString> hidden = loadDeletedBuiltInKeys();

    QHash<QString, FolderStructureTemplate> overrides;
    // If a key occurs twice in the user list, the later entry wins as override, since insert()
    // replaces the earlier one.
    for (const FolderStructureTemplate& t : user) overrides.insert(t.key, t);
    QSet<QString> builtInKeys;
    QList<FolderStructureTemplate> merged;
    for (const FolderStructureTemplate& builtIn : catalogue) {
        // Recorded before the hidden check: otherwise the override of a hidden built-in would look
        // like a template of the user's own below and reappear at the end of the list.
        builtInKeys.insert(builtIn.key);
        if (hidden.contains(builtIn.key)) continue;
        const auto it = overrides.constFind(builtIn.key);
        merged << (it != overrides.cend() ? *it : builtIn);
    }
    for (const FolderStructureTemplate& t : user)
        if (!builtInKeys.contains(t.key)) merged << t;
    return merged;
}

// Searches the merged list, so an overridden built-in is found in the user's version and a hidden
// one is not found. Each call reads and decodes the store again, so a caller with many keys does
// better to fetch allPresets() once.
std::optional<FolderStructureTemplate> FolderStructureTemplate::find(const QString& key) {
    for (const FolderStructureTemplate& t : allPresets())
        if (t.key == key) return t;
    return std::nullopt;
}
