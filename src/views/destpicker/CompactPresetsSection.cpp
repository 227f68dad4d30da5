#include "views/destpicker/CompactPresetsSection.h"
#include "views/shared/ReadableText.h"

#include "views/shared/ButtonStyles.h"
#include "views/shared/FlowLayout.h"
#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/destpicker/DestinationActions.h"
#include "views/destpicker/DestinationPickerLogic.h"
#include "views/destpicker/DestinationPickerModel.h"
#include "views/destpicker/PresetChip.h"
#include "views/shared/ViewAnimation.h"
#include "model/PresetNames.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

using namespace Palette;


CompactPresetsSection::CompactPresetsSection(DestinationPickerModel* model, DestinationActions* actions,
                                             QWidget* parent)
    : QWidget(parent), m_model(model), m_actions(actions) {
    setObjectName(QStringLiteral("compactPresetsSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);

    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(2, 0, 2, 0);
    heading->setSpacing(4);
    auto* star = new QLabel(SymbolGlyphs::glyph(QStringLiteral("star.fill")), this);
    setCardFont(star, 10);
    star->setStyleSheet(ReadableText::readableSheet(QStringLiteral("color: %1;").arg(css(yellow())), star));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("quickTargetTitle"));
    setCardFont(m_title, 10, QFont::DemiBold);
    m_title->setStyleSheet(ReadableText::readableSheet(QStringLiteral("color: %1;").arg(css(secondary())), m_title));
    m_manage = new QPushButton(this);
    m_manage->setObjectName(QStringLiteral("presetManageButton"));
    TappablePlainButtonStyle::apply(m_manage);
    setCardFont(m_manage, 10);
    m_manage->setStyleSheet(ReadableText::readableSheet(m_manage->styleSheet() + QStringLiteral(" QPushButton { color: %1; }").arg(css(blue())), m_manage));
    m_manage->setCursor(Qt::PointingHandCursor);
    connect(m_manage, &QPushButton::clicked, m_model, &DestinationPickerModel::requestPresetManager);
    heading->addWidget(star);
    heading->addWidget(m_title);
    heading->addStretch(1);
    heading->addWidget(m_manage);
    column->addLayout(heading);

    // The chips wrap onto as many lines as the pane's width needs: every
    // one of them stays in sight and within reach of a click.
    m_row = new QWidget(this);
    m_row->setObjectName(QStringLiteral("presetChipStrip"));
    m_row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_rowLayout = new FlowLayout(m_row, 4, 4);
    m_rowLayout->setContentsMargins(2, 0, 2, 0);
    column->addWidget(m_row);

    connect(m_model, &DestinationPickerModel::changed, this, &CompactPresetsSection::refresh);
    refresh();
}

void CompactPresetsSection::refresh() {
    m_title->setText(L10n::volPickerQuickTarget());
    m_manage->setText(L10n::volPickerManage());
    if (m_built && m_shownPresets == m_model->presets() && m_shownDestination == m_model->destinationURL() &&
        m_shownLanguage == L10n::lang())
        return;
    rebuildChips();
}

void CompactPresetsSection::rebuildChips() {
    // The first chips, and those of a section that was empty and comes back,
    // arrive with the section itself rather than one by one.
    const bool hadChips = !m_chips.isEmpty();
    m_built = true;
    m_shownPresets = m_model->presets();
    m_shownDestination = m_model->destinationURL();
    m_shownLanguage = L10n::lang();
    // A chip that stays but changes its highlight plays the change, so a
    // click visibly moves the highlight from one chip to the other. Chips of
    // presets that were added fade in, those of deleted presets fade out.
    const bool animate = isVisible();
    QHash<QUuid, bool> wasActive;
    for (PresetChip* chip : std::as_const(m_chips)) wasActive.insert(chip->preset().id, chip->isActive());
    QSet<QUuid> kept;
    for (const DestinationPreset& preset : std::as_const(m_shownPresets)) kept.insert(preset.id);
    // Old chips leave the row's layout at once; a chip whose click is still
    // being handled is deleted once that is done.
    for (PresetChip* chip : std::as_const(m_chips)) {
        m_rowLayout->removeWidget(chip);
        if (animate && !kept.contains(chip->preset().id)) {
            chip->playDisappearance(ViewAnimation::kDefaultMs);
            continue;
        }
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    for (const DestinationPreset& preset : std::as_const(m_shownPresets)) {
        auto* chip = new PresetChip(preset, PresetNames::shown(preset, m_shownPresets),
                                    DestinationPickerLogic::isPresetActive(preset, m_shownDestination), m_row);
        connect(chip, &QAbstractButton::clicked, this, [this, chip] { m_actions->clickPreset(chip->preset()); });
        connect(chip, &PresetChip::modifyPathRequested, m_actions, &DestinationActions::changePresetPath);
        connect(chip, &PresetChip::deleteRequested, m_actions, &DestinationActions::deletePreset);
        m_rowLayout->addWidget(chip);
        // Shown now rather than when the layout next runs, so a chip deleted
        // in the same turn still has a place to fade out from.
        chip->show();
        m_chips.append(chip);
        if (!animate) continue;
        if (wasActive.contains(preset.id))
            chip->playActivation(wasActive.value(preset.id));
        else if (hadChips)
            chip->playAppearance(ViewAnimation::kDefaultMs);
    }
    fitChipsToStrip();
    m_row->setVisible(!m_chips.isEmpty());
    updateGeometry();
}

void CompactPresetsSection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitChipsToStrip();
}

void CompactPresetsSection::fitChipsToStrip() {
    const QMargins margins = m_rowLayout->contentsMargins();
    const int room = width() - margins.left() - margins.right();
    for (PresetChip* chip : std::as_const(m_chips)) chip->setMaximumWidth(room > 0 ? room : QWIDGETSIZE_MAX);
}
