#include "views/cleanup/CleanupView.h"
#include "views/shared/ReadableText.h"
#include "views/shared/Fonts.h"

#include "engine/CleanupService.h"
#include "engine/FileCopier.h"
#include "l10n/CountText.h"
#include "l10n/L10n.h"
#include "model/VolumeScanner.h"
#include "views/shared/Palette.h"
#include "views/cleanup/CardMarkerCache.h"
#include "views/cleanup/CardSelectionStep.h"
#include "views/cleanup/ChangeNoticeBanner.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupTexts.h"
#include "views/cleanup/CleanupWidgets.h"
#include "views/cleanup/ConfirmStep.h"
#include "views/cleanup/DeletingStep.h"
#include "views/cleanup/DoneStep.h"
#include "views/cleanup/FolderSelectionStep.h"
#include "views/cleanup/QuickCleanCard.h"
#include "views/shared/ViewAnimation.h"
#include "views/shared/CurrentPageStack.h"
#include "views/shared/Divider.h"
#include "views/shared/FlowLayout.h"
#include "views/shared/TabWalk.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QShowEvent>
#include <QSpacerItem>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Palette;
using namespace CleanupWidgets;

CleanupView::CleanupView(VolumeScanner* scanner, FileCopier* copier, QWidget* parent)
    : QWidget(parent), m_scanner(scanner), m_copier(copier), m_service(new CleanupService(this)),
      m_markers(new CardMarkerCache(this)) {
    setObjectName(QStringLiteral("cleanupView"));
    QPointer<FileCopier> reportsOwner = copier;
    m_flow = new CleanupFlow(m_service, m_markers, [reportsOwner] {
        return reportsOwner ? reportsOwner->reports() : QList<CopyReport>{};
    }, this);

    QVBoxLayout* layout = column(0, 10, 12, 10, 12);
    setLayout(layout);
    buildHeader();

    m_quickClean = new QuickCleanCard(this);
    layout->addWidget(m_quickClean);
    m_quickCleanGap = new QWidget(this);
    m_quickCleanGap->setFixedHeight(8);
    layout->addWidget(m_quickCleanGap);
    QFrame* line = divider(this, css(withAlpha(primary(), 0.12)));
    layout->addWidget(line);
    layout->addSpacing(10);

    // What changed under the pane without the user: one line per change.
    m_changeNotice = new ChangeNoticeBanner(this);
    layout->addWidget(m_changeNotice);

    m_steps = new CurrentPageStack(this);
    m_steps->setObjectName(QStringLiteral("cleanupSteps"));
    m_steps->setMinimumCountsWrappedLines(true);
    m_cardStep = new CardSelectionStep(this);
    m_scanningStep = new ScanningStep(this);
    m_folderStep = new FolderSelectionStep(this);
    m_confirmStep = new ConfirmStep(this);
    m_deletingStep = new DeletingStep(this);
    m_doneStep = new DoneStep(this);
    for (QWidget* page : std::initializer_list<QWidget*>{m_cardStep, m_scanningStep, m_folderStep, m_confirmStep,
                                                         m_deletingStep, m_doneStep})
        m_steps->addWidget(page);
    layout->addWidget(m_steps, 1);
    m_stepFade = new AnimatedValue(1, this);
    connect(m_stepFade, &AnimatedValue::valueChanged, this, &CleanupView::paintStepFade);

    m_errorBanner = box(QStringLiteral("cleanupErrorBanner"), withAlpha(red(), 0.06), Qt::transparent, 6, this);
    QHBoxLayout* bannerRow = row(4, 8, 8, 8, 8);
    m_errorBanner->setLayout(bannerRow);
    bannerRow->addWidget(symbol(QStringLiteral("xmark.circle.fill"), 11, red()), 0, Qt::AlignTop);
    m_errorText = label(QString(), 11, QFont::Normal, red());
    m_errorText->setObjectName(QStringLiteral("cleanupErrorText"));
    m_errorText->setWordWrap(true);
    bannerRow->addWidget(m_errorText, 1);
    // The gap above the banner goes with it: without a message the step
    // below the divider keeps that room.
    m_errorGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout->addItem(m_errorGap);
    layout->addWidget(m_errorBanner);

    connect(m_flow, &CleanupFlow::changed, this, &CleanupView::scheduleRefresh);
    // A tick of the risk box or a character of the phrase redraws the gate
    // alone, at once: the step around it says the same as before.
    connect(m_flow, &CleanupFlow::gateChanged, this, [this] {
        if (m_flow->step() == CleanupStep::confirm && m_shownStep == int(CleanupStep::confirm))
            m_confirmStep->refreshGate();
        else
            scheduleRefresh();
    });
    connect(m_service, &CleanupService::changed, this, &CleanupView::scheduleRefresh);
    connect(m_service, &CleanupService::folderFilesChanged, this, &CleanupView::scheduleRefresh);
    connect(m_markers, &CardMarkerCache::changed, this, &CleanupView::scheduleRefresh);
    if (scanner) {
        connect(scanner, &VolumeScanner::volumesChanged, this, [this] {
            readMarkersOfLocalCards();
            onVolumesChanged();
            scheduleRefresh();
        });
        watchMounts();
        connect(scanner, &VolumeScanner::mediaInfoMapChanged, this, &CleanupView::scheduleRefresh);
    }
    if (copier) {
        // A new report usually comes with a new marker on its card.
        connect(copier, &FileCopier::reportsChanged, this, [this] {
            m_flow->reportsChanged();
            readMarkersOfLocalCards();
            scheduleRefresh();
        });
    }
    // What a deletion freed shows in the cards' usage and media counts at once.
    connect(m_service, &CleanupService::deletionFinished, this, [this] {
        if (!m_scanner) return;
        for (const CardCleanupData& card : m_flow->scannedCards()) m_scanner->refreshVolume(card.volume);
    });
    readMarkersOfLocalCards();
    refreshNow();
}

CleanupView::~CleanupView() {
    // The fade reads members that are gone once the children are deleted.
    m_stepFade->disconnect(this);
    if (m_alert) m_alert->disconnect(this);
}

QList<VolumeInfo> CleanupView::localVolumes() const {
    QList<VolumeInfo> local;
    if (!m_scanner) return local;
    for (const VolumeInfo& volume : m_scanner->volumes())
        if (volume.isLocal) local << volume;
    return local;
}

QList<VolumeInfo> CleanupView::selectedVolumes() const {
    QList<VolumeInfo> chosen;
    for (const VolumeInfo& volume : localVolumes())
        if (m_flow->selectedVolumeIDs().contains(volume.id)) chosen << volume;
    return chosen;
}

void CleanupView::cleanCards(const QStringList& volumeURLs) {
    QList<VolumeInfo> volumes;
    for (const VolumeInfo& local : localVolumes())
        if (volumeURLs.contains(local.url)) volumes << local;
    m_flow->cleanCards(volumes);
}

void CleanupView::watchMounts() {
    for (const VolumeInfo& volume : m_scanner->volumes()) m_listedPoints.insert(volume.url);
    m_listedLocal = localVolumes();
    m_flow->setMountCheck([this](const VolumeInfo& volume) { return isStillMounted(volume); });
    // The window's own watcher: it tells at once, before the volume list
    // has been read again.
    MountWatcher& watcher = m_scanner->mountWatcher();
    connect(&watcher, &MountWatcher::mounted, this, &CleanupView::onMounted);
    connect(&watcher, &MountWatcher::unmounted, this, &CleanupView::onUnmounted);
}

bool CleanupView::isStillMounted(const VolumeInfo& volume) const {
    if (!m_scanner || m_unmountedPoints.contains(volume.url)) return false;
    // The same volume: one mounted again in its place is a new volume.
    for (const VolumeInfo& listed : m_scanner->volumes())
        if (listed.id == volume.id) return true;
    return false;
}

void CleanupView::onMounted(const QString& mountPoint) {
    m_unmountedPoints.remove(mountPoint);
    m_flow->volumesListed(mountedLocalVolumes());
    m_flow->mountChanged(mountPoint);
}

void CleanupView::onUnmounted(const QString& mountPoint) {
    m_unmountedPoints.insert(mountPoint);
    QList<VolumeInfo> gone;
    for (const VolumeInfo& volume : localVolumes())
        if (volume.url == mountPoint) gone << volume;
    m_flow->volumesLeft(gone);
    m_flow->dropUnmountedCards();
    m_flow->mountChanged(mountPoint);
}

QList<VolumeInfo> CleanupView::mountedLocalVolumes() const {
    QList<VolumeInfo> mounted;
    for (const VolumeInfo& volume : localVolumes())
        if (!m_unmountedPoints.contains(volume.url)) mounted << volume;
    return mounted;
}

void CleanupView::onVolumesChanged() {
    // Chosen cards that left the list leave the choice, named.
    const QList<VolumeInfo> local = localVolumes();
    QList<VolumeInfo> gone;
    for (const VolumeInfo& before : std::as_const(m_listedLocal))
        if (std::none_of(local.cbegin(), local.cend(), [&](const VolumeInfo& now) { return now.id == before.id; }))
            gone << before;
    m_listedLocal = local;
    m_flow->volumesLeft(gone);
    m_flow->volumesListed(mountedLocalVolumes());
    m_flow->dropUnmountedCards();
    // A share or drive the watcher did not report (a share of the desktop's
    // own file system layer) shows as a change of the list.
    QSet<QString> listed;
    for (const VolumeInfo& volume : m_scanner->volumes()) listed.insert(volume.url);
    const QSet<QString> changed = (listed - m_listedPoints) + (m_listedPoints - listed);
    m_listedPoints = listed;
    for (const QString& point : changed) m_flow->mountChanged(point);
}

void CleanupView::readMarkersOfLocalCards() {
    QStringList roots;
    for (const VolumeInfo& volume : localVolumes()) roots << volume.url;
    if (!roots.isEmpty()) m_markers->refresh(roots);
}

void CleanupView::buildHeader() {
    // The title and, in the folder step, the selection buttons share one line
    // while there is room; in a narrow column the buttons take a line of their own.
    auto* header = new QWidget(this);
    auto* flow = new FlowLayout(header, 6, 4);
    flow->setContentsMargins(0, 0, 0, 10);
    auto* titleGroup = new QWidget(header);
    QHBoxLayout* titleRow = row(6);
    titleGroup->setLayout(titleRow);
    titleRow->addWidget(symbol(QStringLiteral("trash.square"), 15, red()));
    QLabel* title = label(L10n::cleanupTitle2(), 15, QFont::Bold, primary(), titleGroup);
    title->setObjectName(QStringLiteral("cleanupTitle"));
    titleRow->addWidget(title);
    flow->addWidget(titleGroup);

    m_headerActions = new QWidget(header);
    QHBoxLayout* actions = row(4);
    m_headerActions->setLayout(actions);
    auto headerButton = [this](const QString& name) {
        auto* button = new QPushButton(m_headerActions);
        button->setObjectName(name);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { border: none; color: %1; font-size: 11px; padding: 2px 4px; }")
                                  .arg(css(blue()))), button));
        return button;
    };
    m_selectAll = headerButton(QStringLiteral("headerSelectAllButton"));
    m_deselectAll = headerButton(QStringLiteral("headerDeselectAllButton"));
    connect(m_selectAll, &QPushButton::clicked, this, [this] { m_service->selectAll(); });
    connect(m_deselectAll, &QPushButton::clicked, this, [this] { m_service->deselectAll(); });
    m_countBadge = pill(QString(), 10, QFont::Bold, red(), withAlpha(red(), 0.08), 8, 6, 2, m_headerActions);
    m_countBadge->setObjectName(QStringLiteral("headerSelectedBadge"));
    m_countBadge->setAlignment(Qt::AlignCenter);
    QSizePolicy keepRoom = m_countBadge->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_countBadge->setSizePolicy(keepRoom);
    actions->addWidget(m_selectAll);
    actions->addWidget(m_deselectAll);
    actions->addWidget(m_countBadge);
    flow->addWidget(m_headerActions);
    static_cast<QVBoxLayout*>(layout())->addWidget(header);
}

void CleanupView::scheduleRefresh() {
    if (m_refreshPending) return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_refreshPending) refreshNow();
    });
}

void CleanupView::refreshHeader() {
    const bool folders = m_flow->step() == CleanupStep::selectFolders;
    m_selectAll->setText(L10n::cleanupSelectAll());
    m_deselectAll->setText(L10n::cleanupDeselectAll());
    m_headerActions->setVisible(folders);
    // Counted over every folder of the cards: only where the count shows,
    // not at each step of a deletion.
    if (!folders) return;
    // What the deletion would take, as the button, the confirm step and the
    // alert count it: a ticked file the card's verified copy does not prove stays.
    const int selectedFiles = m_flow->chosenFiles().goingFiles;
    m_countBadge->setText(L10n::cleanupSelected() + QLatin1Char(' ') + CountText::grouped(selectedFiles));
    m_countBadge->setVisible(folders && selectedFiles > 0);
    // The badge's room is kept while it is away and holds the largest count
    // the cards allow: ticking the first folder never moves the rows below
    // the header, so the next click lands where the user aimed.
    QString widestCount = CountText::grouped(std::max(1, m_service->totalFileCount()));
    for (QChar& c : widestCount)
        if (c.isDigit()) c = QLatin1Char('0');
    const QString widest = L10n::cleanupSelected() + QLatin1Char(' ') + widestCount;
    m_countBadge->setMinimumWidth(m_countBadge->fontMetrics().horizontalAdvance(widest) + 2 * 6 + 2);
}

void CleanupView::refreshChangeNotice() {
    m_changeNotice->setLines(m_flow->changeNotice());
}

void CleanupView::refreshErrorBanner() {
    const std::optional<QString>& error = m_flow->processingError();
    // The confirm step reads it at the head of its own column, the done
    // step in its failure box and in its cards' lists of what was kept.
    const bool shown = error.has_value() && m_flow->step() != CleanupStep::confirm &&
                       !(m_flow->step() == CleanupStep::done && m_doneStep->saysDeletionMessage());
    m_errorBanner->setVisible(shown);
    m_errorGap->changeSize(0, shown ? 8 : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout()->invalidate();
    setWrappedText(m_errorText, withLastTwoJoined(error.value_or(QString())));
    m_shownErrorExtra = errorBannerExtraHeight();
    updateGeometry();
}

// The columns above this pane do not ask a wrapped text how high it gets at
// a given width, so the pane's minimum counts the wrapped lines of the error
// message itself; without it a long message squeezes the step above it.
int CleanupView::errorBannerExtraHeight() const {
    if (!m_errorBanner->isVisibleTo(this)) return 0;
    const QMargins margins = layout()->contentsMargins();
    const int bannerWidth = width() - margins.left() - margins.right();
    if (bannerWidth <= 0) return 0;
    return std::max(0, m_errorBanner->heightForWidth(bannerWidth) - m_errorBanner->minimumSizeHint().height());
}

QSize CleanupView::minimumSizeHint() const {
    QSize size = QWidget::minimumSizeHint();
    // One width for every step: the narrowest column in which each of them
    // keeps its lists readable. A step that asked for less would let the
    // window take room from the pane at that step alone.
    size.setWidth(std::max(size.width(), kMinimumWidth));
    size.rheight() += errorBannerExtraHeight();
    return size;
}

void CleanupView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int extra = errorBannerExtraHeight();
    if (extra == m_shownErrorExtra) return;
    m_shownErrorExtra = extra;
    updateGeometry();
}

void CleanupView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        m_flow->dropOutdatedResult();
        m_flow->rescan();
        m_flow->lookAtVolumeAgain();
    }
}

void CleanupView::refreshNow() {
    m_refreshPending = false;
    refreshHeader();
    const CleanupStep step = m_flow->step();
    const QList<VolumeInfo> local = localVolumes();
    const bool quick = step == CleanupStep::selectCard && local.size() == 1 && m_scanner && !m_scanner->volumes().isEmpty();
    m_quickClean->setVisible(quick);
    m_quickCleanGap->setVisible(quick);
    if (quick) m_quickClean->refresh(local.first());

    QWidget* page = nullptr;
    switch (step) {
    case CleanupStep::selectCard:
        // The pane started over: what the last cards' rows held goes.
        m_folderStep->letGoOfRows();
        m_confirmStep->letGoOfRows();
        m_cardStep->refresh();
        page = m_cardStep;
        break;
    case CleanupStep::scanning: m_scanningStep->refresh(); page = m_scanningStep; break;
    case CleanupStep::selectFolders:
        if (m_shownStep != int(CleanupStep::selectFolders)) m_folderStep->appeared();
        m_folderStep->refresh();
        page = m_folderStep;
        break;
    case CleanupStep::confirm:
        if (m_shownStep != int(CleanupStep::confirm)) m_confirmStep->appeared();
        m_confirmStep->refresh();
        page = m_confirmStep;
        break;
    case CleanupStep::deleting: m_deletingStep->refresh(); page = m_deletingStep; break;
    case CleanupStep::done:
        if (m_shownStep != int(CleanupStep::done)) m_doneStep->appeared();
        m_doneStep->refresh();
        page = m_doneStep;
        break;
    }
    const bool stepChanged = m_shownStep != int(step);
    m_shownStep = int(step);
    showStep(page, stepChanged ? m_flow->stepAnimationMs() : 0);
    refreshChangeNotice();
    refreshErrorBanner();
    syncAlert();
}

void CleanupView::showStep(QWidget* page, int animationMs) {
    QWidget* previous = m_steps->currentWidget();
    if (page == previous) return;
    // What is painted now, a fade under way included, is where the new one starts.
    const bool animate = animationMs > 0 && previous && m_steps->isVisible();
    const QPixmap before = animate ? m_steps->grab() : QPixmap();
    m_stepFade->setImmediately(1);  // ends a fade under way
    // A keyboard user who acted in the pane (Scan, Delete Selected, the
    // deletion's end) goes on at the start of the step that follows, not
    // wherever the toolkit's order of making widgets would put the focus.
    const QWidget* focused = QApplication::focusWidget();
    const bool focusWasOnTheStep = focused && m_steps->isAncestorOf(focused);
    m_steps->setCurrentWidget(page);
    if (focusWasOnTheStep) TabWalk::enter(page);
    if (before.isNull()) return;

    m_stepFade->setImmediately(0);
    // Only paint: clicks reach the new page from the first moment.
    auto* picture = new QLabel(m_steps);
    picture->setObjectName(QStringLiteral("outgoingStepPicture"));
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setPixmap(before);
    picture->setGeometry(m_steps->rect());
    auto* outgoing = new QGraphicsOpacityEffect(picture);
    outgoing->setOpacity(1);
    picture->setGraphicsEffect(outgoing);
    picture->show();
    picture->raise();
    auto* incoming = new QGraphicsOpacityEffect(page);
    incoming->setOpacity(0);
    page->setGraphicsEffect(incoming);
    m_outgoingStep = picture;
    m_incomingStep = page;
    m_stepFade->easeTo(1, animationMs);
}

void CleanupView::paintStepFade() {
    if (!m_stepFade->isRunning()) {
        endStepFade();
        return;
    }
    const double shown = m_stepFade->value();
    if (m_outgoingStep)
        if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(m_outgoingStep->graphicsEffect()))
            fade->setOpacity(1 - shown);
    if (m_incomingStep)
        if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(m_incomingStep->graphicsEffect()))
            fade->setOpacity(shown);
}

void CleanupView::endStepFade() {
    if (m_outgoingStep) {
        m_outgoingStep->hide();
        m_outgoingStep->deleteLater();
    }
    // An effect costs a picture of the page per paint: drop it when done.
    if (m_incomingStep) m_incomingStep->setGraphicsEffect(nullptr);
    m_outgoingStep = nullptr;
    m_incomingStep = nullptr;
}

void CleanupView::syncAlert() {
    const bool wanted = m_flow->step() == CleanupStep::confirm && m_flow->showDeleteConfirmAlert();
    if (!wanted) {
        if (m_alert) {
            m_alert->disconnect(this);
            m_alert->close();
            m_alert->deleteLater();
            m_alert = nullptr;
        }
        return;
    }
    if (m_alert) return;
    auto* alert = new QMessageBox(this);
    alert->setObjectName(QStringLiteral("finalConfirmAlert"));
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(L10n::cleanupFinalConfirm());
    // Card and folder names come from the cards: plain text, so a label can
    // neither restyle nor forge what the user confirms.
    alert->setTextFormat(Qt::PlainText);
    alert->setText(L10n::cleanupFinalConfirm());
    const QList<CardCleanupData> cards = m_flow->scannedCards();
    // What goes and what stays, counted from the proofs as they stand now.
    const CleanupSelection::ChosenFiles chosen = m_flow->chosenFiles();
    const QString message = CleanupTexts::alertMessage(*m_service, chosen, m_flow->unprovenFolders(), [&](const QUuid& id) {
        for (const CardCleanupData& card : cards)
            if (card.id == id) return m_flow->cardProof(card);
        return CardCopyProof{};
    });
    alert->setInformativeText(message);
    if (auto* informative = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    // The chosen files the deletion will keep are said first, in red, in
    // place of the heading the window's title already gives.
    if (const std::optional<QString> staying = CleanupTexts::chosenFilesStayText(chosen)) {
        alert->setText(*staying);
        if (auto* text = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            text->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QLabel { color: %1; font-weight: 600; }").arg(css(red())), text));
    }
    QPushButton* cancel = alert->addButton(L10n::cancel(), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("alertCancelButton"));
    QPushButton* destroy = alert->addButton(L10n::cleanupConfirmDelete(), QMessageBox::DestructiveRole);
    destroy->setObjectName(QStringLiteral("alertConfirmDeleteButton"));
    destroy->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QPushButton { color: %1; font-weight: 600; }").arg(css(red())), destroy));
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    m_alert = alert;
    // Whatever opened the alert (the delete button, Return in the phrase)
    // has the focus again when it closes unconfirmed.
    const QPointer<QWidget> opener = QApplication::focusWidget();
    connect(alert, &QMessageBox::finished, this, [this, alert, destroy, opener] {
        const bool confirmed = alert->clickedButton() == destroy;
        m_alert = nullptr;
        alert->deleteLater();
        if (confirmed) {
            m_flow->confirmDeletion();
            return;
        }
        m_flow->dismissAlert();
        giveFocusBackAfterAlert(opener);
    });
    alert->open();
}

void CleanupView::giveFocusBackAfterAlert(const QPointer<QWidget>& opener) {
    // After the window has taken the focus back from the alert: it would
    // otherwise hand it to the control it last knew, which the open alert
    // may have disabled, and the focus would be nowhere.
    QPointer<CleanupView> self(this);
    QTimer::singleShot(0, this, [self, opener] {
        if (!self) return;
        // The delete button was disabled while the alert stood: the window
        // handed its focus on then, so only the phrase field is taken as
        // the opener as it was; anything else means the delete button.
        QWidget* target = opener && opener->objectName() == QStringLiteral("confirmPhraseField") ? opener.data() : nullptr;
        const auto usable = [self](QWidget* w) { return w && self->isAncestorOf(w) && w->isVisible() && w->isEnabled(); };
        if (!usable(target)) target = self->findChild<QWidget*>(QStringLiteral("permanentDeleteButton"));
        if (!usable(target)) target = self->findChild<QWidget*>(QStringLiteral("confirmBackButton"));
        if (usable(target)) target->setFocus(Qt::OtherFocusReason);
    });
}
