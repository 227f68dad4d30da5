#pragma once

#include <QDateTime>
#include <QJsonValue>

// Stored records keep dates as seconds since 2001-01-01 00:00:00 UTC (a JSON number).
namespace JsonDates {

inline constexpr qint64 kUnixSecondsAt2001 = 978307200;

double toReferenceSeconds(const QDateTime& date);
// An invalid QDateTime when the milliseconds do not fit 64 bits.
QDateTime fromReferenceSeconds(double seconds);
QJsonValue toJson(const QDateTime& date);
// std::nullopt-like: an invalid QDateTime when the value is not a number of
// seconds that fits.
QDateTime fromJson(const QJsonValue& value);

}  // namespace JsonDates
