#pragma once

#include "model/VolumeInfo.h"
#include "model/VolumeMediaInfo.h"
#include "views/cardpicker/CardBatchTypes.h"
#include "views/cardpicker/MediaStatsModel.h"

#include <QList>

#include <optional>

// Card picker rules that read volume records.
namespace CardPickerModel {

// The listed cards whose id is selected, in the list's order.
QList<VolumeInfo> selectedBatchVolumes(const QList<VolumeInfo>& volumes, const CardIdSet& selection);

QList<QUuid> ids(const QList<VolumeInfo>& volumes);

bool isEjectable(const VolumeInfo& volume);

// The batch summary: only cards still listed count, so after a card left the
// list the count can be below the size of the selection.
struct Summary {
    int count = 0;
    qint64 totalCapacity = 0;
    qint64 estimatedCopySize = 0;  // the whole used space, not only the media
    bool operator==(const Summary&) const = default;
};
Summary summary(const QList<VolumeInfo>& volumes, const CardIdSet& selection);

// The summary block is shown while the selection holds two or more ids, also
// ids no listed card carries any more.
inline bool showsSummary(const CardIdSet& selection) { return selection.size() > 1; }

MediaStatsModel::SectionState mediaSectionState(const std::optional<VolumeMediaInfo>& statistics, bool scanning);

}  // namespace CardPickerModel
