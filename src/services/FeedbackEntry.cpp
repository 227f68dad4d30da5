/*
 * Converts user reports to and from their JSON record, and HTTP statuses into errors with a text
 * for the user. Encoding goes through toJSON, which checks the date before it serializes what
 * toJsonObject builds. Decoding goes through decode, which parses the bytes and leaves the checks
 * of the fields to fromJsonObject; a record that breaks one rule is rejected as a whole. The
 * functions on FeedbackType map each type to its stored text, label, icon and color.
 */
#include "services/FeedbackEntry.h"

#include "l10n/L10n.h"
#include "platform/JsonDates.h"

#include <QJsonDocument>

#include <cmath>

QString toRawValue(FeedbackType type) {
    switch (type) {
    case FeedbackType::bug: return QStringLiteral("bug");
    case FeedbackType::feature: return QStringLiteral("feature");
    case FeedbackType::suggestion: return QStringLiteral("suggestion");
    case FeedbackType::other: return QStringLiteral("other");
    }
    // Reached only by a value outside the enumeration, which then counts as other.
    return QStringLiteral("other");
}

// Searches through toRawValue, so the texts are kept in one place. The match is exact: "bug" is
// found, "Bug" gives std::nullopt.
std::optional<FeedbackType> feedbackTypeFromRawValue(const QString& raw) {
    for (FeedbackType type : allFeedbackTypes())
        if (toRawValue(type) == raw) return type;
    return std::nullopt;
}

// A new type must be added here as well as to the switches, or feedbackTypeFromRawValue will not
// find it.
QList<FeedbackType> allFeedbackTypes() {
    return {FeedbackType::bug, FeedbackType::feature, FeedbackType::suggestion, FeedbackType::other};
}

QString displayName(FeedbackType type) {
    switch (type) {
    case FeedbackType::bug: return L10n::feedbackBugReport();
    case FeedbackType::feature: return L10n::feedbackFeatureRequest();
    case FeedbackType::suggestion: return L10n::feedbackImprovement();
    case FeedbackType::other: return L10n::feedbackOther();
    }
    return L10n::feedbackOther();
}

QString icon(FeedbackType type) {
    switch (type) {
    case FeedbackType::bug: return QStringLiteral("ant.fill");
    case FeedbackType::feature: return QStringLiteral("star.fill");
    case FeedbackType::suggestion: return QStringLiteral("lightbulb.fill");
    case FeedbackType::other: return QStringLiteral("ellipsis.bubble.fill");
    }
    return {};
}

QString color(FeedbackType type) {
    switch (type) {
    case FeedbackType::bug: return QStringLiteral("red");
    case FeedbackType::feature: return QStringLiteral("blue");
    case FeedbackType::suggestion: return QStringLiteral("yellow");
    case FeedbackType::other: return QStringLiteral("gray");
    }
    return {};
}

QJsonObject FeedbackEntry::toJsonObject() const {
    QJsonObject object{
        {QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper()},
        {QStringLiteral("type"), type},
        {QStringLiteral("title"), title},
        {QStringLiteral("description"), description},
        {QStringLiteral("contactEmail"), contactEmail},
        {QStringLiteral("appVersion"), appVersion},
        {QStringLiteral("macOSVersion"), macOSVersion},
        {QStringLiteral("createdAt"), JsonDates::toReferenceSeconds(createdAt)},
    };
    // The key is left out when there is no screenshot, instead of being written as null.
    if (screenshotBase64) object.insert(QStringLiteral("screenshotBase64"), *screenshotBase64);
    return object;
}

std::optional<QByteArray> FeedbackEntry::toJSON() const {
    // JSON has no infinity or NaN. Qt would write null for them, and fromJsonObject would then
    // refuse the record.
    if (!createdAt.isValid() || !std::isfinite(JsonDates::toReferenceSeconds(createdAt))) return std::nullopt;
    return QJsonDocument(toJsonObject()).toJson(QJsonDocument::Compact);
}

std::optional<FeedbackEntry> FeedbackEntry::fromJsonObject(const QJsonObject& object) {
    static const char* const stringKeys[] = {"id", "type", "title", "description", "contactEmail", "appVersion", "macOSVersion"};
    for (const char* key : stringKeys)
        if (!object.value(QLatin1String(key)).isString()) return std::nullopt;
    if (!object.value(QStringLiteral("createdAt")).isDouble()) return std::nullopt;
    const QJsonValue shot = object.value(QStringLiteral("screenshotBase64"));
    // A screenshot may be absent or null, and both mean none. Any other type that is not a string
    // refuses the record.
    if (!shot.isUndefined() && !shot.isNull() && !shot.isString()) return std::nullopt;

    FeedbackEntry entry;
    entry.id = QUuid::fromString(object.value(QStringLiteral("id")).toString());
    // Text that is not a UUID parses to the null UUID. The id names the queue file, so a record
    // without a usable one is refused.
    if (entry.id.isNull()) return std::nullopt;
    entry.type = object.value(QStringLiteral("type")).toString();
    entry.title = object.value(QStringLiteral("title")).toString();
    entry.description = object.value(QStringLiteral("description")).toString();
    entry.contactEmail = object.value(QStringLiteral("contactEmail")).toString();
    entry.appVersion = object.value(QStringLiteral("appVersion")).toString();
    entry.macOSVersion = object.value(QStringLiteral("macOSVersion")).toString();
    entry.createdAt = JsonDates::fromJson(object.value(QStringLiteral("createdAt")));
    if (shot.isString()) entry.screenshotBase64 = shot.toString();
    return entry;
}

std::optional<FeedbackEntry> FeedbackEntry::decode(const QByteArray& data) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Only a single object is accepted; an array of records, such as an export holds, gives
    // std::nullopt.
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return fromJsonObject(document.object());
}

// Sorts the status into three kinds: 401 and 403 are unauthorized, 503 is a server error, and 404
// is unexpected. The status is kept for the text.
FeedbackError FeedbackError::forStatus(int status) {
    FeedbackError error;
    error.statusCode = status;
    if (status == 401 || status == 403) {
        error.kind = Kind::unauthorized;
    } else if (status >= 500 && status <= 599) {
        error.kind = Kind::serverError;
    } else {
        error.kind = Kind::unexpectedStatus;
    }
    return error;
}

// The two kinds that cover many statuses append the number, as in " (503)". A transport error
// shows its stored description unchanged.
QString FeedbackError::errorDescription() const {
    switch (kind) {
    case Kind::invalidURL: return L10n::feedbackInvalidURL();
    case Kind::encodingFailed: return L10n::feedbackEncodingFailed();
    case Kind::invalidResponse: return L10n::feedbackNoResponse();
    case Kind::unauthorized: return L10n::feedbackAuthFailed();
    case Kind::serverError: return L10n::feedbackServerError() + QStringLiteral(" (%1)").arg(statusCode);
    case Kind::unexpectedStatus: return L10n::feedbackUnexpectedStatus() + QStringLiteral(" (%1)").arg(statusCode);
    case Kind::transport: return transportDescription;
    }
    return transportDescription;
}
