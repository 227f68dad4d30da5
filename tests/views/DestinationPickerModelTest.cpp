/*
 * Drives the picker model with a fake window and the standard settings store, without any widget.
 * Setters are expected to write through at once to the window or the store and to raise one
 * changed signal each. Edits made directly in the fake window reach the model's listeners only
 * through refresh, which compares before it announces.
 */
#include "views/destpicker/DestinationPickerModel.h"

#include "platform/SettingsStore.h"
#include "support/FakePickerWindow.h"
#include "support/TempHome.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class DestinationPickerModelTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the window outlives the model
    // that holds its bindings.
    TempHome home;
    FakePickerWindow window;
    DestinationPickerModel model{window.bindings(), SettingsStore::standard()};
};

TEST_F(DestinationPickerModelTest, WritesGoStraightToTheWindowAndTheStoreAndAnnounceThemselves) {
    QSignalSpy changed(&model, &DestinationPickerModel::changed);
    model.setDestinationURL(QStringLiteral("/srv/footage"));
    model.setFolderNameOverride(QStringLiteral("Pilot"));
    EXPECT_EQ(window.destination, QStringLiteral("/srv/footage"));
    EXPECT_EQ(window.project, QStringLiteral("Pilot"));
    EXPECT_EQ(changed.count(), 2);

    model.setNamingRuleRaw(QStringLiteral("dateProject"));
    EXPECT_EQ(SettingsStore::standard().stringValue(QStringLiteral("namingRule")), QStringLiteral("dateProject"));
    EXPECT_EQ(model.namingRule(), NamingRule::dateProject);
    EXPECT_EQ(changed.count(), 3);

    // A key the pane does not show is no reason to redraw it.
    SettingsStore::standard().setBool(QStringLiteral("someOtherPaneKey"), true);
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(DestinationPickerModelTest, RefreshAnnouncesOnlyWhatTheWindowReallyChanged) {
    QSignalSpy changed(&model, &DestinationPickerModel::changed);
    model.refresh();
    EXPECT_EQ(changed.count(), 0);
    // The selection changes behind the model's back. The first refresh finds the difference and
    // announces it, the second finds none, so the count stops at 1.
    window.selected.insert(QUuid::createUuid());
    model.refresh();
    model.refresh();
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(DestinationPickerModelTest, StartRunsTheWindowActionOnlyWhenReady) {
    // Neither a card nor a destination is set yet, so the call must be ignored.
    model.startCopy();
    EXPECT_EQ(window.starts, 0);
    window.selected.insert(QUuid::createUuid());
    window.destination = QStringLiteral("/srv/footage");
    model.startCopy();
    EXPECT_EQ(window.starts, 1);
}

TEST_F(DestinationPickerModelTest, ExpandedRowsToggle) {
    const QUuid id = QUuid::createUuid();
    model.toggleCardExpanded(id);
    EXPECT_TRUE(model.expandedCardIDs().contains(id));
    model.toggleCardExpanded(id);
    EXPECT_FALSE(model.expandedCardIDs().contains(id));
}

}  // namespace
