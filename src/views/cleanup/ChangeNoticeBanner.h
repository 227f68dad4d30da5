#pragma once

#include <QFrame>
#include <QStringList>

class QLabel;
class QPushButton;
class QScrollArea;

// What changed under the cleanup pane without the user doing it: a heading
// line, then one line per card or folder. A scan again of a large card can
// name hundreds of folders, so the lines stand in a scrolling area of
// bounded height: closed it shows the first few lines and "Show all (N)",
// opened a taller, still bounded, list. However many lines there are, the
// banner never asks the pane (and with it the window) for more room than a
// few lines take.
class ChangeNoticeBanner : public QFrame {
    Q_OBJECT
public:
    explicit ChangeNoticeBanner(QWidget* parent = nullptr);
    // Hidden when there is nothing to say; a new notice starts closed.
    void setLines(const QStringList& lines);
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    // Lines read at once before "Show all"; above this the list scrolls.
    static constexpr int kShownLines = 4;
    // The tallest the opened list gets.
    static constexpr int kOpenMaxHeight = 200;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();

    QStringList m_lines;
    bool m_expanded = false;
    QLabel* m_text = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPushButton* m_toggle = nullptr;
};
