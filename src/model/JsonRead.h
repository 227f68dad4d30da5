#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// Strict readers of stored records: each answers false when the key is
// missing or holds a value of another type, so one bad field makes the
// whole record unreadable instead of silently taking a default. `out` is
// written only on success.
namespace JsonRead {

bool string(const QJsonObject& object, const char* key, QString* out);
bool boolean(const QJsonObject& object, const char* key, bool* out);
// Any JSON number.
bool number(const QJsonObject& object, const char* key, double* out);
// A JSON number without a fractional part that fits a signed 64-bit integer.
bool int64(const QJsonObject& object, const char* key, qint64* out);
// An array holding only strings.
bool stringList(const QJsonObject& object, const char* key, QStringList* out);
// A finite JSON number of seconds since 2001-01-01 00:00:00 UTC.
bool date(const QJsonObject& object, const char* key, QDateTime* out);
// 36-character hyphenated form, either case.
bool uuid(const QJsonObject& object, const char* key, QUuid* out);

// Fields a record may leave out: a key that is missing or null reads as
// absent (true, `out` untouched); any other value is read as above.
bool optionalString(const QJsonObject& object, const char* key, std::optional<QString>* out);
bool optionalNumber(const QJsonObject& object, const char* key, std::optional<double>* out);
bool optionalInt64(const QJsonObject& object, const char* key, std::optional<qint64>* out);
bool optionalDate(const QJsonObject& object, const char* key, std::optional<QDateTime>* out);

// The identifier as stored: 36 characters, upper case, no braces.
QString uuidText(const QUuid& id);

}  // namespace JsonRead
