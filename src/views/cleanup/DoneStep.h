#pragma once

#include "engine/CleanupService.h"

#include <QSet>
#include <functional>
#include <QString>
#include <QWidget>

class CleanupView;
class QScrollArea;
class QVBoxLayout;

// The last step: deleted, kept, failed or cancelled, what is left on every
// card (what could not be removed, what was kept as no verified copy proves
// it, what was not chosen), and the ways out (look at the result, show a
// card, start over).
class DoneStep : public QWidget {
    Q_OBJECT
public:
    explicit DoneStep(CleanupView* pane);
    // Each time the step comes on screen it opens at its headline, not
    // where an earlier visit left its column.
    void appeared();
    void refresh();
    // The step shows the deletion's message in its own failure box.
    bool showsFailureBox() const;
    // The step says all of the deletion's message, in its failure box and
    // in the cards' lists of what was kept: the pane's banner then says
    // nothing more.
    bool saysDeletionMessage() const;

private:
    QWidget* cardResult(const CardCleanupData& card);
    void addLeftovers(QVBoxLayout* layout, const CardCleanupData& card);
    // Up to a few of a list's lines, in name order, then "Show all (N)",
    // which shows every line until it is pressed again ("Hide list").
    // Shown whole, the list scrolls in an area of bounded height and its
    // lines are made as they come into view.
    void addList(QVBoxLayout* layout, const QString& key, int count, const std::function<QWidget*(int)>& line);

    CleanupView* m_pane;
    // The lists shown whole, by card and kind.
    QSet<QString> m_wholeLists;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_content = nullptr;
};
