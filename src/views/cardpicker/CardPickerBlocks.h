#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class ElidedLabel;
class QLabel;
class QWidget;

// Helpers of the card picker's summary, detail and media blocks.
namespace CardPickerBlocks {

// A plain-text label in the given pixel size, weight and colour.
QLabel* label(QWidget* parent, int pixelSize, QFont::Weight weight, const QColor& color, const QString& name = {});
// The same, on one line cut with "…" when narrow (whole text in the tooltip).
ElidedLabel* elidedLabel(QWidget* parent, int pixelSize, QFont::Weight weight, const QColor& color,
                         const QString& name = {});

// A rounded block filled and outlined with `tint` at the given opacities.
void paintTintedBlock(QWidget* widget, const QColor& tint, double fill, double stroke, double radius);

}  // namespace CardPickerBlocks
