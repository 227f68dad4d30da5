#include "views/shared/WrappingPaths.h"

#include <QTextBoundaryFinder>

namespace WrappingPaths {
namespace {

const QChar kZeroWidthSpace(0x200B);

// Longer than the words of this program's own texts: only a name from
// outside (a file, a card, another machine's lock) runs on this long
// without a place to break.
constexpr qsizetype kLongestUnbrokenRun = 20;

// Inside a path a long name may break too, after the marks that part its
// words ("SHA256_MANIFEST.json"): in a narrow column or a large font a name
// of twenty letters is wider than the line. A short one ("Wedding_2026")
// stays whole, the path breaking at its "/" instead.
constexpr qsizetype kLongestWholeName = 12;

bool partsAPathsWords(QChar c) { return c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.'); }

bool endsAName(QChar c) { return c == QLatin1Char('/') || c.isSpace(); }

// The length of the name of a path starting at `from` (up to its next "/" or blank).
qsizetype nameLength(const QString& text, qsizetype from) {
    qsizetype end = from;
    while (end < text.size() && !endsAName(text.at(end))) ++end;
    return end - from;
}

QString withPathBreaks(const QString& text) {
    QString result;
    result.reserve(text.size() + text.count(QLatin1Char('/')));
    bool inLongName = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        result += c;
        if (c == QLatin1Char('/'))
            inLongName = nameLength(text, i + 1) > kLongestWholeName;
        else if (c.isSpace())
            inLongName = false;
        const bool nameGoesOn = i + 1 < text.size() && !endsAName(text.at(i + 1)) && !partsAPathsWords(text.at(i + 1));
        if ((c == QLatin1Char('/') || (inLongName && partsAPathsWords(c))) && nameGoesOn) result += kZeroWidthSpace;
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

QString breakable(const QString& text) { return withLongRunsBroken(withPathBreaks(text)); }

}  // namespace WrappingPaths
