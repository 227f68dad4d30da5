#pragma once

#include "views/destpicker/OutputPreviewLogic.h"

#include <QPixmap>
#include <QPointer>
#include <QVariantAnimation>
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

    // How long the tree takes to unfold or fold away.
    static constexpr int kFoldMs = 200;
    // Plays the unfolding of the tree this row was built with: the tree is in
    // place at once, only its visible height grows.
    void playUnfold();
    // Plays the folding of a tree that this (folded) row no longer holds,
    // from a picture of it; the picture takes no input and goes away when
    // the fold ends.
    void playFold(const QPixmap& foldedTree);
    // A picture of the unfolded tree with its indent, for the row that
    // replaces this one folded; null while folded.
    QPixmap treePicture() const;
    // The running fold or unfold; null when none is running.
    QVariantAnimation* foldAnimation() const { return m_foldAnimation; }

signals:
    // The header was clicked: the pane folds or unfolds this card.
    void toggleRequested(const QUuid& id);

private:
    OutputPreviewLogic::AccordionCard m_card;
    ClickableRow* m_header = nullptr;
    CardTreeContent* m_tree = nullptr;
    QWidget* m_treeBox = nullptr;
    QPointer<QVariantAnimation> m_foldAnimation;
};
