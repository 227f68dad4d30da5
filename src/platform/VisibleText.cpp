#include "platform/VisibleText.h"

#include <QChar>

namespace VisibleText {

bool isInvisible(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return true;
    default: return false;
    }
}

QString codeOf(char32_t c) {
    return QStringLiteral("[U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')) +
           QLatin1Char(']');
}

QString ofName(const QString& name) {
    QString shown;
    bool changed = false;
    for (const char32_t c : name.toUcs4()) {
        const bool invisible = isInvisible(c);
        changed = changed || invisible;
        shown += invisible ? codeOf(c) : QString::fromUcs4(&c, 1);
    }
    return changed ? shown : name;
}

QString ofMessage(const QString& message) {
    return ofNames(message.split(QLatin1Char('\n'))).join(QLatin1Char('\n'));
}

QStringList ofNames(const QStringList& lines) {
    QStringList shown;
    shown.reserve(lines.size());
    for (const QString& line : lines) shown << ofName(line);
    return shown;
}

}  // namespace VisibleText
