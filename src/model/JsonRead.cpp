#include "model/JsonRead.h"

#include "platform/JsonDates.h"

#include <QJsonValue>

#include <cmath>

namespace JsonRead {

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

bool int64(const QJsonObject& object, const char* key, qint64* out) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble()) return false;
    const double number = value.toDouble();
    // 2^63 itself does not fit; everything strictly between ±2^63 does.
    if (!std::isfinite(number) || std::trunc(number) != number || number >= 9223372036854775808.0 ||
        number < -9223372036854775808.0)
        return false;
    *out = value.toInteger(qint64(number));
    return true;
}

bool date(const QJsonObject& object, const char* key, QDateTime* out) {
    const QDateTime value = JsonDates::fromJson(object.value(QLatin1String(key)));
    if (!value.isValid()) return false;
    *out = value;
    return true;
}

bool uuid(const QJsonObject& object, const char* key, QUuid* out) {
    QString text;
    if (!string(object, key, &text) || text.size() != 36) return false;
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000")) return false;
    *out = id;
    return true;
}

QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

}  // namespace JsonRead
