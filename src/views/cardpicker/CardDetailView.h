#pragma once

#include "model/VolumeInfo.h"
#include "model/VolumeMediaInfo.h"

#include <QFrame>

#include <optional>

class ChipLabel;
class MediaStatsSection;
class QLabel;
class UsageBar;
class CardIconSlot;

// The blue block of one selected card: icon, name, camera and type chips,
// used of total, percentage and bar, then its media statistics.
class CardDetailView : public QFrame {
    Q_OBJECT
public:
    explicit CardDetailView(const VolumeInfo& volume, QWidget* parent = nullptr);
    // `stalled`: the scan runs but the card has stopped answering.
    void apply(const VolumeInfo& volume, const std::optional<VolumeMediaInfo>& statistics, bool scanning,
               bool stalled = false);
    const VolumeInfo& volume() const { return m_volume; }
    MediaStatsSection* mediaSection() const { return m_media; }

signals:
    void revealRequested(const VolumeInfo& volume, std::optional<QString> topFolder);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VolumeInfo m_volume;
    CardIconSlot* m_icon = nullptr;
    QLabel* m_name = nullptr;
    ChipLabel* m_camera = nullptr;
    ChipLabel* m_type = nullptr;
    QLabel* m_usedOfTotal = nullptr;
    QLabel* m_percent = nullptr;
    UsageBar* m_bar = nullptr;
    MediaStatsSection* m_media = nullptr;
};
