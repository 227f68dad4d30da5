#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// Reading the optional fields of the extras' records: a key that is missing
// or null reads as absent (true), a value of the wrong type fails (false).
namespace JsonFields {

bool optionalInt(const QJsonObject& object, const QString& key, std::optional<qint64>& out);
bool optionalDouble(const QJsonObject& object, const QString& key, std::optional<double>& out);
bool optionalText(const QJsonObject& object, const QString& key, std::optional<QString>& out);
// Dates are seconds since 2001-01-01 UTC.
bool optionalDate(const QJsonObject& object, const QString& key, std::optional<QDateTime>& out);

// Required fields: false when missing or of the wrong type.
bool requiredInt(const QJsonObject& object, const QString& key, qint64& out);
bool requiredText(const QJsonObject& object, const QString& key, QString& out);
bool requiredTextList(const QJsonObject& object, const QString& key, QStringList& out);

// Writes the field when present.
void insertOptional(QJsonObject& object, const QString& key, const std::optional<qint64>& value);
void insertOptional(QJsonObject& object, const QString& key, const std::optional<double>& value);
void insertOptional(QJsonObject& object, const QString& key, const std::optional<QString>& value);
void insertOptional(QJsonObject& object, const QString& key, const std::optional<QDateTime>& value);

}  // namespace JsonFields
