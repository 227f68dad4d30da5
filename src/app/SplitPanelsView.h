#pragma once

#include <QSplitter>

#include <functional>

// The three side-by-side panes. The dividers are placed once at the widths
// the window keeps, held within their drag limits, no pane collapses, and
// every resize writes the left and right widths back. A window wider than
// the one the side panes were sized in widens them in proportion; a narrower
// one takes its width from the middle pane.
class SplitPanelsView : public QSplitter {
    Q_OBJECT
public:
    SplitPanelsView(double leftWidth, double rightWidth, QWidget* parent = nullptr);

    void setPanes(QWidget* left, QWidget* middle, QWidget* right);
    void setWidthSink(std::function<void(double left, double right)> sink) { m_sink = std::move(sink); }
    bool didSetInitialPositions() const { return m_didSetInitialPositions; }
    // Moves divider 0 or 1 as a drag to `position` would.
    void dragDivider(int divider, int position);

protected:
    QSplitterHandle* createHandle() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class ClampedSplitterHandle;
    void placeInitially();
    void writeBack();
    // The side widths as placed or dragged, and the width they were set in.
    void keepSideWidths();
    void spreadWidth();

    double m_leftWidth;
    double m_rightWidth;
    bool m_didSetInitialPositions = false;
    int m_keptLeft = 0;
    int m_keptRight = 0;
    int m_keptTotal = 0;
    std::function<void(double, double)> m_sink;
};
