/*
 * Keeps the whole text apart from the shown one and cuts it afresh whenever the text, width, font
 * or style changes. The label's own text and tooltip are written in elide alone, and sizeHint is
 * worked out from the whole text, so a cut label can grow back.
 */
#include "views/shared/ElidedLabel.h"

#include <QEvent>

ElidedLabel::ElidedLabel(QWidget* parent, Qt::TextElideMode mode) : QLabel(parent), m_mode(mode) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void ElidedLabel::setFullText(const QString& text) {
    if (text == m_full && !text.isEmpty()) return;
    m_full = text;
    elide();
    updateGeometry();
}

void ElidedLabel::setWholeTextToolTip(bool whole) {
    m_wholeToolTip = whole;
    elide();
}

QSize ElidedLabel::sizeHint() const {
    const QSize shown = QLabel::sizeHint();
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // The base hint measures the cut text; swapping in the whole text's width keeps the space
    // around it. A hint of 60 with 50 of text, and a whole text of 120, gives 130.
    return {shown.width() - textWidth + fontMetrics().horizontalAdvance(m_full), shown.height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    const QSize shown = QLabel::minimumSizeHint();
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const QString ellipsis(QChar(0x2026));
    return {shown.width() - textWidth + fontMetrics().horizontalAdvance(m_full.left(1) + ellipsis), shown.height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) elide();
}

void followCutToolTip(QWidget* widget, QString& given, bool cut, const QString& whole) {
    const QString wanted = cut ? whole.toHtmlEscaped() : QString();
    if (widget->toolTip() != given || wanted == given) return;
    given = wanted;
    widget->setToolTip(wanted);
}

void ElidedLabel::elide() {
    const int room = contentsRect().width() - 2 * margin();
    const QString shown = room > 0 ? fontMetrics().elidedText(m_full, m_mode, room) : m_full;
    // Setting a text makes the layout ask for sizes again, which may resize the label and lead
    // back here, so an unchanged text is not set.
    if (text() != shown) QLabel::setText(shown);
    // Tooltips detect rich text, so an unescaped name holding tags would be read as markup.
    setToolTip(m_wholeToolTip || shown != m_full ? m_full.toHtmlEscaped() : QString());
}
