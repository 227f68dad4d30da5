#include "views/cardpicker/CardPickerBlocks.h"

#include "views/shared/Palette.h"
#include "views/shared/ReadableText.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/shared/ElidedLabel.h"

#include <QLabel>
#include <QPainter>

using namespace Palette;

namespace CardPickerBlocks {

namespace {
template <typename Label>
Label* styled(Label* l, int pixelSize, QFont::Weight weight, const QColor& color, const QString& name) {
    l->setTextFormat(Qt::PlainText);
    if (!name.isEmpty()) l->setObjectName(name);
    setCardFont(l, pixelSize, weight);
    // The palette, not a sheet of its own: the hue made readable on the block
    // the label stands in, worked out again once it is shown there.
    ReadableText::setColor(l, color);
    return l;
}
}  // namespace

QLabel* label(QWidget* parent, int pixelSize, QFont::Weight weight, const QColor& color, const QString& name) {
    return styled(new QLabel(parent), pixelSize, weight, color, name);
}

ElidedLabel* elidedLabel(QWidget* parent, int pixelSize, QFont::Weight weight, const QColor& color, const QString& name) {
    return styled(new ElidedLabel(parent), pixelSize, weight, color, name);
}

void paintTintedBlock(QWidget* widget, const QColor& tint, double fill, double stroke, double radius) {
    QPainter p(widget);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(widget->rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    p.setPen(QPen(withAlpha(tint, stroke), 0.5));
    p.setBrush(withAlpha(tint, fill));
    // The block's texts read on its tint (a no-op once it is known).
    ReadableText::setGround(widget, withAlpha(tint, fill));
    p.drawRoundedRect(r, radius, radius);
}


}  // namespace CardPickerBlocks
