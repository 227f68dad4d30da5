/*
 * Gathers media figures one file at a time, then reduces the per-folder tallies to one top folder
 * per media category. finalize() belongs after the last addFile(), because it empties the tallies
 * that the choice rests on. Files of the other category add to counts and bytes but have no tally,
 * hence no top folder.
 */
#include "model/VolumeMediaInfo.h"

#include "model/MediaCategory.h"
#include "platform/ByteFormatter.h"

namespace {

// Works on the text alone: "/a/b.jpg" gives "/a", "/b.jpg" gives "/" rather than an empty string,
// and a name without a slash gives a null string.
QString containingFolder(const QString& filePath) {
    const qsizetype slash = filePath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QString();
    if (slash == 0) return QStringLiteral("/");
    return filePath.left(slash);
}

void finalizeCategory(QHash<QString, int>& tally, int count, std::optional<QString>& top, const QString& root) {
    const QString* best = nullptr;
    int bestCount = 0;
    for (auto it = tally.cbegin(); it != tally.cend(); ++it) {
        // The strict comparison keeps the first folder met on a tie, and QHash iterates in no
        // defined order, so either of two folders with 5 files each may win.
        if (!best || it.value() > bestCount) {
            best = &it.key();
            bestCount = it.value();
        }
    }
    // With no tally and a count of zero, top keeps the value it had.
    if (best)
        top = *best;
    else if (count > 0)
        top = root;
    // best points at a key inside the tally, so clearing has to wait until that key is copied.
    tally = {};
}

}  // namespace

QString VolumeMediaInfo::formattedImageSize() const { return ByteFormatter::format(imageTotalSize); }
QString VolumeMediaInfo::formattedVideoSize() const { return ByteFormatter::format(videoTotalSize); }
QString VolumeMediaInfo::formattedAudioSize() const { return ByteFormatter::format(audioTotalSize); }
QString VolumeMediaInfo::formattedTotalSize() const { return ByteFormatter::format(totalSize()); }

void VolumeMediaInfo::addFile(const QString& filePath, const QString& extension, qint64 size) {
    switch (MediaCategory::category(extension)) {
    case MediaCategory::Kind::image:
        ++imageCount;
        imageTotalSize += size;
        // A folder not seen before starts at 0 here, so its first file makes it 1.
        ++imageFolderCounts[containingFolder(filePath)];
        break;
    case MediaCategory::Kind::video:
        ++videoCount;
        videoTotalSize += size;
        ++videoFolderCounts[containingFolder(filePath)];
        break;
    case MediaCategory::Kind::audio:
        ++audioCount;
        audioTotalSize += size;
        ++audioFolderCounts[containingFolder(filePath)];
        break;
    case MediaCategory::Kind::other:
        ++otherCount;
        otherTotalSize += size;
        break;
    }
}

void VolumeMediaInfo::markCut(const QString& extension) {
    cutAtCap = true;
    switch (MediaCategory::category(extension)) {
    case MediaCategory::Kind::image: imagesCut = true; break;
    case MediaCategory::Kind::video: videosCut = true; break;
    case MediaCategory::Kind::audio: audioCut = true; break;
    case MediaCategory::Kind::other: otherCut = true; break;
    }
}

void VolumeMediaInfo::markAllCut() {
    cutAtCap = imagesCut = videosCut = audioCut = otherCut = true;
}

void VolumeMediaInfo::finalize(const QString& volumeRoot) {
    finalizeCategory(imageFolderCounts, imageCount, topImageFolder, volumeRoot);
    finalizeCategory(videoFolderCounts, videoCount, topVideoFolder, volumeRoot);
    finalizeCategory(audioFolderCounts, audioCount, topAudioFolder, volumeRoot);
}
