#include "app/Application.h"
#include "app/ContentView.h"
#include "engine/EngineSettings.h"
#include "l10n/L10n.h"
#include "platform/SettingsStore.h"
#include "views/shared/WheelGuard.h"

#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "support/WindowFakes.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

namespace {

// One notch of a mouse wheel over the middle of `widget`, delivered as the
// window system delivers it: spontaneous, so the application's own focus
// handling runs before any filter sees the turn. `notches` above 0 turn up.
void turnWheel(QWidget* widget, int notches) {
    QWidget* window = widget->window();
    const QPoint centre = widget->rect().center();
    QWindowSystemInterface::handleWheelEvent(window->windowHandle(), QPointF(widget->mapTo(window, centre)),
                                             QPointF(widget->mapToGlobal(centre)), QPoint(), QPoint(0, 120 * notches));
    QWindowSystemInterface::flushWindowSystemEvents();
    QCoreApplication::processEvents();
}

QScrollArea* paneOf(QWidget* widget) {
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) return area;
    return nullptr;
}

int valueOf(QWidget* control) {
    if (auto* menu = qobject_cast<QComboBox*>(control)) return menu->currentIndex();
    if (auto* slider = qobject_cast<QAbstractSlider*>(control)) return slider->value();
    return -1;
}

QVariantHash storedSettings() {
    QVariantHash values;
    SettingsStore& store = SettingsStore::standard();
    for (const QString& key : store.storedKeys()) values.insert(key, store.value(key));
    return values;
}

// The real window with every option control of the destination and settings
// panes on show: the destination pane's advanced options open with a
// template that has folders (so the name-affix menu shows), and the settings
// pane's "More settings" open (the I/O throttle slider).
class WheelInWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        L10n::setCurrent(AppLanguage::english);
        SettingsStore::standard().setString(QStringLiteral("folderStructureTemplate"), QStringLiteral("date"));
        content = new ContentView(std::make_unique<IdleEngine>(), std::make_unique<FixedVolumeSource>(), nullptr);
        window = std::make_unique<ImageVoviCopierApp>(content);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        for (const char* disclosure : {"advancedOptionsHeader", "moreSettingsHeader"}) {
            auto* header = window->findChild<QAbstractButton*>(QLatin1String(disclosure));
            ASSERT_NE(header, nullptr) << disclosure;
            header->click();
        }
        for (const char* control : {"conflictResolutionMenu", "ioThrottleSlider"}) {
            auto* widget = window->findChild<QWidget*>(QLatin1String(control));
            ASSERT_NE(widget, nullptr) << control;
            ASSERT_TRUE(waitUntil([&] { return widget->isVisible(); }, 30000)) << control;
        }
    }
    void TearDown() override {
        window.reset();
        L10n::setCurrent(AppLanguage::system);
    }

    // Every control of the two panes that a wheel could change, on show.
    QList<QWidget*> guardedControls() const {
        QList<QWidget*> controls;
        for (const char* pane : {"middlePanel", "rightPanel"})
            for (QWidget* w : window->findChild<QWidget*>(QLatin1String(pane))->findChildren<QWidget*>())
                if (WheelGuard::guards(w) && w->isVisible()) controls << w;
        return controls;
    }
    // Scrolls `control` into its pane's view, so the wheel lands on it.
    static void bringIntoView(QWidget* control) {
        if (QScrollArea* pane = paneOf(control)) pane->ensureWidgetVisible(control, 0, 20);
        QCoreApplication::processEvents();
    }

    TempHome home;
    ContentView* content = nullptr;
    std::unique_ptr<ImageVoviCopierApp> window;
};

// However the pointer passes over them, unfocused option menus and sliders
// hand the turn to their pane: no stored setting changes, no control takes
// the focus, and the pane scrolls.
TEST_F(WheelInWindowTest, AWheelOverAnUnfocusedControlScrollsThePaneAndKeepsEverySetting) {
    const QList<QWidget*> controls = guardedControls();
    QStringList names;
    for (QWidget* control : controls) names << control->objectName();
    for (const char* expected :
         {"namingRuleMenu", "conflictResolutionMenu", "templateMenu", "affixSeparatorMenu", "ioThrottleSlider"})
        EXPECT_TRUE(names.contains(QLatin1String(expected))) << expected << " not on show: " << names.join(", ").toStdString();

    auto* project = window->findChild<QWidget*>(QStringLiteral("projectNameField"));
    ASSERT_NE(project, nullptr);
    project->setFocus();
    ASSERT_TRUE(waitUntil([&] { return project->hasFocus(); }, 30000));

    const QVariantHash before = storedSettings();
    QSignalSpy changes(&SettingsStore::standard(), &SettingsStore::changed);
    int panesScrolled = 0;
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        bringIntoView(control);
        QScrollBar* bar = paneOf(control) ? paneOf(control)->verticalScrollBar() : nullptr;
        const int scrolledTo = bar ? bar->value() : 0;
        const int value = valueOf(control);
        for (int notches : {-1, 1}) {
            // Turn toward the side the pane can still move to.
            if (bar && ((notches < 0 && bar->value() == bar->maximum()) || (notches > 0 && bar->value() == 0))) continue;
            turnWheel(control, notches);
            EXPECT_EQ(valueOf(control), value);
            EXPECT_FALSE(control->hasFocus());
            if (bar && bar->value() != scrolledTo) ++panesScrolled;
            break;
        }
    }
    EXPECT_TRUE(project->hasFocus());
    EXPECT_EQ(storedSettings(), before);
    EXPECT_EQ(changes.count(), 0) << (changes.isEmpty() ? "" : changes.first().first().toString().toStdString());
    EXPECT_GT(panesScrolled, 0);
}

// A menu the user has focused is theirs to turn, and the turn is stored.
TEST_F(WheelInWindowTest, AFocusedMenuStillFollowsTheWheel) {
    auto* menu = window->findChild<QComboBox*>(QStringLiteral("conflictResolutionMenu"));
    ASSERT_NE(menu, nullptr);
    bringIntoView(menu);
    menu->setFocus();
    ASSERT_TRUE(waitUntil([&] { return menu->hasFocus(); }, 30000));
    const QString stored = EngineSettings::conflictResolutionRaw(SettingsStore::standard());
    const int index = menu->currentIndex();
    turnWheel(menu, index + 1 < menu->count() ? -1 : 1);
    EXPECT_NE(menu->currentIndex(), index);
    EXPECT_NE(EngineSettings::conflictResolutionRaw(SettingsStore::standard()), stored);
}

}  // namespace
