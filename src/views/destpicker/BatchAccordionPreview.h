#pragma once

#include "views/destpicker/OutputPreviewLogic.h"

#include <QFrame>

class CardAccordionRow;

// The output preview of two or more cards: one foldable row per listed
// selected card, in identifier order, each showing where its files land.
class BatchAccordionPreview : public QFrame {
    Q_OBJECT
public:
    BatchAccordionPreview(const QList<OutputPreviewLogic::AccordionCard>& cards, const QString& destPath,
                          QWidget* parent = nullptr);
    const QList<CardAccordionRow*>& rows() const { return m_rows; }
    // How many dividers stand between (or after) the rows.
    int dividerCount() const { return m_dividers; }

signals:
    void toggleRequested(const QUuid& id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<CardAccordionRow*> m_rows;
    int m_dividers = 0;
};
