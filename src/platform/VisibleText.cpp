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

bool isIdeograph(char32_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

bool isMongolianLetter(char32_t c) { return (c >= 0x1820 && c <= 0x1878) || (c >= 0x1880 && c <= 0x18AA); }

// Characters with a text and an emoji drawing (U+FE0E, U+FE0F choose one):
// the symbols, the few punctuation marks among the emoji, and a keycap's
// digit, "#" or "*" when the keycap's enclosing mark follows.
bool takesPresentationSelector(char32_t base, char32_t next) {
    switch (QChar::category(base)) {
    case QChar::Symbol_Other:
    case QChar::Symbol_Math: return true;
    default: break;
    }
    if (base == 0x203C || base == 0x2049 || base == 0x3030 || base == 0x303D) return true;
    const bool keycapBase = (base >= U'0' && base <= U'9') || base == U'#' || base == U'*';
    return keycapBase && next == 0x20E3;
}

// Whether the variation selector `c`, standing right after `base` and
// before `next`, chooses how `base` is drawn.
bool selectsVariantOf(char32_t base, char32_t c, char32_t next) {
    if (c == 0xFE0E || c == 0xFE0F) return takesPresentationSelector(base, next);
    if (c >= 0xFE00 && c <= 0xFE0D) return isIdeograph(base) || QChar::category(base) == QChar::Symbol_Math;
    if (c >= 0xE0100 && c <= 0xE01EF) return isIdeograph(base);
    return isMongolianLetter(base);  // the Mongolian free variation selectors
}

bool isBlank(char32_t c) { return QChar::category(c) == QChar::Separator_Space; }

// Blanks a reader takes for the plain space. The ideographic space is as
// wide as an ideograph, so among Chinese words it reads as what it is.
bool looksLikeThePlainSpace(char32_t c) { return isBlank(c) && c != U' ' && c != 0x3000; }

bool drawsNothing(char32_t c) { return isBlank(c) || isInvisible(c) || isVariationSelector(c); }

bool drawsBlank(const QList<uint>& codes) {
    if (codes.isEmpty()) return false;
    for (const uint c : codes)
        if (!drawsNothing(char32_t(c))) return false;
    return true;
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

QList<bool> byCode(const QList<uint>& codes) {
    QList<bool> flags(codes.size(), false);
    if (drawsBlank(codes)) {
        flags.fill(true);
        return flags;
    }
    int stacked = 0;  // combining marks in a row so far
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char32_t c = codes[i];
        if (isVariationSelector(c)) {
            // Only right after the character it modifies: one after a mark,
            // a blank, another selector or at the start modifies nothing.
            const char32_t base = i > 0 ? char32_t(codes[i - 1]) : 0;
            const char32_t next = i + 1 < codes.size() ? char32_t(codes[i + 1]) : 0;
            const bool modifiesItsBase = i > 0 && !flags[i - 1] && !isCombiningMark(base) &&
                                         !isVariationSelector(base) && selectsVariantOf(base, c, next);
            flags[i] = !modifiesItsBase;
            continue;
        }
        if (isInvisible(c) || looksLikeThePlainSpace(c)) {
            stacked = 0;
            flags[i] = true;
        } else if (isCombiningMark(c)) {
            flags[i] = ++stacked > kMaxStackedMarks;
        } else {
            stacked = 0;
        }
    }
    return flags;
}

QString codeOf(char32_t c) {
    return QStringLiteral("[U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')) +
           QLatin1Char(']');
}

QString ofName(const QString& name) {
    const QList<uint> codes = name.toUcs4();
    const QList<bool> flags = byCode(codes);
    if (!flags.contains(true)) return name;
    QString shown;
    shown.reserve(name.size());
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char32_t c = codes[i];
        shown += flags[i] ? codeOf(c) : QString::fromUcs4(&c, 1);
    }
    return shown;
}

QString ofPath(const QString& path) {
    QStringList levels = path.split(QLatin1Char('/'));
    for (QString& level : levels) level = ofName(level);
    return levels.join(QLatin1Char('/'));
}

QString ofMessage(const QString& message) {
    // A line of plain spaces in a message is layout, not a name.
    QStringList lines = message.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.count(QLatin1Char(' ')) != line.size()) line = ofName(line);
    return lines.join(QLatin1Char('\n'));
}

QStringList ofNames(const QStringList& lines) {
    QStringList shown;
    shown.reserve(lines.size());
    for (const QString& line : lines) shown << ofName(line);
    return shown;
}

}  // namespace VisibleText
