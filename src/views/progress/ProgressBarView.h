#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// The bar of a progress block: a track, a fill at least one bar-height long
// (a short pill at 0 %), a gloss over the fill's top half and a dot at the
// fill's leading end once the fraction passes 1 %. Nothing is clamped: a
// fraction above 1 runs past the track. Only the dot moves with an ease-out.
class ProgressBarView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 12;
    static constexpr double kDotThreshold = 0.01;

    explicit ProgressBarView(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    void setProgress(double fraction);
    double progress() const { return m_progress; }
    QColor color() const { return m_color; }

    struct Geometry {
        double fillWidth = kHeight;
        bool dotVisible = false;
        double dotCenterX = 0;
    };
    // For a bar `width` wide; a fraction that is not finite counts as 0.
    static Geometry geometry(double width, double fraction);

    QSize sizeHint() const override { return {120, kHeight}; }
    QSize minimumSizeHint() const override { return {kHeight, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    double m_progress = 0;
    double m_shownDotFraction = 0;
    QVariantAnimation* m_dotAnimation;
};
