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
    // Pages whose wrapped texts and buttons need more height at the stack's
    // width than their one-line minimum: the stack then asks for that height.
    // (Only for pages whose other parts scroll or keep one height.)
    void setMinimumCountsWrappedLines(bool on);
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int pageMinimumHeight() const;
    bool m_countWrappedLines = false;
    int m_shownMinimumHeight = 0;
};
