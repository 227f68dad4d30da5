#pragma once

#include "engine/CleanupService.h"
#include "model/CopyReport.h"
#include "model/VolumeInfo.h"
#include "platform/OwnedThreads.h"
#include "platform/ReleaseOnWorker.h"
#include "engine/CardCopyProof.h"
#include "views/cleanup/CardMarkerCache.h"
#include "views/cleanup/CleanupGates.h"
#include "views/cleanup/CleanupSelection.h"

#include <QList>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>

enum class CleanupStep { selectCard, scanning, selectFolders, confirm, deleting, done };

// Lengths of the pane's ease-in-out changes, in ms. Step changes take 0.25 s;
// leaving for a scan and the back buttons are a little quicker.
namespace CleanupMotion {
constexpr int kShortStepMs = 200;
constexpr int kStepMs = 250;
constexpr int kTrashListMs = 200;
constexpr int kFolderListMs = 150;
constexpr int kVolumeTickMs = 100;
constexpr int kVolumeAllMs = 150;
}  // namespace CleanupMotion

// What the folder rows, built anew at every change, keep between builds so
// that an open or closed file list is shown unfolding or folding away once.
// Keyed by (card id, folder id).
struct CleanupFolderFolds {
    using Key = std::pair<QUuid, QUuid>;
    // Lists the user opened whose files have not been shown yet.
    QSet<Key> toUnfold;
    // Pictures of lists the user just closed, taken at the click.
    QHash<Key, QPixmap> toFoldAway;
};

// How a finished deletion ended, for the done step's headline.
enum class CleanupOutcome { deleted, kept, failed, cancelled };
// Something removed wins; else a run not cancelled that left only what it
// kept on purpose (files no verified copy proves, empty folders holding
// what was not offered) kept them, and failed in nothing; else an engine
// message or a run that was not cancelled is a failure; only a run this
// user stopped reads "cancelled".
CleanupOutcome chooseCleanupOutcome(int deletedFiles, int deletedEmptyDirs, int deletedTrash, bool hasError,
                                    bool runWasCancelled, bool leftOnlyWhatItKept = false);

// The cleanup pane's state and every move between its six steps, without
// widgets. Each action checks that it may happen now: a deletion starts only
// from the final alert with both gates met, and while the engine deletes
// nothing leaves the deleting step, nothing rescans and nothing resets.
class CleanupFlow : public QObject {
    Q_OBJECT
public:
    using ReportSource = std::function<QList<CopyReport>()>;
    // Whether a volume the pane holds is still mounted as the volume it was.
    using MountCheck = std::function<bool(const VolumeInfo&)>;

    CleanupFlow(CleanupService* service, CardMarkerCache* markers, ReportSource reports, QObject* parent = nullptr);
    ~CleanupFlow() override;

    CleanupService* service() const { return m_service; }
    // Without one every volume counts as mounted.
    void setMountCheck(MountCheck check) { m_mountCheck = std::move(check); }
    CardMarkerCache* markers() const { return m_markers; }

    // ---- State ----
    CleanupStep step() const { return m_step; }
    const QSet<QUuid>& selectedVolumeIDs() const { return m_selectedVolumeIDs; }
    bool riskAcknowledged() const { return m_riskAcknowledged; }
    const QString& confirmText() const { return m_confirmText; }
    bool showDeleteConfirmAlert() const { return m_showDeleteConfirmAlert; }
    // The delete button was pressed: the cards are proven again off the GUI
    // thread, and the final alert opens once that answer is in, counting
    // what goes and what stays as the copies and card files stand then.
    bool alertChecking() const { return m_alertChecking; }
    const std::optional<QString>& processingError() const { return m_processingError; }
    const QSet<QUuid>& expandedFolderIDs() const { return m_expandedFolderIDs; }
    const QSet<QUuid>& expandedTrashCardIDs() const { return m_expandedTrashCardIDs; }
    // Cancel was pressed and the engine has not returned yet.
    bool cancelRequested() const { return m_cancelRequested; }
    bool lastRunCancelled() const { return m_lastRunCancelled; }
    // What changed under the pane without the user doing it (a card that
    // left, ticked folders whose proof no longer holds, ticks a scan again
    // could not keep): a heading line, then one line per folder, in the
    // language shown. A line goes once what it says no longer holds (the
    // card or the copies are back). Empty when there is nothing to say.
    QStringList changeNotice() const;
    // How long the picture takes to follow the last step change (ease-in-out),
    // in ms; 0 for a change that is shown at once. The step itself is final
    // the moment it changes.
    int stepAnimationMs() const { return m_stepAnimationMs; }
    // The same for the last change of the chosen cards in the card step.
    int selectionAnimationMs() const { return m_selectionAnimationMs; }
    // Counts the scans started: the folder step shows a new scan from its top.
    int scanGeneration() const { return m_scanGeneration; }

    // ---- Derived ----
    QList<CardCleanupData> scannedCards() const;
    QString confirmPhrase() const;
    bool deleteGateOpen() const;
    bool folderStepCanDelete() const;
    CleanupGates::VerificationStatus verificationStatus() const;
    // What the copy the volume's marker points to proved, before any scan.
    CopyProofLevel volumeProofLevel(const VolumeInfo& volume) const;
    bool isVolumeVerified(const VolumeInfo& volume) const;
    // A mounted card before any scan of this pane (the quick clean card's):
    // its media counted by the cleanup's own walk, and those very files
    // matched with its content-verified copy by the proof every scan uses.
    struct VolumeFiles {
        int images = 0;
        int videos = 0;
        int audios = 0;
        qint64 totalSize = 0;
        CardCopyProof proof;
        int mediaFiles() const { return images + videos + audios; }
    };
    // The card is walked and proven off the GUI thread, once per card,
    // marker, copy history, `filesKey` (a change of what the card holds as
    // the volume list reads it) and call of lookAtVolumeAgain(). Gives the
    // last worked out for this card, and `current` whether it still stands
    // for all of these (false while it is worked out again); none before the
    // first. `changed` is emitted when it arrives.
    std::optional<VolumeFiles> volumeFiles(const VolumeInfo& volume, qint64 filesKey, bool* current = nullptr);
    // The card's files may have changed unseen (the pane was out of sight):
    // the next read walks and proves it again.
    void lookAtVolumeAgain();
    // A scanned card's copy checked file by file, worked out off the GUI
    // thread with each scan (it looks at the copies' destinations); kept
    // until the next scan, deletion, marker change or change of the copy
    // history. A card not proven yet has nothing proven.
    CardCopyProof cardProof(const CardCleanupData& card) const;
    bool isCardVerified(const CardCleanupData& card) const { return cardProof(card).safeToClean(); }
    // The scanned media folders no verified copy of their card proves, ticked or not.
    QList<UnprovenFolder> unprovenFolders() const;
    // What the deletion will make of the chosen files: how many stay and
    // why, and which copies it reads again first.
    CleanupSelection::ChosenFiles chosenFiles() const;
    // The same for one card's ticked folders.
    CleanupSelection::ChosenFiles chosenFiles(const CardCleanupData& card) const;
    std::optional<UnprovenFolder> unprovenFolder(const QUuid& folderID) const;
    // The copy history changed: proofs are worked out again, and a scan on
    // screen is made again.
    void reportsChanged();
    // The done step of a deletion made before a copy that ended since: the
    // pane starts over at the card step (the pane comes back into sight).
    bool dropOutdatedResult();
    // The scan on screen (folder or confirm step) may no longer stand for the
    // cards as they are: a copy ended, a card's marker changed, or the pane
    // was out of sight while files could change. The same cards are scanned
    // again, so no old scan is ever shown as current; a card that is gone
    // leads back to the card step. Refused while the engine works.
    bool rescan();
    // Cards whose volumes are no longer mounted leave the pane at once, with
    // their folders, counts and selection, and the notice names them; on the
    // confirm step the pane goes back to the folders. A deletion under way
    // is left alone: the cards leave when it returns.
    void dropUnmountedCards();
    // Something was mounted or unmounted at `mountPoint`: when it may hold a
    // copy of a scanned card, the cards are proven again off the GUI thread,
    // and the user's choices are kept as a scan again keeps them.
    void mountChanged(const QString& mountPoint);
    // Cards chosen on the card step whose volumes are gone: they leave the
    // choice, and the notice names them.
    void volumesLeft(const QList<VolumeInfo>& volumes);
    // The volumes listed now: a card the notice says was unmounted and that
    // is listed again (by its name or its mount point) is no longer named.
    void volumesListed(const QList<VolumeInfo>& volumes);
    // The scanned cards proven again as they stand, keeping the user's
    // choices; the confirm step stays while every ticked folder's proof
    // holds as before. Refused while the engine works or off those steps.
    bool reprove();
    QList<CopyReport> reports() const { return m_reports ? m_reports() : QList<CopyReport>{}; }
    // While the scanned cards' copies are looked at after a scan: how many
    // of how many so far (copiesLookedAtChanged() follows them a few times a
    // second); none otherwise.
    std::optional<std::pair<int, int>> copiesLookedAt() const;
    // A scanned card may be one whose freed space shows only once it is
    // mounted again: FAT or exFAT, or a file system not told apart from them.
    bool freedSpaceShowsAfterRemount() const;
    bool hasError() const { return m_processingError && !m_processingError->isEmpty(); }
    // Work off the GUI thread whose answer changes what the pane shows (a
    // proof, a walk of a card, a look at a mount, a read of the cards'
    // markers) is under way: what the pane shows now is not yet its last word.
    bool isWorking() const { return m_workInFlight > 0 || (m_markers && m_markers->isReading()); }
    CleanupOutcome outcome() const;

    // ---- Card step ----
    void toggleVolumeChecked(const QUuid& id);
    void clickVolumeRow(const QUuid& id);
    void selectAllVolumes(const QList<VolumeInfo>& localVolumes);
    void deselectAllVolumes();
    // selectCard → scanning with the chosen volumes (in the scanner's order).
    bool startScan(const QList<VolumeInfo>& selectedVolumes);
    // The quick clean of the one mounted card: scans it, ticks what the card's
    // verified copy proves (as every scan does) and goes straight to the
    // confirm step, or to the folder step when that proves no file. Only
    // while nothing is chosen.
    bool startQuickCleanup(const VolumeInfo& volume);

    // "Clean Card" of a finished copy: whatever the pane showed, it starts
    // over on the batch's cards still mounted, scans them afresh and goes on
    // as the quick clean does. With none (the cards are gone) it only starts
    // over. Refused while a deletion runs; a scan under way is stopped and
    // replaced.
    bool cleanCards(const QList<VolumeInfo>& volumes);

    // ---- Folder step ----
    bool continueToConfirm();
    bool reselectCards();

    // ---- Confirm step ----
    void confirmAppeared();
    void setRiskAcknowledged(bool on);
    void setConfirmText(const QString& text);
    bool backToFolders();
    // The delete button: proves the cards again, then opens the final
    // alert, only with both gates met then too.
    bool requestDelete();
    void dismissAlert();
    // The final alert's destructive button, the only way a deletion starts.
    bool confirmDeletion();

    // ---- Deleting step ----
    bool cancelDeletion();

    // ---- Done step ----
    // Back to the folder step over a fresh scan of the same cards, so the
    // result shows what is really left on them.
    bool viewResult();
    bool startOver();

    // ---- Open lists ----
    void toggleFolderExpanded(const CleanupFolderItem& folder);
    void toggleTrashExpanded(const QUuid& cardID);
    // Only for the picture; the open lists are final without it.
    CleanupFolderFolds& folderFolds() { return m_folderFolds; }

signals:
    void changed();
    // Only the risk box or the typed phrase changed: nothing but the gate
    // follows from them.
    void gateChanged();
    void copiesLookedAtChanged();

private:
    enum class ScanKind { none, normal, quick };
    void setStep(CleanupStep step, int animationMs);
    void clearGate();
    void onScanFinished();
    // The user's choices on the folder or confirm step, carried over a scan
    // again or a new proof of the same cards. Folders by card and path.
    struct KeptChoices {
        int generation = -1;
        // Proven folders the user unticked: they stay unticked.
        QSet<QString> provenUntickedByHand;
        bool onConfirm = false;
        struct Choice {
            QString cardName;
            QString relativePath;
            bool ticked = false;
            QString proofState;  // what the proof said of the folder
            // The media files the scan found in it, by name, size and time;
            // none where they are not to be compared (a deletion took some).
            std::optional<QList<CleanupScan::ScannedFile>> files;
        };
        // Every media folder and every empty folder of the scanned cards.
        QHash<QString, Choice> folders;
        QHash<QString, Choice> empties;
        QSet<QString> cardRoots;
        // After a deletion: a folder it emptied is found again as an empty
        // folder, which nobody chose; it starts unticked.
        bool untickNewEmpties = false;
        QString confirmText;
        bool riskAcknowledged = false;
    };
    // A folder the notice names, and why the pane did not keep the user's choice.
    struct NoticedFolder {
        // nothingGoes: every file in it would stay (its card's verified copy
        // proves none of them), so a tick would delete nothing.
        enum class Why { proofChanged, filesChanged, notOnCard, notEmpty, nothingGoes };
        QString key;  // card root and path
        QString cardName;
        QString relativePath;
        Why why = Why::proofChanged;
        // What the proof said when the user ticked it: the tick comes back
        // once the proof says so again (the drive with the copies is back).
        QString tickedUnder;
        // For filesChanged: how many media files the folder held when the
        // user chose it, and how many it holds now.
        int filesThen = 0;
        int filesNow = 0;
    };
    KeptChoices captureChoices() const;
    // Applies the choices over the current scan and its new proofs: the
    // confirm step when it still holds, else the folder step with the rule.
    void applyChoices(const KeptChoices& kept);
    // The ticked folders whose proof no longer holds; none when the confirm
    // step still holds.
    QList<NoticedFolder> changedSinceConfirm(const KeptChoices& kept) const;
    // Puts each folder back as the user left it while its proof is what it
    // was; returns the ticks it could not keep.
    QList<NoticedFolder> restoreChoices(const KeptChoices& kept);
    NoticedFolder filesChangedLine(const KeptChoices::Choice& choice, const CardCleanupData& card,
                                   const CleanupFolderItem& folder) const;
    // After a scan again or a new proof, a folder of which a deletion would
    // take nothing (its card's verified copy proves none of its files) is
    // not left ticked; those the user had ticked are returned for the notice.
    QList<NoticedFolder> untickWhereNothingGoes(const KeptChoices& kept);
    // The ticked folders and empty folders no longer on a card still scanned.
    QList<NoticedFolder> ticksGone(const KeptChoices& kept) const;
    // A tick the pane took away, whose proof is again what it was when the
    // user ticked it: its line goes, and the tick comes back.
    bool takeBackLostTick(const QString& key, const QString& proofNow);
    // Adds the folders the notice does not name yet.
    void addToNotice(QList<NoticedFolder>& lines, const QList<NoticedFolder>& more);
    FolderProofReason reasonOf(const CardCleanupData& card, const CleanupFolderItem& folder) const;
    // Drops the lines of the notice that no longer hold.
    void pruneNotice();
    QString noticeLine(const NoticedFolder& folder) const;
    void clearNotice();
    void addLeftCards(const QList<VolumeInfo>& volumes);
    QString proofStateOf(const CardCleanupData& card, const CleanupFolderItem& folder) const;
    // The media files of the folder as the last scan found them, in name order.
    QList<CleanupScan::ScannedFile> scannedFilesOf(const CardCleanupData& card, const CleanupFolderItem& folder) const;
    // The choice was made over other files than the folder holds now.
    bool filesChangedSince(const KeptChoices::Choice& choice, const CardCleanupData& card,
                           const CleanupFolderItem& folder) const;
    // The card files directly in `folder` whose copies the proof found gone.
    static QStringList copiesGoneIn(const CardCopyProof& proof, const CleanupFolderItem& folder);
    // Why the folder is unproven, with the copies of it that went, when its
    // own reason does not say so.
    QString reasonWithCopiesGone(const CardCleanupData& card, const UnprovenFolder& folder) const;
    bool isMounted(const VolumeInfo& volume) const { return !m_mountCheck || m_mountCheck(volume); }
    // A copy's destination lies on the drive at the mount point (asked of
    // the destination folder as opened), at or below it, or holds it; or it
    // cannot be opened now (its drive may be the one that left). Opens the
    // destinations: never on the GUI thread.
    static bool mountMayHoldCopies(const QString& mountPoint, const QStringList& destinations);
    // The destinations of the copies of the cards whose keys (CardKey) are given.
    QStringList destinationsOf(const QSet<QString>& cardNames) const;
    void clearError();
    // What the copies of the cards a scan walks covered, read from their
    // records while the walk goes on (a card of 200,000 files has records
    // that take seconds to read): the proof that ends the scan takes a
    // card's coverage from here only when it was read for the same scan,
    // history and marker as the proof's own, and reads it itself otherwise.
    struct CoverageRead {
        QString cardName;
        std::optional<CardMarker> marker;  // as the card held it when read
        CardCopyProofs::CardCoverage coverage;
    };
    using CoveragesRead = QHash<QString, CoverageRead>;  // by card root
    // What proving one scanned card needs, gathered on the GUI thread.
    struct ProofInput {
        QUuid cardId;
        QString cardName;
        QList<CardCopyProofs::ScannedMediaFolder> folders;
        std::optional<CardMarker> marker;
        QString cardRoot;  // no copy on the card proves it
        // What the deletions since the pane took the card found by reading
        // its files and their copies.
        CardCopyProofs::FoundByDeletion found;
    };
    // Takes in what the last deletion found by reading the bytes (see
    // FileGaps::foundInBytes): every later proof of those cards holds to it.
    void rememberWhatTheDeletionFound();
    ProofInput proofInputOf(const CardCleanupData& card) const;
    QList<ProofInput> proofInputsOfScannedCards() const;
    // `stop`: raised when the flow goes, so a copy being read again ends within a piece.
    static CardCopyProof prove(const ProofInput& input, const QList<CopyReport>& reports,
                               const std::atomic<bool>& stop, ProofProgress* progress = nullptr);
    static QHash<QUuid, CardCopyProof> proveAll(const QList<ProofInput>& inputs, const QList<CopyReport>& reports,
                                                const std::atomic<bool>& stop, ProofProgress* progress = nullptr,
                                                const std::shared_future<CoveragesRead>& ahead = {});
    // Follows the proof that finishes a scan, for the scanning step's count.
    void followProofProgress(std::shared_ptr<ProofProgress> progress);
    bool isCurrentScan(int generation) const;
    void finishScan(ScanKind kind, int generation);
    void proveThenApply(ScanKind kind, int generation);
    void markersChanged();
    void applyScan(ScanKind kind, int generation);
    // The proven folders the user unticked, by card and path.
    QSet<QString> provenFoldersUntickedByHand() const;
    void finishQuickCleanup();
    // Why the quick clean left folders unticked, card by card, as the proofs stand.
    std::optional<QString> quickCleanWarnings() const;
    void refreshQuickCleanWarnings();
    bool startQuickScan(const QList<VolumeInfo>& volumes);
    void startOverOn(const QList<VolumeInfo>& volumes);
    void onDeletionFinished();
    bool engineBusy() const;
    void forgetProofs();
    // The new proofs take the place of those of the same cards.
    void adoptProofs(QHash<QUuid, CardCopyProof> proofs);
    // The pane starts over: nothing of the cards it held stays, in it or in the heap.
    void letGoOfCards();

    QPointer<CleanupService> m_service;
    QPointer<CardMarkerCache> m_markers;
    ReportSource m_reports;

    CleanupStep m_step = CleanupStep::selectCard;
    QSet<QUuid> m_selectedVolumeIDs;
    bool m_riskAcknowledged = false;
    QString m_confirmText;
    bool m_showDeleteConfirmAlert = false;
    std::optional<QString> m_processingError;
    QSet<QUuid> m_expandedFolderIDs;
    QSet<QUuid> m_expandedTrashCardIDs;
    CleanupFolderFolds m_folderFolds;
    bool m_cancelRequested = false;
    bool m_lastRunCancelled = false;
    int m_stepAnimationMs = 0;
    int m_selectionAnimationMs = 0;
    bool m_deletionRunning = false;
    ScanKind m_scanKind = ScanKind::none;
    // Counts the scans started, so a marker read that returns late finishes only its own.
    int m_scanGeneration = 0;
    QList<VolumeInfo> m_quickVolumes;
    // The choices a scan again of that generation carries over.
    std::optional<KeptChoices> m_kept;
    // Proven folders the user unticked, remembered through proofs in which
    // they were not proven (a drive unplugged for a while).
    QSet<QString> m_keptUnticked;
    MountCheck m_mountCheck;
    // What the notice says: the cards that left, the ticked folders that
    // changed since the user confirmed them, and the ticks a scan again
    // could not keep.
    QList<VolumeInfo> m_leftCards;
    QList<NoticedFolder> m_changedSinceConfirm;
    QList<NoticedFolder> m_ticksNotKept;
    // The choices as the user confirmed them, for "View Cleanup Result".
    std::optional<KeptChoices> m_keptAtDeletion;
    // The error shown came from a deletion: it stays until the pane starts over.
    bool m_errorFromDeletion = false;
    // The error shown is the quick clean's warnings, kept up with the proofs.
    bool m_errorFromQuickClean = false;
    // A copy ended while the done step stood.
    bool m_resultOutdated = false;
    // The confirm step comes back after a scan again that changed nothing:
    // its next appearance keeps the phrase and the tick.
    bool m_keepGateOnAppear = false;
    // Counts the new proofs asked for, so only the last one is applied.
    int m_reproveGeneration = 0;
    // The proof the final alert waits for, and which request it answers.
    bool m_alertChecking = false;
    int m_alertGeneration = 0;
    QHash<QUuid, CardCopyProof> m_proofs;  // by card id
    // What the deletions found by reading the bytes, by card root and then
    // by the file's card-relative path; kept until the pane lets go of the
    // cards or the copy history changes (a copy made since may prove them).
    QHash<QString, CardCopyProofs::FoundByDeletion> m_foundByDeletion;
    std::shared_ptr<ProofProgress> m_proofProgress;  // the proof a scan waits for
    QTimer* m_proofProgressTimer = nullptr;
    // The markers the proofs rest on, by card root.
    QHash<QString, std::optional<CardMarker>> m_provenMarkers;
    // Counts the times the proofs were forgotten, so proofs worked out
    // against an older history or older markers are never kept.
    int m_proofsEpoch = 0;
    struct CoverageAhead {
        int scanGeneration = -1;
        QList<CopyReport> reports;
        std::shared_future<CoveragesRead> read;
    };
    CoverageAhead m_coverageAhead;
    // Starts reading the coverage of `volumes` for the scan now starting.
    void readCoverageAhead(const QList<VolumeInfo>& volumes);
    void dropCoverageAhead();
    // The coverages read ahead for the scan `generation` against `reports`, if any.
    std::shared_future<CoveragesRead> coverageAheadFor(int generation, const QList<CopyReport>& reports) const;
    // The one mounted card behind the quick clean's badge and counts.
    struct VolumeFilesState {
        QString url;
        int epoch = -1;
        qint64 filesKey = -1;
        int look = -1;
        std::optional<CardMarker> marker;
        int request = 0;  // the walk under way or last finished
        bool pending = false;
        std::optional<VolumeFiles> files;  // the last worked out for `url`
    };
    VolumeFilesState m_volumeFiles;
    // Raised when the walk and proof under way for the quick clean card are
    // no longer wanted (a later one is asked for, or the pane leaves the
    // card step); raised too when the flow goes.
    std::shared_ptr<std::atomic<bool>> m_volumeFilesStop;
    void stopVolumeFiles();
    // Counts the calls of lookAtVolumeAgain().
    int m_volumeLook = 0;
    // A "Clean Card" that waits for the scan it stopped to return.
    std::optional<QList<VolumeInfo>> m_pendingCleanCards;
    // Walks and proofs of the cards, which read copies again: threads this
    // flow waits for when it goes (last, so they go first). The work holds
    // nothing of the flow, so one stuck on a share that dropped is let go.
    OwnedThreads m_proofWork{std::chrono::seconds(5)};
    // Work given to m_proofWork whose answer has not come back yet.
    int m_workInFlight = 0;
    // `done` takes what it keeps of the answer; what it leaves (a proof
    // superseded meanwhile holds a record of every file) is freed on a pool
    // thread, not the window's.
    template <typename Result>
    void runWork(std::function<Result(const std::atomic<bool>& stop)> work, std::function<void(Result&)> done) {
        ++m_workInFlight;
        m_proofWork.run<Result>(std::move(work), this, [this, done = std::move(done)](Result result) {
            --m_workInFlight;
            done(result);
            releaseOnWorker(std::move(result));
        });
    }
};
