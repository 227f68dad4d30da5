#pragma once

#include "app/BatchSpaceCheck.h"
#include "app/CopyEngineBridge.h"
#include "app/EngineCallGate.h"
#include "app/PreCopyConfirmView.h"
#include "app/VolumeSource.h"
#include "app/WindowState.h"
#include "engine/DestinationPlace.h"

#include <QMessageBox>

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class BottomBar;
class CompletionOverlay;
class FocusKeeper;
class HeaderBar;
class PaneArea;
class QLabel;
class QTimer;
class UpdateBanner;
class UpdateService;

// The root of the application's window: owns the volume watcher, the copy
// engine and the window's state, lays out the header, the three panes, the
// bottom bar and the update banner, runs the batch the panes put together,
// and presents the pre-copy confirmation, the error alert and the completion
// overlay. It is the one writer of the copy's state; the panes read the
// state and ask for changes through it, never through this class.
class ContentView : public QWidget {
    Q_OBJECT
public:
    using JobPtr = CopyEngineBridge::JobPtr;

    // The application's window: a new volume watcher and copy engine.
    explicit ContentView(QWidget* parent = nullptr);
    // Tests hand in their own engine, volumes and update service.
    ContentView(std::unique_ptr<CopyEngineBridge> engine, std::unique_ptr<VolumeSource> volumes,
                UpdateService* updateService, QWidget* parent = nullptr);
    ~ContentView() override;

    WindowState& state() { return m_state; }
    const WindowState& state() const { return m_state; }
    CopyEngineBridge* engine() const { return m_engine.get(); }

    // ---- The free-space check before a batch ----
    // Tests stand in for the file-system call that reads a folder's free
    // capacity (it can hang on a dropped share); it runs off the GUI thread.
    using CapacityProbe = std::function<std::optional<qint64>(const QString& path)>;
    void setCapacityProbe(CapacityProbe probe) { m_capacityProbe = std::move(probe); }
    // How long the check waits for a folder before it gives up and asks the
    // user (tests shorten it).
    void setSpaceCheckTimeLimit(int ms) { m_spaceCheckTimeLimitMs = ms; }
    // Asked when a folder did not answer in time: choose another folder or
    // start anyway; null when not shown.
    QMessageBox* spaceCheckTimeoutAlert() const { return m_spaceTimeoutAlert; }

    // ---- The place check before the sheet ----
    // Tests stand in for the engine's place rules (a folder on a card, a
    // drive mounted over it, another drive at its mount point); the rule runs
    // off the GUI thread, so a test may hold it to see the window go on.
    using PlaceRule = std::function<std::optional<DestinationPlace::Refusal>(const QList<CopyRequest>& requests)>;
    void setPlaceRule(PlaceRule rule) { m_placeRule = std::move(rule); }
    // How long a start waits for the place rules before the sheet opens
    // without their answer (tests lengthen it).
    void setPlaceCheckTimeLimit(int ms) { m_placeCheckTimeLimitMs = ms; }
    // Whether a start waits for the place rules' answer.
    bool isCheckingPlace() const { return m_placeCheck.has_value(); }

    // ---- Actions ----
    // The destination picker's start button and its shortcut.
    void requestStartCopy();
    // Whether a start would open the confirmation now: a card and a
    // destination chosen, and no copy or space check under way. The menu
    // offers its start items only then.
    bool canStartCopy() const;
    // Checks space on a worker, then starts the batch; false when nothing was
    // begun (a copy or a check already runs). A folder that lacks room stops
    // it with the alert. A change of the destination, the backup or the cards
    // ends a check under way (its answer is dropped), so a new start can
    // follow at once; a folder that does not answer in time ends it too, and
    // the user chooses another folder or starts anyway.
    bool startBatchCopy(const QString& defaultDest);
    void dismissCelebration();

    PreCopyConfirmView* preCopyConfirmView() const { return m_confirm; }
    QMessageBox* errorAlert() const { return m_errorAlert; }

    // The smallest window there is; the panes may ask for more.
    static constexpr QSize kMinimumSize{920, 580};
    QSize minimumSizeHint() const override;

    // Tab or Shift+Tab pressed where no control of the window holds the
    // focus (the window itself has it): the walk of the panes goes on.
    bool walkFocus(bool next) { return focusNextPrevChild(next); }

    // How often, at most, the window re-reads the running jobs.
    static constexpr int kProgressFrameMs = 66;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Tab follows the panes as they are laid out now (see TabWalk), and keeps
    // to the completion card while it stands over them. A control hidden or
    // disabled with the focus hands it on inside its own pane (FocusKeeper).
    bool focusNextPrevChild(bool next) override;

private:
    // The copy options the user stored, read afresh at every use: a request
    // with no card, destination or backup of its own yet.
    static CopyRequest storedCopyOptions();

    // The selected cards that are mounted, in the volume list's order.
    QList<VolumeInfo> selectedSources() const;
    // The batch of `sources` as the window's state and the stored options ask
    // for it now: what a start hands the engine and what the sheet, the bottom
    // bar and the preview show.
    BatchCopyRequest batchRequest(const QList<VolumeInfo>& sources, const QString& defaultDest) const;

    void build();
    void connectRequests();
    // The three application notifications of the "Copy" menu.
    void handleNotification(const QString& name);
    void showToast(const QString& text);
    void openPreCopyConfirm();
    void closePreCopyConfirm();
    void confirmPreCopy();
    void setCopyErrorMessage(const std::optional<QString>& message);
    void handleBatchFinished();
    void noteVolumesChanged();
    void refreshCardFigures(const QList<JobPtr>& jobs);
    // The free-space check of one confirmed batch, while it waits on its workers.
    struct SpaceCheck {
        int serial = 0;
        QList<VolumeInfo> sources;
        QString defaultDest;
        std::optional<QString> chosenDestination;
        std::optional<QString> backup;
        // What each card writes as far as the window knows (see bytesToWrite):
        // where the engine cannot say what a folder still needs.
        QList<qint64> countedBytes;
        BatchSpaceCheck::Answers answers;
        // Raised when the check ends: its look at the room stops.
        std::shared_ptr<std::atomic<bool>> cancel;
        // Grows while the look at the room reads what stands at the
        // folders; the time limit counts from its last growth, so a look
        // that is reading is never taken for a folder that went silent.
        std::shared_ptr<std::atomic<qint64>> roomProgress;
        qint64 roomProgressSeen = 0;
    };
    // What each card of `sources` writes, as far as the window knows now: the
    // bytes its listing counted, else its bytes in use.
    QList<qint64> bytesToWrite(const QList<VolumeInfo>& sources, const QString& defaultDest) const;
    enum class SpaceFolder { destination, backup };
    bool isCheckingSpace() const { return m_spaceCheck.has_value(); }
    void beginSpaceCheck(const SpaceCheck& check);
    void endSpaceCheck();
    void askCapacity(int serial, SpaceFolder folder, const QString& path);
    void noteSpaceAnswer(int serial, SpaceFolder folder, std::optional<qint64> available);
    // Asks, off the GUI thread, whether a folder the batch would write is no
    // place for it by the engine's place rules, judged as the copy opens it
    // (see DestinationPlace); the sheet opens, or the refusal is shown and
    // logged, when the answer is posted back. A folder that does not answer
    // within the limit is left to the check before the copy.
    void checkPlaceThenConfirm();
    struct PlaceCheck {
        int serial = 0;
        QList<QUuid> cards;
        std::optional<QString> destination;
        std::optional<QString> backup;
    };
    struct PlaceLook {
        bool answered = false;                              // false: no answer within the limit
        std::optional<DestinationPlace::Refusal> refusal;  // none: every folder may be written
    };
    void notePlaceLook(int serial, const PlaceLook& look);
    // The user moved on (another batch, another start, the window closed):
    // the answer under way is dropped.
    void dropPlaceCheck(const QString& why);
    QList<QUuid> selectedCardIds() const;
    // Every folder answered: what each still needs, by the engine's rule.
    void lookAtRoom(int serial);
    struct RoomLook {
        std::optional<DestinationPlace::Refusal> place;  // a folder that is no place for the copy
        QList<BatchSpaceCheck::Folder> folders;           // else each folder with what it still needs
    };
    void noteRoom(int serial, const RoomLook& look);
    // The folder turned out to lie on the card `card` of the batch: the
    // check ends with that reason.
    void refuseFolderOnCard(int serial, SpaceFolder folder, const QString& path, const QString& shown,
                            const QString& card);
    // Nothing starts: the alert names the cards and the reason (which names
    // `folder`), and the engine's log keeps `logLine` with them.
    void refuseBeforeCopy(const QString& cards, const QString& folder, const QString& reason, const QString& logLine);
    void spaceCheckTimedOut(int serial);
    void abandonSpaceCheck(const QString& why);
    bool stillAsksFor(const SpaceCheck& check) const;
    void showSpaceTimeoutAlert(const SpaceCheck& check);
    void revealDestinationFolderPicker();
    void revealBackupFolderPicker();
    void launchBatch(const QList<VolumeInfo>& sources, const QString& defaultDest);
    void layoutOverlays();
    void noteJobsChanged();
    void flushJobsProgress();

    // First, so it outlives the engine and the volumes: what they send on
    // their way out still finds the state.
    WindowState m_state;
    std::unique_ptr<CopyEngineBridge> m_engine;
    // The way the window's workers reach the engine: shut as the window goes.
    std::shared_ptr<EngineCallGate> m_engineGate;
    // How long the window, as it goes, waits for a call of a worker already
    // inside the engine.
    static constexpr int kEngineCallsEndWaitMs = 2000;
    std::unique_ptr<VolumeSource> m_volumes;
    UpdateService* m_updateService = nullptr;

    std::optional<SpaceCheck> m_spaceCheck;
    int m_spaceCheckSerial = 0;
    int m_spaceCheckTimeLimitMs = BatchSpaceCheck::kDefaultTimeLimitMs;
    std::optional<PlaceCheck> m_placeCheck;
    int m_placeCheckSerial = 0;
    int m_placeCheckTimeLimitMs = kPlaceCheckTimeLimitMs;
    PlaceRule m_placeRule;
    // How long a start waits for the place rules before the sheet opens.
    static constexpr int kPlaceCheckTimeLimitMs = 1500;
    CapacityProbe m_capacityProbe;
    bool m_shownOnce = false;

    HeaderBar* m_header = nullptr;
    PaneArea* m_panes = nullptr;
    BottomBar* m_bottomBar = nullptr;
    UpdateBanner* m_banner = nullptr;
    QLabel* m_toast = nullptr;
    CompletionOverlay* m_overlay = nullptr;
    FocusKeeper* m_focusKeeper = nullptr;
    QPointer<PreCopyConfirmView> m_confirm;
    QList<QUuid> m_confirmCards;  // the cards the open sheet lists
    QPointer<QMessageBox> m_errorAlert;
    QPointer<QMessageBox> m_spaceTimeoutAlert;
    int m_toastSerial = 0;
    QTimer* m_progressFrame = nullptr;
};
