#pragma once

#include "views/shared/VerticalScrollArea.h"

#include <QStringList>

// The list a step is about: it never gets lower than the height its first
// `floorRows` rows take (all of them when it holds fewer), so the column
// around it gives up the room of its other parts first. Its rows are the
// content's widgets named by one of `rowNames`. The floor and the names are
// kept as the properties "floorRows" and "floorRowNames" too, where the
// layout walk of the tests checks that those rows are really in view.
class FloorScrollArea : public VerticalScrollArea {
    Q_OBJECT
public:
    FloorScrollArea(int floorRows, const QStringList& rowNames, QWidget* parent = nullptr);

    // The height that shows the first rows whole.
    int floorHeight() const { return heightOfRows(m_floorRows); }
    // The height that shows the first `rows` rows whole (all of them when it
    // holds fewer).
    int heightOfRows(int rows) const;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

private:
    int m_floorRows;
    QStringList m_rowNames;
};
