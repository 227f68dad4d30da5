/*
 * Tests the tray item in two layers: first the MenuBarStatus functions that compute the ring, its
 * colours and the texts, then a MenuBarController with its icon, menu and small panel. The fixture
 * gives each test its own settings file, and the on/off choice travels through that store, so a
 * second controller on the same store plays the part of a restarted app. Values go in through the
 * controller's setters and are read back from the tooltip or from the panel's widgets, found by
 * object name. Clicks and menu actions are checked by their effect on real windows.
 */
#include "extras/ControlStrip.h"
#include "extras/MenuBarController.h"
#include "extras/MenuBarMiniPanel.h"
#include "extras/MenuBarStatus.h"

#include "l10n/L10n.h"
#include "platform/SettingsStore.h"

#include "support/EventLoop.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

TEST(MenuBarRing, GeometryAndColourThresholds) {
    // A quarter of the 360-degree turn is a span of 90. Radius 9 plus half the line width of 3
    // reaches 10.5 from the centre at 11, so the stroke stays inside the 22-pixel image.
    const auto ring = MenuBarStatus::ringGeometry(0.25);
    EXPECT_EQ(ring.center, QPointF(11, 11));
    EXPECT_DOUBLE_EQ(ring.radius, 9);
    EXPECT_DOUBLE_EQ(ring.lineWidth, 3);
    EXPECT_DOUBLE_EQ(ring.startAngleDegrees, -90);
    EXPECT_DOUBLE_EQ(ring.spanAngleDegrees, 90);
    EXPECT_TRUE(ring.drawsArc);
    EXPECT_FALSE(MenuBarStatus::ringGeometry(0).drawsArc);
    EXPECT_FALSE(MenuBarStatus::ringGeometry(std::nan("")).drawsArc);
    // Progress above 1 is not clamped: 1.5 × 360 = 540.
    EXPECT_DOUBLE_EQ(MenuBarStatus::ringGeometry(1.5).spanAngleDegrees, 540);

    const QColor green = QColor::fromRgbF(0.2f, 0.72f, 0.4f);
    const QColor amber = QColor::fromRgbF(1.0f, 0.75f, 0.1f);
    const QColor red = QColor::fromRgbF(1.0f, 0.2f, 0.2f);
    // A threshold belongs to the band above it: 0.699 is still green and 0.7 is already amber, and
    // likewise 0.9 is already red.
    const struct {
        double progress;
        QColor colour;
    } cases[] = {{0.0, green}, {0.699, green}, {0.7, amber}, {0.899, amber}, {0.9, red}, {1.3, red}};
    for (const auto& c : cases) EXPECT_EQ(MenuBarStatus::ringColor(c.progress), c.colour) << c.progress;
}

TEST(MenuBarRing, TheArcLeavesTheBottomAndTurnsTowardsTheRight) {
    const QImage image = MenuBarStatus::drawProgressRing(0.25, Qt::white, 1.0);
    ASSERT_EQ(image.size(), QSize(22, 22));
    // The ring's green is about (51, 184, 102), so these limits leave room for smoothed edges
    // while the white track fails on its red part.
    const auto isGreen = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.alpha() > 200 && c.green() > 150 && c.red() < 120;
    };
    // The three points lie about 8.5, 9.9 and 9.2 pixels from the centre, all within the stroke's
    // 7.5 to 10.5, so only the arc's extent decides their colour.
    EXPECT_TRUE(isGreen(17, 17));   // bottom right: inside the first quarter
    EXPECT_FALSE(isGreen(4, 4));    // top left: the track only
    EXPECT_FALSE(isGreen(17, 4));   // top right: not reached yet
    const QImage empty = MenuBarStatus::drawProgressRing(0, Qt::white, 1.0);
    EXPECT_FALSE(empty.pixelColor(17, 17).green() > 150 && empty.pixelColor(17, 17).red() < 120);
}

TEST(MenuBarTexts, TooltipLinesPercentAndSpeed) {
    using MenuBarStatus::buildTooltip;
    // With no jobs the progress, speed and file name are all ignored.
    EXPECT_EQ(buildTooltip(0, 0.5, 100, QStringLiteral("A.MOV")), QStringLiteral("Vovi Redoroz — Ready"));
    EXPECT_EQ(buildTooltip(2, 0.25, 0, QStringLiteral("<b>A&B.MOV")),
              QStringLiteral("Active jobs: 2\nProgress: 25%\nCurrent: <b>A&B.MOV"));
    // Lines with nothing to say are left out: here progress is 0 and the name is empty. Speeds use
    // decimal units, so 1500000 bytes are 1.5 MB, and a no-break space holds number and unit
    // together.
    EXPECT_EQ(buildTooltip(1, 0, 1500000, QString()), QStringLiteral("Active jobs: 1\nSpeed: 1.5\u00A0MB/s"));
    // Only a count of exactly 0 means idle, so -1 still lists its lines. 99.9 rounds up to 100%,
    // and an infinite speed drops its line.
    EXPECT_EQ(buildTooltip(-1, 0.999, std::numeric_limits<double>::infinity(), QString()),
              QStringLiteral("Active jobs: -1\nProgress: 100%"));

    // A tiny positive speed still gives a text; zero, NaN and values too large to express give
    // none.
    EXPECT_EQ(MenuBarStatus::speedText(0.5), QStringLiteral("Zero\u00A0KB/s"));
    EXPECT_FALSE(MenuBarStatus::speedText(0).has_value());
    EXPECT_FALSE(MenuBarStatus::speedText(std::nan("")).has_value());
    EXPECT_FALSE(MenuBarStatus::speedText(1e30).has_value());
    // The fill never shrinks below 8 at zero progress. Above that it is width × progress, 200 ×
    // 0.426 = 85.2, with no cap at the full width.
    EXPECT_DOUBLE_EQ(MenuBarStatus::progressFillWidth(200, 0), 8);
    EXPECT_DOUBLE_EQ(MenuBarStatus::progressFillWidth(200, 0.426), 85.2);
    EXPECT_DOUBLE_EQ(MenuBarStatus::progressFillWidth(200, 1.5), 300);
}

class MenuBar : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The expected texts are English, so the language is fixed before a controller builds any.
        L10n::setCurrent(AppLanguage::english);
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            std::printf("[ note ] no system tray here: the item is made and driven, but not seen\n");
    }
    // Must stay declared before m_store, whose initializer asks it for a path; being destroyed
    // last, it also keeps the folder in place while the store exists.
    QTemporaryDir m_dir;
    SettingsStore m_store{m_dir.filePath(QStringLiteral("settings.json"))};
};

TEST_F(MenuBar, TheItemComesOnceGoesOnceAndTheChoiceIsStored) {
    {
        MenuBarController controller(m_store);
        EXPECT_FALSE(controller.isEnabled());
        EXPECT_EQ(controller.statusItem(), nullptr);
        // Creating a controller must not write the default; only an actual choice is stored.
        EXPECT_FALSE(m_store.contains(QStringLiteral("menuBarProgress")));

        controller.setEnabled(true);
        QSystemTrayIcon* first = controller.statusItem();
        ASSERT_NE(first, nullptr);
        // Enabling twice must keep the same item rather than replace it or add a second.
        controller.setEnabled(true);
        EXPECT_EQ(controller.statusItem(), first);
        EXPECT_EQ(m_store.optionalBool(QStringLiteral("menuBarProgress")), true);
    }
    {
        // The first controller is gone by now, so the store alone carries the choice, and the item
        // must exist without a call to setEnabled.
        MenuBarController restarted(m_store);
        EXPECT_TRUE(restarted.isEnabled());
        EXPECT_NE(restarted.statusItem(), nullptr);
        restarted.setEnabled(false);
        restarted.setEnabled(false);
        EXPECT_EQ(restarted.statusItem(), nullptr);
        EXPECT_EQ(m_store.optionalBool(QStringLiteral("menuBarProgress")), false);
    }
}

TEST_F(MenuBar, IconAndTooltipFollowJobsAndProgressOnly) {
    MenuBarController controller(m_store);
    controller.setEnabled(true);
    // Progress alone does not bring up the ring while the job count is 0.
    controller.setCopyProgress(0.5);
    EXPECT_FALSE(controller.showsRing());
    EXPECT_EQ(controller.tooltipText(), QStringLiteral("Vovi Redoroz — Ready"));

    // The file name does not refresh the tooltip by itself, so it is set before the job count,
    // which does.
    controller.setCurrentFile(QStringLiteral("<i>A001.MOV"));
    controller.setActiveJobCount(2);
    EXPECT_TRUE(controller.showsRing());
    EXPECT_EQ(controller.tooltipText(), QStringLiteral("Active jobs: 2\nProgress: 50%\nCurrent: <i>A001.MOV"));
    // The tray reads rich text: the name is escaped there.
    EXPECT_TRUE(controller.statusItem()->toolTip().contains(QStringLiteral("&lt;i&gt;A001.MOV")));
    EXPECT_FALSE(controller.statusItem()->icon().isNull());

    // A new speed waits for the next job or progress update. Setting the same 0.5 again is enough
    // to bring it into the text.
    controller.setCurrentSpeed(2000000);
    EXPECT_FALSE(controller.tooltipText().contains(QStringLiteral("Speed")));
    controller.setCopyProgress(0.5);
    EXPECT_TRUE(controller.tooltipText().contains(QStringLiteral("Speed: 2\u00A0MB/s")));

    controller.setActiveJobCount(-1);
    EXPECT_TRUE(controller.showsRing());
}

TEST_F(MenuBar, TheMenuShowsTheAppAndHidesTheItem) {
    // This window is never named to the controller, which has to find it by itself.
    QWidget mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("main"));
    MenuBarController controller(m_store);
    controller.setEnabled(true);
    ASSERT_NE(controller.menu(), nullptr);
    const QList<QAction*> actions = controller.menu()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Show Vovi Redoroz"));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Hide Menu Bar Icon"));

    actions[0]->trigger();
    EXPECT_TRUE(mainWindow.isVisible());

    // Hiding from the menu must do the same as setEnabled(false), including the stored choice that
    // the new controller below reads.
    actions[2]->trigger();
    EXPECT_FALSE(controller.isEnabled());
    EXPECT_EQ(controller.statusItem(), nullptr);
    EXPECT_EQ(m_store.optionalBool(QStringLiteral("menuBarProgress")), false);
    EXPECT_FALSE(MenuBarController(m_store).isEnabled());
}

TEST_F(MenuBar, ThePanelOpensClosesAndReadsTheController) {
    QWidget mainWindow;
    MenuBarController controller(m_store);
    controller.setEnabled(true);
    controller.togglePopover();
    // The QPointer turns null when the panel is deleted, which is how the closing is observed
    // below.
    QPointer<MenuBarMiniPanel> panel = controller.popover();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->size(), QSize(260, 180));

    auto* idle = panel->findChild<QWidget*>(QStringLiteral("miniPanelIdle"));
    auto* progress = panel->findChild<QWidget*>(QStringLiteral("miniPanelProgress"));
    ASSERT_TRUE(idle && progress);
    EXPECT_TRUE(idle->isVisible());
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("miniPanelWaiting"))->text(),
              QStringLiteral("Ready, waiting for copy tasks"));

    controller.setActiveJobCount(3);
    controller.setCopyProgress(0.426);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_FALSE(idle->isVisible());
    // The panel cuts 42.6 down to 42, while the tooltip rounds; the bar keeps the exact 0.426.
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("miniPanelPercent"))->text(), QStringLiteral("42%"));
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("miniPanelTaskCount"))->text(), QStringLiteral("3 tasks"));
    auto* speedRow = panel->findChild<QWidget*>(QStringLiteral("miniPanelSpeedRow"));
    EXPECT_FALSE(speedRow->isVisible());
    // Unlike the tooltip, the open panel shows a new speed at once.
    controller.setCurrentSpeed(0.5);
    EXPECT_TRUE(speedRow->isVisible());
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("miniPanelSpeed"))->text(), QStringLiteral("Zero\u00A0KB/s"));
    EXPECT_DOUBLE_EQ(panel->findChild<MiniPanelProgressBar*>(QStringLiteral("miniPanelBar"))->progress(), 0.426);

    controller.togglePopover();
    // The deletion may happen only once the event loop runs, so the test waits for it before
    // opening a new panel.
    ASSERT_TRUE(waitUntil([&] { return panel.isNull(); }));
    controller.togglePopover();
    ASSERT_NE(controller.popover(), nullptr);
    EXPECT_TRUE(controller.popover()->isVisible());

    panel = controller.popover();
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("miniPanelOpenWindow")), Qt::LeftButton);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_TRUE(waitUntil([&] { return panel.isNull(); }));
}

// Tool strips made without a parent are top-level windows too, listed by Qt
// in no fixed order: the panel's button and the menu's "Show" bring forward
// the main window, whether the host named it or not, and never a strip.
TEST_F(MenuBar, OpeningTheAppShowsTheMainWindowNeverAHiddenStrip) {
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "the host names its window" : "the window is looked for");
        std::vector<std::unique_ptr<ControlStrip>> early;
        // Twelve strips made before the window and twelve after it leave little chance that taking
        // just any top-level window would pass.
        for (int i = 0; i < 12; ++i) early.push_back(std::make_unique<ControlStrip>());
        QMainWindow mainWindow;
        std::vector<std::unique_ptr<ControlStrip>> late;
        for (int i = 0; i < 12; ++i) late.push_back(std::make_unique<ControlStrip>());
        MenuBarController controller(m_store);
        if (named) controller.setMainWindow(&mainWindow);
        EXPECT_EQ(controller.mainWindow(), &mainWindow);

        // In the second round the store already says enabled from the first, so this call changes
        // nothing.
        controller.setEnabled(true);
        controller.togglePopover();
        QPointer<MenuBarMiniPanel> panel = controller.popover();
        ASSERT_TRUE(panel);
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("miniPanelOpenWindow")), Qt::LeftButton);
        EXPECT_TRUE(mainWindow.isVisible());
        for (const auto* strips : {&early, &late})
            for (const auto& strip : *strips) EXPECT_FALSE(strip->isVisible());

        // Hidden again so that the menu action has to show the window itself, not profit from the
        // button's click.
        mainWindow.hide();
        controller.menu()->actions().at(0)->trigger();
        EXPECT_TRUE(mainWindow.isVisible());
        for (const auto* strips : {&early, &late})
            for (const auto& strip : *strips) EXPECT_FALSE(strip->isVisible());
    }
}

TEST_F(MenuBar, ANamedWindowThatIsGoneGivesWayToTheMainWindow) {
    QMainWindow mainWindow;
    MenuBarController controller(m_store);
    {
        // This widget dies at the end of the block while the controller lives on, so the
        // controller must notice and not hand out a dangling pointer.
        QWidget other;
        controller.setMainWindow(&other);
        EXPECT_EQ(controller.mainWindow(), &other);
    }
    EXPECT_EQ(controller.mainWindow(), &mainWindow);
}

}  // namespace
