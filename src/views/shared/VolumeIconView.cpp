/*
 * Paints a volume's icon as a ready-made picture or, when none loads, as a coloured square with a
 * symbol. A repaint hands the widget's square to the static paintIcon, which asks
 * volumeIconCustomImage first and turns to the geometry and drawSymbol only if that comes back
 * empty. The picture is looked up again at each paint. paintIcon takes everything from its
 * arguments, so it also works without a widget instance.
 */
#include "views/shared/VolumeIconView.h"

#include "views/shared/Palette.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

// Both lengths grow with the size: at 28 the corner radius is 6.3 and the symbol box 14.
VolumeIconGeometry volumeIconGeometry(qreal size) {
    return {QRectF(0, 0, size, size), 0.225 * size, 0.5 * size};
}

QString defaultVolumeIconsDir() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/redoroz/VolumeIcons"));
}

// The name outranks the place: a file found for the first name wins over a resource for the
// second.
std::optional<QImage> volumeIconCustomImage(VolumeIconKind kind, const QString& iconsDir) {
    const QString dir = iconsDir.isEmpty() ? defaultVolumeIconsDir() : iconsDir;
    for (const QString& name : VolumeIconKinds::imageNames(kind)) {
        QImage named(QStringLiteral(":/images/") + name + QStringLiteral(".png"));
        if (!named.isNull()) return named;
        const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
        if (QFileInfo::exists(file)) {
            QImage image(file);
            // A file that exists but can't be decoded gives a null image; the search then goes on
            // with the next name.
            if (!image.isNull()) return image;
        }
    }
    return std::nullopt;
}

namespace {

// The white glyph of a symbol, drawn in a box of `s` points centred on `c`.
void drawSymbol(QPainter& p, const QString& symbol, const QPointF& c, qreal s) {
    p.save();
    // Puts the origin at the box's top left corner, so the shapes below are plain fractions of
    // `s`.
    p.translate(c.x() - s / 2, c.y() - s / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (symbol == QLatin1String("camera.fill")) {
        QPainterPath body;
        body.addRoundedRect(QRectF(0, 0.25 * s, s, 0.65 * s), 0.12 * s, 0.12 * s);
        body.addRect(QRectF(0.3 * s, 0.12 * s, 0.4 * s, 0.16 * s));
        QPainterPath lens;
        lens.addEllipse(QPointF(0.5 * s, 0.57 * s), 0.2 * s, 0.2 * s);
        // The smaller disc painted inside the cut-out lens leaves a ring 0.09 `s` wide where the
        // background shows.
        p.drawPath(body.subtracted(lens));
        p.drawEllipse(QPointF(0.5 * s, 0.57 * s), 0.11 * s, 0.11 * s);
    } else if (symbol == QLatin1String("internaldrive")) {
        // Below about 11 points 0.09 `s` would be thinner than 1, so the width is held there; at
        // 14 it is 1.26.
        QPen pen(Qt::white, qMax<qreal>(1.0, 0.09 * s));
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(0.05 * s, 0.25 * s, 0.9 * s, 0.5 * s), 0.1 * s, 0.1 * s);
        // The outline pen goes off again, else it would thicken the small dot.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(0.75 * s, 0.5 * s), 0.07 * s, 0.07 * s);
    } else {  // externaldrive.fill
        QPainterPath drive;
        drive.addRoundedRect(QRectF(0.05 * s, 0.25 * s, 0.9 * s, 0.5 * s), 0.12 * s, 0.12 * s);
        QPainterPath light;
        light.addEllipse(QPointF(0.75 * s, 0.5 * s), 0.07 * s, 0.07 * s);
        p.drawPath(drive.subtracted(light));
    }
    p.restore();
}

}  // namespace

VolumeIconView::VolumeIconView(VolumeIconKind kind, qreal size, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_size(size) {
    setAttribute(Qt::WA_TranslucentBackground);
    setToolTip(VolumeIconKinds::label(kind));
    setFixedSize(sizeHint());
}

// The explicit repaint matters when the rounded side stays the same: from 27.2 to 27.6 the widget
// remains 28 wide, yet the icon grows.
void VolumeIconView::setIconSize(qreal size) {
    m_size = size;
    setFixedSize(sizeHint());
    update();
}

// Rounds up so that a fractional size isn't clipped at the right and bottom edges.
QSize VolumeIconView::sizeHint() const {
    const int side = qCeil(m_size);
    return {side, side};
}

void VolumeIconView::paintIcon(QPainter& painter, const QRectF& rect, VolumeIconKind kind, const QPalette& palette) {
    Q_UNUSED(palette);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal size = qMin(rect.width(), rect.height());
    // The largest centred square: a 40 by 28 rectangle gives a side of 28, starting 6 from the
    // left.
    const QRectF frame(rect.center().x() - size / 2, rect.center().y() - size / 2, size, size);
    if (const auto image = volumeIconCustomImage(kind)) {
        // Whole image, proportions kept, centred; spare room stays empty.
        QSizeF fitted = QSizeF(image->size()).scaled(frame.size(), Qt::KeepAspectRatio);
        // A 200 by 100 picture in a frame of 28 becomes 28 by 14, with 7 left free above and
        // below.
        const QRectF target(frame.center().x() - fitted.width() / 2, frame.center().y() - fitted.height() / 2,
                            fitted.width(), fitted.height());
        painter.drawImage(target, *image);
    } else {
        const VolumeIconGeometry g = volumeIconGeometry(size);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::named(VolumeIconKinds::bgColorName(kind)));
        painter.drawRoundedRect(g.square.translated(frame.topLeft()), g.cornerRadius, g.cornerRadius);
        drawSymbol(painter, VolumeIconKinds::symbolName(kind), frame.center(), g.symbolPointSize);
    }
    painter.restore();
}

void VolumeIconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintIcon(painter, QRectF(QPointF(0, 0), QSizeF(m_size, m_size)), m_kind, palette());
}
