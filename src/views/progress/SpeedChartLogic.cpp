/*
 * Turns raw speed samples into what a chart shows: a cleaned window, a trend, peak and average,
 * formatted values and drawing coordinates. keptSamples comes first, because the other functions
 * take its result and rely on its values being finite. The functions keep no state, so the same
 * input gives the same geometry at each repaint.
 */
#include "views/progress/SpeedChartLogic.h"

#include "views/shared/CopyProgressFormat.h"
#include "l10n/L10n.h"
#include "views/shared/Palette.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace SpeedChartLogic {

QList<double> keptSamples(const QList<double>& samples, int maxSamples) {
    // Clamped at both ends: a negative limit keeps nothing, and a limit above the count keeps the
    // whole list. With 10 samples and a limit of 4, the copy starts at index 6.
    const qsizetype keep = std::min<qsizetype>(std::max(0, maxSamples), samples.size());
    QList<double> kept = samples.mid(samples.size() - keep);
    for (double& value : kept)
        if (!std::isfinite(value)) value = 0;
    return kept;
}

// For 10, 10, 12, 12, 12 the older two average 10 and the newer three 12; 12 is above 10.5, so the
// trend is up. Two zeros compare as 0 > 0 both ways and give steady.
Trend trend(const QList<double>& kept) {
    if (kept.size() < 2) return Trend::unknown;
    const QList<double> recent = kept.mid(kept.size() - std::min<qsizetype>(5, kept.size()));
    const qsizetype older = recent.size() / 2;  // with an odd count the middle value is newer
    const qsizetype newer = recent.size() - older;
    const double a = std::accumulate(recent.cbegin(), recent.cbegin() + older, 0.0) / double(std::max<qsizetype>(1, older));
    const double b = std::accumulate(recent.cbegin() + older, recent.cend(), 0.0) / double(std::max<qsizetype>(1, newer));
    if (b > a * 1.05) return Trend::up;
    // The margin is taken from the newer mean here: from 100 to 96 is steady (96 * 1.05 = 100.8),
    // from 100 to 95 is down (99.75).
    if (a > b * 1.05) return Trend::down;
    return Trend::steady;
}

QString trendSymbol(Trend trend) {
    switch (trend) {
    case Trend::up: return QStringLiteral("arrow.up.right");
    case Trend::down: return QStringLiteral("arrow.down.right");
    case Trend::steady: return QStringLiteral("arrow.right");
    case Trend::unknown: break;
    }
    return QStringLiteral("minus");
}

QColor trendColor(Trend trend) {
    switch (trend) {
    case Trend::up: return Palette::green();
    case Trend::down: return Palette::red();
    default: return Palette::secondary();
    }
}

QString formatValue(double value, SpeedUnit unit) {
    if (unit == SpeedUnit::bytesPerSecond) return CopyProgressFormat::formatSpeed(value);
    const double shown = std::isfinite(value) ? value : 0.0;
    return QString::number(shown, 'f', 1) + L10n::speedFilesPerSec();
}

double effectiveBaseline(double baselineSpeed, SpeedUnit unit) {
    // 0 stands for no baseline; geometry and the chart view act only on values above 0.
    if (unit != SpeedUnit::bytesPerSecond || !std::isfinite(baselineSpeed)) return 0;
    return baselineSpeed;
}

double peak(const QList<double>& kept) {
    return kept.isEmpty() ? 0.0 : *std::max_element(kept.cbegin(), kept.cend());
}

double average(const QList<double>& kept) {
    // The divisor of at least 1 makes an empty list average 0.
    return std::accumulate(kept.cbegin(), kept.cend(), 0.0) / double(std::max<qsizetype>(1, kept.size()));
}

Geometry geometry(const QList<double>& kept, double baseline, const QSizeF& size) {
    Geometry g;
    const double w = size.width();
    const double h = size.height();
    // The baseline takes part in the range so that its line stays inside the chart. The floor of 1
    // avoids dividing by zero when the samples are all 0, which then lie on the bottom edge.
    g.range = std::max(std::max(peak(kept), baseline), 1.0);
    for (int k = 0; k < 4; ++k) g.gridYs.append(h * (1.0 - k / 3.0));
    if (kept.size() < 2) return g;
    // y grows downwards, so the largest value gets 0. Samples 0, 50, 100 on 200 x 80 become
    // (0,80), (100,40), (200,0); with a baseline of 200 the heights are 80, 60, 40 and the
    // baseline lies at 0.
    const auto y = [&](double v) { return h * (1.0 - v / g.range); };
    const double last = double(kept.size() - 1);
    for (qsizetype i = 0; i < kept.size(); ++i) g.points.append(QPointF(w * double(i) / last, y(kept.at(i))));
    if (baseline > 0) g.baselineY = y(baseline);
    return g;
}

}  // namespace SpeedChartLogic
