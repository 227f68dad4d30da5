/*
 * Builds the picker's column of cards and turns clicks, menu choices and folder panels into writes
 * on the host's bindings. Nothing chosen is stored here: an action method writes through a setter,
 * then `refresh()` reads the state back through the getters and hands it to the title, the
 * sections and the cards. Changes reported by the scanner or the preset model enter through that
 * same `refresh()`. Work started by a click can be wrapped in `animated()`, whose duration
 * `refreshTitle()` and `showCard()` pick up while the change runs. Folder panels and the
 * custom-camera prompt answer later, so what they need is captured or kept until then.
 */
#include "views/volumepicker/VolumePicker.h"
#include "views/shared/ReadableText.h"

#include "l10n/L10n.h"
#include "model/CameraPosition.h"
#include "model/VolumeScanner.h"
#include "platform/DestinationDrive.h"
#include "platform/SettingsStore.h"
#include "platform/TextUtil.h"
#include "views/shared/Palette.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/destpicker/DestinationActions.h"
#include "views/destpicker/DestinationPickerModel.h"
#include "views/destpicker/PresetManagerView.h"
#include "views/shared/ActionMenu.h"
#include "views/shared/FolderChooser.h"
#include "views/shared/QuickAddCameraDialog.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/shared/ViewAnimation.h"
#include "views/volumepicker/BatchSelectionSummary.h"
#include "views/volumepicker/DestinationSection.h"
#include "views/volumepicker/FolderPreview.h"
#include "views/volumepicker/SelectedVolumeDetail.h"
#include "views/volumepicker/SourceSection.h"
#include "views/volumepicker/VolumeBadges.h"
#include "views/volumepicker/VolumePickerLogic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Palette;
namespace Logic = VolumePickerLogic;
namespace Size = VolumeBadges::Size;

using TextUtil::menuText;

// The order here matters. The bindings are moved in first because `buildTitleRow()` already asks
// `isBatchMode()`. The preset model has to exist before the sections, which are handed this picker
// and could reach `presets()`, a plain dereference of the model. The signals are connected once
// all the parts exist, since `refresh()` uses each of them without a null check.
VolumePicker::VolumePicker(VolumeScanner* scanner, VolumePickerBindings bindings, QWidget* parent)
    : QWidget(parent), m_scanner(scanner), m_bindings(std::move(bindings)) {
    setObjectName(QStringLiteral("volumePicker"));

    // The destination picker's preset model, seeing the host's choices.
    DestinationPickerBindings presetBindings;
    // The model reads through the picker's own accessors, so it gets the same fallbacks for an
    // unset binding as the parts do. Its setters go straight to the host and don't call
    // `refresh()`; the connection to the model's `changed` signal further down takes care of that.
    presetBindings.destinationURL = [this] { return destinationURL(); };
    presetBindings.setDestinationURL = [this](const std::optional<QString>& url) {
        if (m_bindings.setDestinationURL) m_bindings.setDestinationURL(url);
    };
    presetBindings.folderNameOverride = [this] { return folderNameOverride(); };
    presetBindings.setFolderNameOverride = [this](const QString& name) {
        if (m_bindings.setFolderNameOverride) m_bindings.setFolderNameOverride(name);
    };
    presetBindings.batchSelectedVolumes = [this] { return batchSelectedVolumes(); };
    presetBindings.batchCardDestinations = [this] { return batchCardDestinations(); };
    presetBindings.setBatchCardDestinations = [this](const QHash<QUuid, QString>& map) {
        if (m_bindings.setBatchCardDestinations) m_bindings.setBatchCardDestinations(map);
    };
    presetBindings.volumes = [this] { return volumes(); };
    m_presetModel = new DestinationPickerModel(std::move(presetBindings), SettingsStore::standard(), this);
    m_presetActions = new DestinationActions(m_presetModel, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    column->addWidget(buildTitleRow());
    m_source = new SourceSection(this, this);
    column->addWidget(m_source);
    m_summary = new BatchSelectionSummary(this);
    column->addWidget(m_summary);
    m_detail = new SelectedVolumeDetail(this);
    column->addWidget(m_detail);
    m_destination = new DestinationSection(this, this);
    column->addWidget(m_destination);
    m_preview = new FolderPreview(this, this);
    column->addWidget(m_preview);
    column->addStretch(1);

    // A null scanner is allowed: the list is then empty, and the camera, eject and reveal actions
    // do nothing.
    if (m_scanner) connect(m_scanner, &VolumeScanner::changed, this, &VolumePicker::refresh);
    connect(m_presetModel, &DestinationPickerModel::changed, this, &VolumePicker::refresh);
    refresh();
}

VolumePicker::~VolumePicker() = default;

// The symbol and title start with empty text; `refreshTitle()` fills them on the first refresh and
// on each later one.
QWidget* VolumePicker::buildTitleRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_titleSymbol = VolumeBadges::label(QString(), Size::title3, QFont::Normal, blue(), row);
    // A fixed width keeps the title from shifting sideways when the symbol changes with the mode.
    m_titleSymbol->setFixedWidth(28);
    m_titleSymbol->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_titleSymbol);
    m_title = VolumeBadges::label(QString(), Size::title3, QFont::DemiBold, primary(), row);
    m_title->setObjectName(QStringLiteral("pickerTitle"));
    layout->addWidget(m_title);
    layout->addStretch();

    auto* toggle = new QWidget(row);
    // The style sheet below selects the toggle by this name, which keeps the capsule's fill from
    // spreading to the two buttons inside it. Renaming one means renaming the other.
    toggle->setObjectName(QStringLiteral("modeToggle"));
    toggle->setAttribute(Qt::WA_StyledBackground);
    auto* buttons = new QHBoxLayout(toggle);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    const auto modeButton = [toggle](const QString& name, const QString& symbol, const QString& text) {
        auto* b = new QPushButton(SymbolGlyphs::glyph(symbol) + QStringLiteral("  ") + text, toggle);
        b->setObjectName(name);
        b->setCursor(Qt::PointingHandCursor);
        setCardFont(b, Size::caption, QFont::Medium);
        return b;
    };
    m_singleButton = modeButton(QStringLiteral("singleModeButton"), QStringLiteral("memorychip"), L10n::volPickerSingle());
    m_batchButton = modeButton(QStringLiteral("batchModeButton"), QStringLiteral("square.stack.3d.up"), L10n::volPickerBatch());
    // The duration has to surround the whole switch, because the refresh at the end of it is what
    // reads `m_animationMs` and starts the movement.
    connect(m_singleButton, &QPushButton::clicked, this, [this] { animated(200, [this] { switchToSingleMode(); }); });
    connect(m_batchButton, &QPushButton::clicked, this, [this] { animated(200, [this] { switchToBatchMode(); }); });
    buttons->addWidget(m_singleButton);
    buttons->addWidget(m_batchButton);
    // Text height plus the 6 px padding above and below that `paintModeToggle()` gives the
    // buttons. With a text height of 16 this is 28, so the radius is 14 and the ends are round. A
    // change to that padding has to be made here and in the radius there.
    const int capsule = m_singleButton->fontMetrics().height() + 12;
    toggle->setStyleSheet(QStringLiteral("QWidget#modeToggle { background: %1; border-radius: %2px; }")
                              .arg(css(withAlpha(primary(), 0.06)))
                              .arg(capsule / 2));
    layout->addWidget(toggle);
    // Starts at the current mode, so opening in batch mode doesn't slide the highlight over from
    // the single button. No `valueChanged` has reached the picker for this starting value, hence
    // the direct call to `paintModeToggle()` below, which needs both buttons to exist.
    m_modeHighlight = new AnimatedValue(isBatchMode() ? 1 : 0, this);
    connect(m_modeHighlight, &AnimatedValue::valueChanged, this, &VolumePicker::paintModeToggle);
    paintModeToggle();
    return row;
}

// Text and the buttons' `active` property take their final state at once, while the highlight may
// still be on its way. With the picker off screen, or outside `animated()`, the highlight is given
// a duration of 0.
void VolumePicker::refreshTitle() {
    const bool batch = isBatchMode();
    m_titleSymbol->setText(SymbolGlyphs::glyph(batch ? QStringLiteral("square.stack.3d.up.fill")
                                                     : QStringLiteral("arrow.triangle.swap")));
    m_title->setText(batch ? L10n::contentBatchMode() : L10n::contentSelectCopySource());
    m_singleButton->setProperty("active", !batch);
    m_batchButton->setProperty("active", batch);
    // A mode click moves the highlight from one button to the other.
    m_modeHighlight->easeTo(batch ? 1 : 0, isVisible() ? m_animationMs : 0);
}

// Runs for each step of the highlight and gives the two buttons complementary shares of it. At
// 0.25 the single button is lit 0.75 and the batch button 0.25; that share sets both the opacity
// of the fill and how far the text is blended from the secondary colour towards white. At 0 or 1
// one fill is fully clear.
void VolumePicker::paintModeToggle() {
    const double toBatch = m_modeHighlight->value();
    const int radius = (m_singleButton->fontMetrics().height() + 12) / 2;
    const auto look = [radius](QPushButton* button, double lit, const QColor& color) {
        button->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none;"
                                             " border-radius: %3px; padding: 6px 12px; }")
                                  .arg(css(blend(secondary(), QColor(Qt::white), lit)), css(withAlpha(color, lit)))
                                  .arg(radius), button));
    };
    look(m_singleButton, 1 - toBatch, blue());
    look(m_batchButton, toBatch, orange());
}

// ---- The host's state ----

QList<VolumeInfo> VolumePicker::volumes() const { return m_scanner ? m_scanner->volumes() : QList<VolumeInfo>{}; }

// This and the accessors below ask the host anew on each call and fall back to an empty value when
// the binding is unset. Two calls may therefore differ if the host changed in between; code that
// needs one consistent state should take a copy once, as `clickPresetTab()` does.
std::optional<VolumeInfo> VolumePicker::selectedVolume() const {
    return m_bindings.selectedVolume ? m_bindings.selectedVolume() : std::nullopt;
}

std::optional<QString> VolumePicker::destinationURL() const {
    return m_bindings.destinationURL ? m_bindings.destinationURL() : std::nullopt;
}

// Without a binding the picker stays in single mode, even after a click on the batch button.
bool VolumePicker::isBatchMode() const { return m_bindings.isBatchMode && m_bindings.isBatchMode(); }

QSet<QUuid> VolumePicker::batchSelectedVolumes() const {
    return m_bindings.batchSelectedVolumes ? m_bindings.batchSelectedVolumes() : QSet<QUuid>{};
}

QHash<QUuid, QString> VolumePicker::batchCardDestinations() const {
    return m_bindings.batchCardDestinations ? m_bindings.batchCardDestinations() : QHash<QUuid, QString>{};
}

QString VolumePicker::folderNameOverride() const {
    return m_bindings.folderNameOverride ? m_bindings.folderNameOverride() : QString();
}

// The refresh runs whether or not a setter is bound, so the parts show what the host now reports
// and not what was passed in. The other writers below work the same way.
void VolumePicker::setFolderNameOverride(const QString& name) {
    if (m_bindings.setFolderNameOverride) m_bindings.setFolderNameOverride(name);
    refresh();
}

// The reference comes from the model, so take a copy before doing anything that may reload or edit
// the presets while still using it.
const QList<DestinationPreset>& VolumePicker::presets() const { return m_presetModel->presets(); }

void VolumePicker::reloadPresets() { m_presetModel->reloadPresets(); }

// ---- Mode ----

void VolumePicker::switchToSingleMode() {
    // All the writes come before the single refresh, so that pass sees the new mode together with
    // the cleared ticks and choice, not a mixture of old and new.
    if (m_bindings.setBatchMode) m_bindings.setBatchMode(false);
    if (m_bindings.setBatchSelectedVolumes) m_bindings.setBatchSelectedVolumes({});
    if (m_bindings.setSelectedVolume) m_bindings.setSelectedVolume(std::nullopt);
    refresh();
}

// The ticks are left as the host holds them. Coming from `switchToSingleMode()` they are already
// empty, but a click on the batch button while in batch mode must not lose them.
void VolumePicker::switchToBatchMode() {
    if (m_bindings.setBatchMode) m_bindings.setBatchMode(true);
    if (m_bindings.setSelectedVolume) m_bindings.setSelectedVolume(std::nullopt);
    refresh();
}

// ---- Source ----

void VolumePicker::chooseVolume(const VolumeInfo& volume) {
    // The mode isn't checked here. In batch mode the host would still receive the choice, but
    // `refresh()` keeps the detail card hidden.
    if (m_bindings.setSelectedVolume) m_bindings.setSelectedVolume(volume);
    refresh();
}

void VolumePicker::clearChoice() {
    if (m_bindings.setSelectedVolume) m_bindings.setSelectedVolume(std::nullopt);
    refresh();
}

// Replaces the host's whole set. Callers that want to keep other ticks have to start from
// `batchSelectedVolumes()`.
void VolumePicker::writeSelection(const QSet<QUuid>& selection) {
    if (m_bindings.setBatchSelectedVolumes) m_bindings.setBatchSelectedVolumes(selection);
    refresh();
}

// `remove()` reports whether the id was there, so one lookup decides the direction: with A and B
// ticked, toggling B leaves A, and toggling B again brings back both. The id isn't compared with
// the listed volumes.
void VolumePicker::toggleBatchSelection(const QUuid& id) {
    QSet<QUuid> selection = batchSelectedVolumes();
    if (!selection.remove(id)) selection.insert(id);
    writeSelection(selection);
}

void VolumePicker::selectAllRemovable() { writeSelection(Logic::selectAllRemovable(volumes(), batchSelectedVolumes())); }

void VolumePicker::deselectAll() { writeSelection({}); }

// ---- Destinations ----

void VolumePicker::writeCardDestinations(const QHash<QUuid, QString>& destinations) {
    if (m_bindings.setBatchCardDestinations) m_bindings.setBatchCardDestinations(destinations);
    refresh();
}

// Edits a copy of the host's map and writes it back whole. An earlier folder for the same card is
// replaced, and the other cards keep theirs.
void VolumePicker::setCardDestination(const QUuid& id, const QString& folder) {
    QHash<QUuid, QString> destinations = batchCardDestinations();
    destinations.insert(id, folder);
    writeCardDestinations(destinations);
}

// A card without an entry ends here, with no write to the host and no refresh.
void VolumePicker::clearCardDestination(const QUuid& id) {
    QHash<QUuid, QString> destinations = batchCardDestinations();
    if (destinations.remove(id) == 0) return;
    writeCardDestinations(destinations);
}

void VolumePicker::clearAssignment() { writeCardDestinations({}); }

// Only passes the folder on. A caller that means a fresh choice of drive calls
// `DestinationDrive::forgetChoice()` beforehand, as the folder panel and the "set as target" menu
// entry do.
void VolumePicker::setDestinationURL(const std::optional<QString>& url) {
    if (m_bindings.setDestinationURL) m_bindings.setDestinationURL(url);
    refresh();
}

void VolumePicker::pickDestinationFolder() {
    FolderRequest request;
    request.objectName = QStringLiteral("destinationFolderDialog");
    request.prompt = L10n::volPickerSelectTargetFolderPanel();
    request.message = L10n::volPickerSelectCopyDestDir();
    request.startFolder = DestinationActions::panelStartFolder(destinationURL());
    // Applied on a later turn, after the panel has closed; a cancelled panel
    // changes nothing, and neither does one that outlives the picker.
    QPointer<VolumePicker> self(this);
    // The callback holds a `QPointer` and not `this`, because the panel can outlive the picker. It
    // must test the pointer before anything else touches it.
    FolderChooser::shared().choose(this, request, [self](const std::optional<QString>& folder) {
        if (!self || !folder || folder->isEmpty()) return;
        const QString path = *folder;
        DestinationActions::rememberChosenFolder(path);
        // Passing the picker as the timer's context makes Qt drop the call if the picker is
        // destroyed before the next turn, which is why the inner lambda uses `self` without
        // testing it again.
        QTimer::singleShot(0, self, [self, path] {
            // Chosen anew: held to the drive it is on now, not an earlier one.
            DestinationDrive::forgetChoice(path);
            self->setDestinationURL(path);
            self->autoAddPresetIfNew(path);
        });
    });
}

// Follows the same path as `pickDestinationFolder()`, but writes the card's own entry and leaves
// the root alone. The id is captured by value, so the answer belongs to the card the panel was
// opened for, whatever is selected by then.
void VolumePicker::pickPerCardDestination(const QUuid& id) {
    FolderRequest request;
    request.objectName = QStringLiteral("cardFolderDialog");
    request.prompt = L10n::volPickerSelectForCardPanel();
    request.message = L10n::volPickerSelectForCardMsg();
    // The panel's starting point is worked out from the destination root, not from the folder this
    // card may already have.
    request.startFolder = DestinationActions::panelStartFolder(destinationURL());
    QPointer<VolumePicker> self(this);
    FolderChooser::shared().choose(this, request, [self, id](const std::optional<QString>& folder) {
        if (!self || !folder || folder->isEmpty()) return;
        const QString path = *folder;
        DestinationActions::rememberChosenFolder(path);
        QTimer::singleShot(0, self, [self, id, path] {
            self->setCardDestination(id, path);
            self->autoAddPresetIfNew(path);
        });
    });
}

void VolumePicker::autoAddPresetIfNew(const QString& folder) {
    // A new preset's tab fades into the grid when it is added.
    QPointer<VolumePicker> self(this);
    // The action hands over the step that adds the preset and leaves it to this lambda to run it.
    // It has to run in both branches: with the picker gone only the animation is lost, not the
    // preset. The folder panels call this on a later turn, outside any click's `animated()`, so
    // the duration is set here.
    m_presetActions->autoAddPresetIfNew(folder, [self](const std::function<void()>& add) {
        if (self) self->animated(ViewAnimation::kDefaultMs, add);
        else add();
    });
}

// Takes one snapshot, lets the logic work out the state after the click, and writes back only what
// differs. A click that changes just the root calls only `setDestinationURL`. The bindings are
// called directly and not through the picker's own setters, so that two changes still cost one
// refresh.
void VolumePicker::clickPresetTab(const DestinationPreset& preset) {
    const Logic::TabClickResult before{destinationURL(), batchCardDestinations()};
    const Logic::TabClickResult after = Logic::applyTabClick(preset, isBatchMode(), batchSelectedVolumes(), before);
    if (after.cardDestinations != before.cardDestinations && m_bindings.setBatchCardDestinations)
        m_bindings.setBatchCardDestinations(after.cardDestinations);
    if (after.destinationURL != before.destinationURL && m_bindings.setDestinationURL)
        m_bindings.setDestinationURL(after.destinationURL);
    refresh();
}

void VolumePicker::deletePreset(const DestinationPreset& preset) {
    // The destination picker's rule: the preset goes from the stored list,
    // with every per-card destination and the root that pointed at its folder.
    m_presetActions->deletePreset(preset);
    refresh();
}

// A second request raises the open sheet, so two sheets don't edit the same preset model. The
// `QPointer` turns null when the sheet is deleted, and the next call then presents a new one.
void VolumePicker::openPresetManager() {
    if (m_presetSheet) {
        m_presetSheet->raise();
        return;
    }
    m_presetSheet = PresetManagerView::present(m_presetModel, this);
}

// ---- Menus ----

namespace {

// Serves both the batch row's menu and the submenu of the context menu. The handlers copy `id` and
// `path` because `items` is a temporary of the caller, long gone when an action is triggered. With
// the picker as context, the connections end when it is destroyed, even if the menu is still
// there.
void addDestinationItems(VolumePicker* picker, QMenu* menu, const QList<Logic::DestinationMenuItem>& items,
                         const QUuid& id) {
    using Kind = Logic::DestinationMenuItem::Kind;
    // Counts presets only, not positions in the menu: preset, divider, preset gives `destPreset0`
    // and `destPreset1`.
    int presetIndex = 0;
    for (const Logic::DestinationMenuItem& item : items) {
        QAction* action = nullptr;
        switch (item.kind) {
        case Kind::divider: menu->addSeparator(); break;
        case Kind::preset: {
            action = menu->addAction(menuText(item.name));
            action->setObjectName(QStringLiteral("destPreset%1").arg(presetIndex++));
            // Only the preset marked as checked becomes checkable; the others stay plain actions.
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
            const QString path = item.path;
            QObject::connect(action, &QAction::triggered, picker, [picker, id, path] { picker->setCardDestination(id, path); });
            break;
        }
        case Kind::selectFolder:
        case Kind::selectOtherFolder:
            action = menu->addAction(SymbolGlyphs::icon(QStringLiteral("folder.badge.plus"), primary()),
                                     item.kind == Kind::selectFolder ? L10n::volPickerSelectFolder()
                                                                     : L10n::volPickerSelectOtherFolder());
            action->setObjectName(QStringLiteral("selectCardFolderAction"));
            QObject::connect(action, &QAction::triggered, picker, [picker, id] { picker->pickPerCardDestination(id); });
            break;
        // The two kinds differ in wording, object name and colour, and only `clearTarget` is
        // marked destructive. Both remove the card's entry through the same call.
        case Kind::clearTarget:
        case Kind::clearAssignment:
            action = menu->addAction(SymbolGlyphs::icon(QStringLiteral("xmark"), item.kind == Kind::clearTarget
                                                                                      ? ActionMenu::destructiveColor()
                                                                                      : primary()),
                                     item.kind == Kind::clearTarget ? L10n::volPickerClearTarget()
                                                                    : L10n::volPickerClearAssignment());
            action->setObjectName(item.kind == Kind::clearTarget ? QStringLiteral("clearTargetAction")
                                                                 : QStringLiteral("clearCardAssignmentAction"));
            if (item.kind == Kind::clearTarget) ActionMenu::markDestructive(action);
            QObject::connect(action, &QAction::triggered, picker, [picker, id] { picker->clearCardDestination(id); });
            break;
        }
    }
}

// Keeps "no entry" apart from an entry with an empty folder, which a lookup with a default value
// would blur. The result is a copy, so it stays valid after the temporary map the callers pass in
// is gone.
std::optional<QString> ownDestination(const QHash<QUuid, QString>& destinations, const QUuid& id) {
    const auto it = destinations.constFind(id);
    return it != destinations.cend() ? std::optional<QString>(*it) : std::nullopt;
}

}  // namespace

// Appends to whatever `menu` already holds; nothing is cleared here.
void VolumePicker::fillRowDestinationMenu(const VolumeInfo& volume, QMenu* menu) {
    addDestinationItems(this, menu,
                        Logic::rowDestinationMenu(presets(), ownDestination(batchCardDestinations(), volume.id)),
                        volume.id);
}

// Builds a new menu on each call, with the entries and their order set by `contextMenuEntries()`
// from the mode and from whether the card has a camera tag. The handlers copy `volume`, so they
// act on the record as it was when the menu was built, even if the list is rescanned while it is
// open. Without a `parent` the menu becomes a child of the picker.
QMenu* VolumePicker::volumeContextMenu(const VolumeInfo& volume, QWidget* parent) {
    auto* menu = new ActionMenu(parent ? parent : this);
    menu->setObjectName(QStringLiteral("volumeContextMenu"));
    const QColor symbolColor = primary();
    for (Logic::ContextEntry entry : Logic::contextMenuEntries(isBatchMode(), volume.cameraPosition.has_value())) {
        switch (entry) {
        case Logic::ContextEntry::divider: menu->addSeparator(); break;
        case Logic::ContextEntry::assignCamera: {
            QMenu* cameras = menu->addMenu(L10n::volPickerAssignCamera());
            cameras->setObjectName(QStringLiteral("assignCameraMenu"));
            for (const CameraPosition& position : CameraPosition::presets()) {
                QAction* action = cameras->addAction(SymbolGlyphs::icon(position.icon, symbolColor), menuText(position.name));
                action->setObjectName(QStringLiteral("cameraPreset_") + position.id);
                // The scanner is tested when the action fires, since it may have gone while the
                // menu was open. There is no `refresh()` here: the picker updates on the scanner's
                // `changed` signal.
                connect(action, &QAction::triggered, this, [this, volume, position] {
                    if (m_scanner) m_scanner->setCameraPosition(volume, position);
                });
            }
            cameras->addSeparator();
            QAction* custom =
                cameras->addAction(SymbolGlyphs::icon(QStringLiteral("tag"), symbolColor), L10n::volPickerCustomCamera());
            custom->setObjectName(QStringLiteral("customCameraAction"));
            connect(custom, &QAction::triggered, this, [this, volume] { openCustomCameraPrompt(volume); });
            break;
        }
        case Logic::ContextEntry::removeCameraTag: {
            QAction* remove = menu->addAction(SymbolGlyphs::icon(QStringLiteral("xmark.circle"), symbolColor),
                                              L10n::volPickerRemoveCameraTag());
            remove->setObjectName(QStringLiteral("removeCameraTagAction"));
            connect(remove, &QAction::triggered, this, [this, volume] {
                if (m_scanner) m_scanner->removeCameraPosition(volume);
            });
            break;
        }
        case Logic::ContextEntry::assignCopyDestination: {
            QMenu* destinations = menu->addMenu(L10n::volPickerAssignCopyDest());
            destinations->setObjectName(QStringLiteral("assignCopyDestMenu"));
            addDestinationItems(
                this, destinations,
                Logic::contextDestinationMenu(presets(), ownDestination(batchCardDestinations(), volume.id)), volume.id);
            break;
        }
        case Logic::ContextEntry::setAsTarget: {
            QAction* target = menu->addAction(SymbolGlyphs::icon(QStringLiteral("arrow.turn.down.right"), symbolColor),
                                              L10n::volPickerSetAsTarget());
            target->setObjectName(QStringLiteral("setAsTargetAction"));
            // The volume's own path becomes the destination root. The earlier choice is forgotten
            // first, in the same order as in `pickDestinationFolder()`.
            connect(target, &QAction::triggered, this, [this, url = volume.url] {
                DestinationDrive::forgetChoice(url);
                setDestinationURL(url);
            });
            break;
        }
        case Logic::ContextEntry::showInFileManager: {
            QAction* reveal = menu->addAction(SymbolGlyphs::icon(QStringLiteral("folder"), symbolColor),
                                              L10n::volPickerShowInFinder());
            reveal->setObjectName(QStringLiteral("showInFileManagerAction"));
            connect(reveal, &QAction::triggered, this, [this, volume] { revealVolume(volume); });
            break;
        }
        case Logic::ContextEntry::eject: {
            QAction* eject = menu->addAction(SymbolGlyphs::icon(QStringLiteral("eject"), symbolColor),
                                             L10n::volPickerEjectSource());
            eject->setObjectName(QStringLiteral("ejectSourceAction"));
            connect(eject, &QAction::triggered, this, [this, volume] { ejectVolume(volume); });
            break;
        }
        }
    }
    return menu;
}

void VolumePicker::openCustomCameraPrompt(const VolumeInfo& volume) {
    // `open()` returns at once and the dialog's signal carries only the typed name, so the card
    // has to be remembered here for `commitCustomCamera()`. A later prompt replaces it, which is
    // why an earlier one still open is closed.
    m_contextVolume = volume;
    if (m_customPrompt) m_customPrompt->close();
    // A fresh dialog each time: its name field always opens empty.
    auto* dialog = new QuickAddCameraDialog(this);
    connect(dialog, &QuickAddCameraDialog::addAndAssign, this, &VolumePicker::commitCustomCamera);
    m_customPrompt = dialog;
    dialog->open();
}

void VolumePicker::commitCustomCamera(const QString& typedName) {
    const QString name = TextUtil::trimSpacesAndTabs(typedName);
    // Input of nothing but spaces or tabs ends here, as does a call made before any prompt was
    // opened; in both cases no preset is stored.
    if (name.isEmpty() || !m_contextVolume) return;
    CameraPosition::addPreset(name, QStringLiteral("tag"));
    const QList<CameraPosition> positions = CameraPosition::presets();
    // Relies on `addPreset()` putting the new camera at the end of the list. If presets were ever
    // sorted or inserted elsewhere, `last()` would tag the card with another camera. Without a
    // scanner the preset is still added, just not assigned.
    if (!positions.isEmpty() && m_scanner) m_scanner->setCameraPosition(*m_contextVolume, positions.last());
}

void VolumePicker::ejectVolume(const VolumeInfo& volume) {
    // Unmounts off the GUI thread; a refusal (an internal or busy volume)
    // leaves the volume listed and changes none of the picker's choices.
    if (m_scanner) m_scanner->ejectVolume(volume);
}

void VolumePicker::revealVolume(const VolumeInfo& volume) {
    if (m_scanner) m_scanner->revealInFinder(volume);
}

// ---- Refresh ----

void VolumePicker::showEvent(QShowEvent* event) {
    // Presets saved by other views while this one was off screen show now.
    reloadPresets();
    QWidget::showEvent(event);
}

// The summary and the detail card slide in when the user's own click brings
// them; they leave at once, so nothing is painted over the cards below.
void VolumePicker::showCard(QWidget* card, bool shown) {
    // `isHidden()` looks at the card's own state, whereas `isVisible()` is also false while a
    // parent is hidden. That way a card already showing in an off-screen picker isn't made to
    // slide in again at each refresh.
    if (shown == !card->isHidden()) return;
    if (shown)
        SlideFade::show(card, m_animationMs);
    else
        card->hide();
}

// The duration holds only while `change` runs, so work it posts to a later turn sees the outer
// value again. Restoring `outer` and not 0 lets calls nest: inside `animated(200, …)` an inner
// call with another duration hands 200 back to the rest of the outer change.
void VolumePicker::animated(int ms, const std::function<void()>& change) {
    const int outer = m_animationMs;
    m_animationMs = ms;
    change();
    m_animationMs = outer;
}

void VolumePicker::refresh() {
    // A write through a binding can come back here through the preset
    // model's own notice; the outer pass reads the new state.
    if (m_refreshing) return;
    // Each path from here has to reach the reset at the end; a `return` added in between would
    // leave the flag set and block all later refreshes. The flag also stops the model's
    // `refresh()` near the end from starting another pass through its `changed` signal.
    m_refreshing = true;
    refreshTitle();
    m_source->refresh();
    const bool batch = isBatchMode();
    const QSet<QUuid> ticked = batchSelectedVolumes();
    const QList<VolumeInfo> listed = volumes();
    // At most one of the two cards shows: the summary needs batch mode with a tick, the detail
    // needs single mode with a record. Batch mode with no ticks shows neither. Each card gets its
    // content before `showCard()`, so it doesn't slide in with old text.
    const bool summaryShown = batch && !ticked.isEmpty();
    if (summaryShown) m_summary->setSummary(Logic::batchSummary(listed, ticked));
    showCard(m_summary, summaryShown);
    // The host's choice is matched against the list just read, and the card shows the record that
    // comes back, not the host's own copy. When none comes back the card is hidden, though the
    // host's choice is left untouched.
    const std::optional<VolumeInfo> shown = batch ? std::nullopt : Logic::currentRecord(listed, selectedVolume());
    if (shown) m_detail->setVolume(*shown);
    showCard(m_detail, shown.has_value());
    m_destination->refresh();
    m_preview->refresh();
    // The preset sheet follows the host's destination through the model.
    m_presetModel->refresh();
    m_refreshing = false;
}
