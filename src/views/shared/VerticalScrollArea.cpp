#include "views/shared/VerticalScrollArea.h"

#include <QEvent>
#include <QScrollBar>

VerticalScrollArea::VerticalScrollArea(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int VerticalScrollArea::chromeWidth() const {
    // Room for the vertical bar is kept even while it is hidden: content that
    // grows taller must not then be squeezed narrower than it can be.
    const int bar = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : verticalScrollBar()->sizeHint().width();
    const QMargins margins = viewportMargins();
    return bar + 2 * frameWidth() + margins.left() + margins.right();
}

QSize VerticalScrollArea::minimumSizeHint() const {
    QSize size = QScrollArea::minimumSizeHint();
    if (const QWidget* content = widget()) {
        const int needed = content->minimumSizeHint().expandedTo(content->minimumSize()).width();
        size.setWidth(std::max(size.width(), needed + chromeWidth()));
    }
    return size;
}

QSize VerticalScrollArea::sizeHint() const {
    QSize size = QScrollArea::sizeHint();
    size.setWidth(std::max(size.width(), minimumSizeHint().width()));
    return size;
}

bool VerticalScrollArea::eventFilter(QObject* watched, QEvent* event) {
    // The content's layout changed: so may the width this area needs.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}
