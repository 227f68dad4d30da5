/*
 * Writes and reads the fields of tab-separated record lines. A line is split by fieldsOf first and
 * each field unescaped afterwards, since an escaped text holds no raw tab.
 */
#include "model/RecordLine.h"

namespace RecordLine {

void appendEscaped(QByteArray& out, QStringView text) {
    // Working on bytes is sound because UTF-8 uses no byte below 0x80 inside a multi-byte
    // character.
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

std::optional<QString> unescaped(QByteArrayView field) {
    if (!field.contains('\\')) return QString::fromUtf8(field);
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            bytes += field[i];
            continue;
        }
        // A backslash as the last byte has nothing to escape, so the field is refused.
        if (++i == field.size()) return std::nullopt;
        switch (field[i]) {
        case '\\': bytes += '\\'; break;
        case 't': bytes += '\t'; break;
        case 'n': bytes += '\n'; break;
        case 'r': bytes += '\r'; break;
        default: return std::nullopt;
        }
    }
    return QString::fromUtf8(bytes);
}

std::optional<qint64> number(QByteArrayView field, bool signedValue) {
    // The plus sign is refused here because toLongLong would accept it.
    if (field.isEmpty() || (field[0] == '-' && !signedValue) || field[0] == '+') return std::nullopt;
    bool ok = false;
    const qint64 value = field.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

QList<QByteArrayView> fieldsOf(QByteArrayView line) {
    QList<QByteArrayView> fields;
    qsizetype start = 0;
    for (qsizetype tab = line.indexOf('\t'); tab >= 0; tab = line.indexOf('\t', start)) {
        fields << line.sliced(start, tab - start);
        start = tab + 1;
    }
    // The rest after the last tab is a field even when empty: "a\t" gives "a" and "".
    fields << line.sliced(start);
    return fields;
}

}  // namespace RecordLine
