/*
 * Adds a key to a JSON object when the optional holds a value, with one overload per value type;
 * the test is for presence, so a held 0 or empty string is still written.
 */
#include "extras/JsonFields.h"

#include "platform/JsonDates.h"

namespace JsonFields {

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
