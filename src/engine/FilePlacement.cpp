/*
 * Works out where a copied file goes below its destination, and gives the cards of one batch
 * separate folders. A placement takes its settings from a job once, then answers for one file at a
 * time: folderOf() builds the folder from up to four parts, and leafOf() gives the name.
 * hasMixedMedia() scans the file list to find whether images and videos both occur, the fact the
 * constructor takes as mixedMedia. cardRequests() works a level above, on whole cards.
 */
#include "engine/FilePlacement.h"

#include "engine/EngineSettings.h"
#include "model/CopyJob.h"
#include "platform/NameLimit.h"
#include "platform/PathSafety.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QSet>

namespace {

// "DCIM/100/A.JPG" gives "DCIM/100"; a file at the card's root gives an empty string, which
// relative() leaves out.
QString cardPathOf(const QString& relativePath) {
    const qsizetype slash = relativePath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : relativePath.left(slash);
}

}  // namespace

// Empty parts are skipped so that no doubled or leading slash appears.
QString FilePlacement::Folder::relative() const {
    QStringList parts;
    for (const QString* part : {&cardFolder, &templatePath, &mediaFolder, &cardPath})
        if (!part->isEmpty()) parts << *part;
    return parts.join(QLatin1Char('/'));
}

// Template and separator are looked up once here, so one placement uses the same pair for all its
// files.
FilePlacement::FilePlacement(const CopyJob& job, bool mixedMedia)
    : FilePlacement(job, mixedMedia, FolderStructureTemplate::find(job.folderTemplateKey()),
                    EngineSettings::affixSeparator(SettingsStore::standard())) {}

FilePlacement::FilePlacement(const CopyJob& job, bool mixedMedia, const std::optional<FolderStructureTemplate>& found,
                             const QString& separator)
    : m_mixedMedia(mixedMedia),
      m_flat(job.flatHierarchy()),
      m_cardFolder(job.cardFolderName()),
      m_pattern(FolderPattern::requestFor(job)),
      m_found(found),
      m_separator(separator) {}

bool FilePlacement::hasMixedMedia(bool autoSplitMediaTypes, const QList<FileEntry>& files) {
    if (!autoSplitMediaTypes) return false;
    bool image = false;
    bool video = false;
    for (const FileEntry& entry : files) {
        const MediaCategory::Kind kind = MediaCategory::category(entry.extension());
        image = image || kind == MediaCategory::image;
        video = video || kind == MediaCategory::video;
        if (image && video) return true;
    }
    return false;
}

QString FilePlacement::templatePathOf(const FileEntry& entry) const {
    static const FolderStructureTemplate fallback = FolderStructureTemplate::firstBuiltIn();
    return PathSafety::safeRelativePath(
        FolderPattern::templateSubPath(m_pattern, entry.modificationDate, m_found, fallback, m_separator));
}

FilePlacement::Folder FilePlacement::folderOf(const FileEntry& entry, const MediaFolderNamer& mediaFolderName) const {
    Folder folder;
    folder.cardFolder = m_cardFolder;
    folder.templatePath = templatePathOf(entry);
    if (m_mixedMedia) {
        const MediaCategory::Kind kind = MediaCategory::category(entry.extension());
        if (kind == MediaCategory::image || kind == MediaCategory::video) {
            folder.mediaKind = kind;
            // The namer is given the path built so far, card folder and template path only, so
            // this must run before mediaFolder and cardPath are set.
            folder.mediaFolder = mediaFolderName(folder.relative(), kind);
        }
    }
    if (!m_flat) folder.cardPath = cardPathOf(entry.relativePath);
    return folder;
}

// Unless flat, the result still holds the card's folders, which folderOf() also puts in cardPath:
// joining it to relative() would repeat them.
QString FilePlacement::leafOf(const FileEntry& entry) const {
    return m_flat ? PathSafety::safeSegment(entry.fileName()) : entry.relativePath;
}

QList<CopyRequest> FilePlacement::cardRequests(const BatchCopyRequest& batch, QStringList* notes) {
    // Card labels such as "NO NAME" repeat: two cards of one batch must never
    // write into one folder. Folders compare the way a case-insensitive
    // destination (exFAT, SMB) would see them.
    QList<CopyRequest> requests;
    QSet<QString> taken;
    for (const VolumeInfo& source : batch.sources) {
        CopyRequest request = batch.requestFor(source);
        if (!request.keepParentDir) {
            const QString root = QDir::cleanPath(request.destination);
            const QString folder = CopyJob(request).cardFolderName();
            // The root is part of the key, so equal labels under different destinations don't
            // clash; only the name is case-folded.
            auto key = [&](const QString& name) { return root + QLatin1Char('/') + name.toCaseFolded(); };
            if (taken.contains(key(folder))) {
                QString unique;
                // With "NO NAME" taken, the next such card gets "NO NAME (2)", the third "NO NAME
                // (3)". Each candidate is tested after fitting, in the form it would be used.
                for (int n = 2;; ++n) {
                    unique = NameLimit::fit(folder, QStringLiteral(" (%1)").arg(n), NameLimit::kDefault);
                    if (!taken.contains(key(unique))) break;
                }
                if (notes)
                    *notes << QStringLiteral("Card folder \"%1\" is already used by another card of this batch; "
                                             "\"%2\" is copied into \"%3\"")
                                  .arg(folder, source.name, unique);
                request.folderNameOverride = unique;
                // The new name is taken too, so a later card really labelled "NO NAME (2)" has to
                // move on as well.
                taken.insert(key(unique));
            } else {
                taken.insert(key(folder));
            }
        }
        requests << request;
    }
    return requests;
}
