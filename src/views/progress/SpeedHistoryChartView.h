#pragma once

#include "views/progress/SpeedChartLogic.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QLabel;
class SpeedChartCanvas;

// A filled line chart of speed samples with readouts of the newest, peak,
// baseline and average value and a trend arrow. Keeps nothing between
// updates: it shows whatever its host gives it.
class SpeedHistoryChartView : public QWidget {
    Q_OBJECT
public:
    struct Input {
        QList<double> samples;
        int maxSamples = 60;
        QColor lineColor;  // blue when left invalid
        bool showGrid = true;
        double baselineSpeed = 0;    // bytes per second; 0 or less: none
        double baselinePercent = 0;  // only its sign is used
        SpeedUnit unit = SpeedUnit::bytesPerSecond;
    };
    static constexpr int kChartHeight = 80;

    explicit SpeedHistoryChartView(QWidget* parent = nullptr);
    void setInput(const Input& input);

    const QList<double>& keptSamples() const { return m_kept; }

private:
    QLabel* m_speedometer;
    QLabel* m_realtimeCaption;
    QLabel* m_latest;
    QLabel* m_trend;
    QLabel* m_peakSymbol;
    QLabel* m_peak;
    QLabel* m_baselineSymbol;
    QLabel* m_baseline;
    QLabel* m_average;
    QWidget* m_readout;
    SpeedChartCanvas* m_canvas;
    QWidget* m_footer;
    QLabel* m_count;
    QLabel* m_latestCaption;
    QList<double> m_kept;
};

// The 80-point drawing area of the chart.
class SpeedChartCanvas : public QWidget {
    Q_OBJECT
public:
    explicit SpeedChartCanvas(QWidget* parent = nullptr);
    void setValues(const QList<double>& kept, double baseline, const QColor& lineColor, bool showGrid);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<double> m_kept;
    double m_baseline = 0;
    QColor m_lineColor;
    bool m_showGrid = true;
};
