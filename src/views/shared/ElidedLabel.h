#pragma once

#include <QLabel>

// A one-line label that asks for the width of its whole text but accepts
// less: it then cuts the text with "…" and keeps the whole text in its
// tooltip (the label keeps its tooltip to itself). A long summary, hint or
// tag never widens the column it stands in. This is the one eliding label:
// the panes that need a label cut to its width use it.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr, Qt::TextElideMode mode = Qt::ElideRight);

    // The whole text (QLabel::text() is what is shown).
    void setFullText(const QString& text);
    const QString& fullText() const { return m_full; }
    // Keeps the whole text in the tooltip even while it fits, as the lists
    // of card, folder and file names do: their names are read by hovering.
    void setWholeTextToolTip(bool whole);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    Qt::TextElideMode m_mode;
    QString m_full;
    bool m_wholeToolTip = false;
};

// The tooltip rule of the widgets that cut their text themselves (the fitted
// label, the eliding menu button): while `cut`, `widget` shows `whole` as its
// tooltip, otherwise none. A tooltip the widget's owner set stays; `given`
// remembers the one this rule gave, so only that one follows the text.
void followCutToolTip(QWidget* widget, QString& given, bool cut, const QString& whole);
