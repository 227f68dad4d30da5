#include "app/Application.h"
#include "app/ContentView.h"
#include "l10n/L10n.h"
#include "platform/SettingsStore.h"
#include "views/destpicker/DestinationPickerLogic.h"
#include "views/settings/ShortcutPickerView.h"
#include "views/shared/WindowKeys.h"

#include "support/EventLoop.h"
#include "support/FixedCardWindow.h"
#include "support/TempHome.h"
#include "support/WindowFakes.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QShortcut>
#include <QTemporaryDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

namespace {

class FreeKeys : public HotKeyProbe {
public:
    bool canRegister(QChar, int) override { return true; }
};

// The header's "Custom Shortcut" opens the picker on the stored shortcut;
// what it stores is the key the window starts a copy with.
TEST(ShortcutPickerInWindow, TheChosenShortcutIsStoredAndStartsTheCopy) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    ShortcutConflictDetector::setProbe(std::make_shared<FreeKeys>());
    FixedCardWindow fixture;
    ContentView& window = fixture.window();
    const VolumeInfo& card = fixture.card;
    ASSERT_TRUE(fixture.waitForActive());
    window.state().setDestinationURL(QStringLiteral("/srv/Footage"));
    window.state().setBatchSelectedVolumes({card.id});

    auto* action = window.findChild<QAction*>(QStringLiteral("customShortcutAction"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    auto* sheet = window.findChild<ShortcutPickerView*>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("keyCell_B")), Qt::LeftButton);
    QTest::mouseClick(sheet->findChild<QRadioButton*>(QStringLiteral("modifier_18")), Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(SettingsStore::standard().stringValue(QStringLiteral("copyShortcutKey")), "b");
    EXPECT_EQ(SettingsStore::standard().intValue(QStringLiteral("copyShortcutModifiers")), 18);
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("shortcutPickerDone")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window.findChild<ShortcutPickerView*>() == nullptr; }, 30000));
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &window; }, 30000));

    // The old keys start nothing; the new ones open the confirmation.
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return !window.isCheckingPlace(); }));
    EXPECT_FALSE(window.state().showPreCopyConfirm());
    QTest::keyClick(&window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(waitUntil([&] { return window.state().showPreCopyConfirm(); }, 30000));

    ShortcutConflictDetector::setProbe(nullptr);
    L10n::setCurrent(AppLanguage::system);
}

// A key pressed and let go as the window system delivers it: spontaneous,
// through the application's shortcut handling.
void typeKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QWindow* handle = window->windowHandle();
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(handle, QEvent::KeyPress, key,
                                                                                         modifiers, text);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(handle, QEvent::KeyRelease, key,
                                                                                         modifiers, text);
    QCoreApplication::processEvents();
}

// The application's window over one card that is ready to copy.
struct ReadyAppWindow {
    ReadyAppWindow() {
        auto volumes = std::make_unique<FixedVolumeSource>();
        volumes->setVolumes({card});
        content = new ContentView(std::make_unique<IdleEngine>(), std::move(volumes), nullptr);
        window = std::make_unique<ImageVoviCopierApp>(content);
        window->show();
        content->state().setDestinationURL(dest.path());
        content->state().setBatchSelectedVolumes({card.id});
    }
    bool activate() {
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        return QTest::qWaitForWindowActive(window.get());
    }
    ShortcutPickerView* openPicker() {
        window->findChild<QAction*>(QStringLiteral("customShortcutAction"))->trigger();
        return window->findChild<ShortcutPickerView*>();
    }
    QShortcut* startKeys() const { return content->findChild<QShortcut*>(QStringLiteral("copyStartShortcut")); }

    const VolumeInfo card{QStringLiteral("/media/u/A001"), QStringLiteral("A001"), 1'000, 500, true, true, false,
                          QStringLiteral("exfat"), std::nullopt};
    QTemporaryDir dest;
    ContentView* content = nullptr;  // owned by the window
    std::unique_ptr<ImageVoviCopierApp> window;
};

// Every key the window binds to an action of its own, found by walking its
// actions and shortcuts, is one the picker knows as the window's.
TEST(ShortcutPickerInWindow, EveryKeyTheWindowBindsIsKnownAsItsOwn) {
    TempHome home;
    ReadyAppWindow app;
    int bound = 0;
    for (QAction* action : app.window->findChildren<QAction*>()) {
        for (const QKeySequence& keys : action->shortcuts()) {
            ++bound;
            EXPECT_TRUE(WindowKeys::actionFor(keys).has_value())
                << action->objectName().toStdString() << " " << keys.toString().toStdString();
        }
    }
    for (QShortcut* shortcut : app.window->findChildren<QShortcut*>()) {
        if (shortcut == app.startKeys() || shortcut->key().isEmpty()) continue;
        ++bound;
        EXPECT_TRUE(WindowKeys::actionFor(shortcut->key()).has_value())
            << shortcut->objectName().toStdString() << " " << shortcut->key().toString().toStdString();
    }
    EXPECT_GE(bound, 5);  // the walk reached the menu and the history's Export
}

// The picker treats every key the window binds to its own actions as in use
// and says whose it is, suggests none of them, and a start key put on one
// anyway leaves it to the window: Ctrl+Q still quits.
TEST(ShortcutPickerInWindow, TheWindowsOwnKeysAreInUseAndStayTheWindows) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    ShortcutConflictDetector::setProbe(std::make_shared<FreeKeys>());
    ReadyAppWindow app;
    ASSERT_TRUE(app.activate());
    ShortcutPickerView* sheet = app.openPicker();
    ASSERT_NE(sheet, nullptr);
    auto click = [&](const QString& name) {
        auto* button = sheet->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, qobject_cast<QRadioButton*>(button) ? QPoint(8, 10) : QPoint());
    };
    auto* banner = sheet->findChild<QWidget*>(QStringLiteral("shortcutConflictBanner"));
    auto* bannerText = sheet->findChild<QLabel*>(QStringLiteral("shortcutConflictText"));
    ASSERT_TRUE(banner && bannerText);

    const struct {
        const char* key;
        int modifiers;
        const char* action;  // none: free
    } cases[] = {
        {"Q", 16, "Quit"},
        {"K", 16, "Start Copy"},
        {"B", 16, "Batch Copy"},
        {"E", 16, "Export All as CSV…"},
        {"B", 18, nullptr},
        {"Q", 24, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.modifiers));
        click(QStringLiteral("modifier_%1").arg(c.modifiers));
        click(QStringLiteral("keyCell_") + QLatin1String(c.key));
        EXPECT_EQ(sheet->conflictDetected(), c.action != nullptr);
        EXPECT_EQ(banner->isVisible(), c.action != nullptr);
        if (!c.action) continue;
        EXPECT_EQ(sheet->windowAction(), std::optional<QString>(QString::fromUtf8(c.action)));
        EXPECT_TRUE(bannerText->text().endsWith(QStringLiteral("This window already uses this shortcut for “") +
                                                QString::fromUtf8(c.action) + QStringLiteral("”")))
            << bannerText->text().toStdString();
        // Every suggestion is free of the window's keys too.
        EXPECT_FALSE(sheet->alternatives().isEmpty());
        for (const ShortcutConflictDetector::Suggestion& s : sheet->alternatives()) {
            int raw = 16;
            for (const auto& o : ShortcutPickerView::modifierOptions())
                if (o.symbol == s.symbol) raw = o.raw;
            EXPECT_FALSE(WindowKeys::actionFor(DestinationPickerLogic::copyShortcutKeys(s.key, raw)))
                << (s.symbol + "+" + s.key).toStdString();
        }
    }

    // Its own text in Chinese as well.
    L10n::setCurrent(AppLanguage::chinese);
    click(QStringLiteral("modifier_16"));
    click(QStringLiteral("keyCell_Q"));
    EXPECT_TRUE(bannerText->text().endsWith(QStringLiteral("本窗口已将此快捷键用于“退出”"))) << bannerText->text().toStdString();
    L10n::setCurrent(AppLanguage::english);

    // Kept anyway: stored, but the start keys stay unbound and the button names no key.
    EXPECT_EQ(SettingsStore::standard().stringValue(QStringLiteral("copyShortcutKey")), "q");
    EXPECT_EQ(SettingsStore::standard().intValue(QStringLiteral("copyShortcutModifiers")), 16);
    click(QStringLiteral("shortcutPickerDone"));
    ASSERT_TRUE(waitUntil([&] { return app.window->findChild<ShortcutPickerView*>() == nullptr; }, 30000));
    ASSERT_NE(app.startKeys(), nullptr);
    EXPECT_TRUE(app.startKeys()->key().isEmpty());
    ASSERT_TRUE(app.activate());
    typeKey(app.window.get(), Qt::Key_Q, Qt::ControlModifier, QStringLiteral("q"));
    EXPECT_FALSE(app.content->state().showPreCopyConfirm());
    EXPECT_TRUE(waitUntil([&] { return !app.window->isVisible(); }, 30000));  // Ctrl+Q quit

    ShortcutConflictDetector::setProbe(nullptr);
    L10n::setCurrent(AppLanguage::system);
}

// A start key stored on one of the window's keys before the picker knew
// them (here Ctrl+E, the history's Export) never takes it from the window,
// and a free start key still starts the copy.
TEST(ShortcutPickerInWindow, AStoredStartKeyOnAWindowKeyLeavesItToTheWindow) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    SettingsStore::standard().setString(QStringLiteral("copyShortcutKey"), QStringLiteral("e"));
    SettingsStore::standard().setInt(QStringLiteral("copyShortcutModifiers"), 16);
    ReadyAppWindow app;
    ASSERT_TRUE(app.activate());
    ASSERT_NE(app.startKeys(), nullptr);
    EXPECT_TRUE(app.startKeys()->key().isEmpty());
    auto* exportAll = app.window->findChild<QAction*>(QStringLiteral("exportAllCsvAction"));
    ASSERT_NE(exportAll, nullptr);
    EXPECT_EQ(exportAll->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    // Offered as it is once the history holds a copy (this engine has none).
    exportAll->setEnabled(true);
    QSignalSpy exported(exportAll, &QAction::triggered);
    typeKey(app.window.get(), Qt::Key_E, Qt::ControlModifier, QStringLiteral("e"));
    EXPECT_EQ(exported.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return !app.content->isCheckingPlace(); }));
    EXPECT_FALSE(app.content->state().showPreCopyConfirm());

    SettingsStore::standard().setString(QStringLiteral("copyShortcutKey"), QStringLiteral("g"));
    EXPECT_EQ(app.startKeys()->key(), QKeySequence(Qt::CTRL | Qt::Key_G));
    typeKey(app.window.get(), Qt::Key_G, Qt::ControlModifier, QStringLiteral("g"));
    EXPECT_TRUE(waitUntil([&] { return app.content->state().showPreCopyConfirm(); }, 30000));
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
