/*
 * Judges one file's verification by the chosen algorithm and carries the result to and from JSON.
 * Reading is strict for the seven keys that are always written and lenient for the card file's
 * size and time. The card file's identity is not written here, so a result that holds one does not
 * compare equal to itself after a round trip.
 */
#include "model/FileVerifyResult.h"

#include "model/JsonRead.h"
#include "platform/JsonDates.h"

// With SHA-256 passed and MD5 failed, this is true for sha256 but false for md5 and both.
bool FileVerifyResult::passed(FullVerifyAlgorithm algorithm) const {
    switch (algorithm) {
    case FullVerifyAlgorithm::md5: return md5Passed;
    case FullVerifyAlgorithm::sha256: return sha256Passed;
    case FullVerifyAlgorithm::both: return sha256Passed && md5Passed;
    }
    // An algorithm value outside the enum counts as not passed.
    return false;
}

QJsonObject FileVerifyResult::toJson() const {
    QJsonObject object{
        {QStringLiteral("relativePath"), relativePath},
        {QStringLiteral("sourceSHA256"), sourceSHA256},
        {QStringLiteral("targetSHA256"), targetSHA256},
        {QStringLiteral("sourceMD5"), sourceMD5},
        {QStringLiteral("targetMD5"), targetMD5},
        {QStringLiteral("sha256Passed"), sha256Passed},
        {QStringLiteral("md5Passed"), md5Passed},
    };
    // An absent value leaves its key out altogether, which fromJson reads back as absent.
    if (sourceSize) object.insert(QStringLiteral("sourceSize"), *sourceSize);
    if (sourceModifiedAt) object.insert(QStringLiteral("sourceModifiedAt"), JsonDates::toJson(*sourceModifiedAt));
    return object;
}

std::optional<FileVerifyResult> FileVerifyResult::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto text = [&](const char* key, QString* out) {
        const QJsonValue v = object.value(QLatin1String(key));
        if (!v.isString()) return false;
        *out = v.toString();
        return true;
    };
    const auto flag = [&](const char* key, bool* out) {
        const QJsonValue v = object.value(QLatin1String(key));
        if (!v.isBool()) return false;
        *out = v.toBool();
        return true;
    };
    FileVerifyResult result;
    // The first missing or mistyped key ends the chain, and the partly filled result is dropped
    // with it.
    if (!text("relativePath", &result.relativePath) || !text("sourceSHA256", &result.sourceSHA256) ||
        !text("targetSHA256", &result.targetSHA256) || !text("sourceMD5", &result.sourceMD5) ||
        !text("targetMD5", &result.targetMD5) || !flag("sha256Passed", &result.sha256Passed) ||
        !flag("md5Passed", &result.md5Passed))
        return std::nullopt;
    // A negative size is treated like a missing one: the result is still returned, without a size.
    qint64 size = 0;
    if (JsonRead::int64(object, "sourceSize", &size) && size >= 0) result.sourceSize = size;
    QDateTime modified;
    if (JsonRead::date(object, "sourceModifiedAt", &modified)) result.sourceModifiedAt = modified;
    return result;
}
