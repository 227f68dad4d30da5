/*
 * Lays out three panes with two draggable dividers and reports the side widths. Show and early
 * resize events queue placeInitially(), which does its work once, when three panes and a width
 * exist. From then on a drag records the side widths through keepSideWidths(), and a resize
 * spreads those recorded widths through spreadWidth(). Each of these paths ends in writeBack(),
 * which hands the current left and right widths to the sink.
 */
#include "app/SplitPanelsView.h"

#include "app/SplitClamps.h"

#include <QMouseEvent>
#include <QTimer>

// A divider whose drags stop at the window's limits.
class ClampedSplitterHandle : public QSplitterHandle {
public:
    ClampedSplitterHandle(Qt::Orientation orientation, SplitPanelsView* parent)
        : QSplitterHandle(orientation, parent), m_view(parent) {}

    void moveClamped(int position) {
        // Qt's handle 0 is the hidden one before the first pane, so the divider between left and
        // middle has index 1 and becomes 0 for SplitClamps.
        const int divider = m_view->indexOf(this) - 1;
        const double clamped = SplitClamps::clamp(divider, position, m_view->width());
        moveSplitter(static_cast<int>(clamped));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Where inside the handle the press fell; taking it off during the drag keeps the handle
        // from jumping to the pointer.
        if (event->button() == Qt::LeftButton) m_offset = event->position().toPoint().x();
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton)) return;
        // The handle moves during the drag, so its own coordinates would shift with it; the
        // position is taken in the splitter instead.
        const int x = m_view->mapFromGlobal(event->globalPosition().toPoint()).x() - m_offset;
        moveClamped(x);
    }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }

private:
    SplitPanelsView* m_view;
    int m_offset = 0;
};

SplitPanelsView::SplitPanelsView(double leftWidth, double rightWidth, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent), m_leftWidth(leftWidth), m_rightWidth(rightWidth) {
    setObjectName(QStringLiteral("splitPanels"));
    setChildrenCollapsible(false);
    setHandleWidth(1);
    connect(this, &QSplitter::splitterMoved, this, [this] {
        keepSideWidths();
        QTimer::singleShot(0, this, [this] { writeBack(); });
    });
}

void SplitPanelsView::setPanes(QWidget* left, QWidget* middle, QWidget* right) {
    addWidget(left);
    addWidget(middle);
    addWidget(right);
    for (int i = 0; i < 3; ++i) setCollapsible(i, false);
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    setStretchFactor(2, 0);
}

// The splitter gets its handles from here, which is what makes the static_cast in dragDivider()
// valid.
QSplitterHandle* SplitPanelsView::createHandle() { return new ClampedSplitterHandle(orientation(), this); }

void SplitPanelsView::dragDivider(int divider, int position) {
    if (auto* h = static_cast<ClampedSplitterHandle*>(handle(divider + 1))) h->moveClamped(position);
}

void SplitPanelsView::showEvent(QShowEvent* event) {
    QSplitter::showEvent(event);
    QTimer::singleShot(0, this, [this] { placeInitially(); });
}

void SplitPanelsView::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    if (!m_didSetInitialPositions) {
        QTimer::singleShot(0, this, [this] { placeInitially(); });
        return;
    }
    // The kept widths are not updated by a resize, so widening and narrowing again returns to the
    // chosen widths without rounding drift.
    spreadWidth();
    QTimer::singleShot(0, this, [this] { writeBack(); });
}

void SplitPanelsView::keepSideWidths() {
    if (count() < 3) return;
    const QList<int> s = sizes();
    m_keptLeft = s[0];
    m_keptRight = s[2];
    m_keptTotal = s[0] + s[1] + s[2];
}

void SplitPanelsView::spreadWidth() {
    if (count() < 3 || m_keptTotal <= 0) return;
    const int total = width() - 2 * handleWidth();
    // Maximised, the side columns share the new width instead of leaving
    // their texts cut beside a vast middle pane; never narrower than chosen.
    const double grow = std::max(1.0, double(total) / m_keptTotal);
    // Kept sides of 200 and 300 in a total of 1000 become 300 and 450 at 1500. At 800 `grow` stays
    // 1.0, and the middle pane shrinks to 300.
    const int left = static_cast<int>(m_keptLeft * grow);
    const int right = static_cast<int>(m_keptRight * grow);
    setSizes({left, std::max(0, total - left - right), right});
}

void SplitPanelsView::placeInitially() {
    // Before the first layout the area has no width; a later update tries again.
    if (m_didSetInitialPositions || width() <= 0 || count() < 3) return;
    // Several calls may be queued by then; the flag makes the later ones return without undoing a
    // drag.
    m_didSetInitialPositions = true;
    const int total = width() - 2 * handleWidth();
    const int left = static_cast<int>(m_leftWidth);
    const int right = static_cast<int>(m_rightWidth);
    setSizes({left, std::max(0, total - left - right), right});
    keepSideWidths();
    writeBack();
}

void SplitPanelsView::writeBack() {
    if (count() < 3) return;
    const QList<int> s = sizes();
    m_leftWidth = s[0];
    m_rightWidth = s[2];
    if (m_sink) m_sink(s[0], s[2]);
}
