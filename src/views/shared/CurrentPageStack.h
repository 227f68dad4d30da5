#pragma once

#include <QStackedWidget>

// Pages of which one is shown at a time. Its minimum width is that of its
// widest page, so the column it stands in keeps one width whichever page is
// up; its minimum height is that of the page shown, so a tall page that is
// hidden does not make the window taller than it needs to be.
class CurrentPageStack : public QStackedWidget {
    Q_OBJECT
public:
    explicit CurrentPageStack(QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
};
