#pragma once

#include "views/info/HelpTopic.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The in-application help: a fixed 420 × 500 sheet with the list of the ten
// topics and, in its place, the page of the topic picked, with Back to the
// list. Done closes the sheet from either page.
class HelpView : public QDialog {
    Q_OBJECT
public:
    explicit HelpView(QWidget* parent = nullptr);

    const std::optional<HelpTopic>& selectedTopic() const { return m_selected; }
    // None shows the list; a topic shows its page.
    void setSelectedTopic(const std::optional<HelpTopic>& topic);

private:
    QWidget* buildListPage();
    QWidget* buildDetailPage();
    void fillList();
    void showPage(QWidget* page);

    std::optional<HelpTopic> m_selected;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_listPage = nullptr;
    QVBoxLayout* m_listColumn = nullptr;
    QWidget* m_detailPage = nullptr;
    QLabel* m_detailIcon = nullptr;
    QLabel* m_detailTitle = nullptr;
    QLabel* m_detailDesc = nullptr;
};
