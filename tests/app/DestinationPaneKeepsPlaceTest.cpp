/*
 * Sends mouse and key events through the window system to a shown window and checks after each
 * edit that the scroll bar value and the focus widget are unchanged. The helpers deliver input and
 * let the event loop run; the test opens the advanced options, scrolls down, records the scroll
 * value once as the baseline, then edits three text fields, a menu and a switch against it. The
 * steps share that one window and scroll position, so their order matters.
 */
#include "app/ContentView.h"
#include "l10n/L10n.h"
#include "platform/SettingsStore.h"
#include "views/destpicker/AdvancedOptionsSection.h"
#include "views/destpicker/DestinationPickerView.h"
#include "views/destpicker/FolderStructureSection.h"
#include "views/destpicker/NamingPickersView.h"
#include "views/shared/ClickableRow.h"

#include "support/EventLoop.h"
#include "support/FixedCardWindow.h"
#include "support/TempHome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

namespace {

// Input as the window system delivers it: spontaneous, through the
// application's own focus handling.
void clickOn(QWidget* widget) {
    QWidget* window = widget->window();
    const QPoint centre = widget->rect().center();
    const QPointF local(widget->mapTo(window, centre));
    const QPointF global(widget->mapToGlobal(centre));
    using WSI = QWindowSystemInterface;
    // Local coordinates are relative to the top-level window, so whatever lies at that point gets
    // the click; a widget scrolled out of view would not. Synchronous delivery handles each event
    // before the call returns. The buttons argument is the state after the event: left held on the
    // press, none on the release.
    WSI::handleMouseEvent<WSI::SynchronousDelivery>(window->windowHandle(), local, global, Qt::LeftButton,
                                                    Qt::LeftButton, QEvent::MouseButtonPress);
    WSI::handleMouseEvent<WSI::SynchronousDelivery>(window->windowHandle(), local, global, Qt::NoButton,
                                                    Qt::LeftButton, QEvent::MouseButtonRelease);
    QCoreApplication::processEvents();
}

void press(QWidget* window, Qt::Key key, const QString& text = {}) {
    using WSI = QWindowSystemInterface;
    // The key goes to the window, not to a chosen field, so Qt passes it to whichever widget has
    // the focus. A character key needs its text as well, since a line edit inserts the text and
    // not the key code.
    WSI::handleKeyEvent<WSI::SynchronousDelivery>(window->windowHandle(), QEvent::KeyPress, key, Qt::NoModifier, text);
    WSI::handleKeyEvent<WSI::SynchronousDelivery>(window->windowHandle(), QEvent::KeyRelease, key, Qt::NoModifier,
                                                  text);
    QCoreApplication::processEvents();
}

// Lets the pane finish what an edit set off: queued redraws, widgets shown
// after they were put in, deferred deletions.
void settle() {
    // Several rounds, because handling one event can queue another. Deferred deletions are sent by
    // name, as processEvents alone may leave them pending when no outer event loop runs.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(10);
    }
}

// The destination pane scrolled down to its advanced options, in the real
// window over one selected card: every edit there leaves the pane where it
// was and the focus where the user put it.
TEST(DestinationPaneKeepsPlace, EditsLeaveTheScrollPositionAndTheFocus) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    SettingsStore& store = SettingsStore::standard();
    // Written before the fixture builds the window, so the custom pattern field has "{camera}" to
    // start from.
    store.setString(QStringLiteral("folderStructureTemplate"), QStringLiteral("custom"));
    store.setString(QStringLiteral("customFolderPattern"), QStringLiteral("{camera}"));
    QTemporaryDir destination;
    FixedCardWindow fixture;
    ContentView& window = fixture.window();
    // Without an active window QApplication::focusWidget() is null and every focus check below
    // would fail.
    ASSERT_TRUE(fixture.waitForActive());
    window.state().setDestinationURL(destination.path());
    window.state().setBatchSelectedVolumes({fixture.card.id});

    auto* pane = window.findChild<DestinationPickerView*>(QStringLiteral("destinationPickerView"));
    ASSERT_NE(pane, nullptr);
    auto* advanced = pane->findChild<AdvancedOptionsSection*>();
    clickOn(advanced->header());
    ASSERT_TRUE(waitUntil([&] { return advanced->isExpanded() && advanced->content()->isVisible(); }));
    settle();

    auto* scroll = pane->findChild<QScrollArea*>(QStringLiteral("destPickerScroll"));
    FolderStructureSection* folders = advanced->folderStructure();
    QLineEdit* prefix = folders->prefixField();
    // The margin of 120 pixels above and below keeps neighbouring controls in view too, so later
    // clicks need no scrolling.
    scroll->ensureWidgetVisible(prefix, 0, 120);
    settle();
    const int place = scroll->verticalScrollBar()->value();
    ASSERT_GT(place, 0) << "the pane must be scrolled for the test to mean anything";

    // Settles first, so that a late redraw which moves the pane is still caught. Comparing
    // pointers also catches a field replaced by a new one that looks the same.
    auto expectInPlace = [&](QWidget* focused, const char* after) {
        settle();
        EXPECT_EQ(scroll->verticalScrollBar()->value(), place) << after;
        EXPECT_EQ(QApplication::focusWidget(), focused) << after;
    };

    struct Typed {
        QLineEdit* field;
        const char* key;
    };
    for (const Typed& typed : {Typed{prefix, "folderPrefix"}, Typed{folders->suffixField(), "folderSuffix"},
                               Typed{folders->customPatternField(), "customFolderPattern"}}) {
        clickOn(typed.field);
        ASSERT_EQ(QApplication::focusWidget(), typed.field) << typed.key;
        // End puts the cursor last, so "{camera}" grows to "{camera}x" and then "{camera}xy". The
        // second letter shows that the field still takes typing after the first edit was
        // processed.
        press(&window, Qt::Key_End);
        press(&window, Qt::Key_X, QStringLiteral("x"));
        expectInPlace(typed.field, typed.key);
        press(&window, Qt::Key_Y, QStringLiteral("y"));
        expectInPlace(typed.field, typed.key);
        EXPECT_TRUE(store.stringValue(QLatin1String(typed.key)).endsWith(QLatin1String("xy"))) << typed.key;
        press(&window, Qt::Key_Backspace);
        expectInPlace(typed.field, typed.key);
    }

    // The naming rule from the keyboard: the menu keeps the focus.
    auto* naming = advanced->namingPickers()->findChild<QComboBox*>(QStringLiteral("namingRuleMenu"));
    ASSERT_NE(naming, nullptr);
    clickOn(naming);
    // A click may open the list in a window of its own, so Escape is sent there; it closes the
    // list without choosing.
    if (QWidget* popup = QApplication::activePopupWidget()) press(popup, Qt::Key_Escape);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), naming);
    const QString rule = store.stringValue(QStringLiteral("namingRule"));
    // On a closed combo box Down picks the next entry, which changes the stored rule without
    // opening the list.
    press(&window, Qt::Key_Down);
    expectInPlace(naming, "naming rule");
    EXPECT_NE(store.stringValue(QStringLiteral("namingRule")), rule);

    // The photo/video split, clicked.
    auto* split = advanced->findChild<QAbstractButton*>(QStringLiteral("autoSplitSwitch"));
    ASSERT_NE(split, nullptr);
    const bool splitBefore = split->isChecked();
    clickOn(split);
    settle();
    EXPECT_NE(split->isChecked(), splitBefore);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), place) << "split";
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
