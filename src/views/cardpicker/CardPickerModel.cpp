/*
 * Derives the picker's lists, totals and states from volume records and the set of selected ids,
 * without keeping anything between calls.
 */
#include "views/cardpicker/CardPickerModel.h"

#include "views/shared/CardUsage.h"

namespace CardPickerModel {

// Walking the volumes rather than the set gives a stable order and drops selected ids that are no
// longer listed.
QList<VolumeInfo> selectedBatchVolumes(const QList<VolumeInfo>& volumes, const CardIdSet& selection) {
    QList<VolumeInfo> result;
    for (const VolumeInfo& volume : volumes)
        if (selection.contains(volume.id)) result.append(volume);
    return result;
}

QList<QUuid> ids(const QList<VolumeInfo>& volumes) {
    QList<QUuid> result;
    result.reserve(volumes.size());
    for (const VolumeInfo& volume : volumes) result.append(volume.id);
    return result;
}

bool isEjectable(const VolumeInfo& volume) {
    return CardUsage::isEjectable(volume.isRemovable, volume.isLocal, volume.isInternal);
}

Summary summary(const QList<VolumeInfo>& volumes, const CardIdSet& selection) {
    Summary result;
    // An empty or fully unlisted selection leaves all the totals at zero.
    for (const VolumeInfo& volume : selectedBatchVolumes(volumes, selection)) {
        ++result.count;
        result.totalCapacity += volume.totalSize;
        result.estimatedCopySize += volume.usedSize();
    }
    return result;
}

MediaStatsModel::SectionState mediaSectionState(const std::optional<VolumeMediaInfo>& statistics, bool scanning) {
    // The test before isEmpty() keeps an absent optional from being dereferenced; absent
    // statistics are passed on as not empty.
    return MediaStatsModel::sectionState(statistics.has_value(), statistics && statistics->isEmpty(), scanning);
}

}  // namespace CardPickerModel
