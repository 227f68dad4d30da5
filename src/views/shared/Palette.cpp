/*
 * Turns fixed accents and the application's widget palette into colours whose contrast can be
 * measured before they are drawn. The text, glyph and fill helpers settle on a ground and a ratio,
 * then leave the search for a lightness to readableOn(). Colours from the widget palette are read
 * again at each call, so a caller that keeps one must ask anew after a theme change.
 */
#include "views/shared/Palette.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QHash>
#include <QPalette>

namespace Palette {

QColor blue() { return QColor(0, 122, 255); }
QColor orange() { return QColor(255, 149, 0); }
QColor red() { return QColor(255, 59, 48); }
QColor green() { return QColor(52, 199, 89); }
QColor gray() { return QColor(142, 142, 147); }
QColor purple() { return QColor(175, 82, 222); }
QColor pink() { return QColor(255, 45, 85); }
QColor teal() { return QColor(48, 176, 199); }
QColor indigo() { return QColor(88, 86, 214); }
QColor mint() { return QColor(0, 199, 190); }
QColor brown() { return QColor(162, 132, 94); }
QColor yellow() { return QColor(255, 204, 0); }
QColor cyan() { return QColor(50, 173, 230); }
QColor neutral() { return QColor(128, 128, 128); }

QColor primary() { return QApplication::palette().color(QPalette::WindowText); }

QColor focusRing() { return QApplication::palette().color(QPalette::Active, QPalette::Highlight); }

QColor focusRingInner() { return QApplication::palette().color(QPalette::Active, QPalette::Window); }

// Left translucent, so its contrast depends on what lies under it; secondaryText() is the opaque,
// measured one.
QColor secondary() {
    QColor c = primary();
    c.setAlphaF(0.55f);
    return c;
}

namespace {

// Undoes the sRGB curve, so that light adds up linearly: a channel of 128 (0.502) gives about
// 0.216.
double channelLuminance(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Ignores alpha, so a translucent colour must be flattened with blend() before it is measured.
double luminance(const QColor& color) {
    return 0.2126 * channelLuminance(color.redF()) + 0.7152 * channelLuminance(color.greenF()) +
           0.0722 * channelLuminance(color.blueF());
}

QColor windowColor() { return QApplication::palette().color(QPalette::Window); }

constexpr double kRoundingMargin = 0.15;

}  // namespace

// The lighter colour goes on top, so the order of the arguments makes no difference; white and
// black give 1.05 / 0.05 = 21.
double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& text, const QColor& background, double asked) {
    // A hair above the ratio asked: a ground of translucent layers is drawn in
    // steps of 1/255 and text is antialiased, so a colour that reads at the
    // ratio exactly on paper may show a few hundredths below it.
    const double ratio = asked + kRoundingMargin;
    const QColor solid = blend(background, QColor(text.red(), text.green(), text.blue()), text.alphaF());
    if (contrastRatio(solid, background) >= ratio) return solid;
    // Walk the lightness away from the background's: toward black on a light
    // background, toward white on a dark one; the hue stays.
    const bool darken = luminance(background) > 0.18;
    float hue = 0, saturation = 0, lightness = 0, alpha = 1;
    solid.getHslF(&hue, &saturation, &lightness, &alpha);
    // Stands when no step reaches the ratio. On a ground of luminance 0.18, black gives 0.23 /
    // 0.05 = 4.6 and white 1.05 / 0.23 = 4.57, both under the 4.65 sought for body text.
    QColor best = darken ? QColor(Qt::black) : QColor(Qt::white);
    for (int step = 1; step <= 100; ++step) {
        // A step covers 1 % of the way to black or white, and the first that passes ends the walk:
        // lightness 0.5 at step 20 becomes 0.4 when darkening, 0.6 when lightening.
        const float moved = darken ? lightness * (1.0f - step / 100.0f) : lightness + (1.0f - lightness) * (step / 100.0f);
        const QColor candidate = QColor::fromHslF(hue, saturation, moved).toRgb();
        if (contrastRatio(candidate, background) >= ratio) {
            best = candidate;
            break;
        }
    }
    return best;
}

QColor textColor(const QColor& accent) { return readableOn(accent, windowColor()); }

QColor glyphColor(const QColor& accent) { return readableOn(accent, windowColor(), kLargeTextContrast); }

QColor tintGround(const QColor& tint, int alpha) {
    // The tint's own opacity counts as well: `alpha` 51 with a half-clear tint lays it on at 0.2 *
    // 0.5 = 0.1.
    return blend(windowColor(), QColor(tint.red(), tint.green(), tint.blue()), alpha / 255.0 * tint.alphaF());
}

QColor textOnTint(const QColor& accent, const QColor& tint, int alpha) { return readableOn(accent, tintGround(tint, alpha)); }

QColor textOnOwnTint(const QColor& accent, int alpha) { return textOnTint(accent, accent, alpha); }

QColor fillUnder(const QColor& fill, const QColor& text, double ratio) {
    // The fill is drawn opaque under the text for the measure: the fill is
    // the colour moved, the text stays as it is.
    const QColor solid = blend(windowColor(), QColor(fill.red(), fill.green(), fill.blue()), fill.alphaF());
    // The text goes in as the background, which readableOn() leaves alone, so the fill is what
    // moves; the ratio is the same both ways round. White text has luminance 1, so the fill under
    // it darkens.
    return readableOn(solid, text, ratio);
}

QColor dimmedText(double opacity) { return dimmedTextOn(opacity, windowColor()); }

QColor dimmedTextOn(double opacity, const QColor& ground) { return readableOn(withAlpha(primary(), opacity), ground); }

QColor window() { return windowColor(); }

QColor base() { return QApplication::palette().color(QPalette::Base); }

QColor secondaryText() { return readableOn(QApplication::palette().color(QPalette::Mid), windowColor()); }

QColor named(const QString& name) {
    static const QHash<QString, QColor> colors{
        {QStringLiteral("blue"), blue()},
        {QStringLiteral("red"), red()},
        {QStringLiteral("orange"), orange()},
        {QStringLiteral("green"), green()},
        {QStringLiteral("purple"), purple()},
        {QStringLiteral("pink"), pink()},
        {QStringLiteral("teal"), teal()},
        {QStringLiteral("indigo"), indigo()},
        {QStringLiteral("mint"), mint()},
        {QStringLiteral("brown"), brown()},
        {QStringLiteral("yellow"), yellow()},
        {QStringLiteral("cyan"), cyan()},
        {QStringLiteral("gray"), gray()},
    };
    const auto it = colors.constFind(name);
    return it != colors.cend() ? *it : secondary();
}

QColor withAlpha(QColor color, double opacity) {
    // Multiplies the opacity the colour already has: 0.55 at `opacity` 0.5 gives 0.275.
    // withAlphaStep() replaces it instead.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QColor blend(const QColor& from, const QColor& to, double amount) {
    const float t = static_cast<float>(std::clamp(amount, 0.0, 1.0));
    auto lerp = [t](float a, float b) { return a + (b - a) * t; };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()), lerp(from.blueF(), to.blueF()),
                            lerp(from.alphaF(), to.alphaF()));
}

QColor withAlphaStep(QColor color, int alpha) {
    color.setAlpha(alpha);
    return color;
}

QString css(const QColor& color) {
    // Three decimals keep a point in the opacity, so an opaque colour is written 1.000.
    // ReadableText tells a fraction from a step of 255 by that point, and would read a bare 1 as
    // 1/255.
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

QString cssStep(const QColor& color) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

QString cssStep(QColor color, int alpha) { return cssStep(withAlphaStep(color, alpha)); }

}  // namespace Palette
