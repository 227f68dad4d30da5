#pragma once

#include "app/BatchSpaceCheck.h"
#include "app/CopyEngineBridge.h"
#include "app/PreCopyConfirmView.h"
#include "app/VolumeSource.h"

#include <QMessageBox>

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class BottomBar;
class CompletionOverlay;
class HeaderBar;
class PaneArea;
class QLabel;
class QTimer;
class UpdateBanner;
class UpdateService;

enum class LeftPanelMode { copy, cleanup };

// The root of the application's window: owns the volume watcher and the copy
// engine, keeps the batch state its panes share, lays out the header, the
// three panes, the bottom bar and the update banner, and presents the
// pre-copy confirmation, the error alert and the completion overlay.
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

    CopyEngineBridge* engine() const { return m_engine.get(); }
    VolumeSource* volumeSource() const { return m_volumes.get(); }
    UpdateService* updateService() const { return m_updateService; }

    // ---- Batch state shared by the panes ----
    const std::optional<QString>& destinationURL() const { return m_destinationURL; }
    void setDestinationURL(const std::optional<QString>& url);
    bool isCopying() const { return m_isCopying; }
    // The free-space check of a confirmed batch is under way on a worker.
    bool isCheckingSpace() const { return m_spaceCheck.has_value(); }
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
    const QSet<QUuid>& batchSelectedVolumes() const { return m_batchSelectedVolumes; }
    void setBatchSelectedVolumes(const QSet<QUuid>& ids);
    const QHash<QUuid, QString>& batchCardDestinations() const { return m_batchCardDestinations; }
    void setBatchCardDestinations(const QHash<QUuid, QString>& destinations);
    const QString& folderNameOverride() const { return m_folderNameOverride; }
    void setFolderNameOverride(const QString& name);
    const QHash<QUuid, QString>& batchCardNames() const { return m_batchCardNames; }
    void setBatchCardNames(const QHash<QUuid, QString>& names);
    LeftPanelMode leftPanelMode() const { return m_leftPanelMode; }
    void setLeftPanelMode(LeftPanelMode mode);
    // "Clean Card" of the completion card: the cleanup pane on that card
    // alone, scanned afresh, never on an earlier scan.
    void cleanCard(const QString& volumeURL);
    double leftPanelWidth() const { return m_leftPanelWidth; }
    double rightPanelWidth() const { return m_rightPanelWidth; }
    void setPanelWidths(double left, double right);
    const std::optional<QString>& backupURL() const { return m_backupURL; }
    void setBackupURL(const std::optional<QString>& url);
    const std::optional<QString>& toastMessage() const { return m_toastMessage; }
    void showToast(const QString& text);
    const std::optional<QString>& copyErrorMessage() const { return m_copyErrorMessage; }
    bool showCompletionAlert() const { return m_showCompletionAlert; }
    JobPtr completedJob() const { return m_completedJob; }
    const std::optional<QString>& completedVolumeURL() const { return m_completedVolumeURL; }
    bool showPreCopyConfirm() const { return m_showPreCopyConfirm; }

    // ---- Stored settings, read at every use ----
    QString verificationModeRaw() const;
    VerificationMode currentVerificationMode() const;
    bool mediaOnlyCopy() const;
    bool todayOnly() const;
    bool keepParentDir() const;
    QString conflictResolutionRaw() const;
    QString folderTemplateKey() const;
    QString customFolderPattern() const;
    QString folderPrefix() const;
    QString folderSuffix() const;
    bool autoSplitMediaTypes() const;
    QString namingRuleRaw() const;
    QString copyShortcutKey() const;
    int copyShortcutModifiersRaw() const;

    // ---- Derived values ----
    int selectedCount() const { return static_cast<int>(m_batchSelectedVolumes.size()); }
    static QString appVersion();
    // The selected cards that are mounted, in the volume list's order.
    QList<VolumeInfo> selectedSources() const;
    // The folder a card's files go into, by the stored naming rule.
    QString resolvedFolderName(const VolumeInfo& volume, const std::optional<QString>& customName) const;
    QList<JobPtr> batchJobs() const { return m_engine->batchJobs(); }
    // What the user still has to choose before a copy can start.
    QString missingRequirementHint() const;

    // ---- Actions ----
    // The three application notifications of the "Copy" menu.
    void handleNotification(const QString& name);
    // The destination picker's start button and its shortcut.
    void requestStartCopy();
    // Checks space on a worker, then starts the batch; false when nothing was
    // begun (a copy or a check already runs). A folder that lacks room stops
    // it with the alert. A change of the destination, the backup or the cards
    // ends a check under way (its answer is dropped), so a new start can
    // follow at once; a folder that does not answer in time ends it too, and
    // the user chooses another folder or starts anyway.
    bool startBatchCopy(const QString& defaultDest);
    void revealBackupFolderPicker();
    void dismissCelebration();
    void dismissError();

    PreCopyConfirmView* preCopyConfirmView() const { return m_confirm; }
    QMessageBox* errorAlert() const { return m_errorAlert; }

    // The smallest window there is; the panes may ask for more.
    static constexpr QSize kMinimumSize{920, 580};
    QSize minimumSizeHint() const override;

    // How often, at most, the window re-reads the running jobs.
    static constexpr int kProgressFrameMs = 66;

signals:
    // Any of the state above changed; the parts of the window re-read it.
    void stateChanged();
    // The running jobs moved on. Sent at most once per progress frame however
    // many files end, and once more when the batch ends, so the last state is
    // always shown.
    void jobsProgressed();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void openPreCopyConfirm();
    void closePreCopyConfirm();
    void confirmPreCopy();
    void setCopyErrorMessage(const std::optional<QString>& message);
    void handleBatchFinished();
    // The free-space check of one confirmed batch, while it waits on its workers.
    struct SpaceCheck {
        int serial = 0;
        QList<VolumeInfo> sources;
        QString defaultDest;
        std::optional<QString> chosenDestination;
        std::optional<QString> backup;
        BatchSpaceCheck::Answers answers;
    };
    enum class SpaceFolder { destination, backup };
    void askCapacity(int serial, SpaceFolder folder, const QString& path);
    void noteSpaceAnswer(int serial, SpaceFolder folder, std::optional<qint64> available);
    void spaceCheckTimedOut(int serial);
    void abandonSpaceCheck(const char* why);
    bool stillAsksFor(const SpaceCheck& check) const;
    void showSpaceTimeoutAlert(const SpaceCheck& check);
    void revealDestinationFolderPicker();
    void launchBatch(const QList<VolumeInfo>& sources, const QString& defaultDest);
    void layoutOverlays();
    void noteJobsChanged();
    void flushJobsProgress();

    std::unique_ptr<CopyEngineBridge> m_engine;
    std::unique_ptr<VolumeSource> m_volumes;
    UpdateService* m_updateService = nullptr;

    std::optional<QString> m_destinationURL;
    bool m_isCopying = false;
    std::optional<SpaceCheck> m_spaceCheck;
    int m_spaceCheckSerial = 0;
    int m_spaceCheckTimeLimitMs = BatchSpaceCheck::kDefaultTimeLimitMs;
    CapacityProbe m_capacityProbe;
    QSet<QUuid> m_batchSelectedVolumes;
    QHash<QUuid, QString> m_batchCardDestinations;
    QString m_folderNameOverride;
    QHash<QUuid, QString> m_batchCardNames;
    LeftPanelMode m_leftPanelMode = LeftPanelMode::copy;
    double m_leftPanelWidth = 300;
    double m_rightPanelWidth = 260;
    std::optional<QString> m_backupURL;
    std::optional<QString> m_toastMessage;
    std::optional<QString> m_copyErrorMessage;
    bool m_showCompletionAlert = false;
    JobPtr m_completedJob;  // shared: a later batch cannot pull it from under the overlay
    std::optional<QString> m_completedVolumeURL;
    bool m_showPreCopyConfirm = false;
    bool m_shownOnce = false;
    // The sources of the running batch, for the outcome.
    QList<VolumeInfo> m_runningSources;

    HeaderBar* m_header = nullptr;
    PaneArea* m_panes = nullptr;
    BottomBar* m_bottomBar = nullptr;
    UpdateBanner* m_banner = nullptr;
    QLabel* m_toast = nullptr;
    CompletionOverlay* m_overlay = nullptr;
    QPointer<PreCopyConfirmView> m_confirm;
    QPointer<QMessageBox> m_errorAlert;
    QPointer<QMessageBox> m_spaceTimeoutAlert;
    int m_toastSerial = 0;
    QTimer* m_progressFrame = nullptr;
};
