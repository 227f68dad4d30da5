#include "views/shared/Fonts.h"
#include "views/shared/Palette.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

// The pairs of text and background the panes draw, on a light and a dark
// window: each reads at body-text contrast, and a coloured text keeps its
// hue (a green stage stays green, only darker or lighter).
TEST(ReadableTextTest, EveryTextColourReadsOnItsBackgroundInBothThemes) {
    struct Pair {
        const char* what;
        QColor text;
        double tint;  // the background: the window with this much of the text's colour laid over it
    };
    const QList<Pair> pairs = {
        {"secondary grey", QColor(184, 184, 184), 0},
        {"green stage on its tint", Palette::green(), 25 / 255.0},
        {"orange limit", Palette::orange(), 0},
        {"blue speed on its tint", Palette::blue(), 25 / 255.0},
        {"orange time left on its tint", Palette::orange(), 25 / 255.0},
        {"red failure", Palette::red(), 0},
        {"mint", Palette::mint(), 0},
        {"yellow", Palette::yellow(), 0},
    };
    for (const QColor& window : {QColor(239, 239, 239), QColor(255, 255, 255), QColor(30, 30, 30)}) {
        for (const Pair& pair : pairs) {
            SCOPED_TRACE(std::string(pair.what) + " on " + window.name().toStdString());
            const QColor background = Palette::blend(window, pair.text, pair.tint);
            const QColor shown = Palette::readableOn(pair.text, background);
            EXPECT_GE(Palette::contrastRatio(shown, background), Palette::kBodyTextContrast);
            if (pair.text.hslSaturation() > 0 && shown.hslSaturation() > 0) {
                EXPECT_NEAR(shown.hslHueF(), pair.text.hslHueF(), 0.02);
            }
        }
    }
}

// The ratio itself, on the pairs WCAG's own figures are known for.
TEST(ReadableTextTest, ContrastRatioMatchesKnownFigures) {
    struct Case {
        QColor a, b;
        double ratio;
    };
    for (const Case& c : {Case{Qt::black, Qt::white, 21.0}, Case{Qt::white, Qt::white, 1.0},
                          Case{QColor(118, 118, 118), Qt::white, 4.54}, Case{QColor(0, 122, 255), Qt::white, 4.02}}) {
        EXPECT_NEAR(Palette::contrastRatio(c.a, c.b), c.ratio, 0.02) << c.a.name().toStdString();
        EXPECT_NEAR(Palette::contrastRatio(c.b, c.a), c.ratio, 0.02);
    }
}

// The window's own secondary grey and the accents as text, on the palette
// the application runs with.
TEST(ReadableTextTest, SecondaryTextAndAccentsReadOnTheWindow) {
    const QColor window = QApplication::palette().color(QPalette::Window);
    for (const QColor& text : {Palette::secondaryText(), Palette::textColor(Palette::green()),
                               Palette::textColor(Palette::orange()), Palette::textColor(Palette::blue())})
        EXPECT_GE(Palette::contrastRatio(text, window), Palette::kBodyTextContrast) << text.name().toStdString();
}

// Design sizes follow the application font: unchanged at the toolkit's
// default, larger in step with a larger font, every font-size of a sheet.
TEST(ReadableTextTest, DesignSizesFollowTheApplicationFont) {
    const QFont before = QApplication::font();
    const QString sheet = QStringLiteral("QLabel { font-size: 13px; color: red; } QPushButton { font-size:26px; }");
    EXPECT_EQ(Fonts::scaledSheet(sheet), sheet);
    EXPECT_EQ(Fonts::scaled(13), 13);

    QFont larger = before;
    larger.setPixelSize(26);
    QApplication::setFont(larger);
    EXPECT_DOUBLE_EQ(Fonts::scale(), 2.0);
    EXPECT_EQ(Fonts::scaled(13), 26);
    EXPECT_EQ(Fonts::scaledSheet(sheet),
              QStringLiteral("QLabel { font-size: 26px; color: red; } QPushButton { font-size: 52px; }"));
    EXPECT_EQ(Fonts::monospaced(10).pixelSize(), 20);
    QApplication::setFont(before);
}

}  // namespace
