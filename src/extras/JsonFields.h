#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// Writing the optional fields of the extras' records: a field is written only
// when it holds a value, so reading it back (model/JsonRead) finds it absent.
namespace JsonFields {

void insertOptional(QJsonObject& object, const QString& key, const std::optional<qint64>& value);
void insertOptional(QJsonObject& object, const QString& key, const std::optional<double>& value);
void insertOptional(QJsonObject& object, const QString& key, const std::optional<QString>& value);
// Dates as seconds since 2001-01-01 UTC.
void insertOptional(QJsonObject& object, const QString& key, const std::optional<QDateTime>& value);

}  // namespace JsonFields
