#pragma once

#include "app/CopyEngineBridge.h"
#include "app/VolumeSource.h"

#include <QDateTime>

#include <memory>

// The real services behind the window: the copy engine, the volume watcher
// and the folder naming rule.
namespace WindowServices {

std::unique_ptr<CopyEngineBridge> makeEngine();
std::unique_ptr<VolumeSource> makeVolumeSource();
// The card folder's name by the stored rule, the card name and the project input.
QString resolveFolderName(const QString& namingRuleRaw, const QString& cardName, const QString& projectInput,
                          const QDateTime& date);

}  // namespace WindowServices
