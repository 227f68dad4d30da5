/*
 * Puts a checkable header row above a block of three option views that share one model. The
 * header's checked state is the sole record of whether the block is open: a click flips it, its
 * toggled signal runs setExpanded(), and that updates the chevron and the block. The model is only
 * handed on to the three views; folding never touches it.
 */
#include "views/destpicker/AdvancedOptionsSection.h"

#include "l10n/L10n.h"
#include "views/cardpicker/CardPickerBlocks.h"
#include "views/shared/ElidedLabel.h"
#include "views/shared/Palette.h"
#include "views/destpicker/FolderStructureSection.h"
#include "views/destpicker/MediaSplitToggle.h"
#include "views/destpicker/NamingPickersView.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/shared/ClickableRow.h"
#include "views/shared/Divider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Palette;
using CardPickerBlocks::label;

AdvancedOptionsSection::AdvancedOptionsSection(DestinationPickerModel* model, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("advancedOptionsSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new ClickableRow(this);
    m_header->setObjectName(QStringLiteral("advancedOptionsHeader"));
    // Without this a click would not flip the state, toggled would not fire and isExpanded() would
    // stay false.
    m_header->setCheckable(true);
    m_header->content()->setContentsMargins(0, 2, 0, 2);
    m_header->content()->setSpacing(6);
    m_chevron = label(m_header, 10, QFont::Bold, secondary());
    // A fixed width keeps the title in place when the chevron changes between its two glyphs.
    m_chevron->setFixedWidth(12);
    m_header->addPart(m_chevron);
    auto* icon = label(m_header, 12, QFont::Normal, purple());
    icon->setText(SymbolGlyphs::glyph(QStringLiteral("slider.horizontal.3")));
    m_header->addPart(icon);
    auto* title = label(m_header, 12, QFont::DemiBold, primary());
    title->setText(L10n::destPickerAdvancedOptions());
    m_header->addPart(title);
    auto* summary = CardPickerBlocks::elidedLabel(m_header, 10, QFont::Normal, secondary(),
                                                  QStringLiteral("advancedOptionsSummary"));
    summary->setFullText(L10n::destPickerAdvancedOptionsDesc());
    m_header->addPart(summary, 1);
    m_header->setAccessibleName(L10n::destPickerAdvancedOptions());
    column->addWidget(m_header);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("advancedOptionsContent"));
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 6, 0, 0);
    content->setSpacing(6);
    // The three views are built even though the block starts folded, so the accessors return real
    // widgets from the start and folding keeps them as they are.
    m_naming = new NamingPickersView(model, m_content);
    content->addWidget(m_naming);
    content->addWidget(divider(m_content));
    m_folders = new FolderStructureSection(model, m_content);
    content->addWidget(m_folders);
    m_mediaSplit = new MediaSplitToggle(model, m_content);
    content->addWidget(m_mediaSplit);
    column->addWidget(m_content);

    connect(m_header, &QAbstractButton::toggled, this, &AdvancedOptionsSection::setExpanded);
    // The header starts unchecked and sends no signal for that, so the first state is applied by
    // hand; otherwise the block would show with no chevron while isExpanded() says false.
    setExpanded(false);
}

bool AdvancedOptionsSection::isExpanded() const { return m_header->isChecked(); }

// Follows the header and does not set it. To open the block from code, check the header:
// setChecked(true) emits toggled(true), which arrives here.
void AdvancedOptionsSection::setExpanded(bool expanded) {
    m_chevron->setText(SymbolGlyphs::glyph(expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right")));
    m_content->setVisible(expanded);
}
