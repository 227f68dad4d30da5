/*
 * Builds the three columns of the window's working surface and joins their views to the window's
 * state. The pickers and the settings receive small functions that read and write WindowState, so
 * selection, destinations and names live there and the panes meet through it rather than through
 * each other. Changes come back by stateChanged: refresh() redraws the left column's switch, and
 * the pickers re-read what they show. The card and cleanup panes need a VolumeScanner behind the
 * volume source; without one, a named empty frame takes their place.
 */
#include "app/PaneArea.h"
#include "views/shared/ReadableText.h"
#include "views/shared/AccessibleNames.h"
#include "views/shared/Fonts.h"

#include "views/shared/ButtonStyles.h"
#include "app/InfoSheets.h"
#include "app/SplitPanelsView.h"
#include "app/CopyEngineBridge.h"
#include "app/VolumeSource.h"
#include "app/WindowState.h"
#include "engine/FileCopier.h"
#include "l10n/AppLanguage.h"
#include "l10n/FinishingTexts.h"
#include "l10n/L10n.h"
#include "model/VolumeScanner.h"
#include "platform/SettingsStore.h"
#include "views/cardpicker/CardPickerView.h"
#include "views/cardpicker/ScannerCardSource.h"
#include "views/cleanup/CleanupView.h"
#include "views/destpicker/DestinationPickerModel.h"
#include "views/destpicker/DestinationPickerView.h"
#include "views/history/LogView.h"
#include "views/settings/SettingsView.h"
#include "views/shared/VerticalScrollArea.h"
#include "views/shared/CurrentPageStack.h"
#include "views/shared/Divider.h"
#include "views/shared/Palette.h"
#include "views/shared/SegmentButton.h"
#include "views/shared/SymbolGlyphs.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>
#include <tuple>

// Builds the panes first, then connects the state's signals, then calls refresh() once. That order
// matters: refresh() uses the labels, buttons and panes without null checks, so they must exist
// before a signal can reach it.
PaneArea::PaneArea(WindowState* state, CopyEngineBridge* engine, VolumeSource* volumes, QWidget* parent)
    : QWidget(parent), m_state(state), m_engine(engine), m_volumes(volumes) {
    setObjectName(QStringLiteral("paneArea"));
    // A plain QWidget subclass paints a style sheet background only with this attribute set. The
    // sheet selects by object name, so the child panes do not inherit the ground colour as a rule
    // of their own.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#paneArea { background: palette(base); }"));
    // The panes' texts stand on that ground, not on the window's.
    ReadableText::setGround(this, QApplication::palette().color(QPalette::Base));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    m_split = new SplitPanelsView(state->leftPanelWidth(), state->rightPanelWidth(), this);
    // C++ leaves open the order in which these three arguments are evaluated, so no builder may
    // rely on a member that another one sets. Each fills only its own members.
    m_split->setPanes(buildLeft(), buildMiddle(), buildRight());
    // The split starts from the widths held by the state and hands changed ones back here, so they
    // are kept outside the widget.
    m_split->setWidthSink([state](double left, double right) { state->setPanelWidths(left, right); });
    layout->addWidget(m_split);
    connect(state, &WindowState::stateChanged, this, &PaneArea::refresh);
    connect(state, &WindowState::cleanCardsRequested, this, &PaneArea::cleanCards);
    // Nothing has set the title, the switch texts or the visible pane yet; this first call does,
    // without waiting for a change of state.
    refresh();
}

// Turns the left column to cleanup before handing over the cards, so the pane that gets them is
// the one in view. With a placeholder in that place only the mode changes.
void PaneArea::cleanCards(const QStringList& volumeURLs) {
    m_state->setLeftPanelMode(LeftPanelMode::cleanup);
    if (CleanupView* cleanup = cleanupView()) cleanup->cleanCards(volumeURLs);
}

// Gives back a real, empty widget instead of null, so the stack and refresh() can show, enable and
// disable a pane without asking whether its view could be built. The object name is the one by
// which the pane can be found.
QWidget* PaneArea::placeholder(const QString& objectName, QWidget* parent) {
    auto* pane = new QFrame(parent);
    pane->setObjectName(objectName);
    pane->setMinimumWidth(1);
    return pane;
}

// Builds the left column from top to bottom: title row, mode switch, then the stack with both
// panes. Title and switch texts stay empty here, as refresh() sets them and sets them again after
// a language switch.
QWidget* PaneArea::buildLeft() {
    auto* left = new QWidget;
    left->setObjectName(QStringLiteral("leftPanel"));
    // No explicit minimum: the column is never narrower than its panes need
    // in the fonts of this desktop, and the dividers' limits apply on top.
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(12, 8, 12, 0);
    auto* drive = new QLabel(SymbolGlyphs::glyph(QStringLiteral("externaldrive.connected.to.line.below")), left);
    drive->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: 600;").arg(Palette::css(Palette::blue()))), drive));
    m_leftTitle = new QLabel(left);
    m_leftTitle->setStyleSheet(Fonts::scaledSheet(QStringLiteral("font-size: 16px; font-weight: bold;")));
    titleRow->addWidget(drive);
    titleRow->addSpacing(8);
    titleRow->addWidget(m_leftTitle);
    titleRow->addStretch(1);
    column->addLayout(titleRow);

    auto* switchFrame = new QFrame(left);
    switchFrame->setObjectName(QStringLiteral("modeSwitch"));
    switchFrame->setStyleSheet(QStringLiteral(
        "#modeSwitch { background: %1; border: 1px solid %2; border-radius: 10px; }").arg(Palette::cssStep(Palette::neutral(), 15), Palette::cssStep(Palette::neutral(), 26)));
    auto* segments = new QHBoxLayout(switchFrame);
    segments->setContentsMargins(4, 4, 4, 4);
    segments->setSpacing(0);
    // The two words give way in a narrow column rather than widen it.
    m_copyMode = new SegmentButton(switchFrame);
    m_copyMode->setObjectName(QStringLiteral("copyModeButton"));
    m_cleanupMode = new SegmentButton(switchFrame);
    m_cleanupMode->setObjectName(QStringLiteral("cleanupModeButton"));
    for (QPushButton* b : {m_copyMode, m_cleanupMode}) {
        TappablePlainButtonStyle::apply(b);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(32);
        segments->addWidget(b);
    }
    // A click only changes the mode in the state. The highlighted segment and the visible pane
    // follow in refresh(), so a mode set from elsewhere, as in cleanCards(), looks the same as a
    // click.
    connect(m_copyMode, &QPushButton::clicked, this, [this] { m_state->setLeftPanelMode(LeftPanelMode::copy); });
    connect(m_cleanupMode, &QPushButton::clicked, this, [this] {
        // No card is cleaned while a copy still reads it or writes its records.
        if (m_state->cardsInCopy().isEmpty()) m_state->setLeftPanelMode(LeftPanelMode::cleanup);
    });
    auto* switchRow = new QHBoxLayout;
    switchRow->setContentsMargins(10, 8, 10, 0);
    switchRow->addWidget(switchFrame);
    column->addLayout(switchRow);

    // Both panes stay alive, so each keeps its own state across switches.
    m_leftStack = new CurrentPageStack(left);
    // The stack has to exist by now, because both builders pass m_leftStack on as the parent of
    // what they create.
    m_cardPicker = buildCardPicker();
    m_cleanup = buildCleanup();
    m_leftStack->addWidget(m_cardPicker);
    m_leftStack->addWidget(m_cleanup);
    column->addWidget(m_leftStack, 1);
    return left;
}

// The cast gives null when m_cleanup is the placeholder frame, so callers have to check the
// result.
CleanupView* PaneArea::cleanupView() const { return qobject_cast<CleanupView*>(m_cleanup); }

QWidget* PaneArea::buildCleanup() {
    auto* scanner = qobject_cast<VolumeScanner*>(m_volumes->scannerObject());
    if (!scanner) return placeholder(QStringLiteral("cleanupView"), m_leftStack);
    // The copy history decides which cards count as verified; a window
    // without a real engine (tests) has none.
    auto* copier = qobject_cast<FileCopier*>(m_engine->engineObject());
    return new CleanupView(scanner, copier, m_leftStack);
}

// Wires the card picker to the batch state. The bindings read the state at the time of each call,
// so the picker sees current values, and what the user changes goes straight back into the state.
QWidget* PaneArea::buildCardPicker() {
    auto* scanner = qobject_cast<VolumeScanner*>(m_volumes->scannerObject());
    if (!scanner) return placeholder(QStringLiteral("cardPickerView"), m_leftStack);
    CardPickerBindings bindings;
    WindowState* w = m_state;
    bindings.selectedVolumes = [w] { return w->batchSelectedVolumes(); };
    bindings.setSelectedVolumes = [w](const CardIdSet& ids) { w->setBatchSelectedVolumes(ids); };
    bindings.cardDestinations = [w] { return w->batchCardDestinations(); };
    bindings.setCardDestinations = [w](const CardDestinationMap& map) { w->setBatchCardDestinations(map); };
    bindings.cardNames = [w] { return w->batchCardNames(); };
    bindings.setCardNames = [w](const CardRemarkMap& map) { w->setBatchCardNames(map); };
    bindings.cardsInCopy = [w] { return w->volumesInCopy(); };
    auto* source = new ScannerCardSource(scanner, this);
    // The destination is handed over as a value, not as a binding like the batch data, so later
    // changes have to be pushed into the picker by hand.
    auto* picker = new CardPickerView(source, bindings, w->destinationURL(), m_leftStack);
    picker->setObjectName(QStringLiteral("cardPickerView"));
    // Re-read only when the batch state the pane shows changed, or the
    // language it shows it in (the window tells a language switch as a
    // change of its state, as it tells every setting's), not on every
    // progress tick of a running copy.
    auto shown = std::make_shared<
        std::tuple<CardIdSet, std::optional<QString>, CardDestinationMap, CardRemarkMap, AppLanguage, CardIdSet>>();
    // The picker is the connection's context object: when it is destroyed Qt drops the connection,
    // and the lambda cannot run on a dead pointer. The shared tuple lives as long as the lambda
    // does.
    connect(w, &WindowState::stateChanged, picker, [picker, w, shown] {
        auto now = std::make_tuple(w->batchSelectedVolumes(), w->destinationURL(), w->batchCardDestinations(),
                                   w->batchCardNames(), L10n::lang(), w->volumesInCopy());
        // The new tuple is stored before the picker is touched, so a stateChanged raised during
        // the refresh finds equal values and returns instead of refreshing again.
        if (now == *shown) return;
        *shown = now;
        // Must come before refresh(), which would otherwise redraw with the previous destination.
        picker->setGlobalDestinationURL(w->destinationURL());
        picker->refresh();
    });
    return picker;
}

QWidget* PaneArea::buildMiddle() {
    auto* middle = new QWidget;
    middle->setObjectName(QStringLiteral("middlePanel"));
    auto* column = new QVBoxLayout(middle);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildDestinationPicker(middle), 1);
    return middle;
}

// Wires the destination picker to the window state and, when a real scanner is there, to the
// drives being mounted and unmounted. Without a scanner the picker gets no drive layout and
// redraws on state changes alone.
QWidget* PaneArea::buildDestinationPicker(QWidget* parent) {
    WindowState* w = m_state;
    VolumeSource* volumes = m_volumes;
    DestinationPickerBindings bindings;
    bindings.destinationURL = [w] { return w->destinationURL(); };
    bindings.setDestinationURL = [w](const std::optional<QString>& url) { w->setDestinationURL(url); };
    bindings.folderNameOverride = [w] { return w->folderNameOverride(); };
    bindings.setFolderNameOverride = [w](const QString& name) { w->setFolderNameOverride(name); };
    bindings.batchSelectedVolumes = [w] { return w->batchSelectedVolumes(); };
    bindings.batchCardDestinations = [w] { return w->batchCardDestinations(); };
    bindings.setBatchCardDestinations = [w](const QHash<QUuid, QString>& map) { w->setBatchCardDestinations(map); };
    bindings.batchCardNames = [w] { return w->batchCardNames(); };
    bindings.setBatchCardNames = [w](const QHash<QUuid, QString>& map) { w->setBatchCardNames(map); };
    bindings.batchResumeFolders = [w] { return w->batchResumeFolders(); };
    bindings.backupURL = [w] { return w->backupURL(); };
    bindings.volumes = [volumes] { return volumes->volumes(); };
    // The window opens the pre-copy confirmation when it may.
    bindings.onStartCopy = [w] { w->requestStartCopy(); };
    bindings.copyUnderWay = [w] { return w->isCopying(); };
    auto* picker = new DestinationPickerView(std::move(bindings), SettingsStore::standard(), parent);
    m_destinationPicker = picker;
    // The model re-reads the window and redraws only when what it shows
    // changed, not on every progress tick of a running copy.
    connect(w, &WindowState::stateChanged, picker, &DestinationPickerView::refresh);
    // A destination whose drive leaves is not offered for a copy, and is
    // again once the drive is back: the mount notices tell both.
    if (auto* scanner = qobject_cast<VolumeScanner*>(volumes->scannerObject())) {
        const VolumeLayerOptions& layout = scanner->options();
        // The check handed to the model may be called after the watcher is gone, hence the guarded
        // pointer. A missing watcher, or one that has no answer for the folder, counts as listed:
        // only a definite false marks the folder as absent.
        QPointer<MountWatcher> watcher(&scanner->mountWatcher());
        picker->model()->setDriveLayout(layout.mountInfoPath, layout.driveRoots(), [watcher](const QString& folder) {
            return !watcher || watcher->isGvfsFolderListed(folder).value_or(true);
        });
        connect(&scanner->mountWatcher(), &MountWatcher::changed, picker, &DestinationPickerView::refresh);
    }
    return picker;
}

// Asks the picker's model, so the answer follows the same rule as the pane itself. While no picker
// has been built the answer is true, and this check holds nothing back.
bool PaneArea::destinationReady() const {
    return !m_destinationPicker || m_destinationPicker->model()->isReadyToCopy();
}

QWidget* PaneArea::buildSettings(QWidget* parent) {
    WindowState* w = m_state;
    SettingsViewBindings bindings;
    bindings.backupURL = [w] { return w->backupURL(); };
    bindings.setBackupURL = [w](const std::optional<QString>& url) { w->setBackupURL(url); };
    bindings.revealBackupPicker = [w] { w->requestBackupFolderPicker(); };
    // The parent is looked up when feedback is asked for, not when the binding is made, so the
    // sheet opens over the widget that holds this area at that moment.
    bindings.openFeedback = [this] { InfoSheets::open(parentWidget(), InfoSheets::Sheet::feedback); };
    m_settings = new SettingsView(std::move(bindings), SettingsStore::standard(), parent);
    return m_settings;
}

// Puts settings, a divider and the history into one scrolling column. The scroll area takes
// ownership of the content widget in setWidget(), and the stretch at the end keeps the parts at
// the top when there is room to spare.
QWidget* PaneArea::buildRight() {
    auto* scroll = new VerticalScrollArea;
    scroll->setObjectName(QStringLiteral("rightPanel"));
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(buildSettings(content));

    column->addWidget(
        divider(content, Palette::cssStep(Palette::neutral(), 60), DividerShape::Rule, QMargins(12, 0, 12, 0)));
    // The history reads the window engine's report store; without an engine
    // (window tests with a fake) it shows an empty history.
    auto* copier = qobject_cast<FileCopier*>(m_engine->engineObject());
    // The history gets a pointer into the engine's store, not a copy, so the engine has to stay
    // alive as long as this view reads it.
    auto* history = new LogView(copier ? &copier->reportStore() : nullptr, content);
    history->setMinimumHeight(120);
    column->addWidget(history);
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

// Brings the left column in line with the state and the language. It runs on each stateChanged,
// progress ticks of a copy included, so it has to stay cheap and must not change the state itself.
void PaneArea::refresh() {
    m_leftTitle->setText(L10n::contentStorageAndSource());
    const QString copyText = SymbolGlyphs::glyph(QStringLiteral("arrow.right.doc.on.clipboard")) + QLatin1Char(' ') + L10n::contentCopyMedia();
    const QString cleanupText = SymbolGlyphs::glyph(QStringLiteral("trash")) + QLatin1Char(' ') + L10n::contentCleanupMedia();
    m_copyMode->setWholeText(copyText);
    m_cleanupMode->setWholeText(cleanupText);
    // Named by the whole words, however few of them are shown.
    AccessibleNames::nameAfter(m_copyMode, copyText);
    AccessibleNames::nameAfter(m_cleanupMode, cleanupText);
    // One flag drives both segments, the stack and the enabling below, so they cannot disagree. In
    // copy mode the first segment is filled blue and the second is plain; in any other mode the
    // second is filled red and the first is plain.
    const bool copy = m_state->leftPanelMode() == LeftPanelMode::copy;
    auto segmentStyle = [](bool selected, const QColor& color) {
        return Fonts::scaledSheet(selected ? QStringLiteral("QPushButton { color: white; background: %1; border-radius: 7px;"
                                         " font-size: 11px; font-weight: 600; padding: 8px 0; }")
                              .arg(Palette::css(Palette::fillUnder(color)))
                        : (QStringLiteral("QPushButton { color: ") + Palette::css(Palette::secondaryText()) + QStringLiteral("; background: transparent; border: none;"
                                         " font-size: 11px; font-weight: 600; padding: 8px 0; }")));
    };
    // Re-applying a style sheet re-polishes the widget: only on a real change.
    const QString copyStyle = segmentStyle(copy, Palette::blue());
    const QString cleanupStyle = segmentStyle(!copy, Palette::red());
    if (m_copyMode->styleSheet() != copyStyle) m_copyMode->setStyleSheet(copyStyle);
    if (m_cleanupMode->styleSheet() != cleanupStyle) m_cleanupMode->setStyleSheet(cleanupStyle);
    const bool copyUnderWay = !m_state->cardsInCopy().isEmpty();
    // Follows the same test as the click handler in buildLeft(). The disabled button shows the
    // rule, its tooltip gives the reason, and the tooltip is emptied once no card is in a copy.
    m_cleanupMode->setEnabled(!copyUnderWay);
    m_cleanupMode->setToolTip(copyUnderWay ? FinishingTexts::notWhileCopying() : QString());
    m_leftStack->setCurrentWidget(copy ? m_cardPicker : m_cleanup);
    // The pane out of view is disabled as well as hidden, so it takes no keyboard input while the
    // other one is being used.
    m_cardPicker->setEnabled(copy);
    m_cleanup->setEnabled(!copy);

    m_settings->refreshBackupFolder();
}
