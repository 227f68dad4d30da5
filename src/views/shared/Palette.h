#pragma once

#include <QColor>

// The desktop's named accent colours: every pane takes its colours from here.
namespace Palette {

QColor blue();
QColor orange();
QColor red();
QColor green();
QColor gray();
QColor purple();
QColor pink();
QColor teal();
QColor indigo();
QColor mint();
QColor brown();
QColor yellow();
QColor cyan();
// The mid grey (128, 128, 128) of hairlines, tracks and faint fills: it reads
// the same on light and dark windows.
QColor neutral();
// The dimmed foreground of secondary text, following the widget palette.
QColor secondary();
QColor primary();
// The ring round the focused control: the desktop's selection colour, which
// its light and dark themes both set apart from the window's background.
QColor focusRing();
// The hairline inside that ring, in the window's own colour, so the ring
// stays apart from a control filled with a colour like it (a blue button).
QColor focusRingInner();

// The grey of secondary texts drawn solid: the window's mid tone, darkened
// (or on a dark window lightened) until it reads at body-text contrast.
QColor secondaryText();

// The WCAG contrast ratio of two opaque colours (1 to 21).
double contrastRatio(const QColor& a, const QColor& b);
// The contrast WCAG asks of body text.
constexpr double kBodyTextContrast = 4.5;
// The contrast WCAG asks of large text (18 pt, or 14 pt bold) and of
// graphics a user must make out (a glyph standing for a state).
constexpr double kLargeTextContrast = 3.0;
// `text` with its hue and saturation kept and its lightness moved away from
// `background` just far enough to read at `ratio` on it; a colour that
// already does is returned as it is. A translucent `text` is first flattened
// onto `background`, as it is drawn.
QColor readableOn(const QColor& text, const QColor& background, double ratio = kBodyTextContrast);
// An accent colour as text on the window: readableOn() the window colour.
QColor textColor(const QColor& accent);
// An accent colour as a glyph or large text on the window: readable at 3 : 1.
QColor glyphColor(const QColor& accent);
// The ground of a text on a tint: the window with `tint` laid over it at
// the opacity `alpha` (0 to 255), as a chip or banner of that tint shows.
QColor tintGround(const QColor& tint, int alpha);
// An accent colour as text on a tint of `tint` at `alpha` over the window.
QColor textOnTint(const QColor& accent, const QColor& tint, int alpha);
// An accent colour as text on a faint tint of its own colour (a pill).
QColor textOnOwnTint(const QColor& accent, int alpha);
// The fill of a button that carries `text` (white) on it: the fill's hue
// kept, darkened (or lightened) until the text reads on it at `ratio`.
QColor fillUnder(const QColor& fill, const QColor& text = QColor(255, 255, 255), double ratio = kBodyTextContrast);
// A text at an opacity of the window's text colour (a faint grey), made
// opaque and held at body-text contrast on `ground` (the window by default).
QColor dimmedText(double opacity);
QColor dimmedTextOn(double opacity, const QColor& ground);
// The window's colour and the colour of an input field's or list's ground.
QColor window();
QColor base();

// A named colour of the desktop palette ("blue", "teal", "secondaryLabel"…);
// a name it does not know gives the secondary colour.
QColor named(const QString& name);

// `color` with the given opacity (0 to 1).
QColor withAlpha(QColor color, double opacity);
// `color` at the opacity `alpha` (0 to 255), the steps the fixed tints are given in.
QColor withAlphaStep(QColor color, int alpha);

// The colour `amount` (0 to 1) of the way from `from` to `to`, opacity included.
QColor blend(const QColor& from, const QColor& to, double amount);

// A CSS rgba() text for style sheets.
QString css(const QColor& color);
// A CSS rgba() text with the opacity as a whole step of 255, the form of the
// fixed tints written by hand ("rgba(128,128,128,60)"). Qt reads the two forms
// a hair apart, so a tint keeps the form it was tuned in.
QString cssStep(const QColor& color);
// `color` at the opacity `alpha` (0 to 255), written as cssStep() writes it.
QString cssStep(QColor color, int alpha);

}  // namespace Palette
