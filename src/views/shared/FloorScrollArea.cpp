#include "views/shared/FloorScrollArea.h"

#include <algorithm>
#include <vector>

FloorScrollArea::FloorScrollArea(int floorRows, const QStringList& rowNames, QWidget* parent)
    : VerticalScrollArea(parent), m_floorRows(floorRows), m_rowNames(rowNames) {
    setProperty("floorRows", floorRows);
    setProperty("floorRowNames", rowNames);
}

namespace {

// Where each shown row under `parent` ends in `content`. A row's own parts
// are not looked into: a list of thousands of rows asks for its floor at
// every layout.
void collectRowBottoms(const QWidget* parent, const QWidget* content, const QStringList& rowNames, std::vector<int>& bottoms) {
    for (const QObject* child : parent->children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (!widget || widget->isHidden()) continue;
        if (rowNames.contains(widget->objectName())) {
            bottoms.push_back(widget->mapTo(content, QPoint(0, widget->height())).y());
            continue;
        }
        collectRowBottoms(widget, content, rowNames, bottoms);
    }
}

}  // namespace

int FloorScrollArea::heightOfRows(int rows) const {
    const QWidget* content = widget();
    if (!content || rows <= 0) return 0;
    // Where each row ends in the content, which is laid out top down at the
    // area's width whatever the area's height.
    std::vector<int> bottoms;
    collectRowBottoms(content, content, m_rowNames, bottoms);
    if (bottoms.empty()) return 0;
    std::sort(bottoms.begin(), bottoms.end());
    const size_t shown = std::min(bottoms.size(), size_t(rows));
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
