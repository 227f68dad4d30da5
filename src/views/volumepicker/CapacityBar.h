#pragma once

#include <QWidget>

// A volume's fill level as a thin rounded bar on a faint track. The single
// row's miniature bar (52 × 4, green lowest band, at least a dot) and the
// detail card's wide bar (blue lowest band, fill exactly to scale) share it.
class CapacityBar : public QWidget {
    Q_OBJECT
public:
    enum class Style { miniature, detail };
    explicit CapacityBar(Style style, QWidget* parent = nullptr);

    void setUsedFraction(double fraction);
    double usedFraction() const { return m_fraction; }
    Style style() const { return m_style; }
    // The colour and width the fill is painted with at the current size.
    QColor fillColor() const;
    double fillWidth() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
    double m_fraction = 0;
};
