#pragma once

#include "l10n/AppLanguage.h"
#include "model/DestinationPreset.h"

#include <QWidget>

#include <optional>

class DestinationActions;
class DestinationPickerModel;
class FlowLayout;
class PresetChip;
class QLabel;
class QPushButton;

// The "Quick Target" row: one chip per saved preset, in list order, and a
// Manage link to the preset manager. A chip click makes its folder the
// destination (and, in a batch, every selected card's); its menu moves or
// deletes the preset.
class CompactPresetsSection : public QWidget {
    Q_OBJECT
public:
    CompactPresetsSection(DestinationPickerModel* model, DestinationActions* actions, QWidget* parent = nullptr);

    QList<PresetChip*> chips() const { return m_chips; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void rebuildChips();
    // No chip is wider than the strip shows: a long name loses its middle.
    void fitChipsToStrip();

    DestinationPickerModel* m_model;
    DestinationActions* m_actions;
    QLabel* m_title;
    QPushButton* m_manage;
    QWidget* m_row;
    FlowLayout* m_rowLayout;
    QList<PresetChip*> m_chips;
    // What the chips were last built from.
    QList<DestinationPreset> m_shownPresets;
    std::optional<QString> m_shownDestination;
    bool m_built = false;
    // The language the chips were named in: a share's chip is named in the
    // language in force.
    AppLanguage m_shownLanguage = AppLanguage::system;
};
