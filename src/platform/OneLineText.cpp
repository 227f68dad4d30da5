#include "platform/OneLineText.h"

#include "platform/VisibleText.h"

#include <QChar>

namespace OneLineText {
namespace {

QString escaped(char32_t code) {
    switch (code) {
    case U'\n': return QStringLiteral("\\n");
    case U'\r': return QStringLiteral("\\r");
    case U'\t': return QStringLiteral("\\t");
    default: break;
    }
    return QStringLiteral("\\u") + QString::number(uint(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// What draws nothing yet changes how the text around it reads (controls,
// separators, direction and zero-width marks, fillers, marks stacked past
// the bound, stray variation selectors, look-alike blanks, a text that would
// show blank), as names are shown elsewhere, and a lone half of a surrogate
// pair.
bool mustBeShownEscaped(bool byCode, char32_t code) {
    return byCode || QChar::category(code) == QChar::Other_Surrogate;
}

}  // namespace

QString visible(const QString& text, qsizetype maxCharacters) {
    // Counted in what is shown, an escape by its characters: the cut keeps
    // whole characters and whole escapes, so it never leaves half of either.
    QString result;
    QList<qsizetype> pieceEnds;
    const QList<uint> codes = text.toUcs4();
    const QList<bool> byCode = VisibleText::byCode(codes);
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char32_t code = char32_t(codes[i]);
        const QString piece = mustBeShownEscaped(byCode[i], code) ? escaped(code) : QString::fromUcs4(&code, 1);
        if (result.size() + piece.size() > maxCharacters) {
            // Room for the mark of the cut.
            while (!pieceEnds.isEmpty() && pieceEnds.last() > maxCharacters - 1) pieceEnds.removeLast();
            return result.left(pieceEnds.isEmpty() ? 0 : pieceEnds.last()) + QStringLiteral("…");
        }
        result += piece;
        pieceEnds.append(result.size());
    }
    return result;
}

}  // namespace OneLineText
