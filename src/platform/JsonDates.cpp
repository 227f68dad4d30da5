#include "platform/JsonDates.h"

#include <cmath>

namespace JsonDates {

double toReferenceSeconds(const QDateTime& date) {
    return double(date.toMSecsSinceEpoch()) / 1000.0 - double(kUnixSecondsAt2001);
}

QDateTime fromReferenceSeconds(double seconds) {
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround((seconds + double(kUnixSecondsAt2001)) * 1000.0)),
                                          Qt::UTC);
}

QJsonValue toJson(const QDateTime& date) { return QJsonValue(toReferenceSeconds(date)); }

QDateTime fromJson(const QJsonValue& value) {
    if (!value.isDouble() || !std::isfinite(value.toDouble())) return {};
    return fromReferenceSeconds(value.toDouble());
}

}  // namespace JsonDates
