/*
 * Lays out two titled menus in a grid and ties each to a raw value in the model's settings. The
 * constructor fills the menus from the option lists, with the raw value as item data. A user's
 * choice sends that data to the model, and the model's changed signal runs sync(), which selects
 * the items matching the stored values.
 */
#include "views/destpicker/NamingPickersView.h"

#include "l10n/L10n.h"
#include "views/cardpicker/CardPickerBlocks.h"
#include "views/shared/Palette.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/destpicker/DestinationPickerModel.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/shared/ElidingComboBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

using namespace Palette;
using CardPickerBlocks::label;
namespace Logic = DestinationPickerLogic;

namespace {

// Shared by both menus so that they look and shrink alike; the parent widget owns the returned
// box.
QComboBox* menu(QWidget* parent, const QString& name) {
    // A long choice is cut with "…" (whole text in the tooltip), never wider than the pane.
    auto* combo = new ElidingComboBox(parent);
    combo->setObjectName(name);
    combo->setMinimumContentsLength(4);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCardFont(combo, 12, QFont::Medium);
    return combo;
}

// The item whose raw value is stored, or none (-1).
void select(QComboBox* combo, const QString& raw) {
    const QSignalBlocker block(combo);
    // findData() gives -1 for a value that is not listed, and setCurrentIndex(-1) clears the
    // choice, so an unknown stored value is not passed off as some other item.
    combo->setCurrentIndex(combo->findData(raw));
}

}  // namespace

NamingPickersView::NamingPickersView(DestinationPickerModel* model, QWidget* parent)
    : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("namingPickersOnly"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    auto* namingTitle = label(this, 12, QFont::DemiBold, secondary(), QStringLiteral("namingRuleTitle"));
    namingTitle->setText(SymbolGlyphs::glyph(QStringLiteral("tag")) + QLatin1Char(' ') + L10n::destPickerNamingRule());
    auto* conflictTitle = label(this, 12, QFont::DemiBold, secondary(), QStringLiteral("conflictResolutionTitle"));
    conflictTitle->setText(SymbolGlyphs::glyph(QStringLiteral("arrow.triangle.swap")) + QLatin1Char(' ') +
                           L10n::destPickerConflictResolution());
    // The two columns share the width equally; a title too long for its half
    // goes on over two lines rather than being cut.
    namingTitle->setWordWrap(true);
    conflictTitle->setWordWrap(true);
    grid->addWidget(namingTitle, 0, 0);
    grid->addWidget(conflictTitle, 0, 1);

    m_namingMenu = menu(this, QStringLiteral("namingRuleMenu"));
    // The raw value travels as item data, apart from the shown text: select() searches by it and
    // the handlers below store it, so glyphs and translated labels can change without touching
    // stored settings.
    for (const Logic::NamingRuleOption& option : Logic::namingRuleOptions())
        m_namingMenu->addItem(SymbolGlyphs::glyph(option.icon) + QLatin1Char(' ') + option.label, option.rawValue);
    m_conflictMenu = menu(this, QStringLiteral("conflictResolutionMenu"));
    for (const Logic::ConflictOption& option : Logic::conflictOptions())
        m_conflictMenu->addItem(SymbolGlyphs::glyph(option.icon) + QLatin1Char(' ') + option.shortLabel +
                                    QLatin1Char(' ') + option.detail,
                                option.rawValue);
    grid->addWidget(m_namingMenu, 1, 0);
    grid->addWidget(m_conflictMenu, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    // Only the user's choice writes: redrawing from the store never does.
    connect(m_namingMenu, &QComboBox::activated, this,
            [this](int index) { m_model->setNamingRuleRaw(m_namingMenu->itemData(index).toString()); });
    // activated also fires when the user picks the current item again, so the setter can be called
    // with the value already stored.
    connect(m_conflictMenu, &QComboBox::activated, this,
            [this](int index) { m_model->setConflictResolutionRaw(m_conflictMenu->itemData(index).toString()); });
    connect(m_model, &DestinationPickerModel::changed, this, &NamingPickersView::sync);
    // Runs after both menus are filled; on an empty menu no stored value would be found and
    // nothing would be selected.
    sync();
}

void NamingPickersView::sync() {
    // One copy serves both menus, so they show the same state of the settings.
    const Logic::PickerSettings settings = m_model->settings();
    select(m_namingMenu, settings.namingRuleRaw);
    select(m_conflictMenu, settings.conflictResolutionRaw);
}
