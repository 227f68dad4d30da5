#pragma once

#include "model/VolumeIconKind.h"

#include <QImage>
#include <QRectF>
#include <QWidget>

#include <optional>

// Where the parts of a volume icon go in a square of `size` points.
struct VolumeIconGeometry {
    QRectF square;
    qreal cornerRadius = 0;
    qreal symbolPointSize = 0;
};
VolumeIconGeometry volumeIconGeometry(qreal size);

// The image shipped for a kind, if any: for each of the kind's image names in
// order, the named resource ":/images/<name>.png" and then the file
// "<name>.png" in `iconsDir` (by default the application's VolumeIcons folder).
std::optional<QImage> volumeIconCustomImage(VolumeIconKind kind, const QString& iconsDir = QString());
QString defaultVolumeIconsDir();

// Draws the icon of a volume kind: its shipped image when there is one,
// else a rounded square in the kind's colour with a white symbol.
class VolumeIconView : public QWidget {
    Q_OBJECT
public:
    explicit VolumeIconView(VolumeIconKind kind, qreal size = 28, QWidget* parent = nullptr);

    VolumeIconKind kind() const { return m_kind; }
    qreal iconSize() const { return m_size; }
    void setIconSize(qreal size);

    QSize sizeHint() const override;

    // Paints the icon into `rect` (used by the widget and by list delegates).
    static void paintIcon(QPainter& painter, const QRectF& rect, VolumeIconKind kind, const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const VolumeIconKind m_kind;
    qreal m_size;
};
