#pragma once

#include <QAbstractButton>
#include <QColor>

// One colour of the camera editor: a filled circle over the colour's name, in
// a 46 × 42 frame. Chosen, the circle wears a white ring and a glow of its own
// colour, the frame a tint and a border of it, and the name turns from the
// secondary to the primary colour (a name drawn in its own colour would be
// hard to read in yellow or mint).
class PresetColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    PresetColorSwatch(const QString& colorName, const QColor& color, const QString& label, QWidget* parent = nullptr);

    const QString& colorName() const { return m_colorName; }
    const QString& label() const { return m_label; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    QString m_colorName;
    QColor m_color;
    QString m_label;
    bool m_selected = false;
};
