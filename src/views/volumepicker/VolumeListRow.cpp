#include "views/volumepicker/VolumeListRow.h"

#include "views/shared/Palette.h"
#include "views/shared/ViewAnimation.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QPainter>

using namespace Palette;

VolumeListRow::VolumeListRow(QWidget* parent) : ClickableRow(parent), m_tint(new AnimatedValue(0, this)) {
    connect(m_tint, &AnimatedValue::valueChanged, this,
            [this] { setBackground(withAlpha(blue(), m_tintOpacity * m_tint->value()), 0); });
    content()->setContentsMargins(14, 10, 14, 10);
    content()->setSpacing(12);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void VolumeListRow::setDividerBelow(bool shown) {
    if (shown == m_divider) return;
    m_divider = shown;
    update();
}

void VolumeListRow::setTinted(bool tinted, double opacity, int ms) {
    m_tinted = tinted;
    m_tintOpacity = opacity;
    m_tint->easeTo(tinted ? 1 : 0, ms);
}

bool VolumeListRow::sameLook(const VolumeInfo& a, const VolumeInfo& b) {
    return a.id == b.id && a.url == b.url && a.name == b.name && a.totalSize == b.totalSize &&
           a.freeSize == b.freeSize && a.isRemovable == b.isRemovable && a.isLocal == b.isLocal &&
           a.isInternal == b.isInternal && a.filesystemType == b.filesystemType && a.cameraPosition == b.cameraPosition;
}

void VolumeListRow::contextMenuEvent(QContextMenuEvent* event) {
    emit contextMenuRequested(event->globalPos());
    event->accept();
}

void VolumeListRow::paintEvent(QPaintEvent* event) {
    ClickableRow::paintEvent(event);
    if (!m_divider) return;
    QPainter p(this);
    p.setPen(QPen(withAlpha(primary(), 0.1), 1));
    const double y = height() - 0.5;
    p.drawLine(QPointF(48, y), QPointF(width() - 12, y));
}
