/*
 * Checks the pane as a whole: the order of its sections, which of them show for a given selection
 * and preset list, and what happens when it first comes on screen. Window and store are prepared
 * first, then a view is built on them and refreshed or shown. Visibility is judged by each
 * section's own hidden flag, so most checks work on a pane that was never shown.
 */
#include "views/destpicker/DestinationPickerModel.h"
#include "views/destpicker/DestinationPickerView.h"

#include "l10n/L10n.h"
#include "platform/SettingsStore.h"
#include "support/FakePickerWindow.h"
#include "support/TempHome.h"

#include <QLabel>
#include <QLayout>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

VolumeInfo card(const QString& name) {
    return VolumeInfo(QStringLiteral("/media/u/") + name, name, 1'000'000, 500'000, true, true, false,
                      QStringLiteral("exfat"), std::nullopt);
}

// No view is kept here. Each test builds its own once the window and the store are as it needs
// them, and that local view is gone before the window it is bound to.
class DestinationPickerViewTest : public ::testing::Test {
protected:
    void SetUp() override { L10n::setCurrent(AppLanguage::english); }
    void TearDown() override { L10n::setCurrent(AppLanguage::system); }

    QWidget* section(DestinationPickerView& view, const char* name) {
        return view.findChild<QWidget*>(QLatin1String(name));
    }
    // Shown as far as the pane decides: the pane itself need not be on screen.
    bool shown(DestinationPickerView& view, const char* name) {
        // A section that cannot be found counts as not shown. isVisible would not do here, as it
        // is false for every child of a pane that is not on screen.
        QWidget* w = section(view, name);
        return w && !w->isHidden();
    }

    TempHome home;
    FakePickerWindow window;
};

TEST_F(DestinationPickerViewTest, SectionsStandInTheirOrderWithTheActionBarOutsideTheScrollArea) {
    DestinationPickerView view(window.bindings(), SettingsStore::standard());
    auto* scroll = view.findChild<QScrollArea*>(QStringLiteral("destPickerScroll"));
    ASSERT_NE(scroll, nullptr);
    QLayout* column = scroll->widget()->layout();
    QStringList order;
    // Layout items without a widget, such as spacers, are skipped, so only the order of the
    // sections is compared.
    for (int i = 0; i < column->count(); ++i)
        if (QWidget* w = column->itemAt(i)->widget()) order << w->objectName();
    EXPECT_EQ(order, (QStringList{"destPickerHeader", "rootDirectorySection", "compactPresetsSection",
                                  "destPickerDivider", "projectNameSection", "cardRemarkSection",
                                  "unifiedOutputPreview", "batchAssignmentInfo", "advancedOptionsSection"}));
    // The action bar sits below the scroll area, so only the sections scroll.
    QWidget* bar = section(view, "copyActionBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(scroll->widget()->isAncestorOf(bar));
    EXPECT_EQ(view.layout()->indexOf(bar), view.layout()->indexOf(scroll) + 1);
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("destPickerTitle"))->text(), "Destination Folder");
}

TEST_F(DestinationPickerViewTest, SectionsThatComeAndGoFollowTheSelectionAndThePresets) {
    const VolumeInfo a = card(QStringLiteral("A001"));
    const VolumeInfo b = card(QStringLiteral("B001"));
    window.volumes = {a, b};
    DestinationPickerView view(window.bindings(), SettingsStore::standard());

    struct Case {
        QSet<QUuid> selected;
        bool remark;
        bool assignment;
    };
    // The selection goes from none to one, two and back to one card. The last step shows that both
    // sections also switch back: the remark needs exactly one card, the assignment appears with
    // two.
    const Case cases[] = {{{}, false, false}, {{a.id}, true, false}, {{a.id, b.id}, false, true}, {{b.id}, true, false}};
    for (const Case& c : cases) {
        window.selected = c.selected;
        view.refresh();
        EXPECT_EQ(shown(view, "cardRemarkSection"), c.remark) << c.selected.size();
        EXPECT_EQ(shown(view, "batchAssignmentInfo"), c.assignment) << c.selected.size();
    }

    // No presets: no quick targets, but the divider stays.
    EXPECT_FALSE(shown(view, "compactPresetsSection"));
    EXPECT_TRUE(shown(view, "destPickerDivider"));
    // No refresh follows, so the section has to appear through the model's own change.
    view.model()->setPresets({DestinationPreset(QStringLiteral("Raid"), QStringLiteral("/srv/raid"))});
    EXPECT_TRUE(shown(view, "compactPresetsSection"));
}

TEST_F(DestinationPickerViewTest, ComingOnScreenReloadsPresetsAndCleansStoredSettings) {
    SettingsStore& store = SettingsStore::standard();
    // Two texts with blanks are stored to show where cleaning stops: the one of blanks alone is
    // emptied, while " a " keeps its outer blanks. The stored number 3 is replaced by 18.
    store.setString(QStringLiteral("folderPrefix"), QStringLiteral("   "));
    store.setString(QStringLiteral("folderSuffix"), QStringLiteral(" a "));
    store.setInt(QStringLiteral("copyShortcutModifiers"), 3);
    DestinationPickerView view(window.bindings(), store);
    // Saved elsewhere after the pane was made.
    DestinationPreset::saveAll({DestinationPreset(QStringLiteral("Raid"), QStringLiteral("/srv/raid"))});
    // Saving does not reach a model that already exists, so its list stays empty until the pane is
    // shown.
    EXPECT_TRUE(view.model()->presets().isEmpty());

    // Loading and cleaning are done by the time show returns, as the checks follow without waiting
    // for events.
    view.show();
    EXPECT_EQ(view.model()->presets().size(), 1);
    EXPECT_EQ(store.stringValue(QStringLiteral("folderPrefix")), QString());
    EXPECT_EQ(store.stringValue(QStringLiteral("folderSuffix")), QStringLiteral(" a "));
    EXPECT_EQ(store.intValue(QStringLiteral("copyShortcutModifiers")), 18);
    EXPECT_FALSE(section(view, "compactPresetsSection")->isHidden());
}

}  // namespace
