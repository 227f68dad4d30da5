#pragma once

#include <QComboBox>

// A menu button whose chosen item is cut with "…" when the button is
// narrower than the item's text, the whole text then in its tooltip. It asks
// for the width of a few characters only, so long item texts never widen the
// column it stands in; the open list still shows every item whole.
class ElidingComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ElidingComboBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect textRoom() const;
    void updateCutToolTip();
    QString m_cutToolTip;
};
