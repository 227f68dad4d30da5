#pragma once

#include "views/volumepicker/VolumeListRow.h"

#include <optional>

class QMenu;
class QToolButton;

// One volume in batch mode: tick box, icon, name with kind badge and free
// space, and while ticked a control that gives this one card a destination
// of its own. A click on the row toggles the tick; a click on the control
// opens its menu and leaves the tick alone.
class BatchVolumeRow : public VolumeListRow {
    Q_OBJECT
public:
    explicit BatchVolumeRow(const VolumeInfo& volume, QWidget* parent = nullptr);

    const VolumeInfo& volume() const { return m_volume; }
    // The tint and the tick follow over `ms`; the destination control comes
    // and goes at once, as the state is final at once.
    void setTicked(bool ticked, const std::optional<QString>& ownDestination, int ms = 0);
    bool isTicked() const { return m_ticked; }
    QToolButton* destinationButton() const { return m_destination; }

signals:
    // The control's menu is about to open: the picker fills `menu`.
    void destinationMenuRequested(QMenu* menu);

private:
    VolumeInfo m_volume;
    bool m_ticked = false;
    QToolButton* m_destination;
};
