/*
 * Works out the ring, the tooltip and the bar width from plain values, keeping no state between
 * calls. The ring's geometry is computed apart from its painting, and the same speed text serves
 * the tooltip and the mini panel. Odd input such as NaN is settled here, so callers can pass their
 * values on unchecked.
 */
#include "extras/MenuBarStatus.h"

#include "platform/ByteFormatter.h"
#include "platform/Int64Range.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <cmath>

namespace MenuBarStatus {
namespace {

constexpr double kInset = 2.0;
constexpr double kLineWidth = 3.0;
constexpr double kMinFillWidth = 8.0;

}  // namespace

RingGeometry ringGeometry(double progress) {
    RingGeometry ring;
    const double side = kRingSize - 2 * kInset;
    ring.center = QPointF(kRingSize / 2.0, kRingSize / 2.0);
    ring.radius = side / 2.0;
    ring.lineWidth = kLineWidth;
    ring.startAngleDegrees = -90.0;
    ring.drawsArc = progress > 0;
    ring.spanAngleDegrees = ring.drawsArc ? 360.0 * progress : 0.0;
    return ring;
}

QColor ringColor(double progress) {
    // Checked from the top down, so 0.95 is red and 0.7 amber; NaN fails both tests and gets
    // green.
    if (progress >= 0.9) return QColor::fromRgbF(1.0f, 0.2f, 0.2f, 1.0f);
    if (progress >= 0.7) return QColor::fromRgbF(1.0f, 0.75f, 0.1f, 1.0f);
    return QColor::fromRgbF(0.2f, 0.72f, 0.4f, 1.0f);
}

QImage drawProgressRing(double progress, const QColor& trackBase, qreal devicePixelRatio) {
    // Rounded to whole pixels: a ratio of 2 gives 44, 1.5 gives 33.
    const int pixels = int(std::lround(kRingSize * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    const RingGeometry ring = ringGeometry(progress);
    const QRectF circle(ring.center.x() - ring.radius, ring.center.y() - ring.radius, 2 * ring.radius, 2 * ring.radius);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor track = trackBase;
    track.setAlphaF(0.5f);
    painter.setPen(QPen(track, ring.lineWidth));
    painter.drawEllipse(circle);
    if (ring.drawsArc) {
        painter.setPen(QPen(ringColor(progress), ring.lineWidth, Qt::SolidLine, Qt::RoundCap));
        // QPainter's angles also run counter-clockwise on screen, so the
        // arc leaves the bottom of the ring and turns towards the right.
        QPainterPath arc;
        arc.arcMoveTo(circle, ring.startAngleDegrees);
        // The cap keeps the path finite for a huge or infinite progress; beyond 360° the arc only
        // covers itself.
        arc.arcTo(circle, ring.startAngleDegrees, std::min(ring.spanAngleDegrees, 720.0));
        painter.drawPath(arc);
    }
    return image;
}

std::optional<QString> speedText(double bytesPerSecond) {
    // Written as a negation so that NaN is refused too.
    if (!(bytesPerSecond > 0) || !Int64Range::truncated(bytesPerSecond)) return std::nullopt;
    return ByteFormatter::formatSpeed(bytesPerSecond);
}

QString buildTooltip(qint64 activeJobCount, double copyProgress, double currentSpeed, const QString& currentFile) {
    if (activeJobCount == 0) return QStringLiteral("Vovi Redoroz — Ready");
    QStringList lines{QStringLiteral("Active jobs: ") + QString::number(activeJobCount)};
    // Rounded to whole percent, so 0.456 reads 46%.
    if (copyProgress > 0) lines.append(QStringLiteral("Progress: ") + QString::asprintf("%.0f%%", copyProgress * 100));
    if (const auto speed = speedText(currentSpeed)) lines.append(QStringLiteral("Speed: ") + *speed);
    if (!currentFile.isEmpty()) lines.append(QStringLiteral("Current: ") + currentFile);
    return lines.join(QLatin1Char('\n'));
}

double progressFillWidth(double trackWidth, double progress) {
    const double width = trackWidth * progress;
    // NaN arises, for one, from a zero-wide track times infinite progress. On a track of 200,
    // progress 0.02 gives 4, raised to 8, and 1.5 stays 300.
    return std::isnan(width) ? kMinFillWidth : std::max(kMinFillWidth, width);
}

}  // namespace MenuBarStatus
