#pragma once

#include <QHash>
#include <QString>

#include <optional>

// Media statistics of one volume: counts and bytes per category and the
// folder holding the most files of each media category.
struct VolumeMediaInfo {
    int imageCount = 0;
    qint64 imageTotalSize = 0;
    int videoCount = 0;
    qint64 videoTotalSize = 0;
    int audioCount = 0;
    qint64 audioTotalSize = 0;
    int otherCount = 0;
    qint64 otherTotalSize = 0;
    std::optional<QString> topImageFolder;
    std::optional<QString> topVideoFolder;
    std::optional<QString> topAudioFolder;
    // The scan stopped at its cap of files: the total counts only what it
    // read, "at least", never the card's whole.
    bool cutAtCap = false;
    // Of the categories, those whose figures the cap cut: files of them came
    // after it. A category no file of which came after the cap reads whole.
    bool imagesCut = false;
    bool videosCut = false;
    bool audioCut = false;
    bool otherCut = false;
    // Working tallies while a scan runs: files per containing folder.
    QHash<QString, int> imageFolderCounts;
    QHash<QString, int> videoFolderCounts;
    QHash<QString, int> audioFolderCounts;

    int totalFileCount() const { return imageCount + videoCount + audioCount + otherCount; }
    qint64 totalSize() const { return imageTotalSize + videoTotalSize + audioTotalSize + otherTotalSize; }
    bool isEmpty() const { return totalFileCount() == 0; }

    QString formattedImageSize() const;
    QString formattedVideoSize() const;
    QString formattedAudioSize() const;
    QString formattedTotalSize() const;

    // Counts one file by its extension (without the dot) into its category
    // and, for media, into the tally of its containing folder.
    void addFile(const QString& filePath, const QString& extension, qint64 size);

    // The cap cut the figures of the file's category (by its extension).
    void markCut(const QString& extension);
    // Past the cap the scan stopped looking: every category may hold more.
    void markAllCut();
    bool allCut() const { return imagesCut && videosCut && audioCut && otherCut; }

    // Turns the tallies into the three top folders and empties them. A
    // category with files but no tally gets the volume root.
    void finalize(const QString& volumeRoot);

    bool operator==(const VolumeMediaInfo&) const = default;
};
