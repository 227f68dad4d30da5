#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

// What a speed chart's values measure. Copy speeds are bytes per second; the
// verification rate is files per second and must never be written as bytes.
enum class SpeedUnit { bytesPerSecond, filesPerSecond };

// The chart's rules and geometry, free of widgets.
namespace SpeedChartLogic {

// The newest `maxSamples` values (0 or more). A value that is not finite is
// kept as 0: it cannot be placed on the scale.
QList<double> keptSamples(const QList<double>& samples, int maxSamples);

// Whether the last five samples rise, fall or hold: the mean of their newer
// half against the older half, with 5 % either way counting as steady.
enum class Trend { unknown, up, down, steady };
Trend trend(const QList<double>& kept);
QString trendSymbol(Trend trend);
QColor trendColor(Trend trend);

// One value as the chart writes it: a byte rate ("12.3 MB/s") or a file rate
// with one decimal ("3.5 files/s").
QString formatValue(double value, SpeedUnit unit);

// A baseline applies only to byte rates: the stored sessions measure copy
// speed, which says nothing about a verification rate.
double effectiveBaseline(double baselineSpeed, SpeedUnit unit);

// The drawing of the chart area of `size` for the kept samples.
struct Geometry {
    QList<QPointF> points;          // one per sample, oldest at the left edge
    QList<double> gridYs;           // bottom, one third, two thirds, top
    std::optional<double> baselineY;
    double range = 1;
};
// Empty points when fewer than two samples exist (nothing is drawn).
Geometry geometry(const QList<double>& kept, double baseline, const QSizeF& size);

double peak(const QList<double>& kept);
double average(const QList<double>& kept);

}  // namespace SpeedChartLogic
