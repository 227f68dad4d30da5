#pragma once

#include "views/destpicker/OutputPreviewLogic.h"

#include <QWidget>

class CardTreeContent;
class ClickableRow;

// One card of the batch preview: a header (chevron, chip symbol, name,
// remark, "…/output path/") that unfolds the card's full folder tree.
class CardAccordionRow : public QWidget {
    Q_OBJECT
public:
    explicit CardAccordionRow(const OutputPreviewLogic::AccordionCard& card, const QString& destPath,
                              QWidget* parent = nullptr);

    const OutputPreviewLogic::AccordionCard& card() const { return m_card; }
    ClickableRow* header() const { return m_header; }
    // The unfolded tree; null while folded.
    CardTreeContent* tree() const { return m_tree; }

signals:
    // The header was clicked: the pane folds or unfolds this card.
    void toggleRequested(const QUuid& id);

private:
    OutputPreviewLogic::AccordionCard m_card;
    ClickableRow* m_header = nullptr;
    CardTreeContent* m_tree = nullptr;
};
