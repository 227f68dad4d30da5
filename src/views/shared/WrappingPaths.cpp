#include "views/shared/WrappingPaths.h"

#include <QTextBoundaryFinder>

namespace WrappingPaths {
namespace {

const QChar kZeroWidthSpace(0x200B);

// Longer than the words of this program's own texts: only a name from
// outside (a file, a card, another machine's lock) runs on this long
// without a place to break.
constexpr qsizetype kLongestUnbrokenRun = 20;

QString withPathBreaks(const QString& text) {
    QString result;
    result.reserve(text.size() + text.count(QLatin1Char('/')));
    for (qsizetype i = 0; i < text.size(); ++i) {
        result += text.at(i);
        const bool pathGoesOn = i + 1 < text.size() && !text.at(i + 1).isSpace() && text.at(i + 1) != QLatin1Char('/');
        if (text.at(i) == QLatin1Char('/') && pathGoesOn) result += kZeroWidthSpace;
    }
    return result;
}

// A file's name too long to stay whole ("SHA256_MANIFEST.json") may break
// after the marks that part its words: in a narrow column or a large font a
// name of twenty letters is wider than the line. A short one
// ("Wedding_2026") stays whole.
constexpr qsizetype kLongestWholeName = 12;

bool partsANamesWords(QChar c) { return c == QLatin1Char('_') || c == QLatin1Char('.'); }

QString withLongNamesBroken(const QString& text) {
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    QString result;
    qsizetype runStart = 0;
    for (qsizetype next = breaks.toNextBoundary(); runStart < text.size(); next = breaks.toNextBoundary()) {
        const qsizetype runEnd = next < 0 ? text.size() : next;
        const bool longName = text.mid(runStart, runEnd - runStart).trimmed().size() > kLongestWholeName;
        for (qsizetype i = runStart; i < runEnd; ++i) {
            result += text.at(i);
            const bool wordGoesOn = i + 1 < runEnd && text.at(i + 1).isLetterOrNumber();
            if (longName && partsANamesWords(text.at(i)) && wordGoesOn) result += kZeroWidthSpace;
        }
        runStart = runEnd;
    }
    return result;
}

// A run of characters with no place to break that is longer than
// kLongestUnbrokenRun gets one every kLongestUnbrokenRun characters, never
// inside a character made of two code units.
QString withLongRunsBroken(const QString& text) {
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    QString result;
    qsizetype runStart = 0;
    for (qsizetype next = breaks.toNextBoundary(); runStart < text.size(); next = breaks.toNextBoundary()) {
        const qsizetype runEnd = next < 0 ? text.size() : next;
        qsizetype unbroken = 0;
        for (qsizetype i = runStart; i < runEnd; ++i) {
            const bool startsCharacter = !text.at(i).isLowSurrogate();
            if (startsCharacter && unbroken >= kLongestUnbrokenRun) {
                result += kZeroWidthSpace;
                unbroken = 0;
            }
            result += text.at(i);
            if (startsCharacter) ++unbroken;
        }
        runStart = runEnd;
    }
    return result;
}

}  // namespace

QString breakable(const QString& text) { return withLongRunsBroken(withLongNamesBroken(withPathBreaks(text))); }

}  // namespace WrappingPaths
