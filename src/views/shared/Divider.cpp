/*
 * Builds separator lines as frames coloured by a style sheet. The version taking an indent fixes
 * colour and shape and passes them on to the general one.
 */
#include "views/shared/Divider.h"

#include "views/shared/Palette.h"

#include <QFrame>
#include <QString>

QFrame* divider(QWidget* parent, const QString& color, DividerShape shape, const QMargins& margins) {
    auto* line = new QFrame(parent);
    // A hairline paints its whole box; a rule paints its line in the text colour.
    QString style = QStringLiteral("%1: %2;").arg(shape == DividerShape::Hairline ? QStringLiteral("background")
                                                                                  : QStringLiteral("color"),
                                                  color);
    // A style sheet lists margins as top, right, bottom, left, while QMargins starts with the
    // left: an indent of 12 becomes "0px 0px 0px 12px".
    if (!margins.isNull())
        style += QStringLiteral(" margin: %1px %2px %3px %4px;")
                     .arg(margins.top())
                     .arg(margins.right())
                     .arg(margins.bottom())
                     .arg(margins.left());
    // Style sheet margins lie inside the widget's height, so a top or bottom margin would come out
    // of a hairline's single pixel.
    if (shape == DividerShape::Hairline)
        line->setFixedHeight(1);
    else
        line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(style);
    return line;
}

QFrame* divider(QWidget* parent, int indent) {
    using namespace Palette;
    return divider(parent, css(withAlpha(primary(), 0.1)), DividerShape::Hairline, QMargins(indent, 0, 0, 0));
}
