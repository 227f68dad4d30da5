#pragma once

#include <QAbstractButton>
#include <QColor>

class QHBoxLayout;

// A row whose whole rectangle takes the click, the gaps between its parts
// included: the parts added to `content()` let the mouse through to the row.
// It draws only an optional rounded background, no bevel and no pressed look.
class ClickableRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit ClickableRow(QWidget* parent = nullptr);

    QHBoxLayout* content() const { return m_layout; }
    // Adds a part to the row; it no longer takes mouse events of its own.
    void addPart(QWidget* part, int stretch = 0);
    void setBackground(const QColor& color, double radius);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_layout;
    QColor m_background = Qt::transparent;
    double m_radius = 0;
};
