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
        {"variation selectors stack as marks", QStringLiteral("a") + repeated(0xFE0F, 6),
         QStringLiteral("a") + repeated(0xFE0F, 4) + codes(QStringLiteral("[U+FE0F]"), 2)},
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
