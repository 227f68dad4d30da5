#pragma once

#include "model/VolumeInfo.h"
#include "views/volumepicker/CardFrames.h"

class CapacityBar;
class QHBoxLayout;
class QLabel;

// Single mode's detail card of the chosen volume: icon, name, kind badge,
// file system and camera tag, and a capacity bar with used, available and
// total space. Display only.
class SelectedVolumeDetail : public InfoCard {
    Q_OBJECT
public:
    explicit SelectedVolumeDetail(QWidget* parent = nullptr);
    void setVolume(const VolumeInfo& volume);
    CapacityBar* capacityBar() const { return m_bar; }

private:
    QWidget* m_header = nullptr;
    QHBoxLayout* m_headerLayout;
    CapacityBar* m_bar;
    QLabel* m_used;
    QLabel* m_free;
    QLabel* m_total;
    std::optional<VolumeInfo> m_shown;
};
