#pragma once

#include "views/volumepicker/VolumeListRow.h"

class CapacityBar;

// One volume in single mode: radio mark, icon, name with kind badge and free
// space, and at the trailing edge the camera tag over the miniature capacity
// bar and the total size. A click chooses the volume; it never clears it.
class SingleVolumeRow : public VolumeListRow {
    Q_OBJECT
public:
    explicit SingleVolumeRow(const VolumeInfo& volume, QWidget* parent = nullptr);

    const VolumeInfo& volume() const { return m_volume; }
    // The tint and the dot follow over `ms`; the state is final at once.
    void setChosen(bool chosen, int ms = 0);
    bool isChosen() const { return m_chosen; }
    CapacityBar* capacityBar() const { return m_bar; }

private:
    VolumeInfo m_volume;
    bool m_chosen = false;
    CapacityBar* m_bar;
};
