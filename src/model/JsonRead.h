#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

// Strict readers of stored records: each answers false when the key is
// missing or holds a value of another type, so one bad field makes the
// whole record unreadable instead of silently taking a default.
namespace JsonRead {

bool string(const QJsonObject& object, const char* key, QString* out);
bool boolean(const QJsonObject& object, const char* key, bool* out);
// A JSON number without a fractional part that fits a signed 64-bit integer.
bool int64(const QJsonObject& object, const char* key, qint64* out);
// A finite JSON number of seconds since 2001-01-01 00:00:00 UTC.
bool date(const QJsonObject& object, const char* key, QDateTime* out);
// 36-character hyphenated form, either case.
bool uuid(const QJsonObject& object, const char* key, QUuid* out);

// The identifier as stored: 36 characters, upper case, no braces.
QString uuidText(const QUuid& id);

}  // namespace JsonRead
