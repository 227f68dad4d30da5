/*
 * Builds and paints the tinted block that sums up a selection of several cards. The constructor
 * lays out two rows, a glyph with the title and then the two size figures, and leaves the figures
 * blank. setSummary fills them in and can be called again whenever the selection changes, as it
 * replaces each text whole.
 */
#include "views/cardpicker/BatchSummaryView.h"
#include "views/shared/ReadableText.h"

#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "platform/ByteFormatter.h"
#include "views/cardpicker/CardPickerBlocks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Palette;
using CardPickerBlocks::label;
using CardPickerBlocks::paintTintedBlock;

BatchSummaryView::BatchSummaryView(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("batchSummary"));
    // The same orange at 0.05 is what paintEvent paints with, so the two values have to change
    // together.
    ReadableText::setGround(this, withAlpha(orange(), 0.05));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(5);
    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    auto* stack = label(this, 13, QFont::Normal, orange());
    stack->setText(SymbolGlyphs::glyph(QStringLiteral("square.stack.3d.up.fill")));
    m_title = label(this, 13, QFont::Bold, primary(), QStringLiteral("batchSummaryTitle"));
    first->addWidget(stack);
    // The stretch of 1 gives the title all the spare width and keeps the glyph beside it.
    first->addWidget(m_title, 1);
    column->addLayout(first);
    auto* second = new QHBoxLayout;
    second->setSpacing(12);
    m_capacity = label(this, 11, QFont::Normal, secondary(), QStringLiteral("batchSummaryCapacity"));
    m_estimated = label(this, 11, QFont::Normal, orange(), QStringLiteral("batchSummaryEstimated"));
    second->addWidget(m_capacity);
    second->addWidget(m_estimated);
    // Takes up the remaining width so that both figures stay together on the left.
    second->addStretch();
    column->addLayout(second);
}

void BatchSummaryView::setSummary(const CardPickerModel::Summary& summary) {
    m_title->setText(L10n::volPickerSelectedNVolumes(summary.count));
    m_capacity->setText(SymbolGlyphs::glyph(QStringLiteral("externaldrive")) + QLatin1Char(' ') +
                        L10n::cardPickerTotalCapacity() + QLatin1Char(' ') +
                        ByteFormatter::format(summary.totalCapacity));
    m_estimated->setText(SymbolGlyphs::glyph(QStringLiteral("arrow.right.doc.on.clipboard")) +
                         QLatin1Char(' ') + L10n::cardPickerEstimated() + QLatin1Char(' ') +
                         ByteFormatter::format(summary.estimatedCopySize));
}

// QFrame's own painting is not called, so the block's look comes entirely from this helper.
void BatchSummaryView::paintEvent(QPaintEvent*) { paintTintedBlock(this, orange(), 0.05, 0.1, 8); }

