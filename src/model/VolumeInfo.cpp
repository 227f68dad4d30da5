/*
 * Builds volume records and derives the displayed values from their stored fields. Nothing derived
 * is cached, so a changed field shows at the next call. The type label and the symbol both go
 * through iconKind() and therefore agree with each other.
 */
#include "model/VolumeInfo.h"

#include "l10n/CountText.h"
#include "model/FolderDisplayName.h"
#include "platform/ByteFormatter.h"
#include "platform/VisibleText.h"

// Delegates with a new random id, so two records built here from equal arguments still compare
// unequal.
VolumeInfo::VolumeInfo(QString url, QString name, qint64 totalSize, qint64 freeSize, bool isRemovable, bool isLocal,
                       bool isInternal, std::optional<QString> filesystemType,
                       std::optional<CameraPosition> cameraPosition)
    : VolumeInfo(QUuid::createUuid(), std::move(url), std::move(name), totalSize, freeSize, isRemovable, isLocal,
                 isInternal, std::move(filesystemType), std::move(cameraPosition)) {}

VolumeInfo::VolumeInfo(QUuid id, QString url, QString name, qint64 totalSize, qint64 freeSize, bool isRemovable,
                       bool isLocal, bool isInternal, std::optional<QString> filesystemType,
                       std::optional<CameraPosition> cameraPosition)
    : id(id),
      url(std::move(url)),
      name(std::move(name)),
      totalSize(totalSize),
      freeSize(freeSize),
      isRemovable(isRemovable),
      isLocal(isLocal),
      isInternal(isInternal),
      filesystemType(std::move(filesystemType)),
      cameraPosition(std::move(cameraPosition)) {}

QString VolumeInfo::shownName() const { return shownLabel(FolderDisplayName::ofVolume(name, url)); }

QString VolumeInfo::shownLabel(const QString& label) { return VisibleText::ofName(label); }

double VolumeInfo::usedFraction() const {
    // Keeps an unknown size from dividing by zero. With a total of 100 and 25 free, the result is
    // 0.75.
    if (totalSize <= 0) return 0.0;
    return static_cast<double>(usedSize()) / static_cast<double>(totalSize);
}

// A file system that reports no blocks (a FAT card through fusefat) has a
// size nobody knows, not a size of zero.
QString VolumeInfo::formattedTotalSize() const {
    return totalSize > 0 ? ByteFormatter::format(totalSize) : CountText::sizeUnknown();
}
QString VolumeInfo::formattedFreeSize() const {
    // The test is on totalSize, not freeSize: a full volume with 0 bytes free is a known size and
    // gets formatted.
    return totalSize > 0 ? ByteFormatter::format(freeSize) : CountText::sizeUnknown();
}
QString VolumeInfo::formattedUsedSize() const {
    return totalSize > 0 ? ByteFormatter::format(usedSize()) : CountText::sizeUnknown();
}

// The first matching flag wins, so the order matters: a removable volume is a memory card whatever
// the other two flags say, and isInternal counts only for a local one. Not removable, not local
// but internal gives networkDrive.
VolumeIconKind VolumeInfo::iconKind() const {
    if (isRemovable) return VolumeIconKind::memoryCard;
    if (!isLocal) return VolumeIconKind::networkDrive;
    if (isInternal) return VolumeIconKind::internalDrive;
    return VolumeIconKind::externalDrive;
}

QString VolumeInfo::volumeTypeLabel() const { return VolumeIconKinds::label(iconKind()); }
QString VolumeInfo::icon() const { return VolumeIconKinds::symbolName(iconKind()); }
