#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The line form the reports folder's own records share: tab-separated fields
// on "\n"-ended lines, in which a backslash, tab, line feed and carriage
// return inside a text are written "\\", "\t", "\n" and "\r".
namespace RecordLine {

void appendEscaped(QByteArray& out, QStringView text);
// The text of an escaped field; none for an escape this form does not know.
std::optional<QString> unescaped(QByteArrayView field);
// A plain decimal of digits only (a leading minus where `signedValue`).
std::optional<qint64> number(QByteArrayView field, bool signedValue = false);
// The tab-separated fields of a line.
QList<QByteArrayView> fieldsOf(QByteArrayView line);

}  // namespace RecordLine
