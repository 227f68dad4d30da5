#pragma once

#include "app/ContentView.h"
#include "app/VolumeSource.h"
#include "model/VolumeInfo.h"

#include "support/WrittenFile.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

// The window's batch scene: cards of two clips each, shown by a fixed
// volume source, all of them ticked for a batch into one destination.
namespace BatchScene {

// A card named `name` below `cards`, its two clips written.
inline VolumeInfo twoClipCard(const QTemporaryDir& cards, const QString& name) {
    writeFile(cards.filePath(name + "/DCIM/" + name + "_1.MOV"), QByteArray(40'000, 'a'));
    writeFile(cards.filePath(name + "/DCIM/" + name + "_2.MOV"), QByteArray(30'000, 'b'));
    return VolumeInfo(cards.filePath(name), name, 1'000'000, 500'000, true, true, false, QStringLiteral("exfat"),
                      std::nullopt);
}

inline std::unique_ptr<FixedVolumeSource> showing(const QList<VolumeInfo>& volumes) {
    auto source = std::make_unique<FixedVolumeSource>();
    source->setVolumes(volumes);
    return source;
}

// `destination` chosen and every one of `volumes` ticked for the batch.
inline void tickForBatch(ContentView& content, const QString& destination, const QList<VolumeInfo>& volumes) {
    content.state().setDestinationURL(destination);
    QSet<QUuid> ids;
    for (const VolumeInfo& volume : volumes) ids.insert(volume.id);
    content.state().setBatchSelectedVolumes(ids);
}

}  // namespace BatchScene
