/*
 * Each reader looks up its key, checks the type the JSON value really has, and only then writes
 * `out`. The optional readers share one template that settles missing and null first and hands
 * anything else to the strict reader, so a field that is present but wrong still fails the record.
 */
#include "model/JsonRead.h"

#include "platform/Int64Range.h"
#include "platform/JsonDates.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

namespace JsonRead {
namespace {

// An optional field through its strict reader; absent leaves `out` as it is.
template <typename T>
bool optionalField(const QJsonObject& object, const char* key, std::optional<T>* out,
                   bool (*read)(const QJsonObject&, const char*, T*)) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) return true;
    // Read into a local, so a failed read leaves the caller's optional untouched.
    T field{};
    if (!read(object, key, &field)) return false;
    *out = field;
    return true;
}

}  // namespace

bool string(const QJsonObject& object, const char* key, QString* out) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString()) return false;
    *out = value.toString();
    return true;
}

bool boolean(const QJsonObject& object, const char* key, bool* out) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isBool()) return false;
    *out = value.toBool();
    return true;
}

bool number(const QJsonObject& object, const char* key, double* out) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble()) return false;
    *out = value.toDouble();
    return true;
}

// The double serves only to test range and wholeness: 2.0 passes, 2.5 does not equal its
// truncation and fails. The result comes from toInteger(), because a double cannot hold each
// integer past 2^53; 9007199254740993 would come out one too low.
bool int64(const QJsonObject& object, const char* key, qint64* out) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble()) return false;
    const double number = value.toDouble();
    const std::optional<qint64> whole = Int64Range::truncated(number);
    if (!whole || std::trunc(number) != number) return false;
    *out = value.toInteger(*whole);
    return true;
}

bool stringList(const QJsonObject& object, const char* key, QStringList* out) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isArray()) return false;
    // Collected aside, so that a non-string halfway through leaves `out` as it was. An empty array
    // is a valid, empty list.
    QStringList texts;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString()) return false;
        texts.append(item.toString());
    }
    *out = texts;
    return true;
}

bool date(const QJsonObject& object, const char* key, QDateTime* out) {
    // A missing key is passed on as an undefined value; an invalid QDateTime coming back is what
    // marks failure.
    const QDateTime value = JsonDates::fromJson(object.value(QLatin1String(key)));
    if (!value.isValid()) return false;
    *out = value;
    return true;
}

bool uuid(const QJsonObject& object, const char* key, QUuid* out) {
    QString text;
    // The length test keeps out the 38-character form in braces, which QUuid would also parse.
    if (!string(object, key, &text) || text.size() != 36) return false;
    const QUuid id = QUuid::fromString(text);
    // fromString() answers a null id for text it cannot parse, so a null id is believed only when
    // the text itself spells it.
    if (id.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000")) return false;
    *out = id;
    return true;
}

bool optionalString(const QJsonObject& object, const char* key, std::optional<QString>* out) {
    return optionalField(object, key, out, &string);
}

bool optionalNumber(const QJsonObject& object, const char* key, std::optional<double>* out) {
    return optionalField(object, key, out, &number);
}

bool optionalInt64(const QJsonObject& object, const char* key, std::optional<qint64>* out) {
    return optionalField(object, key, out, &int64);
}

bool optionalDate(const QJsonObject& object, const char* key, std::optional<QDateTime>* out) {
    return optionalField(object, key, out, &date);
}

// QUuid writes lower-case digits, hence the toUpper().
QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

}  // namespace JsonRead
