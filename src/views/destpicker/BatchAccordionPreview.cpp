/*
 * Stacks one row per card in a rounded, tinted frame that it paints itself. The rows are built
 * once, from the list given to the constructor, and there is no way to update them, so a changed
 * list takes a new preview. A row's wish to fold or unfold is passed on as this widget's own
 * signal and changes nothing here.
 */
#include "views/destpicker/BatchAccordionPreview.h"

#include "views/cardpicker/CardPickerBlocks.h"
#include "views/shared/Palette.h"
#include "views/shared/ReadableText.h"
#include "views/destpicker/CardAccordionRow.h"
#include "views/shared/Divider.h"

#include <QPainter>
#include <QVBoxLayout>

using namespace Palette;

namespace {
// The faint fill the card rows stand on.
constexpr double kFill = 0.02;
}  // namespace

BatchAccordionPreview::BatchAccordionPreview(const QList<OutputPreviewLogic::AccordionCard>& cards,
                                             const QString& destPath, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("batchAccordionPreview"));
    // The rows' texts read on the fill painted below.
    ReadableText::setGround(this, withAlpha(primary(), kFill));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(0);
    for (const OutputPreviewLogic::AccordionCard& card : cards) {
        auto* row = new CardAccordionRow(card, destPath, this);
        connect(row, &CardAccordionRow::toggleRequested, this, &BatchAccordionPreview::toggleRequested);
        m_rows.append(row);
        column->addWidget(row);
        // The card data decides where a line goes, not the position in the list.
        if (card.dividerAfter) {
            QFrame* line = divider(this, css(withAlpha(primary(), 0.08)));
            line->setObjectName(QStringLiteral("cardAccordionDivider"));
            column->addWidget(line);
            ++m_dividers;
        }
    }
}

void BatchAccordionPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(withAlpha(primary(), 0.06), 1));
    p.setBrush(withAlpha(primary(), kFill));
    // A pen one wide is centred on its path, so the half-pixel inset keeps the outline inside: at
    // a width of 100 it runs from 0.5 to 99.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}
