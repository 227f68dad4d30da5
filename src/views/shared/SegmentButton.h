#pragma once

#include <QPushButton>

// A push button of a segmented switch whose text gives way when the switch
// is narrow: it asks for the width of its whole text but accepts less, then
// cuts the text with "…" and keeps the whole text in its tooltip. The
// switch then never holds its column wider than the column's own limit.
class SegmentButton : public QPushButton {
    Q_OBJECT
public:
    explicit SegmentButton(QWidget* parent = nullptr);

    // The whole text; QPushButton::text() is what is shown. Unchanged text
    // changes nothing.
    void setWholeText(const QString& text);
    const QString& wholeText() const { return m_whole; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The button's width less its text's.
    int chromeWidth() const;
    void fit();

    QString m_whole;
    QString m_givenToolTip;
};
