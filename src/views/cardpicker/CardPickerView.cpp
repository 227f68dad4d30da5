/*
 * Lets the user pick a batch of cards, give each a destination, camera and remark, and see what
 * the picked ones hold. Selection, destinations and remarks live behind the bindings: an action
 * reads the current value, writes a changed one back and calls refresh(), which redraws toolbar,
 * rows and details from one snapshot. The card source triggers the same refresh when it changes.
 * Rows and detail blocks are kept per card id and reused between passes. Media statistics are
 * requested once the drawing is done, because those requests can lead straight back into
 * refresh().
 */
#include "views/cardpicker/CardPickerView.h"
#include "views/shared/AccessibleNames.h"

#include "l10n/L10n.h"
#include "model/CameraPosition.h"
#include "model/DestinationPreset.h"
#include "platform/Console.h"
#include "platform/FileManagerReveal.h"
#include "platform/TextUtil.h"
#include "views/cardpicker/BatchSummaryView.h"
#include "views/shared/ViewAnimation.h"
#include "views/cardpicker/CardDetailView.h"
#include "views/cardpicker/CardPickerModel.h"
#include "views/shared/Palette.h"
#include "views/shared/ReadableText.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/cardpicker/CardRemark.h"
#include "views/cardpicker/CardRowView.h"
#include "views/cardpicker/CardSource.h"
#include "views/cardpicker/CardSelection.h"
#include "views/shared/QuickAddCameraDialog.h"
#include "views/shared/FolderChooser.h"
#include "views/settings/CameraPresetManagerView.h"
#include "views/shared/FloorScrollArea.h"
#include "views/shared/VerticalScrollArea.h"
#include "views/shared/CurrentPageStack.h"
#include "views/shared/Divider.h"
#include "views/shared/EjectRefusal.h"
#include "views/shared/KeyboardRows.h"
#include "model/PresetNames.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Palette;

namespace {

using TextUtil::menuText;

// The card rows the list shows whole however little room the details below
// leave it (all of them when there are fewer).
constexpr int kRowsAlwaysShown = 2;

// The colour is worked out once, against the ground the parent has at this moment. Plain text
// format keeps markup in a string from being interpreted.
QLabel* secondaryText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    setCardFont(label, 13);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(css(readableOn(secondary(), ReadableText::groundOf(parent)))));
    return label;
}

}  // namespace

// The scanner may be null, in which case the pane shows an empty list. All widgets must exist
// before the refresh() at the end, which uses them without checking.
CardPickerView::CardPickerView(CardSource* scanner, CardPickerBindings bindings,
                               std::optional<QString> globalDestinationURL, QWidget* parent)
    : QWidget(parent),
      m_scanner(scanner),
      m_bindings(std::move(bindings)),
      m_globalDestination(std::move(globalDestinationURL)) {
    setObjectName(QStringLiteral("cardPickerView"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 8, 10, 8);
    root->setSpacing(0);

    // Card section: the empty state or the toolbar over the list.
    m_cardSection = new CurrentPageStack(this);
    m_cardSection->setObjectName(QStringLiteral("cardSection"));
    root->addWidget(m_cardSection, 1);

    auto* empty = new QWidget(m_cardSection);
    empty->setObjectName(QStringLiteral("cardPickerEmpty"));
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch();
    m_emptyScanning = new QWidget(empty);
    m_emptyScanning->setObjectName(QStringLiteral("cardPickerScanningState"));
    auto* scanning = new QVBoxLayout(m_emptyScanning);
    scanning->setSpacing(12);
    auto* spinner = new QProgressBar(m_emptyScanning);
    spinner->setRange(0, 0);  // indeterminate
    spinner->setTextVisible(false);
    spinner->setFixedSize(90, 6);
    scanning->addWidget(spinner, 0, Qt::AlignHCenter);
    m_scanningText = secondaryText(L10n::cardPickerScanning(), m_emptyScanning);
    scanning->addWidget(m_scanningText);
    m_emptyWaiting = new QWidget(empty);
    m_emptyWaiting->setObjectName(QStringLiteral("cardPickerWaitingState"));
    auto* waiting = new QVBoxLayout(m_emptyWaiting);
    waiting->setSpacing(12);
    auto* drive = new QLabel(SymbolGlyphs::glyph(QStringLiteral("externaldrive.badge.questionmark")), m_emptyWaiting);
    drive->setAlignment(Qt::AlignCenter);
    setCardFont(drive, 28);
    drive->setStyleSheet(QStringLiteral("color: %1;").arg(css(readableOn(withAlpha(secondary(), 0.4), ReadableText::groundOf(drive), kLargeTextContrast))));
    waiting->addWidget(drive);
    m_waitingText = secondaryText(L10n::cardPickerWaitingForCard(), m_emptyWaiting);
    waiting->addWidget(m_waitingText);
    emptyLayout->addWidget(m_emptyScanning);
    emptyLayout->addWidget(m_emptyWaiting);
    emptyLayout->addStretch();
    empty->setMinimumHeight(100);
    // The empty page has to be added first and the list page second, because refresh() switches
    // between them by index 0 and 1.
    m_cardSection->addWidget(empty);

    m_listPage = new QWidget(m_cardSection);
    auto* listLayout = new QVBoxLayout(m_listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    buildToolbar(m_listPage, listLayout);
    // Two cards whole at the least: a batch is chosen and checked here.
    auto* list = new FloorScrollArea(kRowsAlwaysShown, {QStringLiteral("cardRow")}, m_listPage);
    m_list = list;
    list->setObjectName(QStringLiteral("cardList"));
    list->setWidgetResizable(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setStyleSheet(QStringLiteral("QScrollArea#cardList { background: %1; border: 1px solid %2; border-radius: 8px; }"
                                       " QScrollArea#cardList > QWidget > QWidget { background: transparent; }")
                            .arg(css(withAlpha(primary(), 0.03)), css(withAlpha(primary(), 0.08))));
    // This is the same tint the style sheet above paints, given separately so that texts in the
    // list are made readable against it.
    ReadableText::setGround(list, withAlpha(primary(), 0.03));
    m_rowsHost = new QWidget(list);
    m_rowsHost->setObjectName(QStringLiteral("cardRows"));
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    // The closing stretch holds the rows at the top. refreshRows inserts widgets by index from 0,
    // which keeps the stretch last.
    m_rowsLayout->addStretch();
    list->setWidget(m_rowsHost);
    // The keys go to the card rows, never to the frame round them.
    list->setFocusPolicy(Qt::NoFocus);
    // The static cast is valid because the row getter below hands out nothing but CardRowView
    // widgets.
    const auto cardOf = [](QWidget* row) { return static_cast<CardRowView*>(row)->id(); };
    // The rows are gathered from the layout on each call, so the keyboard order follows what is on
    // screen, and the dividers drop out through the failed cast. The two actions are the same ones
    // a click on the checkbox or on the card's text starts.
    m_keyRows = new KeyboardRows(
        this,
        [this] {
            QList<QWidget*> rows;
            for (int i = 0; i < m_rowsLayout->count(); ++i)
                if (auto* row = qobject_cast<CardRowView*>(m_rowsLayout->itemAt(i)->widget())) rows.append(row);
            return rows;
        },
        [this, cardOf](QWidget* row) { toggleBatchSelection(cardOf(row)); },
        [this, cardOf](QWidget* row) { selectOnly(cardOf(row)); });
    listLayout->addWidget(list, 1);
    m_cardSection->addWidget(m_listPage);

    // Selection block: summary (two or more ids) and one detail per listed selected card.
    m_selectionBlock = new QWidget(this);
    m_selectionBlock->setObjectName(QStringLiteral("selectionBlock"));
    auto* block = new QVBoxLayout(m_selectionBlock);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(0);
    m_summary = new BatchSummaryView(m_selectionBlock);
    auto* summaryBox = new QVBoxLayout;
    summaryBox->setContentsMargins(0, 6, 0, 0);
    summaryBox->addWidget(m_summary);
    block->addLayout(summaryBox);
    auto* details = new VerticalScrollArea(m_selectionBlock);
    details->setObjectName(QStringLiteral("cardDetails"));
    details->setWidgetResizable(true);
    details->setFrameShape(QFrame::NoFrame);
    details->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // In a short window the details give way (they scroll), never the card
    // rows above them that the user picks and checks.
    details->setMinimumHeight(1);
    auto* detailsHost = new QWidget(details);
    m_detailsLayout = new QVBoxLayout(detailsHost);
    m_detailsLayout->setContentsMargins(0, 0, 0, 0);
    m_detailsLayout->setSpacing(6);
    m_detailsLayout->addStretch();
    details->setWidget(detailsHost);
    auto* detailsBox = new QVBoxLayout;
    detailsBox->setContentsMargins(0, 4, 0, 0);
    detailsBox->addWidget(details);
    block->addLayout(detailsBox, 1);
    root->addWidget(m_selectionBlock, 1);
    // Rows that grow, shrink or rewrap change the height the list needs.
    m_rowsHost->installEventFilter(this);

    if (m_scanner) connect(m_scanner, &CardSource::changed, this, &CardPickerView::refresh);
    reloadPresets();
    // Seeding the last selection before the first refresh() keeps cards that were already selected
    // from counting as just ticked. They still get their statistics, through the detail blocks
    // that appear in that first pass.
    m_lastSelection = m_bindings.selectedVolumes ? m_bindings.selectedVolumes() : CardIdSet{};
    refresh();
}

CardPickerView::~CardPickerView() = default;

void CardPickerView::buildToolbar(QWidget* parent, QVBoxLayout* layout) {
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 0, 8, 6);
    // Tighter than the 6-point spacing: with the wider Linux UI fonts the
    // count pill would otherwise be cut at the pane's default width.
    bar->setSpacing(4);
    // The buttons belong to the toolbar's parent, and their colour is fixed here against its
    // ground. Only their texts are set again later, in refreshToolbar.
    const auto flatButton = [parent](const QString& name, const QString& text, QFont::Weight weight) {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(name);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        setCardFont(b, 11, weight);
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 0px; }").arg(css(readableOn(blue(), ReadableText::groundOf(b)))));
        return b;
    };
    m_selectAll = flatButton(QStringLiteral("selectAllButton"), L10n::cardPickerSelectAll(), QFont::Medium);
    m_deselect = flatButton(QStringLiteral("deselectButton"), L10n::cardPickerDeselect(), QFont::Normal);
    connect(m_selectAll, &QPushButton::clicked, this, &CardPickerView::selectAll);
    connect(m_deselect, &QPushButton::clicked, this, &CardPickerView::deselectAll);
    bar->addWidget(m_selectAll);
    bar->addWidget(m_deselect);
    bar->addStretch();

    m_syncPill = new QToolButton(parent);
    m_syncPill->setObjectName(QStringLiteral("syncDestPill"));
    m_syncPill->setCursor(Qt::PointingHandCursor);
    setCardFont(m_syncPill, 11, QFont::Medium);
    connect(m_syncPill, &QToolButton::clicked, this, &CardPickerView::syncDestinations);
    bar->addWidget(m_syncPill);

    m_countPill = new QLabel(parent);
    m_countPill->setObjectName(QStringLiteral("selectedCountPill"));
    m_countPill->setTextFormat(Qt::PlainText);
    setCardFont(m_countPill, 11, QFont::Bold);
    m_countPill->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 2px 6px; }")
                                   .arg(css(readableOn(blue(), blend(ReadableText::groundOf(m_countPill), blue(), 0.08))), css(withAlpha(blue(), 0.08))));
    bar->addWidget(m_countPill);
    layout->addLayout(bar);
}

void CardPickerView::setGlobalDestinationURL(const std::optional<QString>& url) {
    // An unchanged destination needs no redraw. A changed one affects each row's pill and the sync
    // pill, so the whole pane is refreshed.
    if (url == m_globalDestination) return;
    m_globalDestination = url;
    refresh();
}

// --- Selection ---------------------------------------------------------------

void CardPickerView::writeSelection(const CardIdSet& selection, int animationMs) {
    // The duration is held in a member because the setter may already cause a refresh through the
    // main window, and that pass must animate as well. It returns to 0 afterwards, so a refresh
    // started by the card source changes the look at once.
    m_animationMs = animationMs;
    if (m_bindings.setSelectedVolumes) m_bindings.setSelectedVolumes(selection);
    refresh();
    m_animationMs = 0;
}

// Clicks in a row change the look over 0.1 s; the toolbar's buttons take the
// default length, so the summary's entrance plays at its usual pace.
void CardPickerView::toggleBatchSelection(const QUuid& id) {
    writeSelection(CardSelection::toggle(m_bindings.selectedVolumes(), id), 100);
}

void CardPickerView::selectOnly(const QUuid& id) { writeSelection(CardSelection::selectOnly(id), 100); }

void CardPickerView::selectAll() {
    // The ids come from the current list, so a selected card that has since left the list is not
    // among those handed over.
    writeSelection(CardSelection::selectAll(CardPickerModel::ids(m_scanner ? m_scanner->volumes() : QList<VolumeInfo>{})),
                   ViewAnimation::kDefaultMs);
}

void CardPickerView::deselectAll() { writeSelection(CardSelection::deselectAll(), ViewAnimation::kDefaultMs); }

// This counts selected ids, including those of cards no longer listed, so it can be larger than
// the size of selectedBatchVolumes(). With three ids selected and one card pulled out, this gives
// 3 and the list holds 2.
int CardPickerView::selectedCount() const { return int(m_bindings.selectedVolumes().size()); }

QList<VolumeInfo> CardPickerView::selectedBatchVolumes() const {
    return CardPickerModel::selectedBatchVolumes(m_scanner ? m_scanner->volumes() : QList<VolumeInfo>{},
                                                 m_bindings.selectedVolumes());
}

// The copy state is asked for on each call and comes before the card's own properties. Without
// that binding only the properties decide.
bool CardPickerView::isEjectable(const VolumeInfo& volume) const {
    if (m_bindings.cardsInCopy && m_bindings.cardsInCopy().contains(volume.id)) return false;
    return CardPickerModel::isEjectable(volume);
}

// --- Destinations ------------------------------------------------------------

std::optional<QString> CardPickerView::effectiveDest(const QUuid& id) const {
    return CardDestination::effectiveDestination(m_bindings.cardDestinations(), id, m_globalDestination);
}

// Each change of destinations made in this pane goes through here. It takes the complete new map,
// not a difference, so callers must start from the current one or they would drop the entries of
// other cards.
void CardPickerView::writeDestinations(const CardDestinationMap& destinations) {
    if (m_bindings.setCardDestinations) m_bindings.setCardDestinations(destinations);
    refresh();
}

void CardPickerView::syncDestinations() {
    // With cards A and B selected and entries for A and C, only C keeps its entry. A and B then
    // follow the global destination, and the pill changes to its synced look in the refresh that
    // follows.
    writeDestinations(CardDestination::syncToGlobal(m_bindings.selectedVolumes(), m_bindings.cardDestinations()));
}

void CardPickerView::pickPerCardDestination(const QUuid& id) {
    FolderRequest request;
    request.objectName = QStringLiteral("perCardFolderDialog");
    request.prompt = L10n::cardPickerSelectDestForCard();
    request.message = L10n::cardPickerSelectDestMessage();
    // Applied on a later turn of the event loop, after the panel has closed;
    // a cancelled panel changes nothing, and so does one that outlives the pane.
    QPointer<CardPickerView> self(this);
    FolderChooser::shared().choose(this, request, [self, id](const std::optional<QString>& folder) {
        // An empty path must stop here: withEntry would take it as a request to delete the card's
        // entry.
        if (!self || !folder || folder->isEmpty()) return;
        const QString path = *folder;
        // Passing the pane as the timer's context drops the call if the pane is destroyed before
        // the timer fires, so the lambda can use self without testing it again.
        QTimer::singleShot(0, self, [self, id, path] {
            // The map is read now and not when the chooser opened, so entries changed in the
            // meantime are kept.
            self->writeDestinations(CardDestination::withEntry(self->m_bindings.cardDestinations(), id, path));
        });
    });
}

// Turns the item descriptions into menu actions for one card. The role chooses text, symbol and
// object name, while the effect alone decides what a click does. Both the pill menu and the
// context submenu are built here, so a new role needs a case in this switch or its action would
// have no text.
void CardPickerView::addDestinationItems(QMenu* menu, const QList<CardDestination::MenuItem>& items, const QUuid& id) {
    using R = CardDestination::MenuRole;
    // Only presets advance this number, so their object names run destPreset0, destPreset1 and so
    // on, whatever headers and dividers stand between them.
    int presetIndex = 0;
    for (const CardDestination::MenuItem& item : items) {
        if (item.role == R::Divider) {
            menu->addSeparator();
            continue;
        }
        QString text;
        QString symbol;
        QString name;
        switch (item.role) {
        case R::Divider: break;
        case R::PathHeader: text = item.argument; symbol = QStringLiteral("folder"); name = QStringLiteral("destPathHeader"); break;
        case R::GlobalTargetHeader:
            text = L10n::cardPickerGlobalTargetNamed(item.argument);
            symbol = QStringLiteral("link");
            name = QStringLiteral("destGlobalHeader");
            break;
        case R::UseGlobal:
            text = L10n::cardPickerUseGlobalNamed(item.argument);
            symbol = QStringLiteral("arrow.trianglehead.2.clockwise");
            name = QStringLiteral("destUseGlobal");
            break;
        case R::Preset: text = item.argument; name = QStringLiteral("destPreset%1").arg(presetIndex++); break;
        case R::SelectFolder:
            text = L10n::cardPickerSelectFolder();
            symbol = QStringLiteral("folder.badge.plus");
            name = QStringLiteral("destSelectFolder");
            break;
        case R::SelectFolderMenu:
            text = L10n::cardPickerSelectFolderMenu();
            symbol = QStringLiteral("folder.badge.plus");
            name = QStringLiteral("destSelectFolder");
            break;
        case R::ForThisCard:
            text = L10n::cardPickerForThisCard();
            symbol = QStringLiteral("folder.badge.plus");
            name = QStringLiteral("destSelectFolder");
            break;
        case R::SetAsGlobal: text = L10n::cardPickerSetAsGlobal(); symbol = QStringLiteral("link"); name = QStringLiteral("destSetAsGlobal"); break;
        case R::LockToGlobal: text = L10n::cardPickerLockToGlobal(); symbol = QStringLiteral("pin"); name = QStringLiteral("destLockGlobal"); break;
        case R::LockGlobal: text = L10n::cardPickerLockGlobal(); symbol = QStringLiteral("pin"); name = QStringLiteral("destLockGlobal"); break;
        case R::RestoreGlobal:
            text = L10n::cardPickerRestoreGlobal();
            symbol = QStringLiteral("arrow.uturn.backward");
            name = QStringLiteral("destRestoreGlobal");
            break;
        case R::RestoreGlobalMenu:
            text = L10n::cardPickerRestoreGlobalMenu();
            symbol = QStringLiteral("arrow.uturn.backward");
            name = QStringLiteral("destRestoreGlobal");
            break;
        }
        QAction* action = menu->addAction(menuText(text));
        action->setObjectName(name);
        // Only the pill's restore item is tinted red; its context menu counterpart keeps the
        // normal text colour.
        const QColor tint = item.role == R::RestoreGlobal ? red() : primary();
        if (!symbol.isEmpty()) action->setIcon(SymbolGlyphs::icon(symbol, tint));
        // Only an item that carries the check becomes checkable; the others stay ordinary actions.
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        // Headers are shown for information only. They are disabled and get no connection.
        if (item.effect == CardDestination::MenuEffect::None) {
            action->setEnabled(false);
            continue;
        }
        // The item and the id are captured by value, because the list they come from is gone by
        // the time the user clicks. The destination map is read at the click for the same reason:
        // it may have changed since the menu was built.
        connect(action, &QAction::triggered, this, [this, item, id] {
            if (item.effect == CardDestination::MenuEffect::PickFolder)
                pickPerCardDestination(id);
            else
                writeDestinations(CardDestination::apply(item, m_bindings.cardDestinations(), id));
        });
    }
}

void CardPickerView::fillPillMenu(const QUuid& id, QMenu* menu) {
    const CardDestinationMap destinations = m_bindings.cardDestinations();
    const auto it = destinations.constFind(id);
    // The optional keeps "no entry" apart from an entry's text, which is what separates the pill's
    // states. The iterator points into the local copy of the map, so that copy has to outlive it.
    const std::optional<QString> own = it != destinations.cend() ? std::optional<QString>(*it) : std::nullopt;
    addDestinationItems(menu, CardDestination::pillMenu(own, m_globalDestination, m_presets), id);
}

// Builds a fresh menu on each call from the current presets, destinations and copy state. The menu
// belongs to the given parent, or to the pane without one, and is not deleted here: a caller that
// pops it up has to arrange that, as the row connection does with WA_DeleteOnClose. The actions
// hold their own copy of the volume record, so they do not depend on the caller's reference.
QMenu* CardPickerView::volumeContextMenu(const VolumeInfo& volume, QWidget* parent) {
    auto* menu = new QMenu(parent ? parent : this);
    menu->setObjectName(QStringLiteral("cardContextMenu"));

    QMenu* cameras = menu->addMenu(L10n::cardPickerAssignCamera());
    cameras->setObjectName(QStringLiteral("assignCameraMenu"));
    for (const CameraPosition& position : CameraPosition::presets()) {
        QAction* action = cameras->addAction(SymbolGlyphs::icon(position.icon, CardChips::cameraColor(position)),
                                             menuText(position.name));
        action->setObjectName(QStringLiteral("cameraPreset_") + position.id);
        connect(action, &QAction::triggered, this, [this, volume, position] {
            if (m_scanner) m_scanner->setCameraPosition(volume, position);
        });
    }
    cameras->addSeparator();
    QAction* manage = cameras->addAction(SymbolGlyphs::icon(QStringLiteral("slider.horizontal.3"), primary()),
                                         L10n::cardPickerManageCameras());
    manage->setObjectName(QStringLiteral("manageCamerasAction"));
    connect(manage, &QAction::triggered, this, &CardPickerView::openCameraPresetManager);
    QAction* quickAdd =
        cameras->addAction(SymbolGlyphs::icon(QStringLiteral("tag"), primary()), L10n::cardPickerQuickAddMenu());
    quickAdd->setObjectName(QStringLiteral("quickAddCameraAction"));
    connect(quickAdd, &QAction::triggered, this, [this, volume] { openQuickAddCamera(volume); });

    // The item depends on the record passed in, so it is offered only when that record carries a
    // camera.
    if (volume.cameraPosition) {
        QAction* remove = menu->addAction(SymbolGlyphs::icon(QStringLiteral("xmark.circle"), primary()),
                                          L10n::cardPickerRemoveCamera());
        remove->setObjectName(QStringLiteral("removeCameraAction"));
        connect(remove, &QAction::triggered, this, [this, volume] {
            if (m_scanner) m_scanner->removeCameraPosition(volume);
        });
    }
    menu->addSeparator();

    QMenu* destinations = menu->addMenu(L10n::cardPickerAssignDestMenu());
    destinations->setObjectName(QStringLiteral("assignDestMenu"));
    const CardDestinationMap map = m_bindings.cardDestinations();
    const auto it = map.constFind(volume.id);
    const std::optional<QString> own = it != map.cend() ? std::optional<QString>(*it) : std::nullopt;
    addDestinationItems(destinations, CardDestination::assignDestinationMenu(own, m_globalDestination, m_presets),
                        volume.id);
    menu->addSeparator();

    QAction* reveal = menu->addAction(SymbolGlyphs::icon(QStringLiteral("arrow.up.forward.app"), primary()),
                                      L10n::cardPickerShowInFinder());
    reveal->setObjectName(QStringLiteral("showInFileManagerAction"));
    connect(reveal, &QAction::triggered, this, [this, volume] { revealVolume(volume); });

    // The item is left out for a card that cannot be ejected right now. Since a copy may start
    // while the menu is open, ejectVolume tests again.
    if (isEjectable(volume)) {
        menu->addSeparator();
        QAction* eject = menu->addAction(SymbolGlyphs::icon(QStringLiteral("eject.fill"), primary()),
                                         menuText(L10n::cardPickerEjectVolumeNamed(volume.shownName())));
        eject->setObjectName(QStringLiteral("ejectAction"));
        connect(eject, &QAction::triggered, this, [this, volume] { ejectVolume(volume); });
    }
    return menu;
}

// --- Remarks, cameras, card actions --------------------------------------------

void CardPickerView::setRemark(const QUuid& id, const QString& typed) {
    const CardRemarkMap before = m_bindings.cardNames();
    const CardRemarkMap after = CardRemark::withRemark(before, id, typed);
    // Typing that leaves the stored remarks as they were causes neither a write nor a redraw.
    if (after == before) return;
    if (m_bindings.setCardNames) m_bindings.setCardNames(after);
    refresh();
}

void CardPickerView::ejectVolume(const VolumeInfo& volume) {
    // A row drawn before the copy began may still ask.
    if (!isEjectable(volume)) return;
    if (!m_scanner) return;
    // The eject runs off the GUI thread; a refusal (a busy card) leaves the
    // card listed, and the pane says why.
    QPointer<CardPickerView> self(this);
    // The name is copied before the eject starts, because the callback may run after the volume
    // reference has ceased to be valid. Success needs no message.
    const QString name = volume.shownName();
    m_scanner->ejectVolume(volume, [self, name](const EjectResult& result) {
        if (self && !result.ok) EjectRefusal::show(self, name, result);
    });
}

void CardPickerView::revealVolume(const VolumeInfo& volume) {
    if (m_scanner) m_scanner->revealVolume(volume);
}

void CardPickerView::openQuickAddCamera(const VolumeInfo& volume) {
    // The dialog's signal brings back only the typed name, so the card it is meant for is
    // remembered here until commitQuickAddCamera runs. A dialog still open for another card is
    // closed first, which leaves one card and one dialog that belong together.
    m_contextVolume = volume;
    if (m_quickAdd) m_quickAdd->close();
    auto* dialog = new QuickAddCameraDialog(this);
    connect(dialog, &QuickAddCameraDialog::addAndAssign, this, &CardPickerView::commitQuickAddCamera);
    m_quickAdd = dialog;
    dialog->open();
}

void CardPickerView::commitQuickAddCamera(const QString& typedName) {
    const QString name = TextUtil::trimSpacesAndTabs(typedName);
    // A name of nothing but spaces and tabs adds no preset, and without a remembered card there is
    // nothing to assign it to.
    if (name.isEmpty() || !m_contextVolume) return;
    CameraPosition::addPreset(name, QStringLiteral("tag"));
    // The list is read back after the addition and its last element is taken as the new preset.
    // This depends on addPreset putting new ones at the end; another order would assign a
    // different camera.
    const QList<CameraPosition> presets = CameraPosition::presets();
    if (!presets.isEmpty() && m_scanner) m_scanner->setCameraPosition(*m_contextVolume, presets.last());
}

void CardPickerView::openCameraPresetManager() {
    // A repeated request brings the open sheet to the front instead of stacking a second one.
    if (m_presetSheet) {
        m_presetSheet->raise();
        return;
    }
    // Every change is stored at once; the card menus read the store each
    // time they open, so nothing waits for the sheet to close.
    auto* sheet = new CameraPresetManagerView(this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_presetSheet = sheet;
    sheet->open();
}

void CardPickerView::reloadPresets() {
    m_presets.clear();
    const QList<DestinationPreset> presets = DestinationPreset::loadAll();
    // The shown name is worked out with the whole list at hand, so it can depend on the other
    // presets. The path is kept as stored; the menu code normalizes it when it becomes an entry,
    // and compares it unnormalized for the check mark.
    for (const DestinationPreset& preset : presets) m_presets.append({PresetNames::shown(preset, presets), preset.path});
}

void CardPickerView::showEvent(QShowEvent* event) {
    // The presets are cached between shows, so this is where changes made while the pane was
    // hidden come in. No redraw is needed, since only the menus use them and those are built when
    // opened.
    reloadPresets();
    QWidget::showEvent(event);
}

// --- Refresh -----------------------------------------------------------------

void CardPickerView::refresh() {
    // A write through a binding can come back here through the main window's
    // own signal; the outer pass picks the new state up.
    if (m_refreshing) return;
    m_refreshing = true;
    // All four values are read once at the start, so toolbar, rows and details of one pass agree
    // with each other. A missing getter counts as an empty value.
    const QList<VolumeInfo> volumes = m_scanner ? m_scanner->volumes() : QList<VolumeInfo>{};
    const CardIdSet selection = m_bindings.selectedVolumes ? m_bindings.selectedVolumes() : CardIdSet{};
    const CardDestinationMap destinations = m_bindings.cardDestinations ? m_bindings.cardDestinations() : CardDestinationMap{};
    const CardRemarkMap remarks = m_bindings.cardNames ? m_bindings.cardNames() : CardRemarkMap{};

    if (volumes.isEmpty()) {
        const bool scanning = m_scanner && m_scanner->isScanning();
        // Both texts are set on each pass, also the one about to be hidden, so they follow a
        // language switch.
        m_scanningText->setText(L10n::cardPickerScanning());
        m_waitingText->setText(L10n::cardPickerWaitingForCard());
        m_emptyScanning->setVisible(scanning);
        m_emptyWaiting->setVisible(!scanning);
        m_cardSection->setCurrentIndex(0);
    } else {
        m_cardSection->setCurrentIndex(1);
    }
    // The list is fitted last, because its limits depend on which rows exist and on whether the
    // selection block is shown, and the steps before it settle both.
    refreshToolbar(selection, destinations);
    refreshRows(volumes, selection, destinations, remarks);
    refreshSelectionBlock(volumes, selection);
    fitListToRows();
    m_refreshing = false;

    // The guard is already released here, so a change the scanner announces during the request
    // gets a full pass of its own. The last selection must be stored before the request: the
    // nested refresh() then finds no difference and does not ask a second time, which would
    // otherwise go on without end.
    if (selection != m_lastSelection) {
        const CardIdSet before = m_lastSelection;
        m_lastSelection = selection;
        requestMediaInfo(selection, before);
    }
}

bool CardPickerView::eventFilter(QObject* watched, QEvent* event) {
    // Only the rows' container is of interest, and the event is passed on afterwards so that
    // normal handling continues.
    if (watched == m_rowsHost && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        fitListToRows();
    return QWidget::eventFilter(watched, event);
}

void CardPickerView::fitListToRows() {
    // With details below, the card section may grow to the height of all its rows and shrink to
    // that of two; without them it takes the whole pane. isHidden() is used rather than
    // isVisible(), because it gives the right answer even before the pane itself is on screen.
    const bool detailsShown = !m_selectionBlock->isHidden() && m_cardSection->currentWidget() == m_listPage;
    // The number of layout items includes dividers and the stretch, so it is at least the number
    // of rows and means "all of them": three cards give 3 + 2 + 1 = 6.
    const int most = detailsShown ? listPageHeight(int(m_rowsLayout->count())) : QWIDGETSIZE_MAX;
    const int least = detailsShown ? listPageHeight(kRowsAlwaysShown) : 0;
    // The limits are set only when they differ, since setting them causes a new layout, which can
    // come back here through the event filter.
    if (m_cardSection->maximumHeight() != most) m_cardSection->setMaximumHeight(most);
    if (m_cardSection->minimumHeight() != least) m_cardSection->setMinimumHeight(least);
}

int CardPickerView::listPageHeight(int cardRows) const {
    // The rows stand one on another without spacing; the stretch closing
    // them gives no height.
    const int width = m_rowsHost->width();
    // Starts from the list's frame, top and bottom, then adds rows and dividers until the wanted
    // number of cards is reached. For two of three cards that is row, divider, row; the divider
    // after the second row is not counted.
    int height = 2 * m_list->frameWidth();
    int rows = 0;
    for (int i = 0; i < m_rowsLayout->count() && rows < cardRows; ++i) {
        QLayoutItem* item = m_rowsLayout->itemAt(i);
        if (item->isEmpty() || item->spacerItem()) continue;
        // A row that wraps is taller in a narrow pane, so its height is asked for at the current
        // width. Before the container has a width, the size hint stands in.
        height += item->hasHeightForWidth() && width > 0 ? item->heightForWidth(width) : item->sizeHint().height();
        if (qobject_cast<CardRowView*>(item->widget())) ++rows;  // the dividers between them count no row
    }
    // The toolbar above the list.
    const QLayout* page = m_listPage->layout();
    for (int i = 0; i < page->count(); ++i)
        if (page->itemAt(i)->widget() != m_list) height += page->itemAt(i)->sizeHint().height();
    // Spacing and margins are zero as the page is built now, but are read from the layout so that
    // the sum still holds if they change.
    return height + page->spacing() * (page->count() - 1) + page->contentsMargins().top() + page->contentsMargins().bottom();
}

void CardPickerView::refreshToolbar(const CardIdSet& selection, const CardDestinationMap& destinations) {
    // Read again each time, so the buttons follow a language switch.
    m_selectAll->setText(L10n::cardPickerSelectAll());
    m_deselect->setText(L10n::cardPickerDeselect());
    // The pill needs a global destination to sync to and cards to sync. The selection test also
    // covers isSynced, which returns true for an empty set.
    const bool showSync = m_globalDestination.has_value() && !selection.isEmpty();
    m_syncPill->setVisible(showSync);
    // Colour, symbol and text all come from the same synced state. The readable text colour is
    // computed against the ground mixed with the opaque hue, weighted by 0.08 times the colour's
    // own alpha, so that it matches the tint behind the text: an alpha of 0.5 gives a weight of
    // 0.04.
    if (showSync) {
        const bool synced = CardDestination::isSynced(selection, destinations);
        const QColor color = synced ? secondary() : blue();
        const QString symbol = synced ? QStringLiteral("link") : QStringLiteral("arrow.trianglehead.2.clockwise");
        AccessibleNames::setText(m_syncPill, SymbolGlyphs::glyph(symbol) + QLatin1Char(' ') +
                            (synced ? L10n::cardPickerSynced() : L10n::cardPickerSyncDest()));
        m_syncPill->setProperty("synced", synced);
        m_syncPill->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border: none;"
                                                 " border-radius: 8px; padding: 2px 6px; }")
                                      .arg(css(readableOn(color, blend(ReadableText::groundOf(m_syncPill), QColor(color.rgb()), 0.08 * color.alphaF()))),
                                           css(withAlpha(color, 0.08))));
    }
    m_countPill->setVisible(!selection.isEmpty());
    m_countPill->setText(L10n::cardPickerSelectedCount(int(selection.size())));
}

void CardPickerView::refreshRows(const QList<VolumeInfo>& volumes, const CardIdSet& selection,
                                 const CardDestinationMap& destinations, const CardRemarkMap& remarks) {
    // The ids of this pass in list order. They serve twice below: to find rows that are no longer
    // needed and to arrange those that are.
    QList<QUuid> wanted;
    for (const VolumeInfo& volume : volumes) {
        CardRowView* row = m_rows.value(volume.id);
        // Signals are connected only when a row is created. Rows are reused, so connecting on each
        // pass would make one click act several times.
        if (!row) {
            row = new CardRowView(volume, m_rowsHost);
            connect(row, &CardRowView::checkboxClicked, this, &CardPickerView::toggleBatchSelection);
            connect(row, &CardRowView::infoClicked, this, &CardPickerView::selectOnly);
            connect(row, &CardRowView::remarkEdited, this, &CardPickerView::setRemark);
            connect(row, &CardRowView::ejectRequested, this, &CardPickerView::ejectVolume);
            connect(row, &CardRowView::pillMenuRequested, this, &CardPickerView::fillPillMenu);
            connect(row, &CardRowView::contextMenuRequested, this,
                    [this](const VolumeInfo& card, const QPoint& globalPos) {
                        QMenu* menu = volumeContextMenu(card, this);
                        menu->setAttribute(Qt::WA_DeleteOnClose);
                        menu->popup(globalPos);
                    });
            m_rows.insert(volume.id, row);
        }
        // The state starts fresh for each row, so a card without an entry keeps an empty own
        // destination, which is what makes its pill follow the global one.
        CardRowState state;
        state.selected = selection.contains(volume.id);
        const auto own = destinations.constFind(volume.id);
        if (own != destinations.cend()) state.ownDestination = *own;
        state.globalDestination = m_globalDestination;
        state.remark = CardRemark::stored(remarks, volume.id);
        state.ejectable = isEjectable(volume);
        row->apply(volume, state, m_animationMs);
        wanted.append(volume.id);
    }
    // Rows of cards that left the list go; the others stay the same widgets,
    // so focus and typed text survive.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        // The row is hidden at once and deleted on a later turn of the event loop, because this
        // pass may have been started by a signal from that very row. It is still in the layout
        // until the comparison further down takes it out.
        if (!wanted.contains(it.key())) {
            it.value()->hide();
            it.value()->deleteLater();
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    // Lay the rows out in list order with a divider, inset 44, between them.
    QList<QWidget*> order;
    // Three cards give row, divider, row, divider, row. The divider at index i always follows row
    // i; dividers are created as the list grows and kept for reuse when it shrinks.
    for (int i = 0; i < wanted.size(); ++i) {
        order.append(m_rows.value(wanted.at(i)));
        if (i + 1 < wanted.size()) {
            if (m_dividers.size() <= i) {
                auto* holder = new QWidget(m_rowsHost);
                auto* line = new QHBoxLayout(holder);
                line->setContentsMargins(44, 0, 0, 0);
                line->addWidget(divider(holder, css(withAlpha(primary(), 0.1)), DividerShape::Rule));
                m_dividers.append(holder);
            }
            order.append(m_dividers.at(i));
        }
    }
    QList<QWidget*> current;
    for (int i = 0; i < m_rowsLayout->count(); ++i)
        if (QWidget* w = m_rowsLayout->itemAt(i)->widget()) current.append(w);
    // The layout is rebuilt only when the sequence differs, so a plain change of state moves no
    // widget. Inserting from index 0 leaves the stretch at the end.
    if (current != order) {
        for (QWidget* w : current) m_rowsLayout->removeWidget(w);
        for (int i = 0; i < order.size(); ++i) m_rowsLayout->insertWidget(i, order.at(i));
    }
    // For n cards the first n - 1 dividers are visible. When three cards become one, both existing
    // dividers are hidden but kept.
    for (int i = 0; i < m_dividers.size(); ++i) m_dividers.at(i)->setVisible(i + 1 < wanted.size());
    for (QWidget* w : order) w->setVisible(true);
    // This must come after the layout has been arranged, because the keyboard helper reads its
    // rows from there.
    m_keyRows->refresh();
}

void CardPickerView::refreshSelectionBlock(const QList<VolumeInfo>& volumes, const CardIdSet& selection) {
    // The summary comes and goes with a move from the bottom edge and a fade,
    // played inside its block: the block shows first and hides last.
    if (!selection.isEmpty()) m_selectionBlock->setVisible(true);
    const bool summaryShown = CardPickerModel::showsSummary(selection);
    // The animation starts only when the wanted state differs from the current one, so a refresh
    // with an unchanged selection does not play it again.
    if (summaryShown != !m_summary->isHidden()) {
        if (summaryShown)
            SlideFade::show(m_summary, m_animationMs);
        else
            SlideFade::hide(m_summary, m_animationMs);
    }
    if (selection.isEmpty()) m_selectionBlock->setVisible(false);
    m_summary->setSummary(CardPickerModel::summary(volumes, selection));

    // Selected ids without a listed card get no detail block. With two ids selected and one card
    // gone, the summary is shown above a single detail.
    const QList<VolumeInfo> selected = CardPickerModel::selectedBatchVolumes(volumes, selection);
    QList<QUuid> wanted;
    QList<VolumeInfo> appeared;
    for (const VolumeInfo& volume : selected) {
        CardDetailView* detail = m_details.value(volume.id);
        if (!detail) {
            detail = new CardDetailView(volume, m_selectionBlock);
            connect(detail, &CardDetailView::revealRequested, this,
                    [this](const VolumeInfo& card, std::optional<QString> folder) {
                        // A folder from the media section is shown directly; without one the
                        // request is for the card itself and goes through the scanner.
                        if (folder)
                            FileManagerReveal::showItems({*folder});
                        else
                            revealVolume(card);
                    });
            m_details.insert(volume.id, detail);
            // Only cards whose block was created in this pass are noted, so an ordinary refresh
            // does not ask for statistics again.
            appeared.append(volume);
        }
        const std::optional<VolumeMediaInfo> statistics =
            m_scanner ? m_scanner->cachedMediaInfo(volume.id) : std::nullopt;
        detail->apply(volume, statistics, m_scanner && m_scanner->isScanningMedia(volume),
                      m_scanner && m_scanner->isMediaScanStalled(volume));
        wanted.append(volume.id);
    }
    for (auto it = m_details.begin(); it != m_details.end();) {
        if (!wanted.contains(it.key())) {
            it.value()->hide();
            it.value()->deleteLater();
            it = m_details.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = 0; i < wanted.size(); ++i) {
        CardDetailView* detail = m_details.value(wanted.at(i));
        // Going from left to right, each step puts the right block at position i and leaves the
        // earlier ones alone. A new block has index -1 and is inserted. When A of A, B has just
        // been dropped, A still takes position 0 until it is deleted, so B is moved in front of
        // it.
        if (m_detailsLayout->indexOf(detail) != i) {
            m_detailsLayout->removeWidget(detail);
            m_detailsLayout->insertWidget(i, detail);
        }
        detail->setVisible(true);
    }
    // A detail block that comes on screen asks for its card's statistics,
    // which starts the media scan when none is cached. Asked after the pass,
    // because the scanner announces the scan at once.
    if (m_scanner && !appeared.isEmpty())
        QTimer::singleShot(0, this, [this, appeared] {
            if (!m_scanner) return;
            for (const VolumeInfo& volume : appeared) m_scanner->requestMediaInfo(volume);
        });
}

// Handles a changed selection card by card: with A selected before and A and B now, A gets an
// ordinary request and B is read afresh. Cards that were unticked are not touched, and an id
// without a listed volume is passed over.
void CardPickerView::requestMediaInfo(const CardIdSet& selection, const CardIdSet& before) {
    if (!m_scanner) return;
    const QList<VolumeInfo> volumes = m_scanner->volumes();
    for (const QUuid& id : selection) {
        for (const VolumeInfo& volume : volumes) {
            if (volume.id != id) continue;
            // A card the user just ticked shows what it holds now, not what
            // it held when it was first read (files may have been added or
            // deleted meanwhile).
            if (before.contains(id))
                m_scanner->requestMediaInfo(volume);
            else
                m_scanner->refreshCard(volume);
            break;
        }
    }
}
