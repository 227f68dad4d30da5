/*
 * Maps a volume kind to what a view needs to show it: a symbol, a colour name, a translated label
 * and image names. The functions share no state; each is its own switch over the same four kinds,
 * so a new kind needs a case in every one. The switches have no default, which lets a compiler
 * that checks enum switches report a missing case.
 */
#include "model/VolumeIconKind.h"

#include "l10n/L10n.h"

namespace VolumeIconKinds {

QString symbolName(VolumeIconKind kind) {
    switch (kind) {
    case VolumeIconKind::memoryCard: return QStringLiteral("camera.fill");
    case VolumeIconKind::networkDrive: return QStringLiteral("externaldrive.fill");
    case VolumeIconKind::internalDrive: return QStringLiteral("internaldrive");
    // Same symbol as networkDrive, so colour and label have to tell the two apart.
    case VolumeIconKind::externalDrive: return QStringLiteral("externaldrive.fill");
    }
    // Reached only by a value outside the four enumerators, such as a cast integer; the result is
    // then a null string.
    return {};
}

QString bgColorName(VolumeIconKind kind) {
    switch (kind) {
    case VolumeIconKind::memoryCard: return QStringLiteral("red");
    case VolumeIconKind::networkDrive: return QStringLiteral("blue");
    case VolumeIconKind::internalDrive: return QStringLiteral("secondaryLabel");
    case VolumeIconKind::externalDrive: return QStringLiteral("orange");
    }
    return {};
}

QString label(VolumeIconKind kind) {
    switch (kind) {
    case VolumeIconKind::memoryCard: return L10n::volumeKindMemoryCard();
    case VolumeIconKind::networkDrive: return L10n::volumeKindNetworkDrive();
    case VolumeIconKind::internalDrive: return L10n::volumeKindInternalDrive();
    case VolumeIconKind::externalDrive: return L10n::volumeKindExternalDrive();
    }
    return {};
}

QStringList imageNames(VolumeIconKind kind) {
    switch (kind) {
    case VolumeIconKind::memoryCard: return {QStringLiteral("camera_card"), QStringLiteral("volume_memorycard")};
    case VolumeIconKind::networkDrive: return {QStringLiteral("network_drive"), QStringLiteral("volume_network")};
    case VolumeIconKind::internalDrive: return {QStringLiteral("volume_internal"), QStringLiteral("internal_drive")};
    case VolumeIconKind::externalDrive: return {QStringLiteral("volume_external"), QStringLiteral("external_drive")};
    }
    return {};
}

}  // namespace VolumeIconKinds
