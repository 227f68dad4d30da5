/*
 * Drives the destination picker's folding options pane with clicks and keystrokes, then checks the
 * widgets, the settings store and the model against each other. Each test gets a new section built
 * on the fixture's model. A choice made in a widget must reach the store under its key, and a
 * value written to the store or to the template lists from outside must show in the open widgets
 * at once. Defaults are shown while their keys are still absent, so several tests check first that
 * nothing was stored.
 */
#include "views/destpicker/AdvancedOptionsSection.h"

#include "views/destpicker/FolderStructureSection.h"
#include "views/destpicker/MediaSplitToggle.h"
#include "views/destpicker/NamingPickersView.h"
#include "views/shared/ClickableRow.h"
#include "DestPreviewFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

// Chooses the item holding `data` as the user would.
void choose(QComboBox* menu, const QString& data) {
    const int index = menu->findData(data);
    ASSERT_GE(index, 0) << data.toStdString();
    menu->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt keeps for choices made by the user,
    // so it is emitted by hand. A failed ASSERT above leaves only this helper; the calling test
    // goes on.
    emit menu->activated(index);
}

class AdvancedOptionsSectionTest : public DestPreviewTest {
protected:
    void SetUp() override {
        // The base goes first, because the section is built on the model it provides.
        DestPreviewTest::SetUp();
        section = std::make_unique<AdvancedOptionsSection>(model.get());
        section->resize(420, 600);
        section->show();
    }
    FolderStructureSection* folders() const { return section->folderStructure(); }
    std::unique_ptr<AdvancedOptionsSection> section;
};

TEST_F(AdvancedOptionsSectionTest, StartsCollapsedAndFoldingWritesNothing) {
    EXPECT_FALSE(section->isExpanded());
    EXPECT_TRUE(section->content()->isHidden());
    // Counts every change of the store, so opening and closing the pane must leave it at 0.
    QSignalSpy written(&store(), &SettingsStore::changed);
    QTest::mouseClick(section->header(), Qt::LeftButton);
    EXPECT_TRUE(section->isExpanded());
    EXPECT_FALSE(section->content()->isHidden());
    QTest::mouseClick(section->header(), Qt::LeftButton);
    EXPECT_TRUE(section->content()->isHidden());
    EXPECT_EQ(written.count(), 0);
}

TEST_F(AdvancedOptionsSectionTest, NamingAndConflictMenusShowDefaultsAndStoreChoices) {
    QComboBox* naming = section->namingPickers()->namingRuleMenu();
    QComboBox* conflict = section->namingPickers()->conflictMenu();
    EXPECT_EQ(naming->count(), 10);
    EXPECT_EQ(conflict->count(), 4);
    // Defaults shown without being written.
    EXPECT_EQ(naming->currentData().toString(), u8("cardName"));
    EXPECT_EQ(conflict->currentData().toString(), u8("skip"));
    // An empty optional means the key is absent, which tells a default on display from a stored
    // "cardName".
    EXPECT_FALSE(store().optionalString(u8("namingRule")));

    choose(naming, u8("monthDay"));
    EXPECT_EQ(store().stringValue(u8("namingRule")), u8("monthDay"));
    EXPECT_TRUE(requiresCustomName(model->namingRule()));
    choose(conflict, u8("overwriteIfNewer"));
    EXPECT_EQ(store().stringValue(u8("conflictResolution")), u8("overwriteIfNewer"));

    // A stored value no item has stays stored, and no item is chosen.
    store().setString(u8("namingRule"), u8("MonthDay"));
    // "MonthDay" differs from the item "monthDay" only in case, and that is enough to match
    // nothing. The menu goes blank, the stored text is left alone, and the model falls back to
    // cardName.
    EXPECT_EQ(naming->currentIndex(), -1);
    EXPECT_EQ(store().stringValue(u8("namingRule")), u8("MonthDay"));
    EXPECT_EQ(model->namingRule(), NamingRule::cardName);
}

TEST_F(AdvancedOptionsSectionTest, TemplateMenuAndTheBlocksItShows) {
    QComboBox* menu = folders()->templateMenu();
    EXPECT_EQ(menu->count(), FolderStructureTemplate::allPresets().size());
    EXPECT_EQ(menu->currentData().toString(), u8("flat"));
    EXPECT_EQ(menu->itemData(menu->currentIndex(), FolderStructureSection::kExampleRole).toString(),
              u8("Flat, no subfolders"));
    // The section is still collapsed here. isHidden() reads the widget's own flag, not whether its
    // parents are on screen, so these checks work without unfolding it.
    EXPECT_TRUE(folders()->customEditor()->isHidden());
    EXPECT_TRUE(folders()->affixBlock()->isHidden());

    choose(menu, u8("custom"));
    EXPECT_EQ(store().stringValue(u8("folderStructureTemplate")), u8("custom"));
    EXPECT_FALSE(folders()->customEditor()->isHidden());
    EXPECT_FALSE(folders()->affixBlock()->isHidden());  // the custom template is not flat
    const int customIndex = menu->findData(u8("custom"));
    EXPECT_EQ(menu->itemData(customIndex, FolderStructureSection::kExampleRole).toString(),
              u8("Enter custom template…"));

    // The field writes each keystroke as typed; the example line follows.
    QTest::keyClicks(folders()->customPatternField(), u8("{camera}"));
    EXPECT_EQ(store().stringValue(u8("customFolderPattern")), u8("{camera}"));
    // The example fills the pattern in with a sample camera: "{camera}" becomes "A-CAM". With no
    // pattern it was the prompt checked above.
    EXPECT_EQ(menu->itemData(customIndex, FolderStructureSection::kExampleRole).toString(), u8("e.g. A-CAM/files…"));

    // A key no listed template has: nothing chosen, the fallback is flat.
    store().setString(u8("folderStructureTemplate"), u8("gone"));
    EXPECT_EQ(menu->currentIndex(), -1);
    EXPECT_TRUE(folders()->affixBlock()->isHidden());
    EXPECT_TRUE(folders()->customEditor()->isHidden());
}

TEST_F(AdvancedOptionsSectionTest, TemplatesChangedElsewhereShowAtOnce) {
    QComboBox* menu = folders()->templateMenu();
    const int before = menu->count();
    FolderStructureTemplate mine{u8("user_1"), u8("Mine"), u8("d"), u8("{camera}")};
    mine.userDefined = true;
    // The section is not told of this save; the open menu has to notice it and add the template as
    // its last item.
    FolderStructureTemplate::saveUserTemplates({mine});
    EXPECT_EQ(menu->count(), before + 1);
    EXPECT_EQ(menu->itemData(menu->count() - 1).toString(), u8("user_1"));

    // Hiding the chosen built-in: nothing is chosen and the pane falls back
    // to the flat layout.
    choose(menu, u8("camera-date"));
    EXPECT_FALSE(folders()->affixBlock()->isHidden());
    FolderStructureTemplate::saveDeletedBuiltInKeys({u8("camera-date")});
    EXPECT_EQ(menu->findData(u8("camera-date")), -1);
    EXPECT_EQ(menu->currentIndex(), -1);
    EXPECT_TRUE(folders()->affixBlock()->isHidden());
}

TEST_F(AdvancedOptionsSectionTest, PrefixSeparatorAndSuffixWithTheirSample) {
    // The prefix, separator and suffix fields belong to a block that is hidden for the flat
    // template, so one with folders is chosen first.
    choose(folders()->templateMenu(), u8("camera-date"));
    QLabel* sample = folders()->sampleLine();
    EXPECT_EQ(folders()->separatorMenu()->currentData().toString(), u8("_"));

    QTest::keyClicks(folders()->prefixField(), u8("   "));
    EXPECT_EQ(store().stringValue(u8("folderPrefix")), u8("   "));  // stored untrimmed
    // Blanks alone count as no prefix, so the sample's row stays hidden, yet the store and the
    // field both keep the three spaces.
    EXPECT_TRUE(sample->parentWidget()->isHidden());
    EXPECT_EQ(folders()->prefixField()->text(), u8("   "));

    folders()->prefixField()->clear();
    QTest::keyClicks(folders()->prefixField(), u8("X"));
    EXPECT_FALSE(sample->parentWidget()->isHidden());
    // Prefix "X", the default separator "_" and the sample name "A-CAM". The empty suffix adds no
    // trailing separator.
    EXPECT_EQ(sample->text(), u8("X_A-CAM"));

    choose(folders()->separatorMenu(), QString());
    EXPECT_EQ(store().stringValue(u8("affixSeparator")), QString());
    QTest::keyClicks(folders()->suffixField(), u8("Y"));
    // An empty separator is a choice of its own and does not fall back to "_": "X", "A-CAM" and
    // "Y" are joined directly.
    EXPECT_EQ(sample->text(), u8("XA-CAMY"));
    choose(folders()->separatorMenu(), u8("-"));
    EXPECT_EQ(sample->text(), u8("X-A-CAM-Y"));

    // Back to flat: the block hides, the values stay.
    choose(folders()->templateMenu(), u8("flat"));
    EXPECT_TRUE(folders()->affixBlock()->isHidden());
    EXPECT_EQ(store().stringValue(u8("folderPrefix")), u8("X"));
    EXPECT_EQ(store().stringValue(u8("folderSuffix")), u8("Y"));
    EXPECT_EQ(store().stringValue(u8("affixSeparator")), u8("-"));
}

TEST_F(AdvancedOptionsSectionTest, ManageAsksForTheTemplateManager) {
    // The section only asks through the model's signal; one click must ask exactly once.
    QSignalSpy requested(model.get(), &DestinationPickerModel::templateManagerRequested);
    QTest::mouseClick(section->findChild<QPushButton*>(u8("manageTemplatesButton")), Qt::LeftButton);
    EXPECT_EQ(requested.count(), 1);
}

TEST_F(AdvancedOptionsSectionTest, MediaSplitSwitch) {
    QCheckBox* toggle = section->mediaSplit()->toggle();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_FALSE(store().optionalBool(u8("autoSplitMediaTypes")));
    QTest::mouseClick(section->header(), Qt::LeftButton);
    QTest::mouseClick(toggle, Qt::LeftButton);
    // The fallback passed is true, so false can only come from a value the click stored.
    EXPECT_FALSE(store().boolValue(u8("autoSplitMediaTypes"), true));
    store().setBool(u8("autoSplitMediaTypes"), true);
    EXPECT_TRUE(toggle->isChecked());
}

}  // namespace
