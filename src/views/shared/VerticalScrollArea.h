#pragma once

#include <QScrollArea>

// A scroll area that scrolls up and down only. It is never narrower than its
// content needs (plus room for its vertical scroll bar), so the column it
// stands in grows to show the content whole instead of cutting it or
// scrolling it sideways; when the content's needs change (a longer text, an
// opened entry) the area asks its own layout again.
class VerticalScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit VerticalScrollArea(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int chromeWidth() const;
};
