#include "views/shared/ReadableText.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QPalette>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <vector>

namespace ReadableText {

namespace {

constexpr char kGround[] = "readableGround";
constexpr char kHue[] = "readableHue";
constexpr char kRatio[] = "readableRatio";

void apply(QWidget* widget) {
    const QVariant hue = widget->property(kHue);
    if (!hue.isValid()) return;
    const double asked = widget->property(kRatio).toDouble();
    const QColor color = Palette::readableOn(hue.value<QColor>(), groundOf(widget), asked > 0 ? asked : ratioFor(widget));
    if (widget->palette().color(QPalette::Active, QPalette::WindowText) == color &&
        widget->palette().color(QPalette::Active, QPalette::ButtonText) == color)
        return;
    QPalette palette = widget->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::Text, color);
        palette.setColor(group, QPalette::ButtonText, color);
    }
    widget->setPalette(palette);
}

// Works the colour out again when the ground may have changed: the widget
// shown (it stands in its window now) or given another parent. One filter
// serves every widget; it holds nothing of its own.
class GroundWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
            if (auto* widget = qobject_cast<QWidget*>(watched)) apply(widget);
        return false;
    }
};

GroundWatch* watch() {
    static GroundWatch* filter = [] {
        auto* made = new GroundWatch;
        // Gone with the application, after every widget it watches.
        made->setParent(qApp);
        return made;
    }();
    return filter;
}

}  // namespace

void setGround(QWidget* widget, const QColor& fill) {
    if (widget->property(kGround).value<QColor>() == fill && widget->property(kGround).isValid()) return;
    widget->setProperty(kGround, fill);
    // The texts already standing on it follow the new ground.
    apply(widget);
    for (QWidget* inside : widget->findChildren<QWidget*>())
        if (inside->property(kHue).isValid()) apply(inside);
}

QColor groundOf(const QWidget* widget) {
    std::vector<QColor> fills;
    QColor ground = QApplication::palette().color(QPalette::Window);
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const QVariant fill = w->property(kGround); fill.isValid()) fills.push_back(fill.value<QColor>());
        // A widget that fills its own background hides all behind it.
        if (w->autoFillBackground() && !w->isWindow()) {
            ground = w->palette().color(w->backgroundRole());
            break;
        }
        if (w->isWindow()) {
            ground = w->palette().color(QPalette::Window);
            break;
        }
    }
    for (auto it = fills.crbegin(); it != fills.crend(); ++it)
        ground = Palette::blend(ground, QColor(it->red(), it->green(), it->blue()), it->alphaF());
    ground.setAlpha(255);
    return ground;
}

double ratioFor(const QWidget* widget) {
    const QFont font = widget->font();
    const int px = QFontInfo(font).pixelSize();
    const bool large = px >= 24 || (font.weight() >= QFont::Bold && px >= 19);
    return large ? Palette::kLargeTextContrast : Palette::kBodyTextContrast;
}

void setColor(QWidget* widget, const QColor& hue, double ratio) {
    widget->setProperty(kHue, hue);
    widget->setProperty(kRatio, ratio);
    if (!widget->property("readableWatched").toBool()) {
        widget->setProperty("readableWatched", true);
        widget->installEventFilter(watch());
    }
    apply(widget);
}

namespace {

// A colour as the panes' sheets write it: rgba() with the opacity as a
// fraction (css()) or as a step of 255 (cssStep()), rgb(), #rrggbb or a name.
QColor parsedColor(const QString& value) {
    const QString v = value.trimmed();
    if (v.startsWith(QLatin1String("rgb"))) {
        const qsizetype open = v.indexOf(QLatin1Char('('));
        const qsizetype close = v.indexOf(QLatin1Char(')'));
        if (open < 0 || close < open) return {};
        const QStringList parts = v.mid(open + 1, close - open - 1).split(QLatin1Char(','));
        if (parts.size() < 3) return {};
        QColor color(parts[0].trimmed().toInt(), parts[1].trimmed().toInt(), parts[2].trimmed().toInt());
        if (parts.size() == 4) {
            const QString alpha = parts[3].trimmed();
            if (alpha.contains(QLatin1Char('.')))
                color.setAlphaF(alpha.toFloat());
            else
                color.setAlpha(alpha.toInt());
        }
        return color;
    }
    return QColor::fromString(v);
}

// The ratio the sheet's own font asks.
double ratioOfSheet(const QString& sheet) {
    static const QRegularExpression size(QStringLiteral(R"(font-size:\s*(\d+)px)"));
    static const QRegularExpression weight(QStringLiteral(R"(font-weight:\s*(bold|\d+))"));
    const QRegularExpressionMatch sized = size.match(sheet);
    if (!sized.hasMatch()) return Palette::kBodyTextContrast;
    const int px = sized.captured(1).toInt();
    const QRegularExpressionMatch weighted = weight.match(sheet);
    const bool bold = weighted.hasMatch() && (weighted.captured(1) == QLatin1String("bold") || weighted.captured(1).toInt() >= 700);
    return px >= 24 || (bold && px >= 19) ? Palette::kLargeTextContrast : Palette::kBodyTextContrast;
}

}  // namespace

QString readableSheetOn(const QString& sheet, const QColor& ground, double ratio) {
    // "color:" alone, not "background-color:" nor "border-color:".
    static const QRegularExpression color(QStringLiteral(R"((^|[^-\w])color:\s*([^;}]+))"));
    // The sheet's own fill, where it gives one (a pill, a button): the text stands on it.
    static const QRegularExpression fill(QStringLiteral(R"((^|[^-\w])background(?:-color)?:\s*([^;}]+))"));
    const double asked = ratio > 0 ? ratio : ratioOfSheet(sheet);
    const QRegularExpressionMatch filled = fill.match(sheet);
    QColor fillColor = filled.hasMatch() ? parsedColor(filled.captured(2)) : QColor();
    // A clear fill ("transparent") leaves the ground as it is.
    if (fillColor.isValid() && fillColor.alpha() == 0) fillColor = QColor();
    const QColor textGround = fillColor.isValid() ? Palette::blend(ground, QColor(fillColor.rgb()), fillColor.alphaF()) : ground;
    const QColor black(0, 0, 0);
    QString result;
    qsizetype from = 0;
    bool fillDarkened = false;
    QColor darkerFill;
    for (auto it = color.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QColor given = parsedColor(match.captured(2));
        if (!given.isValid()) continue;
        QColor shown = Palette::readableOn(given, textGround, asked);
        // A light text on a coloured fill (white on a blue button) keeps its
        // colour: the fill darkens instead, its hue kept.
        if (fillColor.isValid() && Palette::contrastRatio(given, black) > Palette::contrastRatio(textGround, black) &&
            Palette::contrastRatio(given, textGround) < asked) {
            shown = given;
            darkerFill = Palette::readableOn(textGround, given, asked);
            fillDarkened = true;
        }
        result += sheet.mid(from, match.capturedStart(2) - from);
        result += Palette::css(shown);
        from = match.capturedEnd(2);
    }
    result += sheet.mid(from);
    if (fillDarkened) {
        const QRegularExpressionMatch again = fill.match(result);
        if (again.hasMatch()) result.replace(again.capturedStart(2), again.capturedLength(2), Palette::css(darkerFill));
    }
    return result;
}

QString readableSheet(const QString& sheet, const QWidget* on, double ratio) {
    return readableSheetOn(sheet, on ? groundOf(on) : QApplication::palette().color(QPalette::Window), ratio);
}

}  // namespace ReadableText
