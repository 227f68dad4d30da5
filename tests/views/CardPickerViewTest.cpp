#include "l10n/L10n.h"
#include "model/CameraPosition.h"
#include "model/DestinationPreset.h"
#include "views/cardpicker/CardDetailView.h"
#include "views/cardpicker/CardPickerView.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/cardpicker/CardRowView.h"
#include "views/cardpicker/CardSource.h"
#include "views/cardpicker/MediaStatsSection.h"
#include "views/settings/CameraPresetManagerView.h"
#include "views/settings/EditPresetView.h"
#include "views/shared/QuickAddCameraDialog.h"
#include <QMessageBox>

#include "support/EventLoop.h"
#include "support/ScriptedFolderChooser.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A card list the test controls, standing where the scanner stands.
class FakeCardSource : public CardSource {
public:
    QList<VolumeInfo> cards;
    bool scanning = false;
    QHash<QUuid, VolumeMediaInfo> media;
    QSet<QUuid> scanningMedia;
    QList<QUuid> mediaRequests;
    QList<QString> ejected;
    QList<QString> revealed;
    // What an eject answers; none: it never answers.
    std::optional<EjectResult> ejectAnswer;

    QList<VolumeInfo> volumes() const override { return cards; }
    bool isScanning() const override { return scanning; }
    std::optional<VolumeMediaInfo> cachedMediaInfo(const QUuid& id) const override {
        const auto it = media.constFind(id);
        return it != media.cend() ? std::optional<VolumeMediaInfo>(*it) : std::nullopt;
    }
    bool isScanningMedia(const VolumeInfo& v) const override { return scanningMedia.contains(v.id); }
    void requestMediaInfo(const VolumeInfo& v) override {
        mediaRequests << v.id;
        if (!media.contains(v.id) && !scanningMedia.contains(v.id)) {
            scanningMedia.insert(v.id);
            emit changed();
        }
    }
    void setCameraPosition(const VolumeInfo& v, const std::optional<CameraPosition>& p) override {
        for (VolumeInfo& card : cards)
            if (card.name == v.name) card.cameraPosition = p;
        emit changed();
    }
    void removeCameraPosition(const VolumeInfo& v) override { setCameraPosition(v, std::nullopt); }
    void ejectVolume(const VolumeInfo& v, std::function<void(const EjectResult&)> done) override {
        ejected << v.name;
        if (ejectAnswer && done) done(*ejectAnswer);
    }
    void revealVolume(const VolumeInfo& v) override { revealed << v.url; }

    void publish() { emit changed(); }
};

VolumeInfo card(const QString& name, qint64 total, qint64 free, bool removable = true) {
    return VolumeInfo(QUuid::createUuid(), QStringLiteral("/media/u/") + name, name, total, free, removable, true,
                      false, QStringLiteral("ExFAT"), std::nullopt);
}

// The main window's batch state, as the bindings see it.
struct BatchState {
    CardIdSet selected;
    CardDestinationMap destinations;
    CardRemarkMap names;
    CardIdSet inCopy;
    int writes = 0;
    CardPickerBindings bindings() {
        return {[this] { return selected; }, [this](const CardIdSet& s) { selected = s; ++writes; },
                [this] { return destinations; }, [this](const CardDestinationMap& d) { destinations = d; ++writes; },
                [this] { return names; }, [this](const CardRemarkMap& n) { names = n; ++writes; },
                [this] { return inCopy; }};
    }
};

class CardPickerViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        L10n::setCurrent(AppLanguage::english);
        a = card(QStringLiteral("A001"), 64'000'000'000, 14'000'000'000);
        b = card(QStringLiteral("B001"), 128'000'000'000, 128'000'000'000);
        c = card(QStringLiteral("SSD"), 1'000'000'000'000, 50'000'000'000, false);
        source.cards = {a, b, c};
    }
    template <typename T>
    T* find(QWidget* root, const QString& name) {
        return root->findChild<T*>(name);
    }
    static QAction* action(QMenu* menu, const QString& name) {
        for (QAction* act : menu->actions()) {
            if (act->objectName() == name) return act;
            if (act->menu())
                if (QAction* inner = action(act->menu(), name)) return inner;
        }
        return nullptr;
    }
    TempHome home;
    FakeCardSource source;
    BatchState state;
    VolumeInfo a, b, c;
};

TEST_F(CardPickerViewTest, EmptyStatesThenToolbarAndSelectionByCheckboxAndRow) {
    source.cards.clear();
    source.scanning = true;
    CardPickerView view(&source, state.bindings(), QStringLiteral("/srv/Footage"));
    view.resize(360, 700);
    view.show();
    EXPECT_TRUE(find<QWidget>(&view, QStringLiteral("cardPickerScanningState"))->isVisible());
    source.scanning = false;
    source.publish();
    EXPECT_TRUE(find<QWidget>(&view, QStringLiteral("cardPickerWaitingState"))->isVisible());
    EXPECT_FALSE(find<QWidget>(&view, QStringLiteral("selectAllButton"))->isVisible());

    source.cards = {a, b, c};
    source.publish();
    ASSERT_TRUE(find<QWidget>(&view, QStringLiteral("selectAllButton"))->isVisible());
    EXPECT_FALSE(find<QWidget>(&view, QStringLiteral("selectedCountPill"))->isVisible());
    EXPECT_FALSE(find<QWidget>(&view, QStringLiteral("selectionBlock"))->isVisible());

    QTest::mouseClick(find<QPushButton>(&view, QStringLiteral("selectAllButton")), Qt::LeftButton);
    EXPECT_EQ(state.selected, (CardIdSet{a.id, b.id, c.id}));
    EXPECT_EQ(find<QLabel>(&view, QStringLiteral("selectedCountPill"))->text(), QStringLiteral("3 Selected"));
    EXPECT_TRUE(find<QWidget>(&view, QStringLiteral("batchSummary"))->isVisible());
    // Every row is selected at once; their tint fades in.
    EXPECT_TRUE(view.rowFor(b.id)->checkBox()->isChecked());
    EXPECT_LT(view.rowFor(b.id)->shownSelection(), 1.0);
    ASSERT_TRUE(waitUntil([&] { return view.rowFor(b.id)->shownSelection() == 1.0; }, 30000));

    // The checkbox leaves the others selected; the rest of the row keeps only that card.
    QTest::mouseClick(view.rowFor(b.id)->checkBox(), Qt::LeftButton);
    EXPECT_EQ(state.selected, (CardIdSet{a.id, c.id}));
    // The state is final at once; only the row's tint fades out over 0.1 s.
    EXPECT_FALSE(view.rowFor(b.id)->checkBox()->isChecked());
    EXPECT_FALSE(view.rowFor(b.id)->destinationPill()->isVisible());
    EXPECT_GT(view.rowFor(b.id)->shownSelection(), 0.0);
    EXPECT_TRUE(waitUntil([&] { return view.rowFor(b.id)->shownSelection() == 0.0; }, 30000));
    QTest::mouseClick(view.rowFor(c.id)->infoArea(), Qt::LeftButton, {}, QPoint(60, 8));
    EXPECT_EQ(state.selected, CardIdSet{c.id});
    EXPECT_FALSE(find<QWidget>(&view, QStringLiteral("batchSummary"))->isVisible());
    EXPECT_TRUE(view.detailFor(c.id)->isVisible());
    EXPECT_EQ(view.detailFor(a.id), nullptr);
    // Only the selected card shows its pill and remark.
    EXPECT_TRUE(view.rowFor(c.id)->destinationPill()->isVisible());
    EXPECT_FALSE(view.rowFor(a.id)->destinationPill()->isVisible());
    // Its checkbox on the only selected card empties the selection.
    QTest::mouseClick(view.rowFor(c.id)->checkBox(), Qt::LeftButton);
    EXPECT_TRUE(state.selected.isEmpty());
    EXPECT_FALSE(find<QWidget>(&view, QStringLiteral("selectionBlock"))->isVisible());

    // Only the cards that may be ejected carry the button.
    EXPECT_TRUE(find<QWidget>(view.rowFor(a.id), QStringLiteral("ejectButton"))->isVisibleTo(view.rowFor(a.id)));
    const VolumeInfo internal(QUuid::createUuid(), QStringLiteral("/mnt/data"), QStringLiteral("Data"), 1, 0, false,
                              true, true, std::nullopt, std::nullopt);
    source.cards.append(internal);
    source.publish();
    EXPECT_FALSE(
        find<QWidget>(view.rowFor(internal.id), QStringLiteral("ejectButton"))->isVisibleTo(view.rowFor(internal.id)));
}

TEST_F(CardPickerViewTest, RowsKeepTheirOwnHeightInATallList) {
    source.cards = {a, b};
    CardPickerView view(&source, state.bindings(), std::nullopt);
    view.resize(360, 900);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.rowFor(b.id) && view.rowFor(b.id)->isVisible(); }, 30000));
    QCoreApplication::processEvents();
    // The spare height stays below the last row instead of spreading the lines apart.
    for (const QUuid& id : {a.id, b.id}) EXPECT_EQ(view.rowFor(id)->height(), view.rowFor(id)->sizeHint().height());
    EXPECT_LT(view.rowFor(b.id)->geometry().bottom(), 300);
}

// While a chosen card's details stand below it, the list is as tall as its
// one card: in a tall column the details take the room it would leave blank,
// in a short one the card stays whole and the details scroll. With no card
// chosen the list takes the column again.
TEST_F(CardPickerViewTest, AShortListGivesTheRoomBelowItsCardToTheDetails) {
    source.cards = {a};
    VolumeMediaInfo info;
    info.imageCount = 13;
    info.imageTotalSize = 276'000;
    info.videoCount = 6;
    info.videoTotalSize = 60'000'000;
    source.media.insert(a.id, info);
    CardPickerView view(&source, state.bindings(), std::nullopt);
    view.resize(360, 900);
    view.show();
    state.selected = {a.id};
    view.refresh();
    auto* list = find<QScrollArea>(&view, QStringLiteral("cardList"));
    const QWidget* row = view.rowFor(a.id);
    ASSERT_TRUE(list && row);
    for (int height : {900, 520, 380, 300}) {
        view.resize(360, height);
        EXPECT_TRUE(waitUntil([&] { return list->viewport()->height() == row->height(); }, 5000))
            << "at " << view.height() << " px the list shows " << list->viewport()->height() << " px for a card of "
            << row->height();
    }
    view.resize(360, 900);
    state.selected.clear();
    view.refresh();
    EXPECT_TRUE(waitUntil([&] { return list->viewport()->height() > 3 * row->height(); }, 5000))
        << list->viewport()->height();
}

TEST_F(CardPickerViewTest, SyncPillDestinationsAndContextMenu) {
    DestinationPreset::saveAll({DestinationPreset(QStringLiteral("NAS"), QStringLiteral("/mnt/nas"))});
    CardPickerView view(&source, state.bindings(), QStringLiteral("/srv/Footage"));
    view.show();
    state.selected = {a.id, b.id};
    view.refresh();
    auto* sync = find<QToolButton>(&view, QStringLiteral("syncDestPill"));
    ASSERT_TRUE(sync->isVisible());
    EXPECT_TRUE(sync->property("synced").toBool());
    EXPECT_TRUE(sync->text().endsWith(QStringLiteral("Synced")));

    // The pill of card A: follows the global folder; its menu pins a preset.
    auto* pill = view.rowFor(a.id)->destinationPill();
    EXPECT_TRUE(pill->text().contains(QStringLiteral("Dest: Footage")));
    QMenu menu;
    view.fillPillMenu(a.id, &menu);
    QAction* preset = action(&menu, QStringLiteral("destPreset0"));
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->text(), QStringLiteral("NAS"));
    preset->trigger();
    EXPECT_EQ(state.destinations.value(a.id), QStringLiteral("/mnt/nas"));
    EXPECT_TRUE(pill->text().contains(QStringLiteral("nas")));
    EXPECT_FALSE(sync->property("synced").toBool());

    // An unselected card keeps its own folder through Sync Dest.
    state.destinations.insert(c.id, QStringLiteral("/mnt/c"));
    QTest::mouseClick(sync, Qt::LeftButton);
    EXPECT_EQ(state.destinations, (CardDestinationMap{{c.id, QStringLiteral("/mnt/c")}}));
    EXPECT_TRUE(sync->property("synced").toBool());

    // Context menu of card B: lock to the global folder, then restore.
    std::unique_ptr<QMenu> context(view.volumeContextMenu(b));
    QAction* lock = action(context.get(), QStringLiteral("destLockGlobal"));
    ASSERT_NE(lock, nullptr);
    lock->trigger();
    EXPECT_EQ(state.destinations.value(b.id), QStringLiteral("/srv/Footage"));
    view.setGlobalDestinationURL(QStringLiteral("/srv/Other"));
    EXPECT_EQ(view.effectiveDest(b.id), QStringLiteral("/srv/Footage"));
    EXPECT_EQ(view.effectiveDest(a.id), QStringLiteral("/srv/Other"));
    context.reset(view.volumeContextMenu(b));
    action(context.get(), QStringLiteral("destRestoreGlobal"))->trigger();
    EXPECT_FALSE(state.destinations.contains(b.id));

    // Camera tag, reveal and eject go to the scanner.
    context.reset(view.volumeContextMenu(b));
    EXPECT_EQ(action(context.get(), QStringLiteral("removeCameraAction")), nullptr);
    action(context.get(), QStringLiteral("cameraPreset_a"))->trigger();
    ASSERT_TRUE(source.cards.at(1).cameraPosition.has_value());
    auto* chip = find<ChipLabel>(view.rowFor(b.id), QStringLiteral("cameraChip"));
    EXPECT_TRUE(chip->isVisibleTo(view.rowFor(b.id)));
    EXPECT_TRUE(chip->text().endsWith(source.cards.at(1).cameraPosition->name));
    context.reset(view.volumeContextMenu(source.cards.at(1)));
    action(context.get(), QStringLiteral("removeCameraAction"))->trigger();
    EXPECT_FALSE(source.cards.at(1).cameraPosition.has_value());
    action(context.get(), QStringLiteral("showInFileManagerAction"))->trigger();
    EXPECT_EQ(source.revealed, QList<QString>{b.url});
    QAction* eject = action(context.get(), QStringLiteral("ejectAction"));
    EXPECT_EQ(eject->text(), QStringLiteral("Eject \"B001\""));
    eject->trigger();
    QTest::mouseClick(find<QWidget>(view.rowFor(a.id), QStringLiteral("ejectButton")), Qt::LeftButton);
    EXPECT_EQ(source.ejected, (QList<QString>{QStringLiteral("B001"), QStringLiteral("A001")}));
    // No eject item for a card that may not be ejected.
    const VolumeInfo share(QUuid::createUuid(), QStringLiteral("/mnt/share"), QStringLiteral("Share"), 1, 0, false,
                           false, false, std::nullopt, std::nullopt);
    context.reset(view.volumeContextMenu(share));
    EXPECT_EQ(action(context.get(), QStringLiteral("ejectAction")), nullptr);
}

// A card the copy under way still reads, or still marks once its files are
// verified, is offered for no eject until that copy has ended.
TEST_F(CardPickerViewTest, ACardInACopyUnderWayOffersNoEject) {
    CardPickerView view(&source, state.bindings(), std::nullopt);
    view.show();
    state.inCopy = {a.id};
    view.refresh();
    QWidget* row = view.rowFor(a.id);
    EXPECT_FALSE(find<QWidget>(row, QStringLiteral("ejectButton"))->isVisibleTo(row));
    std::unique_ptr<QMenu> context(view.volumeContextMenu(a));
    EXPECT_EQ(context->findChild<QAction*>(QStringLiteral("ejectAction")), nullptr);
    // The other card is ejected as before; the first once its copy has ended.
    EXPECT_TRUE(find<QWidget>(view.rowFor(b.id), QStringLiteral("ejectButton"))->isVisibleTo(view.rowFor(b.id)));
    state.inCopy.clear();
    view.refresh();
    EXPECT_TRUE(find<QWidget>(row, QStringLiteral("ejectButton"))->isVisibleTo(row));
}

TEST_F(CardPickerViewTest, FolderPanelAppliesOnALaterTurnAndCancelChangesNothing) {
    ScriptedFolderChooser chooser;
    CardPickerView view(&source, state.bindings(), std::nullopt);
    view.show();
    state.selected = {a.id};
    view.refresh();
    EXPECT_FALSE(find<QWidget>(&view, QStringLiteral("syncDestPill"))->isVisible());  // no global folder
    QTemporaryDir folder;
    view.pickPerCardDestination(a.id);
    ASSERT_EQ(chooser.openCount(), 1);
    // The card's own panel: its prompt and message, no starting folder.
    const FolderRequest& request = chooser.requests.at(0);
    EXPECT_EQ(request.objectName, QStringLiteral("perCardFolderDialog"));
    EXPECT_EQ(request.prompt, L10n::cardPickerSelectDestForCard());
    EXPECT_EQ(request.message, L10n::cardPickerSelectDestMessage());
    EXPECT_FALSE(request.startFolder.has_value());
    ASSERT_TRUE(chooser.cancel());
    QApplication::processEvents();
    EXPECT_TRUE(state.destinations.isEmpty());

    view.pickPerCardDestination(a.id);
    ASSERT_TRUE(chooser.answer(folder.path() + QStringLiteral("/")));
    EXPECT_TRUE(state.destinations.isEmpty());  // not yet: applied after the panel has gone
    EXPECT_TRUE(waitUntil([&] { return state.destinations.contains(a.id); }, 30000));
    EXPECT_EQ(state.destinations.value(a.id), folder.path());

    // A panel answered after the pane has gone changes nothing and does not crash.
    auto gone = std::make_unique<CardPickerView>(&source, state.bindings(), std::nullopt);
    gone->pickPerCardDestination(b.id);
    gone.reset();
    ASSERT_TRUE(chooser.answer(folder.path()));
    QApplication::processEvents();
    EXPECT_FALSE(state.destinations.contains(b.id));
}

TEST_F(CardPickerViewTest, RemarkTrimsOnStoreKeepsTypingAndSurvivesARescan) {
    CardPickerView view(&source, state.bindings(), QStringLiteral("/srv/Footage"));
    view.show();
    view.activateWindow();
    state.selected = {a.id};
    view.refresh();
    QLineEdit* field = view.rowFor(a.id)->remarkField();
    ASSERT_TRUE(field->isVisible());
    QApplication::setActiveWindow(&view);
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }, 30000));
    QTest::keyClicks(field, QStringLiteral("  Li Wei "));
    // Stored trimmed on every edit, while the field keeps what is typed.
    EXPECT_EQ(state.names.value(a.id), QStringLiteral("Li Wei"));
    EXPECT_EQ(field->text(), QStringLiteral("  Li Wei "));

    // A rescan that reorders the list and changes capacity keeps the field,
    // its focus and its text; the selection and maps, keyed by id, survive.
    VolumeInfo a2 = a;
    a2.freeSize = 1'000'000'000;
    source.cards = {c, b, a2};
    source.publish();
    EXPECT_EQ(view.rowFor(a.id)->remarkField(), field);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), QStringLiteral("  Li Wei "));
    EXPECT_EQ(state.selected, CardIdSet{a.id});

    // On commit the field shows what was stored.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), QStringLiteral("Li Wei"));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral(" \t"));
    EXPECT_FALSE(state.names.contains(a.id));
    // Leaving the selection keeps the remark entry.
    view.setRemark(a.id, QStringLiteral("crew B"));
    view.toggleBatchSelection(a.id);
    EXPECT_EQ(state.names.value(a.id), QStringLiteral("crew B"));
    EXPECT_FALSE(field->isVisible());
}

TEST_F(CardPickerViewTest, DetailsAskForMediaAndFollowTheScanner) {
    CardPickerView view(&source, state.bindings(), std::nullopt);
    view.show();
    state.selected = {b.id, a.id};
    view.refresh();
    EXPECT_TRUE(waitUntil([&] { return source.scanningMedia.contains(a.id) && source.scanningMedia.contains(b.id); }));
    // Detail blocks in list order: A then B.
    auto* detailA = view.detailFor(a.id);
    auto* detailB = view.detailFor(b.id);
    ASSERT_TRUE(detailA && detailB);
    EXPECT_LT(detailA->y(), detailB->y());
    EXPECT_EQ(detailA->mediaSection()->state(), MediaStatsModel::SectionState::Scanning);
    EXPECT_EQ(find<QLabel>(detailA, QStringLiteral("cardDetailUsedOfTotal"))->text(), QStringLiteral("Used 50\u00A0GB / 64\u00A0GB"));
    EXPECT_EQ(find<QLabel>(detailA, QStringLiteral("cardDetailPercent"))->text(), QStringLiteral("78%"));

    VolumeMediaInfo info;
    info.videoCount = 2;
    info.videoTotalSize = 40'000'000'000;
    source.media.insert(a.id, info);
    source.scanningMedia.remove(a.id);
    source.media.insert(b.id, VolumeMediaInfo{});
    source.scanningMedia.remove(b.id);
    source.publish();
    EXPECT_EQ(detailA->mediaSection()->state(), MediaStatsModel::SectionState::Results);
    EXPECT_EQ(detailB->mediaSection()->state(), MediaStatsModel::SectionState::NoMedia);
    // A category without a recorded top folder opens the card itself.
    QTest::mouseClick(find<QPushButton>(detailA, QStringLiteral("mediaRowAudio")), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(source.revealed, QList<QString>{a.url});

    // The summary: only listed cards count; the block stays while two ids remain.
    source.cards = {a};
    source.publish();
    EXPECT_TRUE(find<QWidget>(&view, QStringLiteral("batchSummary"))->isVisible());
    EXPECT_EQ(find<QLabel>(&view, QStringLiteral("batchSummaryTitle"))->text(), QStringLiteral("1 storage card selected"));
    EXPECT_EQ(find<QLabel>(&view, QStringLiteral("selectedCountPill"))->text(), QStringLiteral("2 Selected"));
    EXPECT_EQ(view.detailFor(b.id), nullptr);
}

TEST_F(CardPickerViewTest, QuickAddCameraTrimsAddsAndAssigns) {
    CardPickerView view(&source, state.bindings(), std::nullopt);
    view.show();
    const int before = int(CameraPosition::presets().size());
    view.openQuickAddCamera(b);
    auto* dialog = view.findChild<QuickAddCameraDialog*>(QStringLiteral("quickAddCameraDialog"));
    ASSERT_NE(dialog, nullptr);
    dialog->nameField()->setText(QStringLiteral("   "));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("quickAddAssignButton")), Qt::LeftButton);
    EXPECT_EQ(CameraPosition::presets().size(), before);  // blanks only: nothing added
    ASSERT_TRUE(waitUntil([&] { return !view.findChild<QuickAddCameraDialog*>(); }, 30000));

    view.openQuickAddCamera(b);
    dialog = view.findChild<QuickAddCameraDialog*>(QStringLiteral("quickAddCameraDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->nameField()->text().isEmpty());
    dialog->nameField()->setText(QStringLiteral("\t Gimbal <b>2</b> "));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("quickAddAssignButton")), Qt::LeftButton);
    const QList<CameraPosition> presets = CameraPosition::presets();
    ASSERT_EQ(presets.size(), before + 1);
    EXPECT_EQ(presets.last().name, QStringLiteral("Gimbal <b>2</b>"));
    EXPECT_EQ(presets.last().icon, QStringLiteral("tag"));
    EXPECT_EQ(presets.last().colorName, QStringLiteral("orange"));
    ASSERT_TRUE(source.cards.at(1).cameraPosition.has_value());
    EXPECT_EQ(source.cards.at(1).cameraPosition->id, presets.last().id);
}

// "Manage Cameras…" opens the preset manager; what it stores is what the
// card menus offer next.
TEST_F(CardPickerViewTest, TheCameraPresetManagerChangesWhatTheCardMenusOffer) {
    CardPickerView view(&source, state.bindings(), QStringLiteral("/srv/Footage"));
    view.resize(360, 700);
    view.show();
    std::unique_ptr<QMenu> context(view.volumeContextMenu(a));
    action(context.get(), QStringLiteral("manageCamerasAction"))->trigger();
    auto* manager = view.findChild<CameraPresetManagerView*>();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->isVisible());
    QTest::mouseClick(manager->findChild<QPushButton*>(QStringLiteral("cameraPresetAddButton")), Qt::LeftButton);
    ASSERT_NE(manager->editor(), nullptr);
    QTest::keyClicks(manager->editor()->findChild<QLineEdit*>(QStringLiteral("presetNameField")), QStringLiteral("Crane"));
    QTest::mouseClick(manager->editor()->findChild<QPushButton*>(QStringLiteral("presetEditorSave")), Qt::LeftButton);
    const CameraPosition crane = CameraPosition::presets().last();
    EXPECT_EQ(crane.name, QStringLiteral("Crane"));

    // Still open: the next menu already lists it, and it tags the card.
    context.reset(view.volumeContextMenu(a));
    QAction* tag = action(context.get(), QStringLiteral("cameraPreset_") + crane.id);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->text(), QStringLiteral("Crane"));
    tag->trigger();
    ASSERT_TRUE(source.cards.at(0).cameraPosition.has_value());
    EXPECT_EQ(source.cards.at(0).cameraPosition->id, crane.id);
    QTest::mouseClick(manager->findChild<QPushButton*>(QStringLiteral("cameraPresetResetButton")), Qt::LeftButton);
    context.reset(view.volumeContextMenu(a));
    EXPECT_EQ(action(context.get(), QStringLiteral("cameraPreset_") + crane.id), nullptr);
}

}  // namespace

namespace {

// A GVfs share listed among the cards goes by its share and its server in
// its row and its details, as on every other surface; a card, or a folder
// listed below a share, keeps its own name.
TEST_F(CardPickerViewTest, AShareInTheListGoesByItsShareAndServer) {
    const VolumeInfo share(QUuid::createUuid(),
                           QStringLiteral("/run/user/1000/gvfs/smb-share:port=4451,server=127.0.0.1,share=footage"),
                           QStringLiteral("footage"), 1'000'000, 500'000, false, false, false, QStringLiteral("GVfs"),
                           std::nullopt);
    source.cards = {a, share};
    CardPickerView view(&source, state.bindings(), QStringLiteral("/srv/Footage"));
    view.resize(360, 700);
    view.show();
    EXPECT_EQ(find<QLabel>(view.rowFor(share.id), QStringLiteral("cardName"))->text(),
              QStringLiteral("footage on 127.0.0.1"));
    EXPECT_EQ(find<QLabel>(view.rowFor(a.id), QStringLiteral("cardName"))->text(), QStringLiteral("A001"));
    L10n::setCurrent(AppLanguage::chinese);
    source.publish();
    EXPECT_EQ(find<QLabel>(view.rowFor(share.id), QStringLiteral("cardName"))->text(),
              QString::fromUtf8("127.0.0.1 上的 footage"));
    L10n::setCurrent(AppLanguage::english);
}

// Mend: an eject the system refused (a drive still busy) left the card
// listed and said nothing but on the console. The pane says which card and
// why, from the row's button and from the card's menu alike; an eject that
// went says nothing.
TEST_F(CardPickerViewTest, ARefusedEjectSaysWhichCardAndWhy) {
    source.cards = {a, b};
    CardPickerView view(&source, state.bindings(), std::nullopt);
    view.resize(360, 700);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.rowFor(a.id) && view.rowFor(a.id)->isVisible(); }, 30000));
    const struct {
        AppLanguage language;
        EjectResult answer;
        const char* said;  // none: nothing said
    } cases[] = {
        {AppLanguage::english, {false, true, QStringLiteral("umount: /media/u/A001: target is busy.")},
         "A001 could not be ejected: it is still in use"},
        {AppLanguage::english, {false, false, QStringLiteral("Not authorized")}, "A001 could not be ejected: Not authorized"},
        {AppLanguage::english, {false, false, {}}, "A001 could not be ejected: the system refused"},
        {AppLanguage::chinese, {false, true, {}}, "无法弹出 A001：仍在使用中"},
        {AppLanguage::english, {true, false, {}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said ? c.said : "ejected");
        L10n::setCurrent(c.language);
        for (const bool fromMenu : {false, true}) {
            source.ejectAnswer = c.answer;
            if (fromMenu) {
                std::unique_ptr<QMenu> context(view.volumeContextMenu(a));
                context->findChild<QAction*>(QStringLiteral("ejectAction"))->trigger();
            } else {
                QTest::mouseClick(find<QWidget>(view.rowFor(a.id), QStringLiteral("ejectButton")), Qt::LeftButton);
            }
            auto* alert = view.findChild<QMessageBox*>(QStringLiteral("ejectRefusedAlert"));
            if (!c.said) {
                EXPECT_EQ(alert, nullptr);
                continue;
            }
            ASSERT_NE(alert, nullptr);
            ASSERT_TRUE(waitUntil([&] { return alert->isVisible(); }));
            EXPECT_EQ(alert->text(), QString::fromUtf8(c.said));
            alert->buttons().first()->click();
            ASSERT_TRUE(waitUntil([&] { return view.findChild<QMessageBox*>(QStringLiteral("ejectRefusedAlert")) == nullptr; }));
        }
    }
    L10n::setCurrent(AppLanguage::english);
}

}  // namespace
