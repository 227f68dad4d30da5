#include "platform/VisibleText.h"

#include <gtest/gtest.h>

namespace {

QString repeated(char32_t c, int count) {
    QString text;
    for (int i = 0; i < count; ++i) text += QString::fromUcs4(&c, 1);
    return text;
}

QString codes(const QString& code, int count) { return code.repeated(count); }

}  // namespace

// A name from outside never shows blank and never smears: characters that
// draw nothing are written by their code, as controls are, and so is every
// combining mark stacked past the bound. The marks of real words, emoji with
// their variation selector and every script's stacks show as they stand.
TEST(VisibleText, WritesCharactersThatDrawNothingAndStacksPastTheBoundByTheirCode) {
    const QString e = QStringLiteral("e");
    const struct {
        const char* label;
        QString name;
        QString shown;
    } cases[] = {
        {"a right-to-left override", QStringLiteral("a\u202Eb"), QStringLiteral("a[U+202E]b")},
        {"Hangul filler", QStringLiteral("\u3164\u3164"), QStringLiteral("[U+3164][U+3164]")},
        {"Hangul choseong and jungseong fillers", QStringLiteral("\u115F\u1160"), QStringLiteral("[U+115F][U+1160]")},
        {"halfwidth Hangul filler", QStringLiteral("mac\uFFA0"), QStringLiteral("mac[U+FFA0]")},
        {"blank braille pattern", QStringLiteral("A\u2800B"), QStringLiteral("A[U+2800]B")},
        {"combining grapheme joiner", QStringLiteral("a\u034Fb"), QStringLiteral("a[U+034F]b")},
        {"Khmer inherent vowel", QStringLiteral("\u17B4"), QStringLiteral("[U+17B4]")},
        {"a tag character", QString::fromUcs4(U"x\U000E0041"), QStringLiteral("x[U+E0041]")},
        {"254 stacked marks", e + repeated(0x0301, 254),
         e + repeated(0x0301, VisibleText::kMaxStackedMarks) +
             codes(QStringLiteral("[U+0301]"), 254 - VisibleText::kMaxStackedMarks)},
        {"marks alone, without a letter", repeated(0x0301, 6),
         repeated(0x0301, 4) + codes(QStringLiteral("[U+0301]"), 2)},
        {"each run counted on its own", e + repeated(0x0301, 5) + e + repeated(0x0301, 5),
         e + repeated(0x0301, 4) + QStringLiteral("[U+0301]") + e + repeated(0x0301, 4) + QStringLiteral("[U+0301]")},
        {"Vietnamese, decomposed", QStringLiteral("Vie\u0323\u0302t"), QStringLiteral("Vie\u0323\u0302t")},
        {"Hebrew with points", QStringLiteral("\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD"),
         QStringLiteral("\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD")},
        {"a Tibetan stack", QStringLiteral("\u0F66\u0F92\u0FB2\u0F74\u0F56"),
         QStringLiteral("\u0F66\u0F92\u0FB2\u0F74\u0F56")},
        {"Devanagari conjunct", QStringLiteral("\u0915\u094D\u0937\u093F"), QStringLiteral("\u0915\u094D\u0937\u093F")},
        {"an emoji with its variation selector", QStringLiteral("\u2764\uFE0F.jpg"), QStringLiteral("\u2764\uFE0F.jpg")},
        {"Chinese and spaces", QStringLiteral("剪辑 A 01"), QStringLiteral("剪辑 A 01")},
        {"Korean", QStringLiteral("카메라"), QStringLiteral("카메라")},
        {"braille with dots", QStringLiteral("\u2801\u2803"), QStringLiteral("\u2801\u2803")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VisibleText::ofName(c.name), c.shown) << c.label << ": " << qPrintable(VisibleText::ofName(c.name));
}

// A name that would draw blank, or read as another name, is shown by code: a
// variation selector that modifies nothing (a run of them, one after a plain
// letter or digit, one alone), the blanks that pass for the plain space, and
// every character of a name made only of blanks. A selector choosing how its
// emoji, symbol, keycap or ideograph is drawn stays.
TEST(VisibleText, NamesThatWouldDrawBlankOrAsAnotherAreShownByCode) {
    const QString fe0f = QStringLiteral("[U+FE0F]");
    const struct {
        const char* label;
        QString name;
        QString shown;
    } cases[] = {
        {"four selectors after a digit", QStringLiteral("IMG_0001") + repeated(0xFE0F, 4) + QStringLiteral(".MP4"),
         QStringLiteral("IMG_0001") + codes(fe0f, 4) + QStringLiteral(".MP4")},
        {"one selector after a plain letter", QStringLiteral("A\uFE0E001"), QStringLiteral("A[U+FE0E]001")},
        {"selectors alone", QStringLiteral("\uFE0F\uFE0E\uFE0F\uFE0E"),
         QStringLiteral("[U+FE0F][U+FE0E][U+FE0F][U+FE0E]")},
        {"an emoji's selector stays, the run after it does not", QStringLiteral("\u2764") + repeated(0xFE0F, 3),
         QStringLiteral("\u2764\uFE0F") + codes(fe0f, 2)},
        {"Mongolian selectors after a Latin letter", QStringLiteral("x\u180B\u180C\u180D"),
         QStringLiteral("x[U+180B][U+180C][U+180D]")},
        {"a Mongolian selector after its letter stays", QStringLiteral("\u1820\u180B"), QStringLiteral("\u1820\u180B")},
        {"a selector after a combining mark", QStringLiteral("e\u0301\uFE00"), QStringLiteral("e\u0301[U+FE00]")},
        {"an ideographic variant stays", QString::fromUcs4(U"\u845B\U000E0100.mov"),
         QString::fromUcs4(U"\u845B\U000E0100.mov")},
        {"a keycap stays", QStringLiteral("1\uFE0F\u20E3 take"), QStringLiteral("1\uFE0F\u20E3 take")},
        {"an ideographic space alone", QStringLiteral("\u3000"), QStringLiteral("[U+3000]")},
        {"an em space alone", QStringLiteral("\u2003"), QStringLiteral("[U+2003]")},
        {"a no-break space alone", QStringLiteral("\u00A0"), QStringLiteral("[U+00A0]")},
        {"plain spaces alone", QStringLiteral("  "), QStringLiteral("[U+0020][U+0020]")},
        {"a no-break space passing for a space", QStringLiteral("DAY\u00A001"), QStringLiteral("DAY[U+00A0]01")},
        {"a thin space passing for a space", QStringLiteral("A\u2009B"), QStringLiteral("A[U+2009]B")},
        {"an ideographic space among words stays", QStringLiteral("剪辑\u3000素材"), QStringLiteral("剪辑\u3000素材")},
        {"blanks and selectors together", QStringLiteral("\u3000\uFE0F\u00A0"),
         QStringLiteral("[U+3000][U+FE0F][U+00A0]")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VisibleText::ofName(c.name), c.shown) << c.label << ": " << qPrintable(VisibleText::ofName(c.name));
}

// A message keeps its line breaks and its lines of plain spaces; a file it
// names is shown as the name is.
TEST(VisibleText, AMessageShowsTheNamesItHoldsByCode) {
    EXPECT_EQ(VisibleText::ofMessage(QStringLiteral("Copy failed:\n  \nIMG_0001\uFE0F\uFE0F.MP4: I/O error")),
              QStringLiteral("Copy failed:\n  \nIMG_0001[U+FE0F][U+FE0F].MP4: I/O error"));
}
