#include "views/shared/FloorScrollArea.h"

#include <algorithm>
#include <vector>

FloorScrollArea::FloorScrollArea(int floorRows, const QStringList& rowNames, QWidget* parent)
    : VerticalScrollArea(parent), m_floorRows(floorRows), m_rowNames(rowNames) {
    setProperty("floorRows", floorRows);
    setProperty("floorRowNames", rowNames);
}

int FloorScrollArea::floorHeight() const {
    const QWidget* content = widget();
    if (!content || m_floorRows <= 0) return 0;
    // Where each row ends in the content, which is laid out top down at the
    // area's width whatever the area's height.
    std::vector<int> bottoms;
    for (const QWidget* row : content->findChildren<QWidget*>()) {
        if (!m_rowNames.contains(row->objectName()) || !row->isVisibleTo(content)) continue;
        bottoms.push_back(row->mapTo(content, QPoint(0, row->height())).y());
    }
    if (bottoms.empty()) return 0;
    std::sort(bottoms.begin(), bottoms.end());
    const size_t shown = std::min(bottoms.size(), size_t(m_floorRows));
    return bottoms[shown - 1] + 2 * frameWidth();
}

QSize FloorScrollArea::minimumSizeHint() const {
    QSize size = VerticalScrollArea::minimumSizeHint();
    size.setHeight(std::max(size.height(), floorHeight()));
    return size;
}

QSize FloorScrollArea::sizeHint() const {
    QSize size = VerticalScrollArea::sizeHint();
    size.setHeight(std::max(size.height(), floorHeight()));
    return size;
}
