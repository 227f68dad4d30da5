#include "views/shared/CurrentPageStack.h"

CurrentPageStack::CurrentPageStack(QWidget* parent) : QStackedWidget(parent) {
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
}

QSize CurrentPageStack::minimumSizeHint() const {
    QSize size = QStackedWidget::minimumSizeHint();
    if (const QWidget* page = currentWidget()) {
        const QSize pageMinimum = page->minimumSizeHint().expandedTo(page->minimumSize());
        size.setHeight(pageMinimum.height() + 2 * frameWidth());
    }
    return size;
}
