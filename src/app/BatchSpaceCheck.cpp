#include "app/BatchSpaceCheck.h"

#include "engine/DestinationChecks.h"

#include <QStorageInfo>

#include <algorithm>

namespace BatchSpaceCheck {

qint64 bytesToWrite(const VolumeInfo& card, std::optional<qint64> counted) {
    if (counted) return std::max<qint64>(*counted, 0);
    // A free space reported above the capacity leaves nothing in use, never
    // less than nothing.
    return std::clamp<qint64>(card.usedSize(), 0, std::max<qint64>(card.totalSize, 0));
}

qint64 need(const QList<qint64>& cardBytes) {
    qint64 total = 0;
    for (qint64 size : cardBytes) total += std::max<qint64>(size, 0);
    // The engine's own margin, so the window never asks for other room than it.
    return DestinationChecks::spaceNeeded(total);
}

namespace {
bool fallsShort(qint64 need, std::optional<qint64> available) {
    return available && *available > 0 && *available < need;
}
}  // namespace

std::optional<Shortfall> firstShortfall(const QList<Folder>& folders) {
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const Folder& folder = folders[i];
        if (!folder.available || *folder.available <= 0) continue;
        // What the batch writes onto this folder's file system, this folder
        // on top of those before it (the destination's copy comes before the
        // backup's, as the engine asks for them): the one named is the
        // folder whose copies no longer fit.
        QList<qint64> onDrive = folder.copies;
        for (qsizetype j = 0; j < i; ++j)
            if (folder.device && folders[j].device == folder.device) onDrive += folders[j].copies;
        const qint64 needed = need(onDrive);
        qint64 writes = 0;
        for (const qint64 bytes : folder.copies) writes += bytes;
        if (fallsShort(needed, folder.available)) return Shortfall{folder, writes, needed, *folder.available};
    }
    return std::nullopt;
}

std::optional<qint64> availableCapacity(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    QStorageInfo info(path);
    if (!info.isValid() || !info.isReady()) return std::nullopt;
    return info.bytesAvailable();
}

bool shareOneDrive(const QString& a, const QString& b) {
    const std::optional<quint64> first = DestinationChecks::probeSpace(a).device;
    return first && first == DestinationChecks::probeSpace(b).device;
}

}  // namespace BatchSpaceCheck
