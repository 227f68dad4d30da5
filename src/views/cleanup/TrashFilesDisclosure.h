#pragma once

#include <QPointer>
#include <QWidget>

class CleanupService;
class QAbstractButton;
class QLabel;
class QVariantAnimation;
class QVBoxLayout;

// The folder step's trash panel: one header line with the total trash size
// that opens a list of every card's trash files; a click on a file shows it
// in the file manager. It shows and never changes anything.
class TrashFilesDisclosure : public QWidget {
    Q_OBJECT
public:
    explicit TrashFilesDisclosure(CleanupService* service, QWidget* parent = nullptr);
    void refresh();
    bool isExpanded() const { return m_expanded; }
    // Opens or closes the list at once; with `animationMs` its height follows
    // over that time.
    void setExpanded(bool expanded, int animationMs = 0);

private:
    CleanupService* m_service;
    bool m_expanded = false;
    QAbstractButton* m_header = nullptr;
    QLabel* m_chevron = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_total = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QPointer<QVariantAnimation> m_unfolding;
};
