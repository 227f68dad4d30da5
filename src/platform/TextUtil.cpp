#include "platform/TextUtil.h"

namespace TextUtil {

QString trimSpacesAndTabs(const QString& text) {
    const auto isBlank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin))) ++begin;
    while (end > begin && isBlank(text.at(end - 1))) --end;
    return text.mid(begin, end - begin);
}

QString menuText(const QString& text) { return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")); }

QString menuTextWithMnemonic(const QString& text, QChar letter) {
    if (letter == QLatin1Char('&')) return menuText(text);
    const qsizetype at = text.indexOf(letter, 0, Qt::CaseInsensitive);
    if (at < 0) return menuText(text) + QStringLiteral("(&") + letter.toUpper() + QLatin1Char(')');
    return menuText(text.left(at)) + QLatin1Char('&') + menuText(text.mid(at));
}

QString fill(const QString& pattern, const QStringList& arguments) {
    QString result;
    result.reserve(pattern.size());
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('{')) {
            qsizetype j = i + 1;
            while (j < pattern.size() && pattern.at(j).isDigit()) ++j;
            if (j > i + 1 && j < pattern.size() && pattern.at(j) == QLatin1Char('}')) {
                const int index = pattern.mid(i + 1, j - i - 1).toInt();
                if (index >= 1 && index <= arguments.size()) {
                    result += arguments.at(index - 1);
                    i = j + 1;
                    continue;
                }
            }
        }
        result += c;
        ++i;
    }
    return result;
}

}  // namespace TextUtil
