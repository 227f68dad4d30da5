/*
 * Drives the copy bar, a pressable button style and the per-card folder summary through a fake
 * picker window, whose plain fields stand for what the user has chosen. Tests change those fields
 * and then call model.refresh(), because the views learn of a change through the model and not
 * from the fields. Clicks and key presses are sent as real Qt events, and the results are read
 * back from the named child widgets or from the window's start counter. Stored settings steer the
 * naming rule and the shortcut, so each fixture builds its TempHome before it asks for the
 * settings store.
 */
#include "views/destpicker/BatchAssignmentInfo.h"
#include "views/destpicker/CopyActionBar.h"
#include "views/destpicker/DestinationPickerModel.h"
#include "views/destpicker/PressableButtonStyle.h"

#include "l10n/L10n.h"
#include "platform/SettingsStore.h"
#include "support/EventLoop.h"
#include "support/FakePickerWindow.h"
#include "support/TempHome.h"
#include "views/shared/Palette.h"
#include "views/shared/ElidedLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Hosts a text field above the bar in one window, so that both compete for the same keys. Member
// order matters: the model needs the window's bindings when it is built, and host, declared after
// the model, is destroyed before it together with the bar that holds a pointer to the model.
class CopyActionBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* column = new QVBoxLayout(&host);
        field = new QLineEdit(&host);
        field->setObjectName(QStringLiteral("someField"));
        column->addWidget(field);
        bar = new CopyActionBar(&model, &host);
        column->addWidget(bar);
        host.resize(420, 200);
        host.show();
        // A window-wide QShortcut fires only in the active window, so without this wait the key
        // tests could pass or fail by chance.
        QApplication::setActiveWindow(&host);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    // Replaces the selection with count fresh ids and refreshes the model; 0 leaves nothing
    // selected. Fields of the window set beforehand are picked up by the same refresh.
    void select(int count) {
        window.selected.clear();
        for (int i = 0; i < count; ++i) window.selected.insert(QUuid::createUuid());
        model.refresh();
    }
    // The destination is set before select(), whose refresh then sees both requirements at once.
    void makeReady(int cards = 1) {
        window.destination = QStringLiteral("/srv/footage");
        select(cards);
    }
    QWidget* button() const { return bar->findChild<QWidget*>(QStringLiteral("copyStartButton")); }
    QWidget* placeholder() const { return bar->findChild<QWidget*>(QStringLiteral("copyPlaceholder")); }
    // An elided label may draw a shortened text that depends on its width, so the full text is
    // compared instead. The name has to match a label inside the bar.
    QString text(const char* name) const {
        auto* label = bar->findChild<QLabel*>(QLatin1String(name));
        if (auto* elided = qobject_cast<ElidedLabel*>(label)) return elided->fullText();
        return label->text();
    }
    // The keys go to the host and not to the text field, so they reach the bar as a window
    // shortcut.
    void pressStartKeys(Qt::KeyboardModifiers modifiers = Qt::ControlModifier, Qt::Key key = Qt::Key_C) {
        QTest::keyClick(&host, key, modifiers);
    }

    TempHome home;
    FakePickerWindow window;
    DestinationPickerModel model{window.bindings(), SettingsStore::standard()};
    QWidget host;
    QLineEdit* field = nullptr;
    CopyActionBar* bar = nullptr;
};

TEST_F(CopyActionBarTest, ShowsTheButtonWhenReadyAndOtherwiseTheFirstMissingRequirement) {
    using Palette::blue;
    using Palette::orange;
    struct Case {
        const char* what;
        int cards;
        bool destination;
        QString rule;
        QString project;
        QString hint;   // empty: the button is shown
        QString title;  // of the button
        QColor accent;
    };
    // The order of the checks shows in the rows: with both cards and destination missing, the hint
    // asks for cards. A project of only blanks counts as missing under projectDate, while under
    // cardName an empty project does not matter.
    const QList<Case> cases = {
        {"nothing at all: cards first", 0, false, "cardName", "", L10n::destPickerSelectCardFirst(), {}, {}},
        {"cards but no destination", 2, false, "cardName", "", L10n::destPickerSelectDestFolder(), {}, {}},
        {"project rule with a blank name", 1, true, "projectDate", " \t ", L10n::destPickerEnterProjectName(), {}, {}},
        {"one card ready", 1, true, "cardName", "", {}, L10n::copyStart(), blue()},
        {"project rule with a name", 1, true, "projectDate", "Pilot", {}, L10n::copyStart(), blue()},
        {"two cards ready", 2, true, "cardName", "", {}, L10n::batchCopy(), orange()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rule and the window's fields are all written before select(), so its one refresh
        // judges the whole case together.
        SettingsStore::standard().setString(QStringLiteral("namingRule"), c.rule);
        window.destination = c.destination ? std::optional<QString>(QStringLiteral("/srv/footage")) : std::nullopt;
        window.project = c.project;
        select(c.cards);
        if (c.hint.isEmpty()) {
            ASSERT_TRUE(button()->isVisible());
            EXPECT_FALSE(placeholder()->isVisible());
            EXPECT_EQ(text("copyStartTitle"), c.title);
            // The accent tells a single copy from a batch: blue for one card, orange for two.
            EXPECT_EQ(static_cast<CopyStartButton*>(button())->accent(), c.accent);
            EXPECT_EQ(text("copyStartBadge"), QStringLiteral("Ctrl+C"));
        } else {
            ASSERT_TRUE(placeholder()->isVisible());
            EXPECT_FALSE(button()->isVisible());
            EXPECT_EQ(text("copyPlaceholderHint"), c.hint);
            // The placeholder always reads "Start Copy", also for a batch.
            EXPECT_EQ(text("copyPlaceholderTitle"), L10n::copyStart());
            EXPECT_EQ(text("copyPlaceholderBadge"), QStringLiteral("Ctrl+C"));
        }
    }
}

TEST_F(CopyActionBarTest, ClickAndShortcutStartOnceOnlyWhileReady) {
    // Not ready: neither the keys nor a click on the placeholder start
    // anything, and the keys keep the meaning they have elsewhere in the window.
    int elsewhere = 0;
    QShortcut other(QKeySequence(Qt::CTRL | Qt::Key_C), &host);
    QObject::connect(&other, &QShortcut::activated, [&] { ++elsewhere; });
    // One card without a destination is not enough to start.
    select(1);
    pressStartKeys();
    QTest::mouseClick(placeholder(), Qt::LeftButton);
    EXPECT_EQ(window.starts, 0);
    // Exactly one activation also proves that the bar's own shortcut is off: Qt treats two enabled
    // shortcuts on the same keys as ambiguous and would not emit activated for this one.
    EXPECT_EQ(elsewhere, 1);
    // Left enabled, it would make Ctrl+C ambiguous once the bar is ready, and the key press below
    // would start nothing.
    other.setEnabled(false);

    makeReady();
    EXPECT_TRUE(bar->shortcut()->isEnabled());
    QTest::mouseClick(button(), Qt::LeftButton);
    EXPECT_EQ(window.starts, 1);
    pressStartKeys();
    EXPECT_EQ(window.starts, 2);

    // Losing a requirement takes the keys away at once.
    window.destination.reset();
    // The cleared destination reaches the bar only through this refresh; the counter must then
    // stay at 2.
    model.refresh();
    pressStartKeys();
    EXPECT_EQ(window.starts, 2);
}

TEST_F(CopyActionBarTest, AFocusedTextFieldKeepsItsOwnCopyKeys) {
    makeReady();
    field->setText(QStringLiteral("A001_C002"));
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }, 30000));
    field->selectAll();
    // Emptied first, so that the text found afterwards can only come from this key press.
    QApplication::clipboard()->clear();
    // Qt offers a key to the focused widget before any shortcut fires, and a line edit claims its
    // copy keys there.
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(window.starts, 0);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A001_C002"));

    // With the focus elsewhere the same keys start the copy.
    field->clearFocus();
    bar->setFocus();
    pressStartKeys();
    EXPECT_EQ(window.starts, 1);
}

TEST_F(CopyActionBarTest, KeysAndBadgeFollowTheStoredShortcut) {
    makeReady();
    struct Case {
        QString key;
        int modifiers;
        QKeySequence keys;
        QString badge;
    };
    // The rows show how the modifier number adds up: 16 is Ctrl, 8 Alt, 4 Super and 2 Shift, so 18
    // is Ctrl+Shift and 12 is Alt+Super. An empty key falls back to C, though the badge then names
    // only the modifiers. Of "ab" just the A becomes a key, while the badge shows both letters.
    const QList<Case> cases = {
        {"c", 18, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), "Ctrl+Shift+C"},
        {"", 16, QKeySequence(Qt::CTRL | Qt::Key_C), "Ctrl"},
        {"k", 0, QKeySequence(Qt::Key_K), "K"},
        {"ab", 24, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A), "Ctrl+Alt+AB"},
        {"7", 12, QKeySequence(Qt::META | Qt::ALT | Qt::Key_7), "Alt+Super+7"},
        // The window's own keys (Quit, Export) stay the window's: no start key, no badge.
        {"q", 16, QKeySequence(), ""},
        {"E", 16, QKeySequence(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badge.toStdString());
        SettingsStore::standard().setString(QStringLiteral("copyShortcutKey"), c.key);
        SettingsStore::standard().setInt(QStringLiteral("copyShortcutModifiers"), c.modifiers);
        // No refresh comes before this: the bar follows the settings store by itself. It is
        // checked after both writes, as the pair in between belongs to no case.
        EXPECT_EQ(bar->shortcut()->key(), c.keys);
        EXPECT_EQ(text("copyStartBadge"), c.badge);
    }
    // The changed keys really start it, and the old ones no longer do.
    SettingsStore::standard().setString(QStringLiteral("copyShortcutKey"), QStringLiteral("k"));
    SettingsStore::standard().setInt(QStringLiteral("copyShortcutModifiers"), 18);
    pressStartKeys();
    EXPECT_EQ(window.starts, 0);
    pressStartKeys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_K);
    EXPECT_EQ(window.starts, 1);
}

TEST(PressableButtonStyleTest, ReportsPressAndReleaseButNotShowing) {
    QPushButton button(QStringLiteral("/srv/footage"));
    QList<bool> told;
    // Attached before show(), so that a report caused by showing the button would be caught.
    PressableButtonStyle::apply(&button, [&](bool down) { told << down; });
    button.show();
    EXPECT_TRUE(told.isEmpty());
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(told, (QList<bool>{true, false}));
}

// The info widget belongs to host, which is destroyed before the model it points to.
class BatchAssignmentInfoTest : public ::testing::Test {
protected:
    TempHome home;
    FakePickerWindow window;
    DestinationPickerModel model{window.bindings(), SettingsStore::standard()};
    QWidget host;
    BatchAssignmentInfo* info = new BatchAssignmentInfo(&model, &host);
    QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), gone = QUuid::createUuid();

    QString summary() const { return info->findChild<QLabel*>(QStringLiteral("batchAssignmentText"))->text(); }
    QPushButton* clearButton() const { return info->findChild<QPushButton*>(QStringLiteral("batchAssignmentClear")); }
};

TEST_F(BatchAssignmentInfoTest, CountsSelectedCardsWithTheirOwnFolderAndClearDropsEveryEntry) {
    host.show();
    window.selected = {a};
    window.cardDestinations = {{a, QStringLiteral("/srv/a")}};
    model.refresh();
    EXPECT_FALSE(info->isVisible());  // one card: no summary

    // A folder kept for a card that is no longer selected does not count.
    window.selected = {a, b};
    // Two entries now stand against two selected cards, but only the one for a matches, hence 1 of
    // 2.
    window.cardDestinations.insert(gone, QStringLiteral("/srv/gone"));
    model.refresh();
    ASSERT_TRUE(info->isVisible());
    EXPECT_EQ(summary(), L10n::volPickerAssignedNOfM(1, 2));
    EXPECT_TRUE(clearButton()->isVisible());

    QTest::mouseClick(clearButton(), Qt::LeftButton);
    // Clearing also drops the entry of the unselected card. The texts below change without a
    // refresh from the test, so the click itself must bring the view up to date.
    EXPECT_TRUE(window.cardDestinations.isEmpty());
    EXPECT_EQ(summary(), L10n::volPickerAssignedNOfM(0, 2));
    EXPECT_FALSE(clearButton()->isVisible());
    EXPECT_EQ(info->findChild<QLabel*>(QStringLiteral("batchAssignmentHint"))->text(), L10n::destPickerPerCardHint());
}

}  // namespace
