#include "platform/JsonDates.h"

#include "platform/Int64Range.h"

#include <cmath>
#include <optional>

namespace JsonDates {

double toReferenceSeconds(const QDateTime& date) {
    return double(date.toMSecsSinceEpoch()) / 1000.0 - double(kUnixSecondsAt2001);
}

QDateTime fromReferenceSeconds(double seconds) {
    // Rounding a count past the 64-bit range to an integer has no defined
    // result; such a date is no date.
    const std::optional<qint64> ms = Int64Range::truncated(std::round((seconds + double(kUnixSecondsAt2001)) * 1000.0));
    if (!ms) return {};
    return QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
}

QJsonValue toJson(const QDateTime& date) { return QJsonValue(toReferenceSeconds(date)); }

QDateTime fromJson(const QJsonValue& value) {
    if (!value.isDouble() || !std::isfinite(value.toDouble())) return {};
    return fromReferenceSeconds(value.toDouble());
}

}  // namespace JsonDates
