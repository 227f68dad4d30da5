/*
 * Draws a folder icon from vector shapes: a rounded tab behind a rounded body, with an optional
 * round badge over the lower right corner. pixmap() prepares a transparent image and hands it to
 * paint(), so both ways of drawing share one set of proportions. Lengths are fractions of the
 * fitted folder's size, so the icon scales with its box.
 */
#include "views/destpicker/FolderSymbol.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace FolderSymbol {

void paint(QPainter& painter, const QRectF& box, const QColor& color, Badge badge) {
    // A folder is 5 wide for 4 high.
    double width = box.width();
    double height = width * 0.8;
    // A box too flat for the full width is fitted by height instead: 20 by 12 first gives a height
    // of 16, then 12 with a width of 15.
    if (height > box.height()) {
        height = box.height();
        width = height / 0.8;
    }
    const QRectF r(box.center().x() - width / 2, box.center().y() - height / 2, width, height);
    const double tabHeight = height * 0.18;
    const double radius = height * 0.12;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    QPainterPath tab;
    // Twice as tall as the strip that shows: the body starts one tabHeight down and covers the
    // tab's lower rounded corners.
    tab.addRoundedRect(QRectF(r.left(), r.top(), width * 0.42, tabHeight * 2), radius, radius);
    painter.drawPath(tab);
    painter.drawRoundedRect(QRectF(r.left(), r.top() + tabHeight, width, height - tabHeight), radius, radius);

    if (badge != Badge::none) {
        // The badge sits on the lower right corner, set off by a light rim.
        const double d = height * 0.62;
        const QRectF disc(r.right() - d * 0.8, r.bottom() - d * 0.8, d, d);
        painter.setPen(QPen(QColor(255, 255, 255, 230), std::max(1.0, d * 0.12)));
        painter.setBrush(color);
        painter.drawEllipse(disc);
        QPen mark(Qt::white, std::max(1.0, d * 0.14), Qt::SolidLine, Qt::RoundCap);
        painter.setPen(mark);
        painter.setBrush(Qt::NoBrush);
        const QPointF c = disc.center();
        if (badge == Badge::plus) {
            const double a = d * 0.26;
            painter.drawLine(QPointF(c.x() - a, c.y()), QPointF(c.x() + a, c.y()));
            painter.drawLine(QPointF(c.x(), c.y() - a), QPointF(c.x(), c.y() + a));
        } else {
            // A gear: a ring with six short teeth.
            const double ring = d * 0.2;
            painter.drawEllipse(c, ring, ring);
            for (int i = 0; i < 6; ++i) {
                const double angle = i * M_PI / 3;
                painter.drawLine(QPointF(c.x() + std::cos(angle) * ring * 1.3, c.y() + std::sin(angle) * ring * 1.3),
                                 QPointF(c.x() + std::cos(angle) * ring * 1.8, c.y() + std::sin(angle) * ring * 1.8));
            }
        }
    }
    painter.restore();
}

QPixmap pixmap(int size, const QColor& color, Badge badge, double devicePixelRatio) {
    QPixmap image(QSize(size, size) * devicePixelRatio);
    // Set before the painter opens, so paint() works in logical units: size 16 at ratio 2 is 32
    // device pixels, still drawn as 0 to 16.
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, QRectF(0, 0, size, size), color, badge);
    return image;
}

}  // namespace FolderSymbol
