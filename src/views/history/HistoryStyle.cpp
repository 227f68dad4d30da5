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
    // Inside a clickable row a label would take the button's text role.
    label->setForegroundRole(QPalette::WindowText);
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
        // Text forms: the heavy check and cross would be drawn by the colour
        // emoji font, which ignores the verdict's green and red.
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("✓")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("✗")},
        {QStringLiteral("rectangle.split.3x1"), QStringLiteral("◫")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("❐")},
        {QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("⟳")},
        {QStringLiteral("sparkles"), QStringLiteral("✦")},
        {QStringLiteral("cpu"), QStringLiteral("▣")},
        {QStringLiteral("lock.shield"), QStringLiteral("◈")},
        {QStringLiteral("macwindow.on.rectangle"), QStringLiteral("❐")},
        {QStringLiteral("eye.trianglebadge.exclamationmark"), QStringLiteral("⚠")},
        {QStringLiteral("questionmark.folder"), QStringLiteral("?")},
        {QStringLiteral("trash.slash"), QStringLiteral("✕")},
        {QStringLiteral("wifi.slash"), QStringLiteral("≈")},
        {QStringLiteral("tray.full"), QStringLiteral("▤")},
        {QStringLiteral("person.2.slash"), QStringLiteral("⚇")},
        {QStringLiteral("bolt.slash"), QStringLiteral("ϟ")},
        {QStringLiteral("paperplane.fill"), QStringLiteral("➤")},
        {QStringLiteral("tray.and.arrow.down"), QStringLiteral("⤓")},
        {QStringLiteral("lightbulb.fill"), QStringLiteral("☀")},
        {QStringLiteral("ellipsis.bubble.fill"), QStringLiteral("…")},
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
