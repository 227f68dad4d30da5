#include "extras/JsonFields.h"

#include "platform/JsonDates.h"

#include <QJsonArray>

#include <cmath>

namespace JsonFields {
namespace {

bool absent(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }

// A JSON number that is a whole number within the 64-bit range.
bool toInt(const QJsonValue& value, qint64& out) {
    if (!value.isDouble()) return false;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) >= 9.2e18) return false;
    out = value.toInteger(qint64(number));
    return true;
}

}  // namespace

bool optionalInt(const QJsonObject& object, const QString& key, std::optional<qint64>& out) {
    const QJsonValue value = object.value(key);
    if (absent(value)) return true;
    qint64 number = 0;
    if (!toInt(value, number)) return false;
    out = number;
    return true;
}

bool optionalDouble(const QJsonObject& object, const QString& key, std::optional<double>& out) {
    const QJsonValue value = object.value(key);
    if (absent(value)) return true;
    if (!value.isDouble()) return false;
    out = value.toDouble();
    return true;
}

bool optionalText(const QJsonObject& object, const QString& key, std::optional<QString>& out) {
    const QJsonValue value = object.value(key);
    if (absent(value)) return true;
    if (!value.isString()) return false;
    out = value.toString();
    return true;
}

bool optionalDate(const QJsonObject& object, const QString& key, std::optional<QDateTime>& out) {
    const QJsonValue value = object.value(key);
    if (absent(value)) return true;
    const QDateTime date = JsonDates::fromJson(value);
    if (!date.isValid()) return false;
    out = date;
    return true;
}

bool requiredInt(const QJsonObject& object, const QString& key, qint64& out) {
    return toInt(object.value(key), out);
}

bool requiredText(const QJsonObject& object, const QString& key, QString& out) {
    const QJsonValue value = object.value(key);
    if (!value.isString()) return false;
    out = value.toString();
    return true;
}

bool requiredTextList(const QJsonObject& object, const QString& key, QStringList& out) {
    const QJsonValue value = object.value(key);
    if (!value.isArray()) return false;
    QStringList texts;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString()) return false;
        texts.append(item.toString());
    }
    out = texts;
    return true;
}

void insertOptional(QJsonObject& object, const QString& key, const std::optional<qint64>& value) {
    if (value) object.insert(key, QJsonValue(*value));
}

void insertOptional(QJsonObject& object, const QString& key, const std::optional<double>& value) {
    if (value) object.insert(key, *value);
}

void insertOptional(QJsonObject& object, const QString& key, const std::optional<QString>& value) {
    if (value) object.insert(key, *value);
}

void insertOptional(QJsonObject& object, const QString& key, const std::optional<QDateTime>& value) {
    if (value) object.insert(key, JsonDates::toJson(*value));
}

}  // namespace JsonFields
