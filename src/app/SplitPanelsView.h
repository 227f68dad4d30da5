#pragma once

#include <QSplitter>

#include <functional>

// The three side-by-side panes. The dividers are placed once at the widths
// the window keeps, held within their drag limits, no pane collapses, and
// every resize writes the left and right widths back.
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

    double m_leftWidth;
    double m_rightWidth;
    bool m_didSetInitialPositions = false;
    std::function<void(double, double)> m_sink;
};
