#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

#include <optional>

// What the tray item and its mini panel show, as pure functions of the four
// values a host keeps current, so tests check them without a tray.
namespace MenuBarStatus {

// The 22 × 22 ring: inset by 2 on every side, so centre (11, 11), radius 9.
// Angles are counter-clockwise from the positive x axis as seen on screen;
// the progress arc starts at −90° and sweeps 360° × progress.
struct RingGeometry {
    QPointF center;
    double radius = 0;
    double lineWidth = 0;
    double startAngleDegrees = 0;
    double spanAngleDegrees = 0;
    bool drawsArc = false;  // only for a progress above 0 (NaN draws none)
};

inline constexpr int kRingSize = 22;

RingGeometry ringGeometry(double progress);
// Green below 0.7, amber from 0.7 up to 0.9, red from 0.9.
QColor ringColor(double progress);
// The ring at `devicePixelRatio` (the image keeps 22 × 22 logical pixels).
QImage drawProgressRing(double progress, const QColor& trackBase, qreal devicePixelRatio = 2.0);

// "Vovi Redoroz — Ready" when idle; else the job, progress, speed and file
// lines. Fixed English texts; the file name stands as given.
QString buildTooltip(qint64 activeJobCount, double copyProgress, double currentSpeed, const QString& currentFile);

// The speed truncated to whole bytes, formatted, then "/s"; nothing for a
// speed that is not above 0 or does not fit 64 bits.
std::optional<QString> speedText(double bytesPerSecond);

// The panel's bar: never narrower than 8, not clamped to the track.
double progressFillWidth(double trackWidth, double progress);

}  // namespace MenuBarStatus
