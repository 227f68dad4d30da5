/*
 * Paints a combo box whose current item is cut to fit. Both the painting and the tooltip test
 * measure with textRoom, so the tooltip goes with the cut. It is renewed when the index changes
 * and on a resize.
 */
#include "views/shared/ElidingComboBox.h"

#include "views/shared/ElidedLabel.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

ElidingComboBox::ElidingComboBox(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(6);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { updateCutToolTip(); });
}

QRect ElidingComboBox::textRoom() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    QRect room = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Icon and text share the edit field, so the icon's width and a 4-pixel gap come off: a field
    // of 100 with a 16-pixel icon leaves 80.
    if (!option.currentIcon.isNull()) room.setLeft(room.left() + option.iconSize.width() + 4);
    return room;
}

void ElidingComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // Only this local option is changed; the item keeps its whole text, which currentText() still
    // gives to the tooltip.
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, textRoom().width());
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void ElidingComboBox::resizeEvent(QResizeEvent* event) {
    QComboBox::resizeEvent(event);
    updateCutToolTip();
}

void ElidingComboBox::updateCutToolTip() {
    const bool cut = fontMetrics().horizontalAdvance(currentText()) > textRoom().width();
    followCutToolTip(this, m_cutToolTip, cut, currentText());
}
