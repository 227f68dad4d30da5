/*
 * Converts one session record to and from its JSON object and formats its figures for display.
 * Both directions turn down what is not finite: toJson returns nothing rather than a partial
 * object, and fromJson returns nothing unless each member reads. The two must agree on key names
 * and types, since a record that fails to read makes the whole stored history count as unreadable.
 */
#include "model/SpeedSessionRecord.h"

#include "model/JsonRead.h"
#include "platform/ByteFormatter.h"
#include "platform/JsonDates.h"

#include <cmath>

namespace {

// Writes to `out` only on success. A missing key yields an undefined value, which is no double, so
// it fails like a wrong type.
bool finiteNumber(const QJsonObject& object, const char* key, double* out) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble() || !std::isfinite(value.toDouble())) return false;
    *out = value.toDouble();
    return true;
}

}  // namespace

QString SpeedSessionRecord::formattedAvgSpeed() const { return ByteFormatter::formatSpeed(averageCopySpeed); }

QString SpeedSessionRecord::formattedPeakSpeed() const { return ByteFormatter::formatSpeed(peakCopySpeed); }

QString SpeedSessionRecord::formattedTotalSize() const { return ByteFormatter::format(totalBytes); }

std::optional<QJsonObject> SpeedSessionRecord::toJson() const {
    const double seconds = JsonDates::toReferenceSeconds(date);
    for (double number : {seconds, duration, averageCopySpeed, peakCopySpeed, averageVerifySpeed})
        if (!std::isfinite(number)) return std::nullopt;
    // The date must be valid in its own right, whatever number the conversion above made of it.
    if (!date.isValid()) return std::nullopt;
    // Renaming a key here or adding a required one makes lists already stored unreadable to
    // fromJson.
    return QJsonObject{
        {QStringLiteral("id"), JsonRead::uuidText(id)},
        {QStringLiteral("date"), seconds},
        {QStringLiteral("sourceName"), sourceName},
        {QStringLiteral("totalBytes"), totalBytes},
        {QStringLiteral("totalFiles"), totalFiles},
        {QStringLiteral("duration"), duration},
        {QStringLiteral("averageCopySpeed"), averageCopySpeed},
        {QStringLiteral("peakCopySpeed"), peakCopySpeed},
        {QStringLiteral("averageVerifySpeed"), averageVerifySpeed},
        {QStringLiteral("verificationMode"), verificationMode},
    };
}

std::optional<SpeedSessionRecord> SpeedSessionRecord::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    SpeedSessionRecord record;
    // Stops at the first member that fails; the half-filled record is then dropped. The stored id
    // replaces the fresh one the record was created with.
    if (!JsonRead::uuid(object, "id", &record.id) || !JsonRead::date(object, "date", &record.date) ||
        !JsonRead::string(object, "sourceName", &record.sourceName) ||
        !JsonRead::int64(object, "totalBytes", &record.totalBytes) ||
        !JsonRead::int64(object, "totalFiles", &record.totalFiles) ||
        !finiteNumber(object, "duration", &record.duration) ||
        !finiteNumber(object, "averageCopySpeed", &record.averageCopySpeed) ||
        !finiteNumber(object, "peakCopySpeed", &record.peakCopySpeed) ||
        !finiteNumber(object, "averageVerifySpeed", &record.averageVerifySpeed) ||
        !JsonRead::string(object, "verificationMode", &record.verificationMode))
        return std::nullopt;
    return record;
}
