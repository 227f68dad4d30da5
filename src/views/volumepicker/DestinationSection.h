#pragma once

#include "model/DestinationPreset.h"
#include "views/volumepicker/CardFrames.h"

#include <utility>

class MiddleElidedLabel;
class PresetTab;
class QLabel;
class QPushButton;
class VolumePicker;

// The picker's "Destination Folder" card: the destination root and its
// Change button (or the button that chooses one), in batch assignment how
// many ticked cards have a folder of their own, and the quick-target tabs
// with the Manage link to the preset sheet.
class DestinationSection : public SectionCard {
    Q_OBJECT
public:
    explicit DestinationSection(VolumePicker* picker, QWidget* parent = nullptr);

    void refresh();
    QList<PresetTab*> tabs() const { return m_tabs; }

private:
    QWidget* buildCurrentRow();
    QWidget* buildAssignmentStatus();
    QWidget* buildQuickTargets();
    void rebuildTabs();

    VolumePicker* m_picker;
    QWidget* m_chosenRow;
    MiddleElidedLabel* m_path;
    QPushButton* m_chooseButton;
    QWidget* m_status;
    QLabel* m_assignedText;
    QPushButton* m_clearAssignment;
    QWidget* m_quickTargets;
    QWidget* m_emptyGap;
    QLabel* m_assignAllHint;
    QWidget* m_grid;
    QList<PresetTab*> m_tabs;
    QList<std::pair<DestinationPreset, bool>> m_shownTabs;
};
