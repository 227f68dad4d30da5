/*
 * Draws one card's header line and, if the card is expanded, its file tree below. The fold state
 * is fixed when the row is built: a click only emits toggleRequested with the card's id, and
 * another state takes a new row. A fold animation can therefore span two rows: the open one gives
 * treePicture() while it still exists, and its closed successor plays that in playFold(). A row
 * built open plays playUnfold() on its own tree.
 */
#include "views/destpicker/CardAccordionRow.h"

#include "views/cardpicker/CardPickerBlocks.h"
#include "views/shared/Palette.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/destpicker/TreeRowView.h"
#include "views/shared/ClickableRow.h"
#include "views/shared/FittedLabel.h"
#include "views/shared/FoldAnimation.h"
#include "views/shared/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Palette;
using CardPickerBlocks::label;

CardAccordionRow::CardAccordionRow(const OutputPreviewLogic::AccordionCard& card, const QString& destPath,
                                   QWidget* parent)
    : QWidget(parent), m_card(card) {
    setObjectName(QStringLiteral("cardAccordionRow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new ClickableRow(this);
    m_header->setObjectName(QStringLiteral("cardAccordionHeader"));
    m_header->content()->setContentsMargins(6, 6, 6, 6);
    m_header->content()->setSpacing(6);
    m_header->setBackground(card.expanded ? withAlpha(blue(), 0.04) : QColor(Qt::transparent), 4);

    auto* chevron = label(m_header, 10, QFont::Bold, secondary(), QStringLiteral("cardAccordionChevron"));
    chevron->setText(SymbolGlyphs::glyph(card.expanded ? QStringLiteral("chevron.down")
                                                        : QStringLiteral("chevron.right")));
    // The same width for both glyphs, so the names of open and closed rows line up.
    chevron->setFixedWidth(14);
    chevron->setAlignment(Qt::AlignCenter);
    m_header->addPart(chevron);

    auto* chip = label(m_header, 11, QFont::Normal, blue());
    chip->setText(SymbolGlyphs::glyph(QStringLiteral("memorychip")));
    m_header->addPart(chip);

    auto* name = label(m_header, 12, QFont::DemiBold, primary(), QStringLiteral("cardAccordionName"));
    name->setText(card.shownName);
    // Names and remarks come from outside: a long one is cut, never widens
    // the pane.
    name->setMinimumWidth(16);
    m_header->addPart(name);

    // The remark is optional, and without one no label is added, so no gap is left before the
    // arrow.
    if (card.remark) {
        auto* remark = label(m_header, 11, QFont::Normal, orange(), QStringLiteral("cardAccordionRemark"));
        remark->setText(QStringLiteral("· ") + *card.remark);
        remark->setMinimumWidth(16);
        m_header->addPart(remark);
    }

    auto* arrow = label(m_header, 10, QFont::Normal, secondary());
    arrow->setText(SymbolGlyphs::glyph(QStringLiteral("arrow.right")));
    arrow->setContentsMargins(2, 0, 0, 0);
    m_header->addPart(arrow);

    auto* path = new FittedLabel(m_header);
    path->setObjectName(QStringLiteral("cardAccordionPath"));
    path->setFont(Fonts::monospaced(11, path->font()));
    path->setColor(withAlpha(blue(), 0.7));
    // Cut on the left, so the end of the path, its deepest folder, stays readable.
    path->setElideMode(Qt::ElideLeft);
    path->setText(OutputPreviewLogic::accordionPathText(card.outputPath));
    m_header->addPart(path, 1);
    // The parts let the mouse through, so the tooltip sits on the header.
    m_header->setToolTip(OutputPreviewLogic::accordionTooltip(card.destPath.isEmpty() ? destPath : card.destPath,
                                                                    card.outputPath).toHtmlEscaped());
    connect(m_header, &QAbstractButton::clicked, this, [this] { emit toggleRequested(m_card.id); });
    column->addWidget(m_header);

    // Only an expanded row gets a tree and its box; the fold methods below test these pointers to
    // tell the two kinds of row apart.
    if (card.expanded) {
        m_tree = new CardTreeContent(card.rows, this);
        // The box holds the indent and the margins around the tree, so animating or picturing the
        // box covers the whole space the tree takes up.
        m_treeBox = new QWidget(this);
        m_treeBox->setObjectName(QStringLiteral("cardAccordionTreeBox"));
        auto* indentLayout = new QHBoxLayout(m_treeBox);
        indentLayout->setContentsMargins(20, 2, 0, 4);
        indentLayout->addWidget(m_tree);
        column->addWidget(m_treeBox);
    }
}

// Meant for an expanded row, as a closed one has no box to picture.
QPixmap CardAccordionRow::treePicture() const { return FoldAnimation::pictureOf(m_treeBox); }

// Does nothing on a closed row.
void CardAccordionRow::playUnfold() {
    if (m_treeBox) m_foldAnimation = FoldAnimation::unfold(m_treeBox, kFoldMs);
}

// For a row built closed in place of an open one. A row with a tree returns at once, or the
// picture would appear along with the real tree.
void CardAccordionRow::playFold(const QPixmap& foldedTree) {
    if (m_tree) return;
    // The cast holds because the constructor installs a QVBoxLayout, which is a QBoxLayout; a
    // different kind of layout there would break it.
    auto* column = static_cast<QBoxLayout*>(layout());
    // count() is the place after the last item. A closed row holds just its header, so that is 1,
    // right under the header where the tree box stood.
    m_foldAnimation = FoldAnimation::foldAway(column, column->count(), foldedTree, kFoldMs);
}
