/*
 * Runs a table of texts through OneLineText::visible() and compares each result with the exact
 * text expected, then checks two rules that hold for every row: the bound on the length and the
 * absence of line breaks.
 */
#include "platform/OneLineText.h"

#include <gtest/gtest.h>

// What another machine wrote is shown as one value: on one line, its
// controls and layout-changing marks visible, cut whole at a name's length.
TEST(OneLineText, ShowsControlsAndCutsAtANamesLength) {
    // Lengths are in UTF-16 units, and the cut leaves room for its own mark: 1000 letters at 255
    // become 254 and the ellipsis. With a bound of 4, "abc" and an escaped line break would need
    // 5, so the whole escape goes. The emoji takes two units, so at 3 it is dropped whole rather
    // than split. Of six stacked accents four stay and the last two are escaped.
    const struct {
        const char* label;
        QString text;
        qsizetype max;
        QString shown;
    } cases[] = {
        {"a plain name", QStringLiteral("mac-b.local"), 255, QStringLiteral("mac-b.local")},
        {"line breaks and tabs", QStringLiteral("a\nb\r\nc\td"), 255, QStringLiteral("a\\nb\\r\\nc\\td")},
        {"other controls", QString(QChar(0x1B)) + QStringLiteral("[31m") + QChar(0x7F), 255,
         QStringLiteral("\\u001B[31m\\u007F")},
        {"line and paragraph separators", QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") + QChar(0x2029),
         255, QStringLiteral("a\\u2028b\\u2029")},
        {"a right-to-left override", QStringLiteral("evil") + QChar(0x202E) + QStringLiteral("vom.exe"), 255,
         QStringLiteral("evil\\u202Evom.exe")},
        {"Chinese and emoji stay", QStringLiteral("剪辑机 🎬"), 255, QStringLiteral("剪辑机 🎬")},
        {"characters that draw nothing", QStringLiteral("\u3164\u2800\u115F"), 255,
         QStringLiteral("\\u3164\\u2800\\u115F")},
        {"marks stacked past the bound", QStringLiteral("e") + QString(6, QChar(0x0301)), 255,
         QStringLiteral("e") + QString(4, QChar(0x0301)) + QStringLiteral("\\u0301\\u0301")},
        {"a host of variation selectors", QStringLiteral("\uFE0F\uFE0E\uFE0F\uFE0E"), 255,
         QStringLiteral("\\uFE0F\\uFE0E\\uFE0F\\uFE0E")},
        {"a host of one ideographic space", QStringLiteral("\u3000"), 255, QStringLiteral("\\u3000")},
        {"a no-break space passing for a space", QStringLiteral("mac\u00A0b"), 255, QStringLiteral("mac\\u00A0b")},
        {"cut with a mark", QString(1000, QLatin1Char('X')), 255, QString(254, QLatin1Char('X')) + QStringLiteral("…")},
        {"exactly the length", QString(255, QLatin1Char('X')), 255, QString(255, QLatin1Char('X'))},
        {"never half an escape", QStringLiteral("abc\n"), 4, QStringLiteral("abc…")},
        {"never half a character", QStringLiteral("ab🎬"), 3, QStringLiteral("ab…")},
    };
    for (const auto& c : cases) {
        const QString shown = OneLineText::visible(c.text, c.max);
        EXPECT_EQ(shown, c.shown) << c.label << ": " << qPrintable(shown);
        // The bound applies to the finished text, with escapes and ellipsis included, although an
        // escape makes the text longer than its source.
        EXPECT_LE(shown.size(), c.max) << c.label;
        EXPECT_FALSE(shown.contains(QLatin1Char('\n'))) << c.label;
    }
}
