#pragma once

#include <QColor>
#include <QWidget>

class AnimatedValue;

// The 18 × 18 selection indicator of the picker's rows: a radio ring with a
// blue centre dot, an empty checkbox, or a ticked checkbox.
class SelectionMark : public QWidget {
    Q_OBJECT
public:
    enum class Look { radio, checkbox };
    explicit SelectionMark(QWidget* parent = nullptr);

    // `ring` is the ring's or the box's stroke colour; `on` fills the dot or
    // ticks the box. The state is final at once; the dot or the filled box
    // fades in or out over `ms`.
    void setState(Look look, bool on, const QColor& ring, int ms = 0);
    Look look() const { return m_look; }
    bool isOn() const { return m_on; }

    // The painted dot or filled box: 0 none … 1 full.
    AnimatedValue* fill() const { return m_fill; }

    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look = Look::radio;
    bool m_on = false;
    QColor m_ring;
    AnimatedValue* m_fill;
};
