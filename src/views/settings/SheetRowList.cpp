/*
 * Builds a scroll area whose column ends in a stretch, and empties that column down to the stretch
 * again, so rows have to go in ahead of the last item.
 */
#include "views/settings/SheetRowList.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace SheetRowList {

QScrollArea* create(QWidget* parent, const QString& objectName, QWidget** list, QVBoxLayout** layout) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(objectName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    *list = new QWidget(scroll);
    *layout = new QVBoxLayout(*list);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(0);
    (*layout)->addStretch(1);
    scroll->setWidget(*list);
    return scroll;
}

void clearRows(QVBoxLayout* layout) {
    // A count of 1 means only the stretch is left: two rows and a divider take three passes.
    while (layout->count() > 1) {
        QLayoutItem* item = layout->takeAt(0);
        if (QWidget* widget = item->widget()) {
            widget->setObjectName(QString());
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

}  // namespace SheetRowList
