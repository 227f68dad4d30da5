/*
 * Makes the minimum height of a stacked widget follow the page on show. A page change, a changed
 * setting or, while wrapped lines count, a resize that alters the height calls updateGeometry, so
 * that the surrounding layout asks for minimumSizeHint again.
 */
#include "views/shared/CurrentPageStack.h"

#include <QLayout>

#include <algorithm>

CurrentPageStack::CurrentPageStack(QWidget* parent) : QStackedWidget(parent) {
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
}

void CurrentPageStack::setMinimumCountsWrappedLines(bool on) {
    m_countWrappedLines = on;
    updateGeometry();
}

int CurrentPageStack::pageMinimumHeight() const {
    const QWidget* page = currentWidget();
    if (!page) return 0;
    int height = page->minimumSizeHint().expandedTo(page->minimumSize()).height();
    if (m_countWrappedLines && page->layout() && page->layout()->hasHeightForWidth() && width() > 0)
        height = std::max(height, page->layout()->minimumHeightForWidth(width()));
    return height;
}

QSize CurrentPageStack::minimumSizeHint() const {
    // The base hint spans the pages, so its width is kept and only the height replaced, with the
    // frame added at top and bottom.
    QSize size = QStackedWidget::minimumSizeHint();
    if (currentWidget()) size.setHeight(pageMinimumHeight() + 2 * frameWidth());
    return size;
}

void CurrentPageStack::resizeEvent(QResizeEvent* event) {
    QStackedWidget::resizeEvent(event);
    if (!m_countWrappedLines) return;
    // A new width wraps the texts differently: the minimum may have changed.
    const int height = pageMinimumHeight();
    // An unchanged height asks for no new layout, so a resize does not set off another pass for
    // nothing.
    if (height == m_shownMinimumHeight) return;
    m_shownMinimumHeight = height;
    updateGeometry();
}
