#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

enum class FeedbackType { bug, feature, suggestion, other };

QString toRawValue(FeedbackType type);
std::optional<FeedbackType> feedbackTypeFromRawValue(const QString& raw);
QList<FeedbackType> allFeedbackTypes();
QString displayName(FeedbackType type);
QString icon(FeedbackType type);
QString color(FeedbackType type);

// One user report. Its JSON record is the body of a post, the content of a
// queue file and an element of an export; the keys are the server's.
struct FeedbackEntry {
    QUuid id = QUuid::createUuid();
    QString type;  // raw value of a FeedbackType, not validated
    QString title;
    QString description;
    QString contactEmail;
    QString appVersion;
    QString macOSVersion;  // the operating-system version text (the record's key keeps its name)
    QDateTime createdAt;
    std::optional<QString> screenshotBase64;

    QJsonObject toJsonObject() const;
    // The compact JSON record; std::nullopt when it cannot be encoded.
    std::optional<QByteArray> toJSON() const;
    static std::optional<FeedbackEntry> fromJsonObject(const QJsonObject& object);
    static std::optional<FeedbackEntry> decode(const QByteArray& data);

    bool operator==(const FeedbackEntry&) const = default;
};

// Why a post failed, with the text shown to the user.
struct FeedbackError {
    enum class Kind { invalidURL, encodingFailed, invalidResponse, unauthorized, serverError, unexpectedStatus, transport };
    Kind kind = Kind::transport;
    int statusCode = 0;
    QString transportDescription;  // the network layer's reason, without the address

    // The error for an HTTP status outside 200–299.
    static FeedbackError forStatus(int status);
    QString errorDescription() const;
};
