/*
 * Drives the preset manager sheet over a real picker model, with a fake window, a scripted folder
 * chooser and a temporary home around it. Tests store presets, open the sheet, act through its
 * buttons, cards and menu entries, which they find by object name, and then read the stored list
 * and the window's destination. A folder answer is applied on a later turn of the event loop, so
 * tests wait before they look at its result. The last test leaves the fixture aside and reaches
 * the sheet through the picker pane.
 */
#include "views/destpicker/PresetManagerView.h"

#include "views/destpicker/DestinationPickerModel.h"
#include "views/destpicker/DestinationPickerView.h"
#include "views/destpicker/PresetManagerModel.h"

#include "l10n/L10n.h"
#include "platform/SettingsStore.h"
#include "support/EventLoop.h"
#include "support/FakePickerWindow.h"
#include "support/MountFixture.h"
#include "support/ScriptedFolderChooser.h"
#include "support/TempHome.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

// Members are destroyed in reverse order, so the sheet goes before the picker it points to, and
// the temporary home outlives both. The presets a, b and c are the test's own copies: after a
// change in the sheet their id still matches, but their name, path or default flag may be out of
// date.
class PresetManagerViewTest : public ::testing::Test {
protected:
    // Stores `presets`, then opens the sheet over them.
    void open(const QList<DestinationPreset>& presets) {
        // The order matters: the picker reloads what has just been stored, and the sheet is built
        // on that picker.
        DestinationPreset::saveAll(presets);
        picker.reloadPresets();
        // On a second open() in one test the new sheet is built before the assignment destroys the
        // old one, so pointers into the earlier sheet end here.
        sheet = std::make_unique<PresetManagerView>(&picker);
        sheet->show();
        // On screen, so the sheet has made Done its default: Return in a
        // rename would reach it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    }
    // Answers the oldest open panel; the sheet applies it on a later turn of
    // the event loop, a moved path once a worker has read whether it is on a
    // share.
    void answer(const QString& folder) {
        ASSERT_TRUE(chooser.answer(folder));
        // The condition is never true, so the event loop runs for the whole limit. That gives an
        // answer which should change nothing the time to show that it does not; tests that expect
        // a change wait for it again by condition.
        waitUntil([] { return false; }, 100);
    }
    // Looks the card up by id, so an outdated copy of a preset still finds it. The result is null
    // once the preset has been deleted.
    PresetCard* card(const DestinationPreset& p) const { return sheet->cardFor(p.id); }
    // Builds the menu without showing it and fires the entry found by object name. `contextMenu`
    // picks which of the two menus is built, as their entries differ.
    void trigger(const DestinationPreset& p, const char* entry, bool contextMenu = false) {
        QMenu* menu = sheet->buildMenu(p, contextMenu, sheet.get());
        QAction* action = menu->findChild<QAction*>(QLatin1String(entry));
        ASSERT_NE(action, nullptr) << entry;
        action->trigger();
        delete menu;
    }
    // Asks whether an entry exists without firing it. The menu is built with a null last argument
    // and is freed by the unique_ptr.
    bool offers(const DestinationPreset& p, const char* entry, bool contextMenu) {
        std::unique_ptr<QMenu> menu(sheet->buildMenu(p, contextMenu, nullptr));
        return menu->findChild<QAction*>(QLatin1String(entry)) != nullptr;
    }
    // A hidden label counts as no name, whatever text it still holds. isVisible() also needs the
    // sheet itself to be on screen, so this is empty after Done has closed it.
    QString bottomName() const {
        auto* l = sheet->findChild<QLabel*>(QStringLiteral("presetManagerSelectedName"));
        return l->isVisible() ? l->text() : QString();
    }
    void clickDone() { QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("presetManagerDone")), Qt::LeftButton); }
    // Loads the presets anew at each call, so the expectations check what was saved and not what
    // the sheet's model holds.
    QList<DestinationPreset> stored() const { return DestinationPreset::loadAll(); }

    TempHome home;
    FakePickerWindow window;
    DestinationPickerModel picker{window.bindings(), SettingsStore::standard()};
    ScriptedFolderChooser chooser;
    std::unique_ptr<PresetManagerView> sheet;
    DestinationPreset a{QStringLiteral("Alpha"), QStringLiteral("/srv/alpha")};
    DestinationPreset b{QStringLiteral("Beta"), QStringLiteral("/srv/beta")};
    DestinationPreset c{QStringLiteral("Gamma"), QStringLiteral("/srv/gamma")};
};

TEST_F(PresetManagerViewTest, OpensOnTheFirstDefaultAndDoneAppliesOnlyASelection) {
    // Two defaults at once, so the test shows that list order decides: Beta comes before Gamma and
    // is the one selected.
    b.isDefault = c.isDefault = true;
    open({a, b, c});
    EXPECT_TRUE(card(b)->isSelected());
    EXPECT_FALSE(card(c)->isSelected());
    EXPECT_EQ(bottomName(), QStringLiteral("Beta"));
    clickDone();
    EXPECT_EQ(window.destination, QStringLiteral("/srv/beta"));
    EXPECT_FALSE(sheet->isVisible());

    // No default: nothing selected, no name below, Done leaves the destination.
    b.isDefault = c.isDefault = false;
    // A path that belongs to none of the presets, so any write by Done would show.
    window.destination = QStringLiteral("/srv/elsewhere");
    open({a, b, c});
    EXPECT_FALSE(sheet->model()->selectedPresetID());
    EXPECT_EQ(bottomName(), QString());
    clickDone();
    EXPECT_EQ(window.destination, QStringLiteral("/srv/elsewhere"));
}

TEST_F(PresetManagerViewTest, CardClicksToggleTheSelectionButNotOnTheCardBeingRenamed) {
    open({a, b});
    QTest::mouseClick(card(a), Qt::LeftButton);
    EXPECT_TRUE(card(a)->isSelected());
    EXPECT_EQ(bottomName(), QStringLiteral("Alpha"));
    // Selecting b takes the selection from a, as one preset at most is selected. The second click
    // on b below clears it again.
    QTest::mouseClick(card(b), Qt::LeftButton);
    EXPECT_TRUE(card(b)->isSelected());
    EXPECT_FALSE(card(a)->isSelected());
    QTest::mouseClick(card(b), Qt::LeftButton);
    EXPECT_FALSE(sheet->model()->selectedPresetID());
    EXPECT_EQ(bottomName(), QString());

    trigger(a, "presetRename");
    ASSERT_NE(card(a)->nameField(), nullptr);
    // Clicks 5 pixels in from the top right corner instead of the default centre, so the point is
    // on the card and away from the name field.
    QTest::mouseClick(card(a), Qt::LeftButton, {}, QPoint(card(a)->width() - 5, 5));
    EXPECT_FALSE(sheet->model()->selectedPresetID());
    // Another card still answers, and the rename stays open.
    QTest::mouseClick(card(b), Qt::LeftButton);
    EXPECT_TRUE(card(b)->isSelected());
    EXPECT_NE(card(a)->nameField(), nullptr);
    // Select This Target selects, never clears.
    trigger(b, "presetSelectTarget", true);
    // The click above had already selected b, so an entry that toggled would have cleared it here.
    EXPECT_TRUE(card(b)->isSelected());
}

TEST_F(PresetManagerViewTest, RenameStoresTheTrimmedNameAndABlankOneChangesNothing) {
    open({a, b});
    trigger(a, "presetRename");
    QLineEdit* field = card(a)->nameField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("Alpha"));
    // The field opens with the present name in it; without selecting it first, the typed text
    // would be added to "Alpha" instead of replacing it.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("  Day 1\t "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(stored().at(0).name, QStringLiteral("Day 1"));
    EXPECT_TRUE(sheet->isVisible());  // Return ends the rename, not the sheet
    EXPECT_EQ(card(a)->nameField(), nullptr);

    // Blank: the edit ends, the old name stays, nothing is stored.
    trigger(a, "presetRename");
    // The field is looked up again because the first rename has ended and its field is gone;
    // `field` must not be used from here on.
    card(a)->nameField()->setText(QStringLiteral(" \t"));
    // Ends the edit with the card's own button, where the first rename used Return, so both ways
    // out are covered.
    QTest::mouseClick(card(a)->findChild<QPushButton*>(QStringLiteral("presetCardRenameDone")), Qt::LeftButton);
    EXPECT_EQ(card(a)->nameField(), nullptr);
    EXPECT_EQ(stored().at(0).name, QStringLiteral("Day 1"));

    // Renaming another card drops the first edit; Done mid-rename stores nothing.
    trigger(a, "presetRename");
    card(a)->nameField()->setText(QStringLiteral("Dropped"));
    trigger(b, "presetRename");
    EXPECT_EQ(card(a)->nameField(), nullptr);
    ASSERT_NE(card(b)->nameField(), nullptr);
    card(b)->nameField()->setText(QStringLiteral("Unsaved"));
    clickDone();
    // Neither "Dropped" nor "Unsaved" has reached the store: a still has the name from the first
    // rename and b its original one.
    EXPECT_EQ(stored().at(0).name, QStringLiteral("Day 1"));
    EXPECT_EQ(stored().at(1).name, QStringLiteral("Beta"));
}

TEST_F(PresetManagerViewTest, DefaultAndDeleteKeepTheListConsistent) {
    a.isDefault = true;
    open({a, b, c});
    // The present default is not offered to become the default again, in either menu. Select This
    // Target is missing from the plain menu, and the rename test fires it from the context menu.
    EXPECT_FALSE(offers(a, "presetSetDefault", false));
    EXPECT_FALSE(offers(a, "presetSetDefault", true));
    EXPECT_TRUE(offers(b, "presetSetDefault", false));
    EXPECT_FALSE(offers(b, "presetSelectTarget", false));

    trigger(b, "presetSetDefault");
    // Making b the default also clears the flag on a, so one default remains.
    EXPECT_EQ((QList<bool>{stored().at(0).isDefault, stored().at(1).isDefault, stored().at(2).isDefault}),
              (QList<bool>{false, true, false}));
    EXPECT_TRUE(card(b)->findChild<QLabel*>(QStringLiteral("presetCardDefault")));
    EXPECT_FALSE(card(a)->findChild<QLabel*>(QStringLiteral("presetCardDefault")));

    // Deleting the selected default: selection gone, no default left, the
    // destination untouched.
    window.destination = b.path;
    // The sheet opened with a selected, the default at that time, so b has to be selected for the
    // delete to hit the selected preset.
    sheet->model()->selectTarget(b.id);
    trigger(b, "presetDelete");
    EXPECT_FALSE(sheet->model()->selectedPresetID());
    ASSERT_EQ(stored().size(), 2);
    // No other preset is promoted when the default is deleted.
    EXPECT_FALSE(stored().at(0).isDefault || stored().at(1).isDefault);
    EXPECT_EQ(window.destination, b.path);
    // Passes the card's current preset, since the fixture's own a still says it is the default.
    EXPECT_TRUE(offers(card(a)->preset(), "presetSetDefault", false));
    EXPECT_TRUE(offers(card(c)->preset(), "presetSetDefault", true));

    // A delete of a record already gone stores nothing.
    const QList<DestinationPreset> before = stored();
    // Calls the model directly, because b no longer has a card or a menu to delete it from.
    sheet->model()->deletePreset(b);
    EXPECT_EQ(stored(), before);

    trigger(a, "presetDelete");
    trigger(c, "presetDelete");
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("presetManagerEmpty"))->isVisible());
}

TEST_F(PresetManagerViewTest, DeletedCardsFoldAwayAndAddedOnesUnfoldWhileTheListIsFinalAtOnce) {
    open({a, b, c});
    // Lets pending events, layout among them, run first, so the card has its real height when the
    // delete takes its picture.
    QCoreApplication::processEvents();
    trigger(b, "presetDelete");
    // The list is final at once; only a picture of the card folds away,
    // taking no clicks, and is gone when the fold ends.
    EXPECT_EQ(card(b), nullptr);
    EXPECT_EQ(stored().size(), 2);
    // A QPointer turns null when its widget is destroyed, which is how the end of the fold is
    // checked below.
    QPointer<QWidget> picture = sheet->findChild<QWidget*>(QStringLiteral("foldingPicture"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_GT(picture->height(), 0);
    auto* fold = picture->findChild<QVariantAnimation*>();
    ASSERT_NE(fold, nullptr);
    EXPECT_EQ(fold->duration(), PresetManagerView::kDeleteMs);
    EXPECT_EQ(fold->state(), QAbstractAnimation::Running);
    // Jumps to the end of the animation instead of waiting for it in real time.
    fold->setCurrentTime(PresetManagerView::kDeleteMs);
    // The picture is removed by deferred deletion; sending those events by hand carries it out
    // now, without a return to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(picture.isNull());

    // An added preset's card unfolds; the cards that stay do not move.
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("presetManagerAddFolder")), Qt::LeftButton);
    ASSERT_TRUE(chooser.answer(QStringLiteral("/srv/delta")));
    // Stops as soon as the preset is stored, so the unfold is still running when it is checked.
    // The answer() helper would spend a fixed time in the event loop and cut into that animation.
    ASSERT_TRUE(waitUntil([&] { return stored().size() == 3; }, 30000));
    // After the delete a and c hold places 0 and 1, so the new preset is at 2.
    PresetCard* added = sheet->cardFor(stored().at(2).id);
    ASSERT_NE(added, nullptr);
    auto* unfold = added->findChild<QVariantAnimation*>();
    ASSERT_NE(unfold, nullptr);
    EXPECT_EQ(unfold->state(), QAbstractAnimation::Running);
    EXPECT_EQ(card(a)->findChild<QVariantAnimation*>(), nullptr);
    EXPECT_EQ(sheet->findChild<QWidget*>(QStringLiteral("foldingPicture")), nullptr);
}

TEST_F(PresetManagerViewTest, DoneAndTheEmptyListsButtonAreFilledWithTheAccentColour) {
    // The list must be empty, as the second button belongs to the empty list.
    open({});
    for (const char* name : {"presetManagerDone", "presetManagerSelectFolder"}) {
        auto* button = sheet->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        const QImage picture = button->grab().toImage();
        // Sampled left of the text, inside the rounded fill.
        const QColor fill = picture.pixelColor(4, picture.height() / 2);
        // High blue with low red tells the accent from a neutral fill: white is 255 in both and
        // fails the test on red, and a dark grey fails the one on blue.
        EXPECT_GT(fill.blue(), 200) << name;
        EXPECT_LT(fill.red(), 80) << name;
    }
}

TEST_F(PresetManagerViewTest, RenamingKeepsTheCardsPartsInPlaceAndBarButtonsApart) {
    open({a, b});
    // A fixed size, so the positions compared below do not depend on how large the sheet opens.
    sheet->resize(560, 420);
    sheet->model()->beginRename(b);
    QCoreApplication::processEvents();
    auto badgeX = [&](const DestinationPreset& p) {
        return card(p)->findChild<QLabel*>(QStringLiteral("presetCardBadge"))->geometry().x();
    };
    // Card a is not being renamed and serves as the reference: an edit that shifted the parts of b
    // would move its badge away from a's.
    EXPECT_EQ(badgeX(b), badgeX(a));
    QLineEdit* field = card(b)->nameField();
    ASSERT_NE(field, nullptr);
    // The field has to start less than 60 pixels right of the badge's left edge; with a badge at x
    // = 12 that means before 72.
    EXPECT_LT(field->geometry().x(), badgeX(b) + 36 + 24);  // right after the badge

    auto* add = sheet->findChild<QPushButton*>(QStringLiteral("presetManagerAddFolder"));
    auto* discover = sheet->findChild<QPushButton*>(QStringLiteral("presetManagerDiscoverSMB"));
    // QRect::right() is left + width - 1, so a difference of 6 means five free pixels: a button
    // covering 0 to 99 and the next one starting at 105.
    EXPECT_GE(discover->geometry().left() - add->geometry().right(), 6);
}

TEST_F(PresetManagerViewTest, AddFolderAddsANewPathOnceAndOnlyTheFirstIsTheDefault) {
    open({});
    // The empty list has its own button for adding a folder; the later rounds use the one in the
    // bar.
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("presetManagerSelectFolder")), Qt::LeftButton);
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(chooser.requests.at(0).prompt, L10n::volPickerAddAsTargetPanel());
    EXPECT_EQ(chooser.requests.at(0).message, L10n::volPickerAddQuickTargetMsg());
    EXPECT_EQ(chooser.requests.at(0).startFolder, QDir::homePath());  // where the destination panel opens
    ASSERT_TRUE(chooser.answer(QStringLiteral("/srv/Footage")));
    EXPECT_TRUE(stored().isEmpty());  // applied after the panel has gone
    ASSERT_TRUE(waitUntil([&] { return stored().size() == 1; }, 30000));
    // The name is the last part of the chosen path.
    EXPECT_EQ(stored().at(0).name, QStringLiteral("Footage"));
    EXPECT_TRUE(stored().at(0).isDefault);
    EXPECT_TRUE(stored().at(0).serverHost.isEmpty() && stored().at(0).serverIP.isEmpty());
    EXPECT_NE(sheet->cardFor(stored().at(0).id), nullptr);

    // The same path again adds nothing; another case or a sub-folder are new.
    for (const QString& folder : {QStringLiteral("/srv/Footage"), QStringLiteral("/srv/footage"),
                                  QStringLiteral("/srv/Footage/Day1")}) {
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("presetManagerAddFolder")), Qt::LeftButton);
        answer(folder);
    }
    // Of the four answers one was a repeat. Left are /srv/Footage, /srv/footage and
    // /srv/Footage/Day1, so paths are compared whole and by case.
    ASSERT_EQ(stored().size(), 3);
    // Each panel after the first opened in the folder chosen last; with a
    // destination, in the destination.
    EXPECT_EQ(chooser.requests.at(1).startFolder, QStringLiteral("/srv/Footage"));
    // Request 3 followed the answer /srv/footage to request 2, so even a panel that added a preset
    // moves the starting folder on.
    EXPECT_EQ(chooser.requests.at(3).startFolder, QStringLiteral("/srv/footage"));
    window.destination = QStringLiteral("/srv/dest");
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("presetManagerAddFolder")), Qt::LeftButton);
    EXPECT_EQ(chooser.requests.last().startFolder, QStringLiteral("/srv/dest"));
    // Closes the panel that was opened just to read its starting folder, so the list still has
    // three presets.
    ASSERT_TRUE(chooser.cancel());
    EXPECT_EQ(stored().at(1).path, QStringLiteral("/srv/footage"));
    EXPECT_EQ(stored().at(2).name, QStringLiteral("Day1"));
    EXPECT_FALSE(stored().at(1).isDefault || stored().at(2).isDefault);
    // Adding a preset, even the one that becomes the default, does not select it.
    EXPECT_FALSE(sheet->model()->selectedPresetID());
}

TEST_F(PresetManagerViewTest, ModifyPathMovesThePresetAndTheDestinationThatPointedAtIt) {
    QTemporaryDir folder;
    const QString moved = folder.filePath(QStringLiteral("Archive"));
    ASSERT_TRUE(QDir().mkpath(moved));
    // Starts with a server name and address and as the default, so the test can see the first two
    // cleared by the move and the flag kept. It must be set before open() stores it.
    a = DestinationPreset(QStringLiteral("My NAS"), QStringLiteral("/srv/nas"), QStringLiteral("nas"),
                          QStringLiteral("10.0.0.5"), true);
    open({a, b});
    // The destination has to equal the preset's old path for it to follow the move.
    window.destination = a.path;
    trigger(a, "presetModifyPath");
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(chooser.requests.at(0).prompt, L10n::volPickerSelectNewPath());
    EXPECT_EQ(chooser.requests.at(0).message, L10n::volPickerSelectNewPathMsg(QStringLiteral("My NAS")));
    EXPECT_EQ(chooser.requests.at(0).startFolder, a.path);
    EXPECT_EQ(chooser.requests.at(0).objectName, QStringLiteral("presetModifyPathDialog"));
    answer(moved);
    // The helper's fixed wait may be too short for the worker that looks at the new path, so this
    // waits for the stored result itself.
    ASSERT_TRUE(waitUntil([&] { return stored().at(0).path == moved; }));

    const DestinationPreset now = stored().at(0);
    EXPECT_EQ(now.id, a.id);
    EXPECT_EQ(now.path, moved);
    EXPECT_EQ(now.name, QStringLiteral("Archive"));  // the earlier name is replaced
    EXPECT_TRUE(now.serverHost.isEmpty() && now.serverIP.isEmpty());  // a local folder
    EXPECT_TRUE(now.isDefault);
    EXPECT_EQ(window.destination, moved);

    // Moving a preset that is not the destination leaves the destination.
    trigger(b, "presetModifyPath");
    answer(moved + QStringLiteral("/B"));
    EXPECT_TRUE(waitUntil([&] { return stored().at(1).path == moved + QStringLiteral("/B"); }));
    EXPECT_EQ(window.destination, moved);

    // Deleted while its panel was open: the answer changes nothing.
    trigger(b, "presetModifyPath");
    trigger(b, "presetDelete");
    // Taken after the delete, so it holds a alone; a late answer that brought b back or moved a
    // would differ from it.
    const QList<DestinationPreset> before = stored();
    answer(QStringLiteral("/srv/other"));
    EXPECT_EQ(stored(), before);
}

TEST_F(PresetManagerViewTest, DiscoverAddsSharesNotYetSavedAndStoresEvenWhenNothingIsFound) {
    MountFixture fx;
    const QString media = fx.makeMountPoint(QStringLiteral("Media"));
    const QString backup = fx.makeMountPoint(QStringLiteral("Backup"));
    fx.addMount(media, QStringLiteral("cifs"), QStringLiteral("//192.168.1.20/Media"));
    fx.addMount(backup, QStringLiteral("cifs"), QStringLiteral("//192.168.1.20/Backup"));
    // One of the two mounted shares is already saved under another name, so a match by path leaves
    // just Backup to be added.
    open({DestinationPreset(QStringLiteral("Saved"), media)});
    // Makes the search read the fixture's mounts instead of the machine's own, so it has to come
    // before the click.
    sheet->model()->setVolumeLayerOptions(fx.options());
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("presetManagerDiscoverSMB")), Qt::LeftButton);
    ASSERT_EQ(stored().size(), 2);
    EXPECT_EQ(stored().at(0).name, QStringLiteral("Saved"));  // never updated
    EXPECT_EQ(stored().at(1).path, backup);
    // The mount source names its server by address, which becomes the IP; the host is the name
    // Backup in lower case.
    EXPECT_EQ(stored().at(1).serverHost, QStringLiteral("backup"));
    EXPECT_EQ(stored().at(1).serverIP, QStringLiteral("192.168.1.20"));
    EXPECT_NE(sheet->cardFor(stored().at(1).id), nullptr);
    auto* notice = sheet->findChild<QLabel*>(QStringLiteral("presetManagerNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isHidden());

    // Nothing mounted: the list stays and is stored again, and the sheet
    // says the search found nothing new.
    fx.removeMount(media);
    fx.removeMount(backup);
    // With the stored list removed, the two presets found after the click can only have been
    // written again by the search.
    SettingsStore::standard().remove(QString::fromLatin1(kDestinationPresetsKey));
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("presetManagerDiscoverSMB")), Qt::LeftButton);
    EXPECT_EQ(stored().size(), 2);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), L10n::volPickerNoNewSMBShare());
}

}  // namespace

namespace {

TEST(PresetManagerInPane, ThePaneOpensTheSheetOnRequestAndDoneAppliesThePreset) {
    TempHome home;
    FakePickerWindow window;
    // Marked as the default, so the sheet opens with it selected and Done has something to apply.
    const DestinationPreset preset(QStringLiteral("NAS"), QStringLiteral("/srv/nas"), {}, {}, true);
    DestinationPreset::saveAll({preset});
    // Built after the preset is stored, so that the pane's own model can load it.
    DestinationPickerView pane(window.bindings(), SettingsStore::standard());
    pane.show();
    pane.model()->requestPresetManager();
    auto* sheet = pane.findChild<PresetManagerView*>(QStringLiteral("presetManager"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("presetManagerDone")), Qt::LeftButton);
    EXPECT_EQ(window.destination, preset.path);
    // The sheet deletes itself once closed; the next request opens a fresh one.
    EXPECT_TRUE(waitUntil([&] { return !pane.findChild<PresetManagerView*>(); }, 30000));
}

}  // namespace
