/*
 * Shows a speed history as a readout of figures, a line chart and a footer with the sample count.
 * The constructor builds the widgets and sets the colours that stay fixed; setInput does the rest
 * for each new state. It cuts the samples to the kept window first and derives the figures, the
 * canvas values and the footer from that one list, so they agree with each other. The canvas
 * stores the values and computes its coordinates only when it paints, so a resize needs no new
 * input.
 */
#include "views/progress/SpeedHistoryChartView.h"

#include "l10n/CountText.h"
#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/progress/ProgressStyle.h"
#include "views/shared/SymbolGlyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Palette;

namespace {

// The row must be added to its parent layout before widgets go in: that ties it to the widget the
// parent layout manages, which also takes ownership of it.
QHBoxLayout* row(QVBoxLayout* parent, int spacing) {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    parent->addLayout(layout);
    return layout;
}

}  // namespace

SpeedHistoryChartView::SpeedHistoryChartView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("speedChart"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // The figures share one container, so setInput can hide both rows with a single call.
    m_readout = new QWidget(this);
    m_readout->setObjectName(QStringLiteral("speedReadout"));
    auto* readout = new QVBoxLayout(m_readout);
    readout->setContentsMargins(0, 0, 0, 0);
    readout->setSpacing(6);
    auto* first = row(readout, 6);
    m_speedometer = ProgressStyle::label(m_readout, "speedSymbol", 12);
    m_speedometer->setText(SymbolGlyphs::glyph(QStringLiteral("speedometer")));
    m_realtimeCaption = ProgressStyle::label(m_readout, "speedRealtimeCaption", 10);
    ProgressStyle::setColor(m_realtimeCaption, secondary());
    m_latest = ProgressStyle::label(m_readout, "speedLatestValue", 14, QFont::Bold, true);
    m_trend = ProgressStyle::label(m_readout, "speedTrend", 10);
    first->addWidget(m_speedometer);
    first->addWidget(m_realtimeCaption);
    first->addStretch(1);
    first->addWidget(m_latest);
    first->addWidget(m_trend);
    auto* second = row(readout, 6);
    m_peakSymbol = ProgressStyle::label(m_readout, "speedPeakSymbol", 9);
    m_peakSymbol->setText(SymbolGlyphs::glyph(QStringLiteral("flag.fill")));
    ProgressStyle::setColor(m_peakSymbol, orange());
    // Gets no glyph or colour here, since both depend on whether the speed is above or below the
    // baseline, which setInput decides.
    m_baselineSymbol = ProgressStyle::label(m_readout, "speedBaselineSymbol", 9);
    m_peak = ProgressStyle::label(m_readout, "speedPeak", 10);
    ProgressStyle::setColor(m_peak, secondary());
    m_baseline = ProgressStyle::label(m_readout, "speedBaseline", 9);
    ProgressStyle::setColor(m_baseline, secondary());
    m_average = ProgressStyle::label(m_readout, "speedAverage", 10);
    ProgressStyle::setColor(m_average, secondary());
    second->addWidget(m_peakSymbol);
    second->addWidget(m_peak);
    second->addStretch(1);
    second->addWidget(m_baselineSymbol);
    second->addWidget(m_baseline);
    second->addWidget(m_average);
    column->addWidget(m_readout);

    m_canvas = new SpeedChartCanvas(this);
    column->addWidget(m_canvas);

    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("speedFooter"));
    auto* footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(0, 0, 0, 0);
    m_count = ProgressStyle::label(m_footer, "speedSampleCount", 8);
    m_latestCaption = ProgressStyle::label(m_footer, "speedLatestCaption", 8);
    for (QLabel* l : {m_count, m_latestCaption}) ProgressStyle::setColor(l, withAlpha(primary(), 0.35));
    footer->addWidget(m_count);
    footer->addStretch(1);
    footer->addWidget(m_latestCaption);
    column->addWidget(m_footer);
}

// Replaces the whole state. The order matters: the kept samples and the effective baseline are
// worked out first, and the later steps use these rather than the raw input.
void SpeedHistoryChartView::setInput(const Input& input) {
    using namespace SpeedChartLogic;
    m_kept = SpeedChartLogic::keptSamples(input.samples, input.maxSamples);
    // An invalid colour, as a default QColor is, means the caller chose none.
    const QColor lineColor = input.lineColor.isValid() ? input.lineColor : blue();
    const double baseline = effectiveBaseline(input.baselineSpeed, input.unit);
    const qsizetype n = m_kept.size();

    // The newest sample decides: once it is 0 the readout disappears, although older samples may
    // be above 0. The canvas and footer do not depend on this and stay.
    const bool readoutShown = n > 0 && m_kept.last() > 0;
    ProgressStyle::setShown(m_readout, readoutShown);
    if (readoutShown) {
        ProgressStyle::setColor(m_speedometer, lineColor);
        ProgressStyle::setColor(m_latest, lineColor);
        ProgressStyle::setText(m_realtimeCaption, L10n::speedRealtime());
        ProgressStyle::setText(m_latest, formatValue(m_kept.last(), input.unit));
        const Trend direction = trend(m_kept);
        // One sample gives no direction, so the arrow is hidden rather than shown as a minus sign.
        ProgressStyle::setShown(m_trend, n >= 2);
        ProgressStyle::setText(m_trend, SymbolGlyphs::glyph(trendSymbol(direction)));
        ProgressStyle::setColor(m_trend, trendColor(direction));
        const double top = peak(m_kept);
        ProgressStyle::setShown(m_peakSymbol, top > 0);
        ProgressStyle::setShown(m_peak, top > 0);
        ProgressStyle::setText(m_peak, L10n::speedPeak() + QStringLiteral(": ") + formatValue(top, input.unit));
        // A rate in files per second arrives here with a baseline of 0, so symbol and text are
        // both hidden for it.
        ProgressStyle::setShown(m_baselineSymbol, baseline > 0);
        ProgressStyle::setShown(m_baseline, baseline > 0);
        if (baseline > 0) {
            // NaN compares false: a percent that is not a number reads as below.
            const bool atOrAbove = input.baselinePercent >= 0;
            ProgressStyle::setText(m_baselineSymbol, SymbolGlyphs::glyph(atOrAbove ? QStringLiteral("arrow.up.circle.fill")
                                                                                   : QStringLiteral("arrow.down.circle.fill")));
            ProgressStyle::setColor(m_baselineSymbol, atOrAbove ? green() : orange());
            ProgressStyle::setText(m_baseline, L10n::speedBaseline() + QLatin1Char(' ') + formatValue(baseline, input.unit));
        }
        // The average covers the kept window only, so it moves as old samples drop out, and is not
        // the average of the whole run.
        ProgressStyle::setText(m_average, L10n::speedAverage() + QStringLiteral(": ") +
                                              formatValue(average(m_kept), input.unit));
    }

    // Called even when the readout is hidden, so that the canvas does not go on showing the
    // previous samples.
    m_canvas->setValues(m_kept, baseline, lineColor, input.showGrid);

    // Needs two samples, as the line does, so the footer and the drawing appear together.
    ProgressStyle::setShown(m_footer, n > 1);
    // Counts the kept samples: with 500 given and a limit of 60 it shows 60.
    ProgressStyle::setText(m_count, CountText::grouped(n) + QLatin1Char(' ') + L10n::speedSamples());
    ProgressStyle::setText(m_latestCaption, L10n::speedLatest());
}

SpeedChartCanvas::SpeedChartCanvas(QWidget* parent) : QWidget(parent), m_lineColor(blue()) {
    setObjectName(QStringLiteral("speedChartCanvas"));
    // The fixed height keeps the space reserved while there are too few samples to draw, so the
    // layout does not jump when the line appears.
    setFixedHeight(SpeedHistoryChartView::kChartHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SpeedChartCanvas::setValues(const QList<double>& kept, double baseline, const QColor& lineColor, bool showGrid) {
    // Plain comparison is enough here, because setInput passes only finite samples and a finite
    // baseline. A NaN would count as a change each time and repaint without end to it.
    if (kept == m_kept && baseline == m_baseline && lineColor == m_lineColor && showGrid == m_showGrid) return;
    m_kept = kept;
    m_baseline = baseline;
    m_lineColor = lineColor;
    m_showGrid = showGrid;
    update();
}

// Paints from back to front: grid, baseline, area, line, newest point. Later steps cover earlier
// ones, so their order decides what stays visible.
void SpeedChartCanvas::paintEvent(QPaintEvent*) {
    // Also guards the calls below: geometry returns no points for fewer than two samples, and
    // first() and last() need a list that is not empty.
    if (m_kept.size() < 2) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, w, h), 6, 6);
    // Clips to rounded corners. What reaches past the edges, such as half the line's width at the
    // peak, is cut off as well.
    p.setClipPath(clip);

    const SpeedChartLogic::Geometry g = SpeedChartLogic::geometry(m_kept, m_baseline, QSizeF(w, h));
    if (m_showGrid) {
        p.setPen(QPen(withAlpha(primary(), 0.06), 0.5));
        for (double y : g.gridYs) p.drawLine(QPointF(0, y), QPointF(w, y));
    }
    // Set only for a baseline above 0, so a chart without one gets no dashed line along the
    // bottom.
    if (g.baselineY) {
        QPen dashed(withAlpha(orange(), 0.4), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        dashed.setDashPattern({5, 5});  // in line widths; the width is 1
        p.setPen(dashed);
        p.drawLine(QPointF(0, *g.baselineY), QPointF(w, *g.baselineY));
    }

    QPainterPath line;
    line.moveTo(g.points.first());
    for (qsizetype i = 1; i < g.points.size(); ++i) line.lineTo(g.points.at(i));
    QPainterPath area;
    // Starts at the bottom left, follows the samples and returns to the bottom right, so closing
    // the path runs along the lower edge. The open `line` path is kept apart, or its stroke would
    // also outline the sides and the bottom.
    area.moveTo(0, h);
    for (const QPointF& point : g.points) area.lineTo(point);
    area.lineTo(w, h);
    area.closeSubpath();
    p.setPen(Qt::NoPen);
    p.fillPath(area, withAlpha(m_lineColor, 0.08));

    // drawPath fills with the current brush, even for an open path, so no brush may be active
    // here.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(m_lineColor, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line);
    // A wider, translucent stroke over the first one: at 6 against 2.5 it reaches 1.75 further on
    // each side and gives the line a soft edge.
    p.setPen(QPen(withAlpha(m_lineColor, 0.3), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line);

    // The newest sample lies at the right edge, so the clip leaves only the left half of these
    // circles visible.
    const QPointF newest(w, g.points.last().y());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(newest, 5, 5);
    // The smaller disc over the white one leaves a white ring 2 wide. The translucent disc of
    // radius 7 comes last and tints that ring as well as its surroundings.
    p.setBrush(m_lineColor);
    p.drawEllipse(newest, 3, 3);
    p.setBrush(withAlpha(m_lineColor, 0.15));
    p.drawEllipse(newest, 7, 7);
}
