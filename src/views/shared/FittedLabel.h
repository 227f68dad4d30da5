#pragma once

#include <QColor>
#include <QFontMetrics>
#include <QWidget>

// One line of plain text that fits its width: it first shrinks its font,
// down to `minimumScale` of the size it was given, and only then cuts the
// text with an ellipsis at the chosen end. While it is cut, the whole text is
// its tooltip (unless its owner set a tooltip of its own).
class FittedLabel : public QWidget {
    Q_OBJECT
public:
    explicit FittedLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColor(const QColor& color);
    // 1 never shrinks; 0.85 shrinks to 85 % before cutting.
    void setMinimumScale(double scale);
    void setElideMode(Qt::TextElideMode mode);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The font scale for text `naturalWidth` wide in `availableWidth`.
    static double fitScale(int naturalWidth, int availableWidth, double minimumScale);
    // The height one line of the font needs so that no glyph is cut.
    static int lineHeight(const QFontMetrics& metrics);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont fittedFont() const;
    void updateCutToolTip();

    QString m_text;
    QString m_cutToolTip;
    QColor m_color;
    double m_minimumScale = 1.0;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
};
