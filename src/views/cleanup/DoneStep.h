#pragma once

#include "engine/CleanupService.h"

#include <QWidget>

class CleanupView;
class QScrollArea;
class QVBoxLayout;

// The last step: deleted, failed or cancelled, what is left on every card,
// and the ways out (look at the result, show a card, start over).
class DoneStep : public QWidget {
    Q_OBJECT
public:
    explicit DoneStep(CleanupView* pane);
    // Each time the step comes on screen it opens at its headline, not
    // where an earlier visit left its column.
    void appeared();
    void refresh();
    // The step shows the deletion's message in its own failure box: the
    // pane's banner then says nothing more.
    bool showsFailureBox() const;

private:
    QWidget* cardResult(const CardCleanupData& card);
    void addLeftovers(QVBoxLayout* layout, const CardCleanupData& card, const QList<CleanupStayedItem>& stayed) const;

    CleanupView* m_pane;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_content = nullptr;
};
