/*
 * Common base of the picker's rows: the mark, icon and names at the left, the selection tint, the
 * divider and the context menu signal. A subclass calls addMarkIconAndNames() once in its
 * constructor, adds its own widgets after it, and then reports each change of state through
 * showSelected(), which needs the mark and name to exist.
 */
#include "views/volumepicker/VolumeListRow.h"

#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/shared/ViewAnimation.h"
#include "views/shared/VolumeIconView.h"
#include "views/volumepicker/VolumeBadges.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Palette;
namespace Size = VolumeBadges::Size;

VolumeListRow::VolumeListRow(QWidget* parent) : ClickableRow(parent), m_tint(new AnimatedValue(0, this)) {
    // The tint's strength is the target opacity times the animated value, so a row on its way to
    // 0.07 has 0.035 at half way.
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
    // Stored before the easing starts, because the handler set up in the constructor reads it on
    // each change.
    m_tintOpacity = opacity;
    m_tint->easeTo(tinted ? 1 : 0, ms);
}

// Returns the names column so that a caller can add more lines below the kind line. The column has
// a stretch of 1, so widgets added to the row later end up at the right edge.
QVBoxLayout* VolumeListRow::addMarkIconAndNames(const VolumeInfo& volume, Qt::Alignment iconAlignment) {
    m_mark = passive(new SelectionMark(this));
    content()->addWidget(m_mark);
    content()->addWidget(passive(new VolumeIconView(volume.iconKind(), 28, this)), 0, iconAlignment);

    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    m_name = passive(VolumeBadges::label(volume.shownName(), Size::body, QFont::Medium, primary(), this));
    m_name->setObjectName(QStringLiteral("volumeName"));
    names->addWidget(m_name);
    auto* kindLine = new QHBoxLayout;
    kindLine->setSpacing(6);
    kindLine->addWidget(passive(VolumeBadges::volumeTypeBadge(volume.iconKind(), this)));
    kindLine->addWidget(passive(VolumeBadges::label(volume.formattedFreeSize() + L10n::volPickerAvailableSuffix(),
                                                    Size::caption2, QFont::Normal, secondary(), this)));
    kindLine->addStretch();
    names->addLayout(kindLine);
    content()->addLayout(names, 1);
    return names;
}

// Changes the ring colour, the weight of the name and the tint together; the weight switches at
// once, while the other two calls receive the duration.
void VolumeListRow::showSelected(SelectionMark::Look look, bool selected, double idleRingAlpha, int ms) {
    m_mark->setState(look, selected, selected ? blue() : withAlpha(primary(), idleRingAlpha), ms);
    VolumeBadges::restyle(m_name, Size::body, selected ? QFont::DemiBold : QFont::Medium, primary());
    setTinted(selected, 0.07, ms);
}

// Decides whether a shown record may stay: SourceSection keeps a row and SelectedVolumeDetail
// skips its update when this is true. A new field that affects what they draw must be compared
// here too, or they would go on showing the old value.
bool VolumeListRow::sameLook(const VolumeInfo& a, const VolumeInfo& b) {
    return a.id == b.id && a.url == b.url && a.name == b.name && a.totalSize == b.totalSize &&
           a.freeSize == b.freeSize && a.isRemovable == b.isRemovable && a.isLocal == b.isLocal &&
           a.isInternal == b.isInternal && a.filesystemType == b.filesystemType && a.cameraPosition == b.cameraPosition;
}

void VolumeListRow::contextMenuEvent(QContextMenuEvent* event) {
    emit contextMenuRequested(event->globalPos());
    // Stops the event here, so it is not passed on to the parent widget.
    event->accept();
}

void VolumeListRow::paintEvent(QPaintEvent* event) {
    // The base paints first, so the divider lies on top of whatever it draws.
    ClickableRow::paintEvent(event);
    if (!m_divider) return;
    QPainter p(this);
    p.setPen(QPen(withAlpha(primary(), 0.1), 1));
    // Puts the line in the middle of the last pixel row: at a height of 48, y is 47.5 and the
    // stroke covers 47 to 48.
    const double y = height() - 0.5;
    p.drawLine(QPointF(48, y), QPointF(width() - 12, y));
}
