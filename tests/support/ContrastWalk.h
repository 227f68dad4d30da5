#pragma once

#include "views/shared/Palette.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QRegularExpression>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <vector>

// Every text of a shown window measured against its ground with the WCAG
// formula. The ground is what the screen shows behind the text: the colour
// most of the widget's visible box shows in the window as drawn. The text's
// colour is the one Qt draws it in: for labels and Qt's own buttons the
// foreground of their palette once polished (a style sheet's "color" lands
// there), with every colour a label's markup names as well; a button that
// paints itself (a filled capsule) or takes a checked state's colours from
// a style sheet is drawn alone at twice its size over the ground seen there, so the
// strokes of its text have whole pixels of their colour, and its text is
// the pixel that stands out from its fill the most. Words are held to
// 4.5 : 1 (3 : 1 when large); a text of glyphs alone, a picture, to 3 : 1.
namespace ContrastWalk {

// A light and a dark desktop palette, as the two themes of the desktop give them.
inline QPalette lightTheme() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(239, 239, 239));
    p.setColor(QPalette::WindowText, QColor(0, 0, 0));
    p.setColor(QPalette::Base, QColor(255, 255, 255));
    p.setColor(QPalette::AlternateBase, QColor(247, 247, 247));
    p.setColor(QPalette::Text, QColor(0, 0, 0));
    p.setColor(QPalette::Button, QColor(239, 239, 239));
    p.setColor(QPalette::ButtonText, QColor(0, 0, 0));
    p.setColor(QPalette::BrightText, QColor(255, 255, 255));
    p.setColor(QPalette::Light, QColor(255, 255, 255));
    p.setColor(QPalette::Midlight, QColor(202, 202, 202));
    p.setColor(QPalette::Mid, QColor(184, 184, 184));
    p.setColor(QPalette::Dark, QColor(159, 159, 159));
    p.setColor(QPalette::Shadow, QColor(118, 118, 118));
    p.setColor(QPalette::Highlight, QColor(48, 140, 198));
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    p.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    p.setColor(QPalette::Link, QColor(0, 0, 255));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(190, 190, 190));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(190, 190, 190));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(190, 190, 190));
    return p;
}

inline QPalette darkTheme() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(42, 46, 50));
    p.setColor(QPalette::WindowText, QColor(239, 240, 241));
    p.setColor(QPalette::Base, QColor(27, 30, 32));
    p.setColor(QPalette::AlternateBase, QColor(35, 38, 41));
    p.setColor(QPalette::Text, QColor(239, 240, 241));
    p.setColor(QPalette::Button, QColor(49, 54, 59));
    p.setColor(QPalette::ButtonText, QColor(239, 240, 241));
    p.setColor(QPalette::BrightText, QColor(255, 255, 255));
    p.setColor(QPalette::Light, QColor(64, 70, 76));
    p.setColor(QPalette::Midlight, QColor(54, 59, 64));
    p.setColor(QPalette::Mid, QColor(88, 96, 104));
    p.setColor(QPalette::Dark, QColor(20, 22, 24));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    p.setColor(QPalette::Highlight, QColor(61, 174, 233));
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    p.setColor(QPalette::PlaceholderText, QColor(239, 240, 241, 128));
    p.setColor(QPalette::Link, QColor(41, 128, 185));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(98, 108, 118));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(98, 108, 118));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(98, 108, 118));
    return p;
}

// The desktop's palette for the life of the guard.
class Theme {
public:
    explicit Theme(const QPalette& palette) : m_before(QApplication::palette()) { QApplication::setPalette(palette); }
    ~Theme() { QApplication::setPalette(m_before); }
    Theme(const Theme&) = delete;
    Theme& operator=(const Theme&) = delete;

private:
    QPalette m_before;
};

// WCAG's large text: 18 pt, or 14 pt bold (at the 96 DPI the pixel sizes are set for).
inline bool isLargeText(const QFont& font) {
    const int px = QFontInfo(font).pixelSize();
    return px >= 24 || (font.weight() >= QFont::Bold && px >= 19);
}

// A text of glyphs alone (a tick, a warning sign, an arrow) is a picture to
// WCAG, held to the 3 : 1 of graphics; words and figures to the ratio of text.
inline bool isGlyphsOnly(const QString& text) {
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

inline double required(const QFont& font, const QString& text) {
    return isLargeText(font) || isGlyphsOnly(text) ? 3.0 : Palette::kBodyTextContrast;
}

inline QString shownText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
            QTextDocument doc;
            doc.setHtml(label->text());
            return doc.toPlainText().trimmed();
        }
        return label->text().trimmed();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text().trimmed();
    return {};
}

// The colours a label's markup names ("color: #ff3b30", "color='red'").
inline QList<QColor> markupColors(const QLabel* label) {
    QList<QColor> colors;
    if (!Qt::mightBeRichText(label->text()) || label->textFormat() == Qt::PlainText) return colors;
    static const QRegularExpression named(QStringLiteral(R"((?:[^-]|^)color\s*[:=]\s*['"]?\s*(rgba?\([^)]*\)|#[0-9a-fA-F]{3,8}|[a-zA-Z]+))"));
    for (auto it = named.globalMatch(label->text()); it.hasNext();) {
        const QString value = it.next().captured(1);
        QColor color;
        if (value.startsWith(QLatin1String("rgb"))) {
            const QStringList parts = value.mid(value.indexOf(QLatin1Char('(')) + 1).chopped(1).split(QLatin1Char(','));
            if (parts.size() < 3) continue;
            color = QColor(parts[0].trimmed().toInt(), parts[1].trimmed().toInt(), parts[2].trimmed().toInt());
            if (parts.size() == 4) {
                const double alpha = parts[3].trimmed().toDouble();
                color.setAlphaF(static_cast<float>(alpha > 1.0 ? alpha / 255.0 : alpha));
            }
        } else {
            color = QColor::fromString(value);
        }
        if (color.isValid()) colors << color;
    }
    return colors;
}

// The window (or sheet) as the screen shows it.
inline QImage drawn(QWidget* root) { return root->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// `widget` alone, drawn at twice its size over `ground`.
inline QImage drawnLarge(QWidget* widget, const QColor& ground) {
    QImage image(widget->size() * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(ground);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Whether the widget's text is drawn from its palette: labels, and Qt's own
// buttons as the style draws them. A style sheet may give a checked button
// another colour (":checked { color: white }"), which its palette does not
// show: such a button is measured as it paints.
inline bool drawsFromPalette(const QWidget* widget) {
    if (qobject_cast<const QLabel*>(widget)) return true;
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return QByteArray(widget->metaObject()->className()).startsWith('Q') &&
           !(button && button->isChecked() && widget->testAttribute(Qt::WA_StyleSheet));
}

struct Measure {
    QColor ground;
    QColor text;
    double ratio = 0;
};

// The ground and the text of `box` (in the image's own pixels). The ground
// is the colour most of the box shows; never `notGround`, the text's own
// colour where it is known: a bold glyph in a box drawn tight around it
// covers more of it than what lies behind.
//
// A gradient (a button's face) is many shades a hair apart, each of fewer
// pixels than a solid frame round it: the shades are counted together, all
// within a ratio of kOneShade of one another, and the ground is the most
// frequent colour of the largest such band.
constexpr double kOneShade = 1.1;

inline Measure measure(const QImage& image, const QRect& box, const QColor& notGround = QColor()) {
    QHash<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) ++counts[image.pixel(x, y) | 0xff000000u];
    struct Shade {
        double luminance;
        QRgb rgb;
        int count;
    };
    std::vector<Shade> shades;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (!notGround.isValid() || it.key() != (notGround.rgb() | 0xff000000u))
            shades.push_back({Palette::contrastRatio(QColor::fromRgb(it.key()), Qt::black), it.key(), it.value()});
    std::sort(shades.begin(), shades.end(), [](const Shade& a, const Shade& b) { return a.luminance < b.luminance; });
    Measure m;
    int widest = 0;
    int most = 0;
    std::size_t first = 0;
    int inBand = 0;
    for (std::size_t last = 0; last < shades.size(); ++last) {
        inBand += shades[last].count;
        while (shades[last].luminance / shades[first].luminance > kOneShade) inBand -= shades[first++].count;
        if (inBand <= widest) continue;
        widest = inBand;
        most = 0;
        for (std::size_t i = first; i <= last; ++i)
            if (shades[i].count > most) most = shades[i].count, m.ground = QColor::fromRgb(shades[i].rgb);
    }
    if (most == 0 && notGround.isValid()) m.ground = QColor::fromRgb(notGround.rgb());  // nothing but the text's colour
    m.text = m.ground;
    m.ratio = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const QColor c = QColor::fromRgb(it.key());
        const double ratio = Palette::contrastRatio(c, m.ground);
        if (ratio > m.ratio) m.ratio = ratio, m.text = c;
    }
    return m;
}

inline QString where(const QWidget* widget) {
    QStringList path;
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) {
            path.prepend(w->objectName());
            if (path.size() == 3) break;
        }
    if (path.isEmpty()) path << QString::fromLatin1(widget->metaObject()->className());
    return path.join(QLatin1Char('/'));
}

// Every label and button of `root` with a text in view that reads below
// what WCAG asks of it, one line each. Disabled controls are passed by, as
// WCAG passes them.
inline QStringList faults(QWidget* root) {
    const QImage image = drawn(root);
    // To look at what was measured: REDOROZ_CONTRAST_PICTURES names a folder.
    if (const QString folder = qEnvironmentVariable("REDOROZ_CONTRAST_PICTURES"); !folder.isEmpty()) {
        static int taken = 0;
        image.save(QStringLiteral("%1/contrast-%2.png").arg(folder).arg(++taken, 4, 10, QLatin1Char('0')));
    }
    const QRect whole(QPoint(0, 0), root->size());
    QStringList found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!qobject_cast<QLabel*>(widget) && !qobject_cast<QAbstractButton*>(widget)) continue;
        if (!widget->isVisibleTo(root) || !widget->isEnabled() || widget->window() != root->window()) continue;
        const QString text = shownText(widget);
        if (text.isEmpty()) continue;
        QRect box = widget->visibleRegion().boundingRect().intersected(widget->contentsRect());
        if (box.width() < 2 || box.height() < 2) continue;
        // Measured where the whole text is in view: a sliver at a column's
        // edge shows too little of it to tell its ground.
        if (box.size() != widget->contentsRect().size()) continue;
        box = QRect(widget->mapTo(root, box.topLeft()), box.size()).intersected(whole);
        if (box.size() != widget->contentsRect().size()) continue;
        // A text under something laid over it (the completion card's veil)
        // is not what the eye reads there.
        if (const QWidget* top = root->childAt(box.center());
            top && top != widget && !widget->isAncestorOf(top) && !top->isAncestorOf(widget))
            continue;
        const QColor ownColour = drawsFromPalette(widget)
                                     ? QColor::fromRgb(widget->palette().color(QPalette::Active, widget->foregroundRole()).rgb())
                                     : QColor();
        const Measure seen = measure(image, box, ownColour);
        // Nothing drawn there at all (a row fading in): nothing to measure.
        if (seen.text == seen.ground) continue;
        Measure m = seen;
        if (drawsFromPalette(widget)) {
            const QColor given = widget->palette().color(QPalette::Active, widget->foregroundRole());
            m.text = Palette::blend(m.ground, QColor(given.rgb()), given.alphaF());
            m.ratio = Palette::contrastRatio(m.text, m.ground);
        } else {
            // Over the ground the window shows: its own fill where it paints
            // one (a translucent one laid over that ground), the window's where it is clear.
            const QImage alone = drawnLarge(widget, seen.ground);
            m.ground = measure(alone, alone.rect()).ground;
            m.ratio = 1;
            for (int y = 0; y < alone.height(); ++y)
                for (int x = 0; x < alone.width(); ++x) {
                    const QColor c = QColor::fromRgb(alone.pixel(x, y));
                    if (const double ratio = Palette::contrastRatio(c, m.ground); ratio > m.ratio) m.ratio = ratio, m.text = c;
                }
        }
        const double needed = required(widget->font(), text);
        const auto line = [&](const QColor& text, double ratio) {
            return QStringLiteral("%1 \"%2\": %3 on %4 reads %5 : 1, needs %6")
                .arg(where(widget), shownText(widget).left(60).replace(QLatin1Char('\n'), QLatin1Char(' ')), text.name(),
                     m.ground.name(), QString::number(ratio, 'f', 2), QString::number(needed, 'f', 1));
        };
        if (m.ratio < needed) found << line(m.text, m.ratio);
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            for (const QColor& named : markupColors(label)) {
                const QColor drawn = Palette::blend(m.ground, QColor(named.red(), named.green(), named.blue()), named.alphaF());
                const double ratio = Palette::contrastRatio(drawn, m.ground);
                if (ratio < needed) found << line(drawn, ratio) + QStringLiteral(" (named in its markup)");
            }
    }
    return found;
}

}  // namespace ContrastWalk
