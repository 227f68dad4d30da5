/*
 * Drives the complete volume picker with clicks and keys, over a real scanner that reads a fake
 * mount table. The fixture lists two memory cards and a fixed disk, and a test opens the picker
 * once its own starting state is in place. The picker keeps its choices in a fake host through
 * bindings, so tests check both the host's values and what the widgets show. Scans, folder panels
 * and animations finish later and are waited for, while the direct effects of a click are checked
 * at once.
 */
#include "l10n/L10n.h"
#include "model/CameraPosition.h"
#include "model/DestinationPreset.h"
#include "model/VolumeScanner.h"
#include "views/destpicker/DestinationActions.h"
#include "views/shared/ActionMenu.h"
#include "views/shared/ViewAnimation.h"
#include "views/volumepicker/BatchVolumeRow.h"
#include "views/volumepicker/CapacityBar.h"
#include "views/volumepicker/DeselectRow.h"
#include "views/volumepicker/DestinationSection.h"
#include "views/volumepicker/FolderPreview.h"
#include "views/volumepicker/PresetTab.h"
#include "views/volumepicker/SelectionMark.h"
#include "views/volumepicker/SingleVolumeRow.h"
#include "views/volumepicker/SourceSection.h"
#include "views/volumepicker/VolumePicker.h"

#include "support/EventLoop.h"
#include "support/FakeVolumePickerHost.h"
#include "support/MountFixture.h"
#include "support/ScriptedFolderChooser.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The stored presets as the test made them: each is stored with the file
// system its folder was found on, which these tests do not compare.
QList<DestinationPreset> storedWithoutMounts() {
    QList<DestinationPreset> presets = DestinationPreset::loadAll();
    // Clearing the mount lets a stored list be compared with presets built in the test using plain
    // equality.
    for (DestinationPreset& preset : presets) preset.mount = {};
    return presets;
}


// Searches depth first through sub-menus and returns the first action with that object name, or
// null. An action that opens a sub-menu is compared by its own name before its sub-menu is
// searched.
QAction* actionNamed(QMenu* menu, const QString& name) {
    for (QAction* action : menu->actions()) {
        if (action->objectName() == name) return action;
        if (QMenu* sub = action->menu())
            if (QAction* found = actionNamed(sub, name)) return found;
    }
    return nullptr;
}

// Looks at the top level only and compares the object name of the sub-menu itself, not that of the
// action that opens it.
QMenu* subMenuNamed(QMenu* menu, const QString& name) {
    for (QAction* action : menu->actions())
        if (action->menu() && action->menu()->objectName() == name) return action->menu();
    return nullptr;
}

// The picker embedded in a test host, over the real scanner and a fake mount
// table of two memory cards and one fixed disk.
class VolumePickerTest : public ::testing::Test {
protected:
    // The fake devices, mounts and table have to exist before the scanner is built, because it
    // gets its options from the fixture. A fatal failure in here keeps the test body from running,
    // so tests can rely on all three volumes being listed.
    void SetUp() override {
        L10n::setCurrent(AppLanguage::english);
        // The device number 8:17 is the link: the mount of A001 below carries the same one, and so
        // the scanner can find this partition for it. The last argument is true for the two memory
        // cards and false for the fixed disk.
        fx.addSysfsPartition(QStringLiteral("pci0000:00/usb1/1-1/block/sdb"), QStringLiteral("sdb1"),
                             QStringLiteral("8:17"), true);
        fx.addSysfsPartition(QStringLiteral("pci0000:00/usb1/1-2/block/sdc"), QStringLiteral("sdc1"),
                             QStringLiteral("8:33"), true);
        fx.addSysfsPartition(QStringLiteral("pci0000:00/ata1/block/sdd"), QStringLiteral("sdd1"),
                             QStringLiteral("8:49"), false);
        fx.addMount(fx.makeMountPoint(QStringLiteral("A001")), QStringLiteral("exfat"), QStringLiteral("/dev/sdb1"),
                    QStringLiteral("8:17"));
        fx.addMount(fx.makeMountPoint(QStringLiteral("B002")), QStringLiteral("exfat"), QStringLiteral("/dev/sdc1"),
                    QStringLiteral("8:33"));
        fx.addMount(fx.makeMountPoint(QStringLiteral("Archive")), QStringLiteral("ext4"), QStringLiteral("/dev/sdd1"),
                    QStringLiteral("8:49"));
        fx.writeTable();
        scanner = std::make_unique<VolumeScanner>(fx.options());
        // Waiting for the scan to end as well as for three volumes means that no scan is still
        // running when a test saves the scan count.
        ASSERT_TRUE(waitUntil([&] { return scanner->volumes().size() == 3 && !scanner->isScanning(); }, 15000));
    }

    // Kept apart from SetUp so that a test can first set the host's mode or destination, or store
    // presets, and then see how the picker starts from them.
    void open() {
        picker = std::make_unique<VolumePicker>(scanner.get(), host.bindings());
        picker->resize(520, 900);
        picker->show();
        // Keyboard focus needs an active window; the test that types a folder name checks
        // hasFocus().
        QApplication::setActiveWindow(picker.get());
    }

    // Returns a copy of the record as it is listed now, so call it again after a scan to see
    // changes. An unknown name gives a default record, not an error.
    VolumeInfo listed(const QString& name) const {
        for (const VolumeInfo& v : scanner->volumes())
            if (v.name == name) return v;
        return {};
    }
    // Finds the row by the volume's id and casts it to the class the current mode uses. The result
    // is null when no such row exists or when it belongs to the other mode, so the type argument
    // has to fit the mode.
    template <typename Row>
    Row* row(const QString& name) const {
        return dynamic_cast<Row*>(picker->sourceSection()->rowFor(listed(name).id));
    }
    // Finds the button by object name, so renaming one in the picker makes this return null.
    QPushButton* button(const QString& name) const { return picker->findChild<QPushButton*>(name); }
    QString countBadge() const { return picker->sourceSection()->countBadge()->text(); }
    QString summaryCount() const { return picker->findChild<QLabel*>(QStringLiteral("summaryCount"))->text(); }
    // Runs a menu's fill the way opening it does.
    QMenu* openRowMenu(BatchVolumeRow* batchRow) {
        QMenu* menu = batchRow->destinationButton()->menu();
        // Emitting the signal by hand fills the menu without showing a popup. The caller can then
        // trigger its actions directly, with no menu grabbing the mouse or blocking the test.
        emit menu->aboutToShow();
        return menu;
    }

    // The order of these members matters, as they are destroyed from last to first. The picker
    // goes before the host and the scanner it points to, and the scanner goes before the mount
    // fixture and the temporary home.
    TempHome home;
    MountFixture fx;
    std::unique_ptr<VolumeScanner> scanner;
    FakeVolumePickerHost host;
    std::unique_ptr<VolumePicker> picker;
};

TEST_F(VolumePickerTest, ModeSwitchesDropChoicesButKeepPerCardDestinations) {
    open();
    const QUuid a = listed(QStringLiteral("A001")).id;
    const QUuid b = listed(QStringLiteral("B002")).id;
    EXPECT_EQ(picker->sourceSection()->titleLabel()->text(), QStringLiteral("Source Card"));
    EXPECT_TRUE(picker->sourceSection()->deselectRow()->isVisible());
    EXPECT_TRUE(picker->sourceSection()->deselectRow()->showsNothingChosen());

    // Single mode: a click chooses; a second click keeps it; the deselect row clears it.
    QTest::mouseClick(row<SingleVolumeRow>(QStringLiteral("A001")), Qt::LeftButton);
    ASSERT_TRUE(host.selected.has_value());
    EXPECT_EQ(host.selected->id, a);
    QTest::mouseClick(row<SingleVolumeRow>(QStringLiteral("A001")), Qt::LeftButton);
    EXPECT_EQ(host.selected->id, a);
    EXPECT_TRUE(row<SingleVolumeRow>(QStringLiteral("A001"))->isChosen());
    EXPECT_TRUE(picker->findChild<QWidget*>(QStringLiteral("selectedVolumeDetail"))->isVisible());
    EXPECT_FALSE(picker->findChild<QWidget*>(QStringLiteral("batchSelectionSummary"))->isVisible());
    EXPECT_FALSE(picker->sourceSection()->deselectRow()->showsNothingChosen());
    QTest::mouseClick(picker->sourceSection()->deselectRow(), Qt::LeftButton);
    EXPECT_FALSE(host.selected.has_value());
    // A card is chosen again so that the switch to batch mode has a choice to drop.
    QTest::mouseClick(row<SingleVolumeRow>(QStringLiteral("A001")), Qt::LeftButton);

    // Batch: the chosen card goes and is not ticked.
    QTest::mouseClick(button(QStringLiteral("batchModeButton")), Qt::LeftButton);
    EXPECT_TRUE(host.batch);
    EXPECT_FALSE(host.selected.has_value());
    EXPECT_TRUE(host.ticked.isEmpty());
    EXPECT_EQ(picker->sourceSection()->titleLabel()->text(), QStringLiteral("Source Cards (Multi-Select)"));
    EXPECT_FALSE(picker->sourceSection()->deselectRow()->isVisible());
    EXPECT_TRUE(picker->sourceSection()->toolbar()->isVisible());
    EXPECT_FALSE(picker->findChild<QWidget*>(QStringLiteral("batchSelectionSummary"))->isVisible());
    EXPECT_FALSE(picker->findChild<QWidget*>(QStringLiteral("selectedVolumeDetail"))->isVisible());

    // In batch mode a click on a row toggles its tick, unlike in single mode, where a second click
    // keeps the choice.
    QTest::mouseClick(row<BatchVolumeRow>(QStringLiteral("A001")), Qt::LeftButton);
    QTest::mouseClick(row<BatchVolumeRow>(QStringLiteral("B002")), Qt::LeftButton);
    EXPECT_EQ(host.ticked, (QSet<QUuid>{a, b}));
    EXPECT_TRUE(row<BatchVolumeRow>(QStringLiteral("A001"))->destinationButton()->isVisible());
    // The destination button belongs to ticked rows, and Archive was not clicked.
    EXPECT_FALSE(row<BatchVolumeRow>(QStringLiteral("Archive"))->destinationButton()->isVisible());
    picker->setCardDestination(a, QStringLiteral("/srv/A"));
    picker->setCardDestination(b, QStringLiteral("/srv/B"));
    // Unticking hides the control but keeps the card's folder.
    QTest::mouseClick(row<BatchVolumeRow>(QStringLiteral("B002")), Qt::LeftButton);
    // Both folders are still there although only A001 is ticked at this point.
    EXPECT_EQ(host.cardDestinations.size(), 2);
    QTest::mouseClick(row<BatchVolumeRow>(QStringLiteral("B002")), Qt::LeftButton);

    QTest::mouseClick(button(QStringLiteral("singleModeButton")), Qt::LeftButton);
    EXPECT_FALSE(host.batch);
    EXPECT_TRUE(host.ticked.isEmpty());
    // Leaving batch mode empties the ticks but not the folders. They are stored by card id and do
    // not depend on a tick.
    EXPECT_EQ(host.cardDestinations,
              (QHash<QUuid, QString>{{a, QStringLiteral("/srv/A")}, {b, QStringLiteral("/srv/B")}}));
    // Coming back to batch mode does not restore the earlier ticks; the user starts with none.
    QTest::mouseClick(button(QStringLiteral("batchModeButton")), Qt::LeftButton);
    EXPECT_TRUE(host.ticked.isEmpty());
    EXPECT_FALSE(row<BatchVolumeRow>(QStringLiteral("A001"))->isTicked());
}

// What a click changes is final at once; only the painted tint, mark and
// mode highlight follow, and changes from elsewhere show at once.
TEST_F(VolumePickerTest, ClicksFadeRowTintsAndHandOverTheModeHighlight) {
    open();
    // True once the animation has stopped exactly on its target. It runs the event loop while
    // waiting, so other animations move on too.
    const auto settled = [](AnimatedValue* value, double target) {
        return waitUntil([&] { return !value->isRunning() && value->value() == target; });
    };
    // True only in the middle of an animation, when the target is set but not yet reached. It has
    // to be checked straight after the click: once events have run for long enough the value
    // arrives and this turns false.
    const auto playing = [](AnimatedValue* value, double target) {
        return value->isRunning() && value->target() == target && value->value() != target;
    };
    SingleVolumeRow* a = row<SingleVolumeRow>(QStringLiteral("A001"));
    SingleVolumeRow* b = row<SingleVolumeRow>(QStringLiteral("B002"));
    DeselectRow* none = picker->sourceSection()->deselectRow();
    // The deselect row starts out tinted because nothing is chosen. Waiting for it to rest makes
    // sure that the movement seen below comes from the click.
    ASSERT_TRUE(settled(none->tint(), 1));

    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_TRUE(a->isChosen() && a->isTinted());
    EXPECT_FALSE(none->showsNothingChosen());
    EXPECT_TRUE(playing(a->tint(), 1));
    EXPECT_TRUE(playing(a->findChild<SelectionMark*>()->fill(), 1));
    EXPECT_TRUE(playing(none->tint(), 0));
    // A row that neither gains nor loses the choice must not start an animation.
    EXPECT_FALSE(b->tint()->isRunning());
    ASSERT_TRUE(settled(a->tint(), 1));

    // The tint hands over from row to row, and back to the deselect row.
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(playing(b->tint(), 1));
    EXPECT_TRUE(playing(a->tint(), 0));
    EXPECT_TRUE(playing(a->findChild<SelectionMark*>()->fill(), 0));
    // B002 has to be fully tinted before the next click, or its fade to 0 would not start from a
    // full tint.
    ASSERT_TRUE(settled(b->tint(), 1));
    QTest::mouseClick(none, Qt::LeftButton);
    EXPECT_FALSE(host.selected.has_value());
    EXPECT_TRUE(playing(none->tint(), 1));
    EXPECT_TRUE(playing(b->tint(), 0));
    ASSERT_TRUE(settled(b->tint(), 0));

    // The host choosing on its own: no animation.
    host.selected = listed(QStringLiteral("A001"));
    // The host's value was written directly, so the picker learns of it only through this call.
    // The tint then jumps to 1, because only a user's click is animated.
    picker->refresh();
    EXPECT_FALSE(a->tint()->isRunning());
    EXPECT_EQ(a->tint()->value(), 1.0);

    // Batch: the highlight moves to "Batch" and the toolbar unfolds, though
    // the mode and the toolbar's presence are final at once.
    QTest::mouseClick(button(QStringLiteral("batchModeButton")), Qt::LeftButton);
    EXPECT_TRUE(host.batch);
    // The property that marks the active button changes with the click. The highlight that slides
    // towards it is a separate animated value, checked next.
    EXPECT_TRUE(button(QStringLiteral("batchModeButton"))->property("active").toBool());
    EXPECT_TRUE(playing(picker->modeHighlight(), 1));
    QWidget* toolbar = picker->sourceSection()->toolbar();
    EXPECT_TRUE(toolbar->isVisible());
    // The toolbar unfolds by raising its maximum height, so right after the click the limit is
    // below the height it wants. QWIDGETSIZE_MAX, which Qt uses for no limit, shows that the
    // animation is over and has removed its cap. The layout may then size the toolbar freely, and
    // it ends at its size hint.
    EXPECT_LT(toolbar->maximumHeight(), toolbar->sizeHint().height());
    ASSERT_TRUE(waitUntil([&] { return toolbar->maximumHeight() == QWIDGETSIZE_MAX; }));
    EXPECT_EQ(toolbar->height(), toolbar->sizeHint().height());
    ASSERT_TRUE(settled(picker->modeHighlight(), 1));

    // A tick plays; "Select All" does not animate.
    BatchVolumeRow* batchA = row<BatchVolumeRow>(QStringLiteral("A001"));
    BatchVolumeRow* batchB = row<BatchVolumeRow>(QStringLiteral("B002"));
    QTest::mouseClick(batchA, Qt::LeftButton);
    EXPECT_TRUE(batchA->isTicked());
    EXPECT_TRUE(playing(batchA->tint(), 1));
    EXPECT_TRUE(playing(batchA->findChild<SelectionMark*>()->fill(), 1));
    QTest::mouseClick(button(QStringLiteral("selectAllVolumesButton")), Qt::LeftButton);
    EXPECT_TRUE(batchB->isTicked());
    // B002 was ticked by the button and shows its full tint without any movement, while the click
    // on A001 above did animate.
    EXPECT_FALSE(batchB->tint()->isRunning());
    EXPECT_EQ(batchB->tint()->value(), 1.0);

    QTest::mouseClick(button(QStringLiteral("singleModeButton")), Qt::LeftButton);
    EXPECT_TRUE(playing(picker->modeHighlight(), 0));
}

TEST_F(VolumePickerTest, SelectAllTicksTheMemoryCardsAndBadgeAndSummaryAgree) {
    // Set before open(), so the picker comes up in batch mode without a click on the mode button.
    host.batch = true;
    open();
    const QUuid a = listed(QStringLiteral("A001")).id;
    const QUuid b = listed(QStringLiteral("B002")).id;
    EXPECT_FALSE(picker->sourceSection()->countBadge()->isVisible());
    QTest::mouseClick(button(QStringLiteral("selectAllVolumesButton")), Qt::LeftButton);
    // Archive is listed too but is a fixed disk, so it stays unticked.
    EXPECT_EQ(host.ticked, (QSet<QUuid>{a, b}));
    EXPECT_EQ(countBadge(), QStringLiteral("2 cards selected"));
    EXPECT_EQ(summaryCount(), QStringLiteral("2 storage cards selected"));

    // A card that leaves the mount table keeps its tick, but neither the
    // badge nor the summary counts it any more.
    fx.removeMount(listed(QStringLiteral("B002")).url);
    fx.writeTable();
    // The count is saved before the scan is requested. Waiting for it to rise proves that a new
    // scan has finished, and the size check proves that this scan saw the shorter table.
    const int scans = scanner->completedScanCount();
    scanner->scanVolumes();
    ASSERT_TRUE(waitUntil([&] { return scanner->completedScanCount() > scans && scanner->volumes().size() == 2; }, 15000));
    // The host still holds both ids while the two texts below count one card. Ticks are filtered
    // against the list when they are counted, not removed when a card goes away.
    EXPECT_EQ(host.ticked.size(), 2);
    EXPECT_EQ(countBadge(), QStringLiteral("1 card selected"));
    EXPECT_EQ(summaryCount(), QStringLiteral("1 storage card selected"));

    // Deselecting clears the whole set, including the tick of the card that is no longer listed.
    QTest::mouseClick(button(QStringLiteral("deselectAllVolumesButton")), Qt::LeftButton);
    EXPECT_TRUE(host.ticked.isEmpty());
    EXPECT_FALSE(picker->sourceSection()->countBadge()->isVisible());
}

// Tagging a camera makes the scanner list the volumes again: ticks, per-card
// folders and the chosen folder all stay on their cards.
TEST_F(VolumePickerTest, CustomCameraTagSurvivesTheRescanWithTicksAndDestinations) {
    host.batch = true;
    open();
    const QUuid a = listed(QStringLiteral("A001")).id;
    const QUuid b = listed(QStringLiteral("B002")).id;
    QTest::mouseClick(row<BatchVolumeRow>(QStringLiteral("A001")), Qt::LeftButton);
    QTest::mouseClick(row<BatchVolumeRow>(QStringLiteral("B002")), Qt::LeftButton);
    picker->setCardDestination(b, QStringLiteral("/srv/B"));

    // The caller owns the context menu, so the unique_ptr deletes it at the end of the test.
    std::unique_ptr<QMenu> menu(picker->volumeContextMenu(listed(QStringLiteral("A001"))));
    QAction* custom = actionNamed(menu.get(), QStringLiteral("customCameraAction"));
    ASSERT_NE(custom, nullptr);
    custom->trigger();
    // The prompt is open, yet trigger() has already returned. It does not block, so the test can
    // go on to fill it in.
    QDialog* prompt = picker->customCameraPrompt();
    ASSERT_NE(prompt, nullptr);
    auto* field = prompt->findChild<QLineEdit*>(QStringLiteral("quickAddCameraName"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->text().isEmpty());
    // The blanks around the name are typed on purpose: the stored position below is "Steadicam"
    // without them.
    QTest::keyClicks(field, QStringLiteral("  Steadicam "));
    // Saved before the button is clicked, because assigning the camera starts the rescan by
    // itself.
    const int scans = scanner->completedScanCount();
    QTest::mouseClick(prompt->findChild<QPushButton*>(QStringLiteral("quickAddAssignButton")), Qt::LeftButton);

    // A new position is added at the end of the presets, with a default icon and colour that the
    // prompt did not ask for.
    EXPECT_EQ(CameraPosition::presets().last().name, QStringLiteral("Steadicam"));
    EXPECT_EQ(CameraPosition::presets().last().icon, QStringLiteral("tag"));
    EXPECT_EQ(CameraPosition::presets().last().colorName, QStringLiteral("orange"));
    ASSERT_TRUE(waitUntil([&] {
        return scanner->completedScanCount() > scans && listed(QStringLiteral("A001")).cameraPosition.has_value();
    }, 15000));
    // The ids must survive the rescan. Ticks and card folders are stored by id, so new ids would
    // cut both off from their cards.
    EXPECT_EQ(listed(QStringLiteral("A001")).id, a);
    EXPECT_EQ(listed(QStringLiteral("B002")).id, b);
    EXPECT_EQ(host.ticked, (QSet<QUuid>{a, b}));
    EXPECT_EQ(host.cardDestinations, (QHash<QUuid, QString>{{b, QStringLiteral("/srv/B")}}));
    // The rows show the tag and still show the ticks; badge and summary agree.
    BatchVolumeRow* tagged = row<BatchVolumeRow>(QStringLiteral("A001"));
    // The row is fetched after the rescan, since the list may have built new rows for the new
    // records.
    ASSERT_NE(tagged, nullptr);
    EXPECT_TRUE(tagged->isTicked());
    auto* tag = tagged->findChild<QLabel*>(QStringLiteral("cameraTag"));
    ASSERT_NE(tag, nullptr);
    // Only the end of the text is compared, which leaves room for something in front of the name.
    EXPECT_TRUE(tag->text().endsWith(QStringLiteral("Steadicam")));
    EXPECT_TRUE(row<BatchVolumeRow>(QStringLiteral("B002"))->isTicked());
    EXPECT_EQ(countBadge(), QStringLiteral("2 cards selected"));
    EXPECT_EQ(summaryCount(), QStringLiteral("2 storage cards selected"));
    // The folder set above belongs to B002, so the first line, for A001, still reports no target.
    EXPECT_EQ(picker->folderPreview()->lineTexts().first(), QStringLiteral("A001 → No target assigned"));

    // A blank name adds nothing.
    const qsizetype positions = CameraPosition::presets().size();
    picker->openCustomCameraPrompt(listed(QStringLiteral("B002")));
    picker->customCameraPrompt()->findChild<QLineEdit*>(QStringLiteral("quickAddCameraName"))->setText(QStringLiteral("   "));
    QTest::mouseClick(picker->customCameraPrompt()->findChild<QPushButton*>(QStringLiteral("quickAddAssignButton")),
                      Qt::LeftButton);
    // Assigning with a name of blanks leaves the stored positions as they were, so the count is
    // the same as before the prompt opened.
    EXPECT_EQ(CameraPosition::presets().size(), positions);
}

TEST_F(VolumePickerTest, SingleModeTagShowsInTheDetailCardOfTheChosenCard) {
    open();
    QTest::mouseClick(row<SingleVolumeRow>(QStringLiteral("A001")), Qt::LeftButton);
    std::unique_ptr<QMenu> menu(picker->volumeContextMenu(listed(QStringLiteral("A001"))));
    // Single mode has no per-card folders, so the sub-menu for them is missing. The action that
    // removes a tag is missing because A001 has none yet.
    EXPECT_EQ(subMenuNamed(menu.get(), QStringLiteral("assignCopyDestMenu")), nullptr);
    EXPECT_EQ(actionNamed(menu.get(), QStringLiteral("removeCameraTagAction")), nullptr);
    const CameraPosition first = CameraPosition::presets().first();
    const int scans = scanner->completedScanCount();
    // The preset's action is found by its id, so the test does not depend on the preset's place in
    // the menu.
    actionNamed(menu.get(), QStringLiteral("cameraPreset_") + first.id)->trigger();
    ASSERT_TRUE(waitUntil([&] { return scanner->completedScanCount() > scans; }, 15000));
    auto* detail = picker->findChild<QWidget*>(QStringLiteral("selectedVolumeDetail"));
    // The search starts at the detail card, so a label with the same object name elsewhere in the
    // picker cannot match.
    auto* tag = detail->findChild<QLabel*>(QStringLiteral("cameraTag"));
    ASSERT_NE(tag, nullptr);
    EXPECT_TRUE(tag->text().endsWith(first.name));
    // The card is still chosen after the rescan, even though its listed record has changed.
    EXPECT_TRUE(row<SingleVolumeRow>(QStringLiteral("A001"))->isChosen());

    // The tagged card offers Remove Camera Tag; Set as Target Path uses its mount point.
    std::unique_ptr<QMenu> tagged(picker->volumeContextMenu(listed(QStringLiteral("A001"))));
    ASSERT_NE(actionNamed(tagged.get(), QStringLiteral("removeCameraTagAction")), nullptr);
    actionNamed(tagged.get(), QStringLiteral("setAsTargetAction"))->trigger();
    EXPECT_EQ(host.destination, listed(QStringLiteral("A001")).url);
}

TEST_F(VolumePickerTest, PerCardDestinationFromTheMenuAndTheFolderPanelAddsOnePreset) {
    // Stands in for the folder panel: it records each request and gives no result until answer()
    // or cancel() is called. That lets a test change things while a panel is open.
    ScriptedFolderChooser chooser;
    host.batch = true;
    open();
    const QUuid a = listed(QStringLiteral("A001")).id;
    const QUuid b = listed(QStringLiteral("B002")).id;
    QTest::mouseClick(row<BatchVolumeRow>(QStringLiteral("A001")), Qt::LeftButton);
    QTest::mouseClick(row<BatchVolumeRow>(QStringLiteral("B002")), Qt::LeftButton);

    QMenu* menu = openRowMenu(row<BatchVolumeRow>(QStringLiteral("A001")));
    actionNamed(menu, QStringLiteral("selectCardFolderAction"))->trigger();
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(chooser.requests[0].prompt, QStringLiteral("Select Destination for Card"));
    EXPECT_EQ(chooser.requests[0].message, QStringLiteral("Choose copy destination for this card"));
    EXPECT_EQ(chooser.requests[0].startFolder, QDir::homePath());  // as the destination pane's panel
    const QString folder = home.filePath(QStringLiteral("Footage"));
    ASSERT_TRUE(chooser.answer(folder));
    // The answer reaches the host later, through the event loop, so it is waited for instead of
    // checked at once.
    ASSERT_TRUE(waitUntil([&] { return host.cardDestinations.value(a) == folder; }));
    // A folder chosen for one card must not become the root for all cards.
    EXPECT_FALSE(host.destination.has_value());
    ASSERT_TRUE(waitUntil([&] { return DestinationPreset::loadAll().size() == 1; }));
    // The folder was added as a preset, and as the first one stored it becomes the default.
    EXPECT_TRUE(DestinationPreset::loadAll().first().isDefault);
    EXPECT_EQ(picker->presets().size(), 1);
    EXPECT_EQ(row<BatchVolumeRow>(QStringLiteral("A001"))->destinationButton()->property("assigned"), true);

    // The new preset is offered for card B in its context menu, and the same
    // folder chosen again in the panel adds no second preset.
    std::unique_ptr<QMenu> context(picker->volumeContextMenu(listed(QStringLiteral("B002"))));
    QMenu* destinations = subMenuNamed(context.get(), QStringLiteral("assignCopyDestMenu"));
    ASSERT_NE(destinations, nullptr);
    // The number in the name is the preset's place in the list, here the only one.
    actionNamed(destinations, QStringLiteral("destPreset0"))->trigger();
    EXPECT_EQ(host.cardDestinations.value(b), folder);
    // The menu has to be filled again, because its check marks show the folder assigned at the
    // time it opens.
    menu = openRowMenu(row<BatchVolumeRow>(QStringLiteral("B002")));
    EXPECT_TRUE(actionNamed(menu, QStringLiteral("destPreset0"))->isChecked());
    actionNamed(menu, QStringLiteral("selectCardFolderAction"))->trigger();
    // The folder is removed while the panel is open. B002 already had this very folder, so without
    // this step the wait below would succeed even if the answer did nothing.
    picker->clearCardDestination(b);
    ASSERT_TRUE(chooser.answer(folder));
    ASSERT_TRUE(waitUntil([&] { return host.cardDestinations.value(b) == folder; }));
    EXPECT_EQ(DestinationPreset::loadAll().size(), 1);

    // The tab of that folder is active and the status counts 2 of 2.
    ASSERT_EQ(picker->destinationSection()->tabs().size(), 1);
    // Both ticked cards point to this folder, so its tab is active although no root is set.
    EXPECT_TRUE(picker->destinationSection()->tabs().first()->isActive());
    EXPECT_EQ(picker->findChild<QLabel*>(QStringLiteral("assignedCountText"))->text(),
              QStringLiteral("2/2 cards assigned destination"));

    // Clear Target on one card leaves the other's folder.
    menu = openRowMenu(row<BatchVolumeRow>(QStringLiteral("A001")));
    QAction* clear = actionNamed(menu, QStringLiteral("clearTargetAction"));
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(ActionMenu::isDestructive(clear));
    clear->trigger();
    // Only A001 loses its folder. The entry of B002 stays although both cards shared the same
    // preset.
    EXPECT_EQ(host.cardDestinations, (QHash<QUuid, QString>{{b, folder}}));

    // A cancelled panel changes nothing.
    openRowMenu(row<BatchVolumeRow>(QStringLiteral("A001")));
    actionNamed(row<BatchVolumeRow>(QStringLiteral("A001"))->destinationButton()->menu(),
                QStringLiteral("selectCardFolderAction"))
        ->trigger();
    // A cancelled panel schedules nothing: one pass of the event loop shows it.
    ASSERT_TRUE(chooser.cancel());
    // Waiting for something not to happen would need a timeout. One pass is enough to run a change
    // if the cancel had queued one.
    QCoreApplication::processEvents();
    EXPECT_EQ(host.cardDestinations, (QHash<QUuid, QString>{{b, folder}}));
}

TEST_F(VolumePickerTest, QuickTargetTabsAssignTheTickedCardsOrSetTheRoot) {
    // The presets are stored before open(), so the picker loads them as it is built and the tabs
    // come up in this order.
    DestinationPreset::saveAll({DestinationPreset(QStringLiteral("Shoot"), QStringLiteral("/srv/Shoot"), {}, {}, true),
                                DestinationPreset(QStringLiteral("Backup"), QStringLiteral("/srv/Backup"))});
    open();
    DestinationSection* section = picker->destinationSection();
    ASSERT_EQ(section->tabs().size(), 2);
    // Single mode: the root.
    QTest::mouseClick(section->tabs().at(1), Qt::LeftButton);
    EXPECT_EQ(host.destination, QStringLiteral("/srv/Backup"));
    EXPECT_TRUE(section->tabs().at(1)->isActive());
    EXPECT_FALSE(picker->findChild<QWidget*>(QStringLiteral("assignmentStatus"))->isVisible());

    // Batch with ticks: the ticked cards; the root stays.
    QTest::mouseClick(button(QStringLiteral("batchModeButton")), Qt::LeftButton);
    // The root is still /srv/Backup, but in a batch without ticks no tab is active.
    EXPECT_FALSE(section->tabs().at(1)->isActive());
    QTest::mouseClick(row<BatchVolumeRow>(QStringLiteral("A001")), Qt::LeftButton);
    EXPECT_EQ(picker->findChild<QLabel*>(QStringLiteral("assignedCountText"))->text(),
              QStringLiteral("0/1 cards assigned destination"));
    EXPECT_FALSE(button(QStringLiteral("clearAssignmentButton"))->isVisible());
    QTest::mouseClick(section->tabs().at(0), Qt::LeftButton);
    // Assigning the ticked card leaves the root alone. The tab of the card's folder is now the
    // active one, not the tab of the root.
    EXPECT_EQ(host.destination, QStringLiteral("/srv/Backup"));
    EXPECT_EQ(host.cardDestinations,
              (QHash<QUuid, QString>{{listed(QStringLiteral("A001")).id, QStringLiteral("/srv/Shoot")}}));
    EXPECT_TRUE(section->tabs().at(0)->isActive());
    ASSERT_TRUE(button(QStringLiteral("clearAssignmentButton"))->isVisible());
    // Clear Assignment takes the folders of unticked cards too.
    host.cardDestinations.insert(listed(QStringLiteral("B002")).id, QStringLiteral("/srv/Backup"));
    QTest::mouseClick(button(QStringLiteral("clearAssignmentButton")), Qt::LeftButton);
    EXPECT_TRUE(host.cardDestinations.isEmpty());
    // Clearing assignments empties the map of card folders but does not touch the stored presets.
    EXPECT_EQ(DestinationPreset::loadAll().size(), 2);

    // Manage opens the shared preset sheet over the picker, without blocking.
    QTest::mouseClick(button(QStringLiteral("managePresetsButton")), Qt::LeftButton);
    ASSERT_NE(picker->presetManager(), nullptr);
    EXPECT_TRUE(picker->presetManager()->isVisible());
    picker->presetManager()->close();
}

TEST_F(VolumePickerTest, DeletingAPresetPrunesEveryDestinationAtItsFolder) {
    const DestinationPreset shoot(QStringLiteral("Shoot"), QStringLiteral("/srv/Shoot"), {}, {}, true);
    const DestinationPreset backup(QStringLiteral("Backup"), QStringLiteral("/srv/Backup"));
    DestinationPreset::saveAll({shoot, backup});
    host.batch = true;
    host.destination = shoot.path;
    // An id that belongs to no listed volume. Its entry shows that pruning goes through the whole
    // map and not just the cards on screen.
    const QUuid gone = QUuid::createUuid();
    const QUuid a = listed(QStringLiteral("A001")).id;
    host.cardDestinations = {{a, shoot.path}, {gone, shoot.path}, {listed(QStringLiteral("B002")).id, backup.path}};
    open();
    ActionMenu menu;
    // The tab fills a menu that the test owns, so its actions can be triggered without opening a
    // popup.
    picker->destinationSection()->tabs().at(0)->fillMenu(&menu);
    QAction* remove = actionNamed(&menu, QStringLiteral("deletePresetAction"));
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(ActionMenu::isDestructive(remove));
    remove->trigger();
    EXPECT_EQ(storedWithoutMounts(), (QList<DestinationPreset>{backup}));
    // Entries are removed by comparing their folder with the deleted preset's path. That takes
    // A001 and the unlisted card, while B002 keeps its folder because it points to the other
    // preset.
    EXPECT_EQ(host.cardDestinations,
              (QHash<QUuid, QString>{{listed(QStringLiteral("B002")).id, backup.path}}));
    // The root pointed to the deleted folder as well and is unset. The button for choosing a
    // destination therefore shows again.
    EXPECT_FALSE(host.destination.has_value());
    EXPECT_TRUE(button(QStringLiteral("selectDestinationButton"))->isVisible());
    ASSERT_TRUE(waitUntil([&] { return picker->destinationSection()->tabs().size() == 1; }));
}

TEST_F(VolumePickerTest, QuickTargetTabsHandOverTheirHighlightAndFadeInAndOut) {
    ScriptedFolderChooser chooser;
    const DestinationPreset shoot(QStringLiteral("Shoot"), QStringLiteral("/srv/Shoot"), {}, {}, true);
    const DestinationPreset backup(QStringLiteral("Backup"), QStringLiteral("/srv/Backup"));
    DestinationPreset::saveAll({shoot, backup});
    open();
    DestinationSection* section = picker->destinationSection();
    // Reads the list of tabs anew on each check, so it also holds after tabs were added or
    // removed.
    const auto settled = [&] {
        return waitUntil([&] {
            for (PresetTab* tab : section->tabs())
                if (tab->highlight()->isRunning() || tab->appearance()->isRunning()) return false;
            return true;
        });
    };
    ASSERT_EQ(section->tabs().size(), 2);
    QTest::mouseClick(section->tabs().at(1), Qt::LeftButton);
    EXPECT_TRUE(section->tabs().at(1)->isActive());
    EXPECT_TRUE(section->tabs().at(1)->highlight()->isRunning());
    EXPECT_EQ(section->tabs().at(1)->highlight()->target(), 1.0);
    // The first tab was not active before the click either, so its highlight has nothing to do.
    EXPECT_FALSE(section->tabs().at(0)->highlight()->isRunning());
    EXPECT_EQ(section->tabs().at(0)->highlight()->value(), 0.0);
    ASSERT_TRUE(settled());
    QTest::mouseClick(section->tabs().at(0), Qt::LeftButton);
    EXPECT_EQ(host.destination, shoot.path);
    // The old tab is already heading for 0 but is still partly lit, so the two highlights overlap
    // during the change.
    EXPECT_EQ(section->tabs().at(1)->highlight()->target(), 0.0);
    EXPECT_GT(section->tabs().at(1)->highlight()->value(), 0.0);
    EXPECT_TRUE(section->tabs().at(0)->highlight()->isRunning());
    ASSERT_TRUE(settled());

    // A deleted preset's tab leaves the list at once and fades where it stood.
    ActionMenu menu;
    section->tabs().at(1)->fillMenu(&menu);
    actionNamed(&menu, QStringLiteral("deletePresetAction"))->trigger();
    ASSERT_EQ(section->tabs().size(), 1);
    EXPECT_EQ(storedWithoutMounts(), (QList<DestinationPreset>{shoot}));
    // The QPointer turns null when the widget is deleted, which lets the test see the end of the
    // fade without touching freed memory.
    QPointer<PresetTab> leaving = picker->findChild<PresetTab*>(QStringLiteral("presetTabLeaving"));
    ASSERT_FALSE(leaving.isNull());
    EXPECT_EQ(leaving->preset().id, backup.id);
    // Clicks pass through the fading tab, so it cannot be used once its preset is gone.
    EXPECT_TRUE(leaving->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(leaving->appearance()->isRunning());
    EXPECT_EQ(leaving->appearance()->target(), 0.0);
    EXPECT_FALSE(section->tabs().at(0)->appearance()->isRunning());
    // The fading tab is deleted through a deferred delete event. The test has no exec() loop
    // running, where such events are normally handled, so they are sent by hand on each check.
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return leaving.isNull();
    }));

    // A folder chosen in the panel becomes a preset whose tab fades in.
    QTest::mouseClick(button(QStringLiteral("changeDestinationButton")), Qt::LeftButton);
    ASSERT_TRUE(chooser.answer(QStringLiteral("/srv/New")));
    ASSERT_TRUE(waitUntil([&] { return section->tabs().size() == 2; }));
    PresetTab* added = section->tabs().at(1);
    EXPECT_EQ(added->preset().path, QStringLiteral("/srv/New"));
    EXPECT_TRUE(added->isActive());
    // Has to be read right after the wait, while the tab is still fading in. The tab that was
    // there before does not fade again.
    EXPECT_TRUE(added->appearance()->isRunning());
    EXPECT_EQ(added->appearance()->target(), 1.0);
    EXPECT_FALSE(section->tabs().at(0)->appearance()->isRunning());
}

TEST_F(VolumePickerTest, RootChooserSetsTheDestinationAndRemembersTheFolderOnce) {
    ScriptedFolderChooser chooser;
    open();
    QTest::mouseClick(button(QStringLiteral("selectDestinationButton")), Qt::LeftButton);
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(chooser.requests[0].prompt, QStringLiteral("Select Destination Folder"));
    ASSERT_TRUE(chooser.answer(QStringLiteral("/srv/Shoot")));
    ASSERT_TRUE(waitUntil([&] { return host.destination == QStringLiteral("/srv/Shoot"); }));
    // The host's destination and the new preset arrive separately, so each has its own wait.
    ASSERT_TRUE(waitUntil([&] { return picker->presets().size() == 1; }));
    QTest::mouseClick(button(QStringLiteral("changeDestinationButton")), Qt::LeftButton);
    ASSERT_EQ(chooser.requests.size(), 2);
    // The second panel opens at the folder that is currently the destination.
    EXPECT_EQ(chooser.requests[1].startFolder, QStringLiteral("/srv/Shoot"));
    // Emptied while the panel is open, so the wait below can succeed only through the new answer
    // and not through the old value.
    host.destination.reset();
    ASSERT_TRUE(chooser.answer(QStringLiteral("/srv/Shoot")));
    ASSERT_TRUE(waitUntil([&] { return host.destination == QStringLiteral("/srv/Shoot"); }));
    // The same folder chosen twice stays one preset.
    EXPECT_EQ(DestinationPreset::loadAll().size(), 1);
}

TEST_F(VolumePickerTest, FolderNameFieldAndPreviewFollowTheChoice) {
    host.destination = QStringLiteral("/srv/Shoot");
    open();
    QLineEdit* field = picker->folderPreview()->folderNameField();
    // The root is set but no card is chosen, so there is nothing to name and no line to preview.
    EXPECT_FALSE(field->isVisible());
    EXPECT_TRUE(picker->folderPreview()->lineTexts().isEmpty());
    QTest::mouseClick(row<SingleVolumeRow>(QStringLiteral("A001")), Qt::LeftButton);
    ASSERT_TRUE(field->isVisible());
    // The card's name is only a placeholder: the field is empty, and the preview falls back to
    // that name.
    EXPECT_EQ(field->placeholderText(), QStringLiteral("A001"));
    EXPECT_EQ(picker->folderPreview()->lineTexts(), QStringList{QStringLiteral("Files will copy to: /srv/Shoot/A001")});
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Day/1"));
    // The host keeps the text exactly as typed. The slash is replaced only in the folder name that
    // the preview shows, where Day/1 becomes Day_1.
    EXPECT_EQ(host.folderName, QStringLiteral("Day/1"));
    // Each key updates the host and the preview. If that rebuilt the field, it would lose the
    // focus and the remaining keys with it.
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(picker->folderPreview()->lineTexts(), QStringList{QStringLiteral("Files will copy to: /srv/Shoot/Day_1")});
}

TEST_F(VolumePickerTest, SingleRowsDrawTheirCapacityBarByFillLevel) {
    open();
    CapacityBar* bar = row<SingleVolumeRow>(QStringLiteral("A001"))->capacityBar();
    EXPECT_EQ(bar->size(), QSize(52, 4));
    EXPECT_DOUBLE_EQ(bar->usedFraction(), listed(QStringLiteral("A001")).usedFraction());
    // A nearly empty card would fill less than this, but the bar is never narrower than its height
    // of 4.
    EXPECT_GE(bar->fillWidth(), 4.0);
}

TEST_F(VolumePickerTest, ALongListScrollsInsideItsCardAt300Points) {
    open();
    // With the three volumes of the fixture the list is as high as its rows need, which is below
    // the limit.
    const int fewRows = picker->sourceSection()->list()->height();
    EXPECT_LT(fewRows, SourceSection::kMaxListHeight);
    // Eight more mounts on sde1 to sde8, numbered 8:65 to 8:72, bring the list to 3 + 8 = 11.
    for (int i = 0; i < 8; ++i) {
        const QString name = QStringLiteral("C%1").arg(i);
        fx.addMount(fx.makeMountPoint(name), QStringLiteral("exfat"), QStringLiteral("/dev/sde%1").arg(i + 1),
                    QStringLiteral("8:%1").arg(65 + i));
    }
    fx.writeTable();
    const int scans = scanner->completedScanCount();
    scanner->scanVolumes();
    ASSERT_TRUE(waitUntil([&] { return scanner->completedScanCount() > scans && scanner->volumes().size() == 11; }, 15000));
    EXPECT_EQ(picker->sourceSection()->rowsInOrder().size(), 11);
    // Once the rows need more room the height stops at the limit, and the list scrolls.
    EXPECT_EQ(picker->sourceSection()->list()->height(), SourceSection::kMaxListHeight);
    // Only the last row goes without a divider.
    EXPECT_FALSE(picker->sourceSection()->rowsInOrder().last()->hasDividerBelow());
    EXPECT_TRUE(picker->sourceSection()->rowsInOrder().first()->hasDividerBelow());
}

// Does not use the fixture, because its SetUp lists three volumes. The scanner and the host are
// declared before the picker so that they outlive it.
TEST(VolumePickerEmpty, NothingListedShowsTheWaitingIndicatorInBothModes) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    MountFixture fx;
    fx.writeTable();
    VolumeScanner scanner(fx.options());
    // An empty list looks the same before and after the first scan, so the scan count is what
    // shows that nothing was found.
    ASSERT_TRUE(waitUntil([&] { return scanner.completedScanCount() > 0; }, 15000));
    FakeVolumePickerHost host;
    VolumePicker picker(&scanner, host.bindings());
    picker.show();
    for (bool batch : {false, true}) {
        // The first pass checks single mode as the picker opens; the second switches the same
        // picker to batch mode.
        if (batch) picker.switchToBatchMode();
        EXPECT_TRUE(picker.sourceSection()->waitingIndicator()->isVisible());
        // An empty list hides the toolbar in batch mode too, where it would otherwise be visible.
        EXPECT_FALSE(picker.sourceSection()->toolbar()->isVisible());
        EXPECT_FALSE(picker.sourceSection()->list()->isVisible());
    }
}

}  // namespace
