#include "platform/VisibleText.h"

#include <QChar>

namespace VisibleText {

namespace {

bool isVariationSelector(char32_t c) {
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x180B && c <= 0x180D) ||
           c == 0x180F;
}

// Default-ignorable code points (Unicode's derived property) that are
// neither format characters, which the category already catches, nor
// variation selectors: letters and marks a renderer draws as nothing.
bool isIgnorableLetterOrMark(char32_t c) {
    return c == 0x034F ||                  // combining grapheme joiner
           c == 0x115F || c == 0x1160 ||   // Hangul choseong and jungseong fillers
           c == 0x17B4 || c == 0x17B5 ||   // Khmer inherent vowels
           c == 0x3164 ||                  // Hangul filler
           c == 0xFFA0 ||                  // halfwidth Hangul filler
           c == 0x2065 || (c >= 0xFFF0 && c <= 0xFFF8) ||  // kept for format characters to come
           (c >= 0xE0000 && c <= 0xE0FFF && !isVariationSelector(c));  // tags and reserved
}

bool isCombiningMark(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

}  // namespace

bool isInvisible(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return true;
    default: break;
    }
    return isIgnorableLetterOrMark(c) || c == 0x2800;  // U+2800: the braille pattern without dots
}

bool CodeRule::writesByCode(char32_t c) {
    if (isInvisible(c)) {
        m_stacked = 0;
        return true;
    }
    if (!isCombiningMark(c) && !isVariationSelector(c)) {
        m_stacked = 0;
        return false;
    }
    return ++m_stacked > kMaxStackedMarks;
}

QString codeOf(char32_t c) {
    return QStringLiteral("[U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')) +
           QLatin1Char(']');
}

QString ofName(const QString& name) {
    QString shown;
    bool changed = false;
    CodeRule rule;
    for (const char32_t c : name.toUcs4()) {
        const bool byCode = rule.writesByCode(c);
        changed = changed || byCode;
        shown += byCode ? codeOf(c) : QString::fromUcs4(&c, 1);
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
