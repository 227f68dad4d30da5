/*
 * Exercises the sections of the destination pane as a user meets them: the root folder card, the
 * quick target chips, the project name and the card remark. The tests change the fake window or
 * the model, or send mouse and key events to the child widgets, then read back both the widgets
 * and the window's fields. Direct changes to the fake window need a view refresh before the pane
 * shows them, and presets saved straight to the store need the model to reload them first. Folder
 * choices are answered by a scripted chooser, so no real dialog is needed.
 */
#include "views/destpicker/CardRemarkSection.h"
#include "views/destpicker/CompactPresetsSection.h"
#include "views/destpicker/DestinationPickerModel.h"
#include "views/destpicker/DestinationPickerLogic.h"
#include "views/destpicker/DestinationPickerView.h"
#include "views/destpicker/PresetChip.h"
#include "views/shared/ActionMenu.h"
#include "views/shared/ViewAnimation.h"
#include "views/destpicker/ProjectNameSection.h"
#include "views/destpicker/RootDirectorySection.h"

#include "l10n/L10n.h"
#include "platform/SettingsStore.h"
#include "support/EventLoop.h"
#include "support/FakePickerWindow.h"
#include "support/ScriptedFolderChooser.h"
#include "support/TempHome.h"
#include "views/shared/ElidedLabel.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The name also ends the path: "A001" gives "/media/u/A001". Tests with two cards need different
// names to tell them apart, and use the volumes' ids as keys for selection and remarks.
VolumeInfo card(const QString& name) {
    return VolumeInfo(QStringLiteral("/media/u/") + name, name, 1'000'000, 500'000, true, true, false,
                      QStringLiteral("exfat"), std::nullopt);
}

// The view is a member and so is built before SetUp runs, and before any test body can prepare the
// window or the store. A test that needs other starting conditions has to refresh or reload, or
// build a pane of its own. Being declared last, the view is also destroyed first, while the window
// it is bound to still exists.
class DestinationPickerSectionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        L10n::setCurrent(AppLanguage::english);
        // The fixed width matters: the tests of shortened texts and wrapping chips need a pane too
        // narrow for their content. Showing the view lets the visibility checks and the layout
        // work on a real widget.
        view.resize(360, 700);
        view.show();
    }
    // The language is shared by the whole process, so it is put back for the tests that follow.
    void TearDown() override { L10n::setCurrent(AppLanguage::system); }

    // Finds a widget by type and object name. A missing one is recorded as a failure with its
    // name, but null is still returned, because the ASSERT macros cannot be used in a function
    // that returns a value.
    template <typename T>
    T* child(const char* name) {
        T* w = view.findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Asks the section for its chips on each call. Changing the presets can replace the chip
    // widgets, so a list or pointer taken earlier may no longer describe what the pane shows.
    QList<PresetChip*> chips() { return child<CompactPresetsSection>("compactPresetsSection")->chips(); }
    // The condition is never true, so this runs the wait to its limit of 30 and gives pending
    // layout work time to finish before positions and sizes are measured.
    static void settle() { waitUntil([] { return false; }, 30); }

    TempHome home;
    FakePickerWindow window;
    ScriptedFolderChooser chooser;
    DestinationPickerView view{window.bindings(), SettingsStore::standard()};
};

// ---- Destination root ----

TEST_F(DestinationPickerSectionsTest, RootCardShowsTheEmptyInvitationOrTheChosenFolder) {
    auto* root = child<RootDirectoryCard>("rootDirectoryButton");
    EXPECT_FALSE(root->isChosen());
    EXPECT_EQ(root->titleLine(), "Select Destination Folder");
    EXPECT_EQ(root->detailLine(), "Local / External / SMB / NAS");
    EXPECT_TRUE(root->toolTip().isEmpty());

    // A long path keeps its end, a long name its beginning.
    const QString name = QStringLiteral("Very_long_folder_name_of_a_documentary_shoot_day_one_and_more");
    // The middle alone is 150 characters, 30 times "deep/", so the line cannot fit the 360 pixel
    // pane and must be shortened.
    const QString path = QStringLiteral("/mnt/raid/") + QString(QStringLiteral("deep/")).repeated(30) + name;
    window.destination = path;
    view.refresh();
    EXPECT_TRUE(root->isChosen());
    EXPECT_EQ(root->toolTip(), "Click to change destination folder");
    EXPECT_TRUE(root->titleLine().startsWith(QStringLiteral("Very_long")));
    // Together with the check before it, this shows that the name was cut at its end and not
    // merely displayed whole.
    EXPECT_NE(root->titleLine(), name);
    // The last eight characters are "and_more". They must survive while "/mnt" at the front is
    // lost.
    EXPECT_TRUE(root->detailLine().endsWith(name.right(8)));
    EXPECT_FALSE(root->detailLine().startsWith(QStringLiteral("/mnt")));

    // Cleared elsewhere: back to the invitation.
    window.destination.reset();
    view.refresh();
    EXPECT_FALSE(root->isChosen());
}

// A GVfs share chosen as the destination, and kept as a quick target under
// its raw folder name, goes by its share and server on the card and the chip;
// a name the user gave stays.
TEST_F(DestinationPickerSectionsTest, AGvfsShareGoesByItsShareAndServer) {
    const QString folder = QStringLiteral("smb-share:server=127.0.0.1,share=footage,user=smbtest");
    const QString share = QStringLiteral("/run/user/1000/gvfs/") + folder;
    // The first preset is named exactly like the raw share folder, which marks the name as one
    // nobody chose. The second has a name of its own, and must keep it although its path lies in
    // the same share.
    view.model()->setPresets({DestinationPreset(folder, share), DestinationPreset(QStringLiteral("Studio"), share + "/Day1")});
    window.destination = share;
    view.refresh();
    auto* root = child<RootDirectoryCard>("rootDirectoryButton");
    EXPECT_EQ(root->titleLine(), "footage on 127.0.0.1");
    // With the share itself chosen there is no folder below it to name, so both lines read the
    // same.
    EXPECT_EQ(root->detailLine(), "footage on 127.0.0.1");
    // A folder deep in the share loses the middle of its name: the share's
    // beginning and its server stay on the second line.
    window.destination = share + QStringLiteral("/") + QString(QStringLiteral("deep_folder/")).repeated(20) + "DAY04";
    // The 20 repeats of "deep_folder/" add 240 characters between the share and "DAY04", enough to
    // force the cut. The three checks cover the start, the end and the ellipsis between them.
    view.refresh();
    EXPECT_TRUE(root->detailLine().startsWith(QStringLiteral("footage/"))) << qPrintable(root->detailLine());
    EXPECT_TRUE(root->detailLine().endsWith(QStringLiteral("DAY04 on 127.0.0.1"))) << qPrintable(root->detailLine());
    EXPECT_TRUE(root->detailLine().contains(QStringLiteral("…"))) << qPrintable(root->detailLine());
    window.destination = share;
    view.refresh();
    ASSERT_EQ(chips().size(), 2);
    EXPECT_EQ(chips()[0]->accessibleName(), "footage on 127.0.0.1");
    // Only the displayed name is translated; the preset itself still holds the raw folder name.
    EXPECT_EQ(chips()[0]->preset().name, folder);  // stored as it was saved
    EXPECT_EQ(chips()[1]->accessibleName(), "Studio");
}

// Mend: a share's chip is named in the language in force, not in the one
// its preset was made in. A new preset keeps the folder's own name; presets
// stored with the share's name in either language read the same way; a name
// the user gave stays.
TEST_F(DestinationPickerSectionsTest, AShareChipIsNamedInTheLanguageInForce) {
    const QString share = QStringLiteral("/run/user/1000/gvfs/smb-share:server=127.0.0.1,share=footage,user=smbtest");
    // The new preset is named after the last part of the path, "DAY04", with neither server nor
    // share in it. That keeps language out of what is stored and leaves the wording to the moment
    // the chip is shown.
    const std::optional<DestinationPreset> made =
        DestinationPickerLogic::presetForNewFolder({}, share + QStringLiteral("/DAY04"), std::nullopt);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, QStringLiteral("DAY04"));
    // Four ways a name can have been stored: the bare folder name, the English form, the Chinese
    // form and a name chosen by the user. The first three must come out in the language in force,
    // the last unchanged.
    const QList<DestinationPreset> presets{
        *made,
        DestinationPreset(QStringLiteral("footage/DAY05 on 127.0.0.1"), share + QStringLiteral("/DAY05")),
        DestinationPreset(QStringLiteral("127.0.0.1 上的 footage/DAY06"), share + QStringLiteral("/DAY06")),
        DestinationPreset(QStringLiteral("Studio"), share + QStringLiteral("/DAY07"))};
    const struct {
        AppLanguage language;
        QStringList names;
    } cases[] = {
        {AppLanguage::english,
         {"footage/DAY04 on 127.0.0.1", "footage/DAY05 on 127.0.0.1", "footage/DAY06 on 127.0.0.1", "Studio"}},
        {AppLanguage::chinese,
         {"127.0.0.1 上的 footage/DAY04", "127.0.0.1 上的 footage/DAY05", "127.0.0.1 上的 footage/DAY06", "Studio"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.language));
        L10n::setCurrent(c.language);
        // Each round builds its own pane after the language is set, so the names are made under
        // that language from the same four presets.
        DestinationPickerView pane{window.bindings(), SettingsStore::standard()};
        pane.model()->setPresets(presets);
        QStringList names;
        for (PresetChip* chip : pane.findChild<CompactPresetsSection*>()->chips()) names << chip->accessibleName();
        EXPECT_EQ(names, c.names);
    }
}

// Mend: a stored preset name of 400,000 letters is cut when read, as report
// texts are, and so written back cut; its chip stays within the pane beside
// the others, and a direction override in it shows by its code.
TEST_F(DestinationPickerSectionsTest, AHugeStoredPresetNameIsCutAndItsChipStaysInThePane) {
    // The override counts as one character, so the name is 400,001 long. Standing first, it
    // survives the cut and can be checked on the chip as well.
    const QString huge = QStringLiteral("\u202E") + QString(400'000, QLatin1Char('N'));
    DestinationPreset::saveAll({DestinationPreset(huge, QStringLiteral("/srv/huge")),
                                DestinationPreset(QStringLiteral("Raid"), QStringLiteral("/srv/raid"))});
    const QList<DestinationPreset> read = DestinationPreset::loadAll();
    ASSERT_EQ(read.size(), 2);
    // The 255 characters are the override and 254 letters. The next check shows that they are the
    // beginning of the stored name, with nothing added to mark the cut.
    EXPECT_EQ(read[0].name.size(), 255);
    EXPECT_TRUE(huge.startsWith(read[0].name));
    DestinationPreset::saveAll(read);
    // Loading does not by itself prove that the store shrank; saving the loaded list does. Both
    // presets together must now fit in less than 4096 bytes.
    EXPECT_LT(SettingsStore::standard().optionalData(QStringLiteral("destinationPresets")).value_or(QByteArray()).size(),
              4096);

    // The presets were saved behind the model's back, so it has to load them before the view can
    // show them. The geometry checks below then need the layout to have settled.
    view.model()->reloadPresets();
    view.refresh();
    settle();
    ASSERT_EQ(chips().size(), 2);
    PresetChip* chip = chips()[0];
    EXPECT_TRUE(chip->accessibleName().startsWith(QStringLiteral("[U+202E]NNN")));
    EXPECT_FALSE(chip->accessibleName().contains(QChar(0x202E)));
    auto* strip = child<QWidget>("presetChipStrip");
    EXPECT_LE(chip->width(), strip->width());
    // Being narrower than the strip could still leave a very wide chip. Staying under a quarter of
    // the full name's width shows that the painted text was really shortened.
    EXPECT_LT(chip->width(), chip->fontMetrics().horizontalAdvance(chip->accessibleName()) / 4);
    // The chip beside it starts within the pane.
    EXPECT_LT(chips()[1]->mapTo(strip, QPoint(0, 0)).x(), strip->width());
}

// Mend: the quick target chips ran on in one line past the pane's right
// edge, and the later ones could not be reached. They wrap: every chip lies
// within the pane and takes a click.
TEST_F(DestinationPickerSectionsTest, EveryQuickTargetChipLiesWithinThePaneAndTakesAClick) {
    QList<DestinationPreset> presets;
    // Nine targets, "Target 0" to "Target 8", are too many for one line at this width.
    for (int i = 0; i < 9; ++i) {
        const QString folder = home.filePath(QStringLiteral("target-%1").arg(i));
        QDir().mkpath(folder);
        presets << DestinationPreset(QStringLiteral("Target %1").arg(i), folder);
    }
    DestinationPreset::saveAll(presets);
    view.model()->reloadPresets();
    view.refresh();
    settle();
    ASSERT_EQ(chips().size(), 9);
    auto* strip = child<QWidget>("presetChipStrip");
    const QRect pane = view.rect();
    // Each chip is measured twice in different coordinates: against the pane, and against the
    // strip that holds it. A chip inside the pane but outside its strip would be clipped, so both
    // must hold.
    for (PresetChip* chip : chips()) {
        SCOPED_TRACE(chip->accessibleName().toStdString());
        const QRect shown(chip->mapTo(&view, QPoint(0, 0)), chip->size());
        EXPECT_TRUE(chip->isVisible());
        EXPECT_TRUE(pane.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                          << shown.height();
        EXPECT_TRUE(QRect(QPoint(0, 0), strip->size()).contains(QRect(chip->mapTo(strip, QPoint(0, 0)), chip->size())));
    }
    // More than one line of them in a pane this wide.
    EXPECT_GT(chips().last()->mapTo(strip, QPoint(0, 0)).y(), chips().first()->mapTo(strip, QPoint(0, 0)).y());
    // The last chip is the one most likely to fall outside, so it stands for the reachable ones:
    // its click must set the folder "target-8".
    QTest::mouseClick(chips().last(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return window.destination == home.filePath(QStringLiteral("target-8")); }))
        << window.destination.value_or(QString()).toStdString();
}

TEST_F(DestinationPickerSectionsTest, RootCardLooksFollowTheTable) {
    // Only the resting empty card is dashed; only hovered cards cast a shadow.
    EXPECT_TRUE(rootCardLook(false, false).dashed);
    // The first argument says whether a folder is chosen, the second whether the pointer is over
    // the card. Going through both chosen states shows that shadow and stronger stroke depend on
    // hovering alone.
    for (bool chosen : {false, true}) {
        EXPECT_FALSE(rootCardLook(chosen, true).dashed);
        EXPECT_EQ(rootCardLook(chosen, false).shadowRadius, 0);
        EXPECT_GT(rootCardLook(chosen, true).shadowRadius, 0);
        EXPECT_GT(rootCardLook(chosen, true).stroke.alphaF(), rootCardLook(chosen, false).stroke.alphaF());
    }
    EXPECT_EQ(rootCardLook(true, false).strokeWidth, 0.5);
    EXPECT_EQ(rootCardScale(true), 0.97);
    EXPECT_EQ(rootCardScale(false), 1.0);
}

// Follows one choice the whole way: the click opens the chooser, its answer becomes the window's
// destination, and the same folder is added as a preset. As the first preset it is also made the
// default, and its chip is active because its path is the destination.
TEST_F(DestinationPickerSectionsTest, ClickingTheRootCardChoosesAFolderThatBecomesAChip) {
    auto* root = child<RootDirectoryCard>("rootDirectoryButton");
    QTest::mouseClick(root, Qt::LeftButton);
    ASSERT_EQ(chooser.openCount(), 1);
    chooser.answer(home.path());
    // The effects of the answer are waited for, so the test does not depend on their arriving
    // within the call to the chooser.
    ASSERT_TRUE(waitUntil([&] { return root->isChosen(); }));
    EXPECT_EQ(window.destination, home.path());
    ASSERT_TRUE(waitUntil([&] { return chips().size() == 1; }));
    EXPECT_FALSE(child<QWidget>("compactPresetsSection")->isHidden());
    EXPECT_TRUE(chips()[0]->isActive());
    EXPECT_TRUE(chips()[0]->preset().isDefault);
}

TEST_F(DestinationPickerSectionsTest, RootCardFollowsThePointerAndThePress) {
    auto* root = child<RootDirectoryCard>("rootDirectoryButton");
    const QPointF inside(10, 10);
    // The enter and leave events are made by hand and delivered directly, so hovering can be
    // tested without moving the real pointer. The three positions are relative to the card, to its
    // window and to the screen.
    QEnterEvent enter(inside, inside, root->mapToGlobal(inside));
    QApplication::sendEvent(root, &enter);
    EXPECT_TRUE(root->isHovering());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(root, &leave);
    EXPECT_FALSE(root->isHovering());

    // Press and release are sent apart so that the state between them can be seen. A whole click
    // would hide whether the chooser opened too early.
    QTest::mousePress(root, Qt::LeftButton);
    EXPECT_TRUE(root->isPressing());
    EXPECT_EQ(chooser.openCount(), 0);  // the panel opens on release, as a click
    QTest::mouseRelease(root, Qt::LeftButton);
    EXPECT_FALSE(root->isPressing());
    EXPECT_EQ(chooser.openCount(), 1);
}

// ---- Quick targets ----

TEST_F(DestinationPickerSectionsTest, ChipsFollowThePresetListAndMarkTheDestinationByExactPath) {
    // Two presets share one path under different names, and the third path differs. The markup in
    // the second name must be kept as plain characters.
    const DestinationPreset raid(QStringLiteral("Raid"), QStringLiteral("/srv/Raid"));
    const DestinationPreset nas(QStringLiteral("Nas <b>1</b>"), QStringLiteral("/srv/nas"));
    const DestinationPreset raidAgain(QStringLiteral("Raid copy"), QStringLiteral("/srv/Raid"));
    view.model()->setPresets({raid, nas, raidAgain});
    ASSERT_EQ(chips().size(), 3);
    EXPECT_EQ(chips()[1]->preset().name, "Nas <b>1</b>");
    for (PresetChip* chip : chips()) EXPECT_FALSE(chip->isActive());

    // Paths are compared with their letter case, as "/srv/raid" and "/srv/Raid" can be two folders
    // on Linux. No chip may light up here.
    window.destination = QStringLiteral("/srv/raid");  // other letter case
    view.refresh();
    for (PresetChip* chip : chips()) EXPECT_FALSE(chip->isActive());

    QTest::mouseClick(chips()[0], Qt::LeftButton);
    EXPECT_EQ(window.destination, QStringLiteral("/srv/Raid"));
    ASSERT_EQ(chips().size(), 3);
    EXPECT_TRUE(chips()[0]->isActive());
    EXPECT_FALSE(chips()[1]->isActive());
    // The third chip was not clicked, but its path is the same, so it is active too. The mark
    // follows the path, not the chip.
    EXPECT_TRUE(chips()[2]->isActive());
    // Active at once; only the painted highlight moves there, and only on
    // the chips whose state changed.
    EXPECT_TRUE(chips()[0]->highlight()->isRunning());
    EXPECT_EQ(chips()[0]->highlight()->target(), 1.0);
    EXPECT_LT(chips()[0]->highlight()->value(), 1.0);
    EXPECT_FALSE(chips()[1]->highlight()->isRunning());
    EXPECT_EQ(chips()[1]->highlight()->value(), 0.0);

    // Moving to the other path hands the highlight over the other way.
    QTest::mouseClick(chips()[1], Qt::LeftButton);
    EXPECT_TRUE(chips()[1]->isActive());
    EXPECT_TRUE(chips()[1]->highlight()->isRunning());
    // The chip that lost the destination now heads for 0.0, but its painted value is still above
    // that: it fades from where it stood instead of jumping.
    EXPECT_EQ(chips()[0]->highlight()->target(), 0.0);
    EXPECT_GT(chips()[0]->highlight()->value(), 0.0);
}

TEST_F(DestinationPickerSectionsTest, ChipMenuDeletesAndMovesItsPreset) {
    const DestinationPreset raid(QStringLiteral("Raid"), QStringLiteral("/srv/raid"), {}, {}, true);
    DestinationPreset::saveAll({raid});
    view.model()->reloadPresets();
    // The destination is the preset's own path. That is what lets the test see the window's
    // destination follow when the preset is moved and be cleared when it is deleted.
    window.destination = QStringLiteral("/srv/raid");
    view.refresh();

    ActionMenu menu;
    chips()[0]->fillMenu(&menu);
    QStringList names;
    // Actions are listed by object name, which does not change with the language, and separators
    // by "-", so one comparison covers content and order.
    for (QAction* action : menu.actions()) names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(names, (QStringList{"presetModifyPath", "-", "presetDelete"}));
    EXPECT_EQ(menu.actions()[0]->text(), L10n::volPickerModifyPath());
    // Delete is painted in red; Modify Path in the menu's own text colour.
    QAction* remove = menu.actions()[2];
    EXPECT_TRUE(ActionMenu::isDestructive(remove));
    EXPECT_FALSE(ActionMenu::isDestructive(menu.actions()[0]));
    // Both colour roles are checked, since a style may paint an item's text from either.
    EXPECT_EQ(menu.styleOptionFor(remove).palette.color(QPalette::Text), ActionMenu::destructiveColor());
    EXPECT_EQ(menu.styleOptionFor(remove).palette.color(QPalette::WindowText), ActionMenu::destructiveColor());
    EXPECT_NE(menu.styleOptionFor(menu.actions()[0]).palette.color(QPalette::Text), ActionMenu::destructiveColor());

    menu.actions()[0]->trigger();
    ASSERT_EQ(chooser.openCount(), 1);
    // The chooser starts in the folder the preset has now, so the user moves on from there.
    EXPECT_EQ(chooser.requests[0].startFolder, QStringLiteral("/srv/raid"));
    chooser.answer(home.path());
    ASSERT_TRUE(waitUntil([&] { return window.destination == home.path(); }));
    ASSERT_EQ(chips().size(), 1);
    // The old name "Raid" is gone: a moved preset takes the name of its new folder.
    EXPECT_EQ(chips()[0]->preset().name, QFileInfo(home.path()).fileName());
    EXPECT_TRUE(chips()[0]->isActive());

    // The chip may have been replaced since the path changed, so a new menu is filled from the
    // current one. Delete is the last entry.
    QMenu second;
    chips()[0]->fillMenu(&second);
    second.actions().last()->trigger();
    EXPECT_TRUE(view.model()->presets().isEmpty());
    // Deleting the preset that was the destination clears the destination as well, hides the
    // section now that it is empty, and removes the preset from the store.
    EXPECT_FALSE(window.destination.has_value());
    EXPECT_TRUE(child<QWidget>("compactPresetsSection")->isHidden());
    EXPECT_TRUE(DestinationPreset::loadAll().isEmpty());
}

TEST_F(DestinationPickerSectionsTest, AddedChipsFadeInAndDeletedOnesFadeOutWhileTheListIsFinalAtOnce) {
    const DestinationPreset raid(QStringLiteral("Raid"), QStringLiteral("/srv/raid"), {}, {}, false);
    DestinationPreset::saveAll({raid});
    view.model()->reloadPresets();
    view.refresh();
    ASSERT_EQ(chips().size(), 1);
    // Kept only to compare addresses further down, never to be used as a chip again.
    PresetChip* first = chips()[0];

    const DestinationPreset nas(QStringLiteral("Nas"), QStringLiteral("/srv/nas"), {}, {}, false);
    DestinationPreset::saveAll({raid, nas});
    view.model()->reloadPresets();
    view.refresh();
    ASSERT_EQ(chips().size(), 2);
    EXPECT_EQ(chips()[1]->preset().id, nas.id);
    EXPECT_TRUE(chips()[1]->appearance()->isRunning());
    EXPECT_EQ(chips()[1]->appearance()->target(), 1.0);
    EXPECT_LT(chips()[1]->appearance()->value(), 1.0);
    // The chip that was already there must not fade in a second time when the list grows.
    EXPECT_FALSE(chips()[0]->appearance()->isRunning());
    EXPECT_EQ(chips()[0]->appearance()->value(), 1.0);

    // Deleting: the list drops the chip at once; its picture fades where it
    // stood and takes no clicks.
    QMenu menu;
    chips()[1]->fillMenu(&menu);
    menu.actions().last()->trigger();
    ASSERT_EQ(chips().size(), 1);
    EXPECT_EQ(chips()[0]->preset().id, raid.id);
    // The remaining preset is the same by its id but has another widget than at the start. Code
    // that holds on to a chip across list changes would hold the wrong one.
    EXPECT_NE(chips()[0], first);
    // A fading chip goes by another object name and is no longer in the section's list, so it has
    // to be looked up in the view itself.
    auto* leaving = view.findChild<PresetChip*>(QStringLiteral("presetChipLeaving"));
    ASSERT_NE(leaving, nullptr);
    EXPECT_EQ(leaving->preset().id, nas.id);
    // Without this attribute the fading picture could catch a click meant for what lies beneath
    // it.
    EXPECT_TRUE(leaving->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(leaving->appearance()->isRunning());
    EXPECT_EQ(leaving->appearance()->target(), 0.0);
    EXPECT_FALSE(chips()[0]->appearance()->isRunning());
}

TEST_F(DestinationPickerSectionsTest, ManageLinkAsksForThePresetManager) {
    view.model()->setPresets({DestinationPreset(QStringLiteral("Raid"), QStringLiteral("/srv/raid"))});
    // The link is followed as far as the model's signal, which is where the pane hands the request
    // on.
    QSignalSpy asked(view.model(), &DestinationPickerModel::presetManagerRequested);
    auto* manage = child<QPushButton>("presetManageButton");
    EXPECT_EQ(manage->text(), "Manage");
    QTest::mouseClick(manage, Qt::LeftButton);
    EXPECT_EQ(asked.count(), 1);
}

// ---- Project name and card remark ----

TEST_F(DestinationPickerSectionsTest, ProjectMarkerFollowsTheNamingRule) {
    auto* marker = child<ElidedLabel>("projectNameMarker");
    // The last two rules show that matching is by exact spelling: "CardName" and "nonsense" are
    // not known rules, and both give the optional marker, as the card name rules do.
    const struct {
        const char* rule;
        bool required;
    } cases[] = {{"cardName", false}, {"cardNameDate", false}, {"dateCardName", false}, {"custom", true},
                 {"projectDate", true}, {"monthDay", true},    {"CardName", false},     {"nonsense", false}};
    for (const auto& c : cases) {
        view.model()->setNamingRuleRaw(QString::fromLatin1(c.rule));
        EXPECT_EQ(marker->fullText(), c.required ? L10n::destPickerRequired() : L10n::destPickerOptionalCardName()) << c.rule;
    }
}

TEST_F(DestinationPickerSectionsTest, ProjectFieldStoresExactlyWhatIsTyped) {
    auto* field = child<QLineEdit>("projectNameField");
    EXPECT_EQ(field->placeholderText(), L10n::destPickerProjectNamePlaceholder());
    // The blanks at both ends, the double blank and the "%1" must all arrive unchanged: nothing is
    // trimmed, and the placeholder is not filled in.
    QTest::keyClicks(field, QStringLiteral(" Pilot  %1 "));
    EXPECT_EQ(window.project, QStringLiteral(" Pilot  %1 "));
    // The window changes it: the field follows.
    window.project = QStringLiteral("Other");
    view.refresh();
    EXPECT_EQ(field->text(), "Other");
}

TEST_F(DestinationPickerSectionsTest, RemarkEditsTheOneSelectedCardTrimmedAndSurvivesDeselection) {
    const VolumeInfo a = card(QStringLiteral("A001"));
    const VolumeInfo b = card(QStringLiteral("B001"));
    window.volumes = {a, b};
    // The other card starts with a remark, so that typing for the first card can be shown to leave
    // it alone.
    window.cardNames = {{b.id, QStringLiteral("written in the card list")}};
    window.selected = {a.id};
    view.refresh();
    auto* section = child<CardRemarkSection>("cardRemarkSection");
    auto* field = child<QLineEdit>("cardRemarkField");
    EXPECT_FALSE(section->isHidden());
    EXPECT_EQ(field->text(), QString());

    QTest::keyClicks(field, QStringLiteral(" Crew A "));
    // The window gets the trimmed remark while the field keeps the typed blanks. Putting the
    // trimmed text back would eat a blank typed between two words.
    EXPECT_EQ(window.cardNames.value(a.id), QStringLiteral("Crew A"));
    EXPECT_EQ(field->text(), QStringLiteral(" Crew A "));  // not rewritten while typing
    EXPECT_EQ(window.cardNames.value(b.id), QStringLiteral("written in the card list"));

    // Only blanks, or nothing: the entry goes.
    field->clear();
    QTest::keyClicks(field, QStringLiteral("   "));
    EXPECT_FALSE(window.cardNames.contains(a.id));
    // The field now reads three blanks and "x", which stores "x". The backspace leaves only blanks
    // again, and the entry must go a second time.
    QTest::keyClicks(field, QStringLiteral("x"));
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_FALSE(window.cardNames.contains(a.id));
    // Typed after the three blanks still in the field, this is stored as "Kept".
    QTest::keyClicks(field, QStringLiteral("Kept"));

    // Two cards: no row; the remark stays stored and shows again later.
    window.selected = {a.id, b.id};
    view.refresh();
    EXPECT_TRUE(section->isHidden());
    EXPECT_EQ(window.cardNames.value(a.id), QStringLiteral("Kept"));
    // The field must now show the second card's remark, and not the text last typed for the first.
    window.selected = {b.id};
    view.refresh();
    EXPECT_FALSE(section->isHidden());
    EXPECT_EQ(field->text(), "written in the card list");
}

}  // namespace
