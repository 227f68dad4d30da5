#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

class CopyJob;

enum class LeftPanelMode { copy, cleanup };

// What the window shows, in one place: the batch the panes put together
// (cards, destinations, names, backup), which left pane is up, and how the
// copy the window runs stands. The panes read it here and change the batch
// through its setters; what they want of the window (start a copy, show a
// word, close the completion card …) they ask for through its requests.
// The copy's own state has one writer, the window (`ContentView`).
class WindowState : public QObject {
    Q_OBJECT
public:
    using JobPtr = std::shared_ptr<CopyJob>;

    explicit WindowState(QObject* parent = nullptr);

    // ---- The batch, written by the panes ----
    const std::optional<QString>& destinationURL() const { return m_destinationURL; }
    void setDestinationURL(const std::optional<QString>& url);
    const QSet<QUuid>& batchSelectedVolumes() const { return m_batchSelectedVolumes; }
    void setBatchSelectedVolumes(const QSet<QUuid>& ids);
    // When a batch ends, the window keeps only the entries of its failed cards.
    const QHash<QUuid, QString>& batchCardDestinations() const { return m_batchCardDestinations; }
    void setBatchCardDestinations(const QHash<QUuid, QString>& destinations);
    const QString& folderNameOverride() const { return m_folderNameOverride; }
    void setFolderNameOverride(const QString& name);
    const QHash<QUuid, QString>& batchCardNames() const { return m_batchCardNames; }
    void setBatchCardNames(const QHash<QUuid, QString>& names);
    // Cards whose interrupted earlier copy the user chose, on the pre-copy
    // sheet, to continue in its folder (that folder, by card). A card without
    // an entry is copied into the folder its naming gives it now.
    const QHash<QUuid, QString>& batchResumeFolders() const { return m_batchResumeFolders; }
    void setBatchResumeFolders(const QHash<QUuid, QString>& folders);
    const std::optional<QString>& backupURL() const { return m_backupURL; }
    void setBackupURL(const std::optional<QString>& url);
    LeftPanelMode leftPanelMode() const { return m_leftPanelMode; }
    // Choosing cleanup drops the selection: cleaning cards and copying them do not mix.
    void setLeftPanelMode(LeftPanelMode mode);
    double leftPanelWidth() const { return m_leftPanelWidth; }
    double rightPanelWidth() const { return m_rightPanelWidth; }
    void setPanelWidths(double left, double right);

    int selectedCount() const { return static_cast<int>(m_batchSelectedVolumes.size()); }
    // What the user still has to choose before a copy can start.
    QString missingRequirementHint() const;

    // ---- The copy, written by the window alone ----
    bool isCopying() const { return m_isCopying; }
    // The cards of the batch under way, until it has ended (its reports,
    // manifests and markers written): none of them is offered for another
    // copy, a cleanup or an eject meanwhile.
    const QSet<QUuid>& cardsInCopy() const { return m_cardsInCopy; }
    // The listed volumes the batch under way reads or writes until it has
    // ended: its cards and the drives of its destinations and backup folder.
    // None of them is offered for an eject meanwhile.
    const QSet<QUuid>& volumesInCopy() const { return m_volumesInCopy; }
    // The free-space check of a confirmed batch is under way on a worker.
    bool isCheckingSpace() const { return m_isCheckingSpace; }
    bool showPreCopyConfirm() const { return m_showPreCopyConfirm; }
    const std::optional<QString>& copyErrorMessage() const { return m_copyErrorMessage; }
    bool showCompletionAlert() const { return m_showCompletionAlert; }
    JobPtr completedJob() const { return m_completedJob; }
    const std::optional<QString>& completedVolumeURL() const { return m_completedVolumeURL; }
    const std::optional<QString>& toastMessage() const { return m_toastMessage; }
    // What the last batch came to when it ended by a cancel; it stays in the
    // window until the user moves on (dismisses it, changes the cards or the
    // destination, or starts again).
    const std::optional<QString>& cancelOutcome() const { return m_cancelOutcome; }
    // What the cancelled batch's cards could not keep of their records, each
    // line after its card's name; it goes with the cancel notice.
    const QStringList& cancelUnkeptLines() const { return m_cancelUnkeptLines; }

    // ---- What the panes ask of the window ----
    // The start button and its shortcut: the pre-copy confirmation, when a copy may start.
    void requestStartCopy() { emit startCopyRequested(); }
    void requestToast(const QString& text) { emit toastRequested(text); }
    void requestBackupFolderPicker() { emit backupFolderPickerRequested(); }
    // The cleanup pane on that card alone, scanned afresh.
    void requestCleanCards(const QStringList& volumeURLs) { emit cleanCardsRequested(volumeURLs); }
    void requestDismissCelebration() { emit celebrationDismissRequested(); }
    void dismissCancelOutcome();

signals:
    // Any of the state above changed; the parts of the window re-read it.
    void stateChanged();
    // The running jobs moved on. Sent at most once per progress frame however
    // many files end, and once more when the batch ends, so the last state is
    // always shown.
    void jobsProgressed();
    // The destination, the backup or the cards are about to change: a
    // free-space check under way is for a batch nobody will ask for.
    void batchAboutToChange(const QString& why);

    void startCopyRequested();
    void toastRequested(const QString& text);
    void backupFolderPickerRequested();
    void cleanCardsRequested(const QStringList& volumeURLs);
    void celebrationDismissRequested();

private:
    // The one writer of the copy's state: it sets a step's fields, then
    // publishes the step whole.
    friend class ContentView;
    void publish() { emit stateChanged(); }
    // The cards listed now: a card that left (ejected, unmounted) leaves the
    // selection, its destination and its remark at once, so every surface
    // that counts or names the ticked cards agrees. The caller publishes.
    void keepListedCards(const QList<QUuid>& listedIds);
    void publishProgress() { emit jobsProgressed(); }
    void clearCancelOutcome() {
        m_cancelOutcome.reset();
        m_cancelUnkeptLines.clear();
    }

    std::optional<QString> m_destinationURL;
    QSet<QUuid> m_batchSelectedVolumes;
    QHash<QUuid, QString> m_batchCardDestinations;
    QString m_folderNameOverride;
    QHash<QUuid, QString> m_batchCardNames;
    QHash<QUuid, QString> m_batchResumeFolders;
    std::optional<QString> m_backupURL;
    LeftPanelMode m_leftPanelMode = LeftPanelMode::copy;
    double m_leftPanelWidth = 300;
    double m_rightPanelWidth = 260;

    bool m_isCopying = false;
    QSet<QUuid> m_cardsInCopy;
    QSet<QUuid> m_volumesInCopy;
    bool m_isCheckingSpace = false;
    bool m_showPreCopyConfirm = false;
    std::optional<QString> m_copyErrorMessage;
    bool m_showCompletionAlert = false;
    JobPtr m_completedJob;  // shared: a later batch cannot pull it from under the overlay
    std::optional<QString> m_completedVolumeURL;
    std::optional<QString> m_toastMessage;
    std::optional<QString> m_cancelOutcome;
    QStringList m_cancelUnkeptLines;
};
