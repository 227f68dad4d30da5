#include "views/history/HistoryStyle.h"

#include "views/shared/FittedLabel.h"
#include "views/shared/SymbolGlyphs.h"

#include <QFontDatabase>
#include <QHash>
#include <QLabel>

namespace HistoryStyle {

QColor tinted(const QColor& color, double opacity) {
    QColor c = color;
    c.setAlphaF(float(opacity));
    return c;
}

QString cssColor(const QColor& color) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

QFont monospaced(int pixelSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    return font;
}

QLabel* plainLabel(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

FittedLabel* oneLine(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent) {
    auto* label = new FittedLabel(parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    label->setColor(color);
    label->setText(text);
    return label;
}

QString glyph(const QString& symbolName) {
    static const QHash<QString, QString> own = {
        {QStringLiteral("clock.arrow.circlepath"), QStringLiteral("⟲")},
        {QStringLiteral("tray"), QStringLiteral("▭")},
        {QStringLiteral("internaldrive"), QStringLiteral("⛁")},
        {QStringLiteral("stopwatch"), QStringLiteral("◷")},
        {QStringLiteral("doc.richtext"), QStringLiteral("▤")},
        {QStringLiteral("tablecells"), QStringLiteral("▦")},
        {QStringLiteral("chevron.left"), QStringLiteral("‹")},
    };
    const auto it = own.constFind(symbolName);
    return it != own.cend() ? *it : SymbolGlyphs::glyph(symbolName);
}

QLabel* symbolLabel(const QString& symbolName, int pixelSize, const QColor& color, QWidget* parent) {
    auto* label = plainLabel(glyph(symbolName), pixelSize, QFont::Normal, color, parent);
    label->setProperty("symbol", symbolName);
    return label;
}

}  // namespace HistoryStyle
