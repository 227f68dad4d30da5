#include "views/destpicker/PickerSymbols.h"

#include "views/cardpicker/CardPickerSymbols.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace PickerSymbols {

QString glyph(const QString& symbolName) {
    static const QHash<QString, QString> glyphs{
        {QStringLiteral("tag"), QStringLiteral("◆")},
        {QStringLiteral("arrow.triangle.swap"), QStringLiteral("⇄")},
        {QStringLiteral("forward.fill"), QStringLiteral("⏭")},
        {QStringLiteral("arrow.triangle.pull"), QStringLiteral("⇵")},
        {QStringLiteral("plus.square.on.square"), QStringLiteral("⧉")},
        {QStringLiteral("memorychip"), QStringLiteral("▤")},
        {QStringLiteral("memorychip.fill"), QStringLiteral("▤")},
        {QStringLiteral("folder.badge.gearshape"), QStringLiteral("⚙")},
        {QStringLiteral("gearshape"), QStringLiteral("⚙")},
        {QStringLiteral("calendar"), QStringLiteral("▦")},
        {QStringLiteral("calendar.badge.clock"), QStringLiteral("◷")},
        {QStringLiteral("calendar.badge.plus"), QStringLiteral("▦")},
        {QStringLiteral("calendar.day.timeline.left"), QStringLiteral("▥")},
        {QStringLiteral("square.stack.3d.up"), QStringLiteral("☰")},
        {QStringLiteral("chevron.down"), QStringLiteral("⌄")},
        {QStringLiteral("chevron.left.slash.chevron.right"), QStringLiteral("⟨/⟩")},
        {QStringLiteral("rectangle.stack.fill"), QStringLiteral("▤")},
        {QStringLiteral("externaldrive.fill"), QStringLiteral("⛁")},
        {QStringLiteral("doc.fill"), QStringLiteral("▯")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("⚠")},
        {QStringLiteral("square.grid.3x3.fill"), QStringLiteral("▦")},
        {QStringLiteral("archivebox.fill"), QStringLiteral("▣")},
        {QStringLiteral("info.circle.fill"), QStringLiteral("ⓘ")},
    };
    const auto it = glyphs.constFind(symbolName);
    return it != glyphs.cend() ? *it : CardPickerSymbols::glyph(symbolName);
}

QIcon icon(const QString& symbolName, const QColor& color, int pixelSize) {
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(pixelSize, pixelSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font;
    font.setPixelSize(pixelSize - 2);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRect(0, 0, pixelSize, pixelSize), Qt::AlignCenter, glyph(symbolName));
    painter.end();
    return QIcon(pixmap);
}

}  // namespace PickerSymbols
