#pragma once

#include "engine/CleanupRecords.h"
#include "engine/CleanupScan.h"
#include "model/CopyReport.h"
#include "model/FileGap.h"
#include "model/VerifiedCopyCheck.h"
#include "model/VolumeInfo.h"
#include "platform/MountIdentity.h"
#include "platform/OwnedThreads.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// A chosen empty folder the last deletion kept on purpose, with the reason in
// the user's language: it holds something the scan did not offer. One whose
// removal failed is a CleanupStayedItem.
struct CleanupKeptEmptyFolder {
    QUuid cardID;
    QString relativePath;
    QString reason;

    bool operator==(const CleanupKeptEmptyFolder&) const = default;
};

// A chosen file or folder (an empty folder, a trash folder) the last
// deletion did not remove, with the reason in the user's language.
// `relativePath` is below the card root. A file kept on purpose, as its
// card's verified copy does not prove it, carries that reason as `gap`; any
// other item is one whose removal failed or that changed since the scan.
struct CleanupStayedItem {
    QUuid cardID;
    QString relativePath;
    bool isFolder = false;
    QString reason;
    std::optional<FileGap> gap;
    // Its own name, when it stays under a set-aside name of the cleanup
    // (`relativePath` is then the path of that name): a camera lists it no
    // more, so the done step says both.
    QString ownName;

    CleanupStayedItem() = default;
    CleanupStayedItem(QUuid cardID, QString relativePath, bool isFolder, QString reason,
                      std::optional<FileGap> gap = std::nullopt)
        : cardID(cardID), relativePath(std::move(relativePath)), isFolder(isFolder), reason(std::move(reason)), gap(gap) {}

    bool isUnderSetAsideName() const { return !ownName.isEmpty(); }
    // Kept because no verified copy proves it, not for a failure.
    bool keptForProof() const { return gap.has_value(); }
    // The reason in the language in force now.
    QString reasonText() const { return gap ? FileGaps::reason(*gap) : reason; }
    bool operator==(const CleanupStayedItem&) const = default;
};

// What a deletion that left chosen items on the card says of them: how many
// could not be removed and why, then how many files were kept on purpose
// and why (a file kept as no verified copy proves it has not failed). Each
// reason once, in the order met, with how many it kept when there are
// several; none when there is nothing of that kind.
std::optional<QString> cleanupFailedSummary(const QList<CleanupStayedItem>& stayed);
std::optional<QString> cleanupKeptSummary(const QList<CleanupStayedItem>& stayed);

// The card cleanup engine: scans cards for media folders, numbered empty folders
// and trash, keeps the user's selection and deletes exactly what was chosen.
//
// Lives on the GUI thread; its published state is read through the getters and
// announced by the signals. Walks, listings and the deletion run on worker
// threads and post every change back, so the window never waits for a card.
class CleanupService : public QObject {
    Q_OBJECT

public:
    using TrashFileItem = CleanupTrashFileItem;
    using CleanupFileItem = CleanupListFileItem;
    // Reads a mounted volume's identity; replaceable so tests can swap a card.
    using IdentityProbe = std::function<MountIdentity(const QString& mountPoint)>;

    explicit CleanupService(QObject* parent = nullptr);
    ~CleanupService() override;

    // Published state.
    const QList<CardCleanupData>& cardDataList() const { return m_cardDataList; }
    bool isScanning() const { return m_isScanning; }
    bool isDeleting() const { return m_isDeleting; }
    double deleteProgress() const { return m_deleteProgress; }
    int deletedCount() const { return m_deletedCount; }
    int deletedEmptyDirCount() const { return m_deletedEmptyDirCount; }
    int deletedTrashCount() const { return m_deletedTrashCount; }
    // The trash items those cards' trash folders held, as the scan counted
    // them (each listed file, or a folder that could not be listed): what
    // the figures before the deletion call trash items.
    int clearedTrashItemCount() const { return m_clearedTrashItemCount; }
    bool trashAccessDenied() const { return m_trashAccessDenied; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const QHash<QUuid, QList<CleanupFileItem>>& folderFiles() const { return m_folderFiles; }
    const QSet<QUuid>& loadingFolderIDs() const { return m_loadingFolderIDs; }
    // True when the last deletion run was stopped by cancel(): the view says
    // "Operation Cancelled" only then.
    bool wasCancelled() const { return m_wasCancelled; }
    // The chosen empty folders the last deletion kept, and why; emptied by
    // the next deletion and by reset().
    const QList<CleanupKeptEmptyFolder>& keptEmptyFolders() const { return m_keptEmptyFolders; }
    // What the last deletion was asked to remove and could not, and why;
    // emptied by the next deletion and by reset().
    const QList<CleanupStayedItem>& stayedItems() const { return m_stayedItems; }

    // Clears the results, selection, file lists, counters and message. Refused
    // (false, nothing changes) while a scan or a deletion runs: a cleared cancel
    // flag must never revive a deletion the user stopped.
    bool reset();

    // Scans the cards one after another; scanFinished() follows. Refused (false)
    // while a scan or a deletion runs. `cardIDs`, when it names one id per
    // volume, gives the cards of a scan again of the same cards the record
    // ids they had, so what rests on them (the typed phrase) stays.
    bool scanVolumes(const QList<VolumeInfo>& volumes, const QList<QUuid>& cardIDs = {});

    // The cards leave the engine with their folders, files and selection: their
    // volumes are gone. Refused (false) while a deletion runs; a scan under
    // way skips them.
    bool removeCards(const QSet<QUuid>& cardIDs);

    // Selection, addressed by identifiers so a view never depends on positions.
    void toggleFolderSelection(const QUuid& cardID, const QUuid& folderID);
    void toggleEmptySelection(const QUuid& cardID, const QUuid& emptyID);
    void setFolderSelected(const QUuid& cardID, const QUuid& folderID, bool selected);
    void setEmptySelected(const QUuid& cardID, const QUuid& emptyID, bool selected);
    void selectAll();
    void deselectAll();
    void toggleCardExpanded(const QUuid& cardID);

    // Fills folderFiles for the folder once, in the background: exactly the
    // media files the folder's count shows and a deletion would take.
    void loadFilesForFolder(const CleanupFolderItem& folder);

    // Deletes the chosen media files, the chosen empty folders and every scanned
    // card's trash; deletionFinished() follows whenever this returns true.
    // Refused (false, nothing changes) while a scan or another deletion runs.
    // A card that has a content-verified copy in `history` (one that left the
    // marker the card holds) loses only the files that copy proves at the
    // moment each would go, whatever was ticked: a file the copy never held
    // as the card holds it, or whose copy is gone, changed, behind a link or
    // on the card, stays among stayedItems() with its reason. Where a copy's
    // drive cannot show a change that kept its size and time, the copy is
    // read whole again first. A card with no such copy loses what was ticked.
    // `foundInBytes`: what earlier deletions found by reading the bytes (by
    // card root, then by the file's path on the card; see
    // FileGaps::foundInBytes): those files stay with that reason, unread.
    using FoundInBytes = QHash<QString, QHash<QString, FileGap>>;
    bool startDeletion(const QList<CopyReport>& history = {}, const FoundInBytes& foundInBytes = {});
    // The copies the running (or last) deletion reads again before their
    // card files go, and how far it has come: any thread may read them.
    int copiesToReadAgain() const { return m_readAgainFiles; }
    qint64 bytesToReadAgain() const { return m_readAgainBytes; }
    int copiesReadAgain() const { return m_readAgain->files; }
    qint64 bytesReadAgain() const { return m_readAgain->bytes; }
    // The mount table the deletion judges destinations' file systems by
    // (the kernel's by default); tests give a drive another type here.
    void setMountTablePath(const QString& path) { m_mountTablePath = path; }
    // Asks the running scan or deletion to stop before its next file.
    void cancel();

    // Derived values, computed afresh at each read.
    QList<CleanupFolderItem> allFolders() const;
    QList<EmptyFolderItem> allEmptyFolders() const;
    QList<CleanupFolderItem> selectedFolders() const;
    QList<EmptyFolderItem> selectedEmptyFolders() const;
    int selectedFileCount() const;
    qint64 selectedTotalSize() const;
    int selectedEmptyCount() const;
    int totalFileCount() const;
    int totalPreviewCount() const;
    int totalEmptyFolderCount() const;
    QString selectedFormattedSize() const;
    bool anyTrash() const;
    int totalTrashCount() const;
    int trashCardCount() const;
    int deniedTrashCardCount() const;
    qint64 totalTrashBytes() const;
    QString totalTrashFormattedSize() const;
    QList<TrashFileItem> allTrashFiles() const;
    bool anyScanned() const;

    // The cleanup trace (standard error and the trace file in the log folder).
    static void logToFile(const QString& message);

    void setIdentityProbe(IdentityProbe probe);
    // The program that lists a trash folder the scan cannot read itself
    // (find by default); tests put a stand-in here.
    void setTrashListingProgram(const QString& program) { m_trashListingProgram = program; }
    // Called on the deletion's worker before each media file; lets tests act at
    // an exact point of a run (cancel, or hold it while they try other calls).
    using FileStepHook = std::function<void(int fileIndex)>;
    void setFileStepHook(FileStepHook hook) { m_fileStepHook = std::move(hook); }
    // Called on the deletion's worker at the two moments of a media file's or
    // an empty folder's removal between which another program may act: once
    // it is proven, before its name is set aside; and once set aside, before
    // what stands under that name is held against what was proven. Lets
    // tests put another file under the name at an exact point.
    enum class RemovalMoment { proven, setAside };
    using RemovalHook = std::function<void(RemovalMoment moment, const QString& relativePath)>;
    void setRemovalHook(RemovalHook hook) { m_removalHook = std::move(hook); }

    // What the engine keeps of a card beyond its record: where it was mounted,
    // which volume it was, and the exact files behind every listed folder.
    struct FolderSource {
        QList<QByteArray> components;
        QList<CleanupScan::ScannedFile> files;
    };
    struct CardSource {
        QString rootPath;
        MountIdentity identity;     // as the identity probe saw it
        quint64 rootDevice = 0;     // the root folder's own status at scan time,
        quint64 rootInode = 0;      // checked again through the opened root
        bool rootKnown = false;
        // A trash folder present at scan time, as the scan saw it: the
        // deletion clears only that very folder.
        struct TrashFolder {
            QString name;
            quint64 device = 0;
            quint64 inode = 0;
            bool isFolder = false;
        };
        QList<TrashFolder> trashFolders;
        QHash<QUuid, FolderSource> folders;
        QHash<QUuid, QList<QByteArray>> emptyFolders;
    };

    // What the last scan kept of a card (its folders' exact files, with the
    // size and time each had); null for a card not scanned to the end.
    const CardSource* cardSource(const QUuid& cardID) const;

signals:
    // Any published value changed.
    void changed();
    void cardDataListChanged();
    void progressChanged();
    void errorMessageChanged();
    void folderFilesChanged(const QUuid& folderID);
    void scanFinished();
    void deletionFinished();

private:
    struct CardScanOutcome;
    struct DeletionPlan;
    struct DeletionRun;
    struct RefreshResult;

    static CardScanOutcome scanOneVolume(const VolumeInfo& volume, const IdentityProbe& probe,
                                         const QString& trashListingProgram, const std::atomic<bool>* cancel);
    void runScan(const QList<QPair<QUuid, VolumeInfo>>& cards, const IdentityProbe& probe,
                 const QString& trashListingProgram);
    void applyCardScanning(const QUuid& cardID);
    void applyCardResult(const QUuid& cardID, CardScanOutcome outcome);
    void finishScan();

    // Forgets the outcome of the last deletion: message, progress, counts and cancel.
    void clearDeletionOutcome();
    DeletionPlan makePlan(const QList<CopyReport>& history, const FoundInBytes& foundInBytes) const;
    void runDeletion(const DeletionPlan& plan);
    void applyRefresh(const RefreshResult& refresh);
    void finishDeletion();

    void setErrorMessage(const std::optional<QString>& message);
    void publishProgress(double progress, int files, int emptyDirs, int trash, int trashItems);
    void publishCards();
    CardCleanupData* findCard(const QUuid& cardID);

    QList<CardCleanupData> m_cardDataList;
    bool m_isScanning = false;
    bool m_isDeleting = false;
    double m_deleteProgress = 0.0;
    int m_deletedCount = 0;
    int m_deletedEmptyDirCount = 0;
    int m_deletedTrashCount = 0;
    int m_clearedTrashItemCount = 0;
    bool m_trashAccessDenied = false;
    std::optional<QString> m_errorMessage;
    QHash<QUuid, QList<CleanupFileItem>> m_folderFiles;
    QSet<QUuid> m_loadingFolderIDs;
    bool m_wasCancelled = false;
    QList<CleanupKeptEmptyFolder> m_keptEmptyFolders;
    QList<CleanupStayedItem> m_stayedItems;
    std::atomic<bool> m_cancellationFlag{false};
    // Raised when the service goes away: a deletion also stops within a trash folder.
    std::atomic<bool> m_shuttingDown{false};
    QString m_trashListingProgram;
    QString m_mountTablePath;
    std::atomic<int> m_readAgainFiles{0};
    std::atomic<qint64> m_readAgainBytes{0};
    std::shared_ptr<VerifiedCopyCheck::ReadProgress> m_readAgain = std::make_shared<VerifiedCopyCheck::ReadProgress>();

    QHash<QUuid, CardSource> m_sources;  // by card id
    IdentityProbe m_identityProbe;
    FileStepHook m_fileStepHook;
    RemovalHook m_removalHook;
    QFuture<void> m_scanFuture;
    // The deletion reads copies again to check them, hashing on its thread:
    // a thread of its own that this service joins, never a pool thread that
    // keeps OpenSSL's state for it past the service.
    OwnedThreads m_deletion;
    QList<QFuture<void>> m_listFutures;
};
