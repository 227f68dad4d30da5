#include "app/ContentView.h"
#include "views/shared/ReadableText.h"
#include "views/shared/Fonts.h"

#include "app/BatchSpaceCheck.h"
#include "app/BottomBar.h"
#include "app/CommandBus.h"
#include "app/CompletionOverlay.h"
#include "app/FocusKeeper.h"
#include "app/HeaderBar.h"
#include "app/PaneArea.h"
#include "app/PreCopyConfirmView.h"
#include "views/destpicker/PlacementPlanCache.h"
#include "app/SetAsideBanner.h"
#include "app/UpdateBanner.h"
#include "services/UpdateService.h"
#include "app/WindowLogic.h"
#include "app/WindowServices.h"
#include "engine/EngineSettings.h"
#include "engine/FilePlacement.h"
#include "l10n/L10n.h"
#include "platform/Console.h"
#include "platform/DestinationDrive.h"
#include "platform/HeapRelease.h"
#include "platform/SettingsStore.h"
#include "platform/TextUtil.h"
#include "views/destpicker/DestinationPickerLogic.h"
#include "views/shared/FolderChooser.h"
#include "views/shared/WrappingPaths.h"
#include "views/shared/OutcomeNotice.h"
#include "views/shared/ViewAnimation.h"
#include "views/shared/WheelGuard.h"
#include "views/shared/AccessibleNames.h"
#include "views/shared/FocusRing.h"
#include "views/shared/ReturnPressesButtons.h"
#include "views/shared/TabWalk.h"
#include "model/FolderDisplayName.h"

#include <QHideEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

ContentView::ContentView(QWidget* parent)
    : ContentView(WindowServices::makeEngine(), WindowServices::makeVolumeSource(), &UpdateService::shared(), parent) {}

ContentView::ContentView(std::unique_ptr<CopyEngineBridge> engine, std::unique_ptr<VolumeSource> volumes,
                         UpdateService* updateService, QWidget* parent)
    : QWidget(parent),
      m_engine(std::move(engine)),
      m_engineGate(std::make_shared<EngineCallGate>(m_engine.get())),
      m_volumes(std::move(volumes)),
      m_updateService(updateService) {
    setObjectName(QStringLiteral("contentView"));
    WheelGuard::install();
    FocusRing::install();
    ReturnPressesButtons::install();
    AccessibleNames::install();
    build();
    // A card of many small files ends thousands of files a second; redrawing
    // for each of them would freeze the window, so changes are gathered into
    // one re-read per frame.
    m_progressFrame = new QTimer(this);
    m_progressFrame->setSingleShot(true);
    m_progressFrame->setInterval(kProgressFrameMs);
    connect(m_progressFrame, &QTimer::timeout, this, [this] { m_state.publishProgress(); });
    connect(m_engine.get(), &CopyEngineBridge::jobsChanged, this, &ContentView::noteJobsChanged);
    connect(m_engine.get(), &CopyEngineBridge::batchFinished, this, &ContentView::handleBatchFinished);
    connect(m_volumes.get(), &VolumeSource::volumesChanged, this, &ContentView::noteVolumesChanged);
    // A card read again may hold other files: its preview is worked out anew.
    connect(m_volumes.get(), &VolumeSource::volumeRefreshed, this,
            [](const QString& url) { PlacementPlanCache::shared().forgetCard(url); });
    connect(&CommandBus::instance(), &CommandBus::posted, this, &ContentView::handleNotification);
    connect(&SettingsStore::standard(), &SettingsStore::changed, this, [this] { m_state.publish(); });
    // What a pane or sheet says about an outcome the user caused shows as the toast.
    connect(&OutcomeNotice::instance(), &OutcomeNotice::said, this, &ContentView::showToast);
    connectRequests();
}

void ContentView::connectRequests() {
    connect(&m_state, &WindowState::batchAboutToChange, this, &ContentView::abandonSpaceCheck);
    connect(&m_state, &WindowState::batchAboutToChange, this, &ContentView::dropPlaceCheck);
    connect(&m_state, &WindowState::startCopyRequested, this, &ContentView::requestStartCopy);
    connect(&m_state, &WindowState::toastRequested, this, &ContentView::showToast);
    connect(&m_state, &WindowState::backupFolderPickerRequested, this, &ContentView::revealBackupFolderPicker);
    connect(&m_state, &WindowState::celebrationDismissRequested, this, &ContentView::dismissCelebration);
}

ContentView::~ContentView() {
    // A look at the room under way stops at its next file.
    if (m_spaceCheck && m_spaceCheck->cancel) *m_spaceCheck->cancel = true;
    // A worker still asking a folder (a share that stopped answering can
    // hold it for ever) finds the gate shut when it comes back, and leaves
    // the engine alone; the close waits only for a call already inside it.
    if (m_engineGate->shut(kEngineCallsEndWaitMs)) return;
    // That call did not come back: the engine stays for the rest of the
    // process rather than being freed under it.
    Console::line(QStringLiteral("🟠 [UI] The window closed while a look at the room was still in the engine; the engine is kept"));
    static auto* kept = new std::vector<std::unique_ptr<CopyEngineBridge>>;
    kept->push_back(std::move(m_engine));
}

QSize ContentView::minimumSizeHint() const {
    // Never below 920 × 580; larger where the panes need more in this
    // desktop's fonts and language, so a pane is never cut.
    return QWidget::minimumSizeHint().expandedTo(kMinimumSize);
}

void ContentView::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new HeaderBar(&m_state, this);
    m_panes = new PaneArea(&m_state, m_engine.get(), m_volumes.get(), this);
    m_bottomBar = new BottomBar(&m_state, m_engine.get(), m_volumes.get(), this);
    m_banner = new UpdateBanner(&m_state, m_updateService, this);
    column->addWidget(m_header);
    // What could not be read at start (or since) and where its original is.
    column->addWidget(new SetAsideBanner(&m_state, this));
    column->addSpacing(3);
    column->addWidget(m_panes, 1);
    column->addWidget(m_bottomBar);
    column->addWidget(m_banner);

    m_toast = new QLabel(this);
    m_toast->setObjectName(QStringLiteral("toast"));
    m_toast->setTextFormat(Qt::PlainText);
    m_toast->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral(
        "QLabel { color: white; background: rgba(30,30,30,204); border-radius: 14px; padding: 8px 14px;"
        " font-size: 12px; font-weight: 500; }")), m_toast));
    m_toast->hide();

    m_overlay = new CompletionOverlay(&m_state, this);
    m_overlay->hide();

    m_focusKeeper = new FocusKeeper(this, {m_header, m_panes->findChild<QWidget*>(QStringLiteral("leftPanel")),
                                           m_panes->findChild<QWidget*>(QStringLiteral("middlePanel")),
                                           m_panes->findChild<QWidget*>(QStringLiteral("rightPanel")), m_bottomBar},
                                    m_overlay);
}

namespace {
constexpr int kToastMotionMs = 250;
constexpr int kToastMarginPx = 40;
}  // namespace

// ---- State ----

void ContentView::noteJobsChanged() {
    if (!m_progressFrame->isActive()) m_progressFrame->start();
}

void ContentView::flushJobsProgress() {
    m_progressFrame->stop();
    m_state.publishProgress();
}

void ContentView::showToast(const QString& message) {
    const QString text = FolderDisplayName::inText(message);  // a share by its name, as everywhere
    m_state.m_toastMessage = text;
    m_toast->ensurePolished();
    m_toast->setText(text);
    m_toast->adjustSize();
    // A long text (a path) is shortened in its middle to fit the window; the
    // whole of it is in the tooltip.
    const int room = std::max(120, width() - kToastMarginPx);
    if (m_toast->width() > room) {
        const int padding = m_toast->width() - m_toast->fontMetrics().horizontalAdvance(text);
        m_toast->setText(m_toast->fontMetrics().elidedText(text, Qt::ElideMiddle, std::max(40, room - padding)));
        m_toast->adjustSize();
    }
    m_toast->setToolTip(text.toHtmlEscaped());
    layoutOverlays();
    // The toast slides in and fades, and leaves the same way.
    SlideFade::show(m_toast, kToastMotionMs);
    m_toast->raise();
    const int serial = ++m_toastSerial;
    QTimer::singleShot(WindowLogic::toastDurationMs(text), this, [this, serial] {
        if (serial != m_toastSerial) return;
        m_state.m_toastMessage.reset();
        SlideFade::hide(m_toast, kToastMotionMs);
    });
}

// ---- Stored settings ----

CopyRequest ContentView::storedCopyOptions() {
    return DestinationPickerLogic::storedCopyOptions(SettingsStore::standard());
}

// ---- Cards that come and go ----

void ContentView::noteVolumesChanged() {
    QList<QUuid> listed;
    for (const VolumeInfo& volume : m_volumes->volumes()) listed.append(volume.id);
    // A card that left (ejected, unmounted by anything) leaves every surface
    // at once: they all read the one selection.
    m_state.keepListedCards(listed);
    // The sheet asks to confirm the cards it lists; with one of them gone,
    // confirming would copy fewer cards than the user was shown.
    if (m_confirm) {
        for (const QUuid& id : std::as_const(m_confirmCards)) {
            if (listed.contains(id)) continue;
            m_confirm->cancel();
            showToast(L10n::contentBatchCardLeft());
            break;
        }
    }
    m_state.publish();
}

void ContentView::refreshCardFigures(const QList<JobPtr>& jobs) {
    // A copy leaves its marker on the card, and a cancelled or failed one may
    // have been interrupted by the card itself: its used space and file
    // counts are read again rather than shown as they were before the copy.
    const QList<VolumeInfo> listed = m_volumes->volumes();
    for (const JobPtr& job : jobs) {
        if (!job) continue;
        for (const VolumeInfo& volume : listed)
            if (volume.id == job->sourceVolume().id) m_volumes->refreshVolume(volume);
    }
}

// ---- Derived ----

QList<VolumeInfo> ContentView::selectedSources() const {
    QList<VolumeInfo> sources;
    for (const VolumeInfo& volume : m_volumes->volumes())
        if (m_state.batchSelectedVolumes().contains(volume.id)) sources.append(volume);
    return sources;
}

BatchCopyRequest ContentView::batchRequest(const QList<VolumeInfo>& sources, const QString& defaultDest) const {
    return DestinationPickerLogic::batchCopyRequest({.sources = sources,
                                                     .defaultDestination = defaultDest,
                                                     .backupURL = m_state.backupURL(),
                                                     .cardDestinations = m_state.batchCardDestinations(),
                                                     .folderNameOverride = m_state.folderNameOverride(),
                                                     .cardRemarks = m_state.batchCardNames(),
                                                     .resumeFolders = m_state.batchResumeFolders()},
                                                    SettingsStore::standard(), QDateTime::currentDateTime());
}

// ---- Lifecycle ----

void ContentView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    m_volumes->startMonitoring();
    if (m_shownOnce) return;
    m_shownOnce = true;
    m_engine->loadReports();
    if (m_updateService) m_updateService->checkIfNeeded();
}

void ContentView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        m_volumes->stopMonitoring();
        dropPlaceCheck(QStringLiteral("the window closed"));
    }
}

void ContentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutOverlays();
}

bool ContentView::focusNextPrevChild(bool next) {
    if (m_focusKeeper && m_focusKeeper->keepFocusOfLostControl()) return true;
    return TabWalk::step(m_overlay->isVisible() ? static_cast<QWidget*>(m_overlay) : this, next);
}

void ContentView::layoutOverlays() {
    m_overlay->setGeometry(rect());
    m_toast->move((width() - m_toast->width()) / 2, 8);
}

// ---- Start requests ----

void ContentView::handleNotification(const QString& name) {
    if (name == AppNotification::cancelCopy) {
        m_engine->cancelAll();
        return;
    }
    if (name == AppNotification::startCopy || name == AppNotification::startBatchCopy) requestStartCopy();
}

bool ContentView::canStartCopy() const {
    // The menu and its keys start nothing the pane would not: a missing
    // project name or a folder name no destination can hold stops all ways in.
    return WindowLogic::canStartCopy(m_state.isCopying() || isCheckingSpace(), int(selectedSources().size()),
                                     m_state.destinationURL().has_value()) &&
           (!m_panes || m_panes->destinationReady());
}

void ContentView::requestStartCopy() {
    // The menu, the start button and its shortcut all obey one rule.
    if (!canStartCopy()) return;
    // A folder that leads onto a card, or onto a drive other than the one
    // chosen, is refused now, not after the sheet was read and confirmed.
    checkPlaceThenConfirm();
}

void ContentView::openPreCopyConfirm() {
    if (m_confirm) return;
    m_state.m_showPreCopyConfirm = true;
    // What the sheet says the copy writes is worked out from the destination
    // as it stands now: since the last look its card folder may have been
    // renamed, its drive mounted again, part files left or removed. The
    // cards' listings are kept.
    PlacementPlanCache::shared().forgetPlans();
    PreCopyConfirmView::Content content;
    content.selectedVolumes = selectedSources();
    m_confirmCards.clear();
    for (const VolumeInfo& volume : content.selectedVolumes) m_confirmCards.append(volume.id);
    content.destinationURL = m_state.destinationURL().value_or(QString());
    const CopyRequest stored = storedCopyOptions();
    content.verificationMode = stored.verificationMode;
    content.mediaOnlyCopy = stored.mediaOnlyCopy;
    content.todayOnly = stored.todayOnly;
    content.folderPrefix = stored.folderPrefix;
    content.folderSuffix = stored.folderSuffix;
    content.backupURL = m_state.backupURL();
    content.folderTemplateKey = stored.folderTemplateKey;
    content.customFolderPattern = stored.customFolderPattern;
    content.autoSplitMediaTypes = stored.autoSplitMediaTypes;
    content.cardNames = m_state.batchCardNames();
    // What the confirmation starts: each card's own destination and placement.
    const BatchCopyRequest batch = batchRequest(content.selectedVolumes, content.destinationURL);
    for (const CopyRequest& request : FilePlacement::cardRequests(batch)) content.cardRequests.insert(request.source.id, request);
    content.projectName = TextUtil::trimSpacesAndTabs(m_state.folderNameOverride());
    // The choice is the window's: the start reads it, and the preview names
    // the folder it picks.
    content.chooseResumeFolder = [this](const QUuid& card, const std::optional<QString>& folder) {
        QHash<QUuid, QString> folders = m_state.batchResumeFolders();
        if (folder)
            folders.insert(card, *folder);
        else
            folders.remove(card);
        m_state.setBatchResumeFolders(folders);
    };
    content.availableSpace = m_capacityProbe;
    m_confirm = new PreCopyConfirmView(content, [this] { confirmPreCopy(); }, [this] { closePreCopyConfirm(); }, this);
    m_confirm->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_confirm, &QDialog::finished, this, [this] {
        m_state.m_showPreCopyConfirm = false;
        m_state.publish();
    });
    m_confirm->open();
    m_state.publish();
}

void ContentView::closePreCopyConfirm() {
    m_state.m_showPreCopyConfirm = false;
    m_state.publish();
}

void ContentView::confirmPreCopy() {
    m_state.m_showPreCopyConfirm = false;
    if (m_state.destinationURL()) startBatchCopy(*m_state.destinationURL());
    m_state.publish();
}

// ---- Alerts ----

void ContentView::setCopyErrorMessage(const std::optional<QString>& message) {
    m_state.m_copyErrorMessage = message;
    if (!message) {
        if (m_errorAlert) m_errorAlert->close();
        return;
    }
    if (!m_errorAlert) {
        m_errorAlert = new QMessageBox(QMessageBox::Warning, L10n::contentCopyFailedAlert(), QString(),
                                       QMessageBox::NoButton, this);
        m_errorAlert->setObjectName(QStringLiteral("copyErrorAlert"));
        m_errorAlert->setTextFormat(Qt::PlainText);  // card names and engine errors are never markup
        m_errorAlert->addButton(L10n::ok(), QMessageBox::AcceptRole);
        m_errorAlert->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_errorAlert, &QDialog::finished, this, [this] { m_state.m_copyErrorMessage.reset(); });
    }
    m_errorAlert->setWindowTitle(L10n::contentCopyFailedAlert());
    // Names from outside (a lock holder's, a file's) may run on for hundreds
    // of letters: they break where they must, so the alert keeps its width.
    m_errorAlert->setText(message->isEmpty() ? L10n::contentUnknownError()
                                             : WrappingPaths::breakable(FolderDisplayName::inText(*message)));
    m_errorAlert->open();
}

// ---- Backup folder ----

void ContentView::revealBackupFolderPicker() {
    FolderRequest request;
    request.objectName = QStringLiteral("backupFolderDialog");
    request.prompt = L10n::contentSelectBackupDest();
    request.message = L10n::contentSelectBackupDestMsg();
    // Set on a later turn of the event loop, after the panel has closed; a
    // cancelled panel changes nothing.
    QPointer<ContentView> self(this);
    FolderChooser::shared().choose(this, request, [self](const std::optional<QString>& folder) {
        if (!self || !folder || folder->isEmpty()) return;
        const QString path = *folder;
        QTimer::singleShot(0, self, [self, path] {
            // Chosen anew: held to the drive it is on now, not an earlier one.
            DestinationDrive::forgetChoice(path);
            self->m_state.setBackupURL(path);
        });
    });
}

// ---- Completion overlay ----

void ContentView::dismissCelebration() {
    m_overlay->animateOut([this] {
        m_state.m_showCompletionAlert = false;
        m_state.m_completedJob.reset();
        m_state.m_completedVolumeURL.reset();
        m_overlay->hide();
        m_state.publish();
        // The card let go of the batch's jobs: the memory it and the copy
        // used goes back to the system, or a day of big cards would keep it.
        HeapRelease::giveBack();
    });
}
