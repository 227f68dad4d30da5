#pragma once

#include <QString>
#include <QStringList>

// How a volume is shown: memory card, network drive, internal or external drive.
enum class VolumeIconKind { memoryCard, networkDrive, internalDrive, externalDrive };

namespace VolumeIconKinds {

// Name of the symbol drawn for the kind ("camera.fill", "externaldrive.fill", "internaldrive").
QString symbolName(VolumeIconKind kind);
// Name of the background colour: "red", "blue", "secondaryLabel" (follows the
// light or dark appearance) or "orange". Views turn it into a colour.
QString bgColorName(VolumeIconKind kind);
// In the interface language ("Memory Card", "存储卡" …).
QString label(VolumeIconKind kind);
// Names of the images shipped with the application, in lookup order.
QStringList imageNames(VolumeIconKind kind);

}  // namespace VolumeIconKinds

inline size_t qHash(VolumeIconKind kind, size_t seed = 0) { return seed ^ static_cast<size_t>(kind); }
