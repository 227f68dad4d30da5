/*
 * Keeps the whole text apart from the one QPushButton shows and recuts the latter on a resize,
 * font or style change, while sizeHint() goes by the whole text, so a cut does not lower the width
 * asked for.
 */
#include "views/shared/SegmentButton.h"

#include "views/shared/ElidedLabel.h"

#include <QEvent>

#include <algorithm>

SegmentButton::SegmentButton(QWidget* parent) : QPushButton(parent) {}

void SegmentButton::setWholeText(const QString& text) {
    if (text == m_whole && !this->text().isEmpty()) return;
    m_whole = text;
    setText(text);
    updateGeometry();
    fit();
}

// Asks the base class for its hint, since this class's sizeHint() calls this method. A base hint
// of 80 for a shown text 50 wide leaves 30; a whole text 90 wide then asks for 120.
int SegmentButton::chromeWidth() const {
    return std::max(0, QPushButton::sizeHint().width() - fontMetrics().horizontalAdvance(text()));
}

QSize SegmentButton::sizeHint() const {
    QSize size = QPushButton::sizeHint();
    size.setWidth(chromeWidth() + fontMetrics().horizontalAdvance(m_whole));
    return size;
}

QSize SegmentButton::minimumSizeHint() const {
    QSize size = QPushButton::minimumSizeHint();
    // Room for the first letter and the ellipsis at least.
    size.setWidth(std::min(sizeHint().width(), chromeWidth() + fontMetrics().horizontalAdvance(m_whole.left(1) + QChar(0x2026))));
    return size;
}

void SegmentButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    fit();
}

void SegmentButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fit();
}

void SegmentButton::fit() {
    const int room = width() - chromeWidth();
    const QString shown = room > 0 && width() < sizeHint().width()
                              ? fontMetrics().elidedText(m_whole, Qt::ElideRight, room)
                              : m_whole;
    // A new text can set off another layout pass and resize, so it is set only when it differs.
    if (text() != shown) setText(shown);
    followCutToolTip(this, m_givenToolTip, shown != m_whole, m_whole);
}
