#include "support/WindowScenes.h"
#include "support/TabKeys.h"

#include "engine/CleanupService.h"
#include "l10n/L10n.h"
#include "views/cardpicker/CardPickerView.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupView.h"
#include "views/settings/SegmentedPicker.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using TabKeys::focused;
using TabKeys::focusedName;

// Where a control sits, for the messages: its name and its parents' names.
std::string whereIs(const QWidget* w) {
    if (!w) return "(nothing)";
    QStringList path;
    for (; w; w = w->parentWidget()) path.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return path.join(QLatin1Char('/')).toStdString();
}

// Every task of the window done by keys alone, from a first start with no
// destination stored, in the real window over a fake card and a stored
// history: after each step a control a reader can name holds the focus, in
// the pane the step acted on (never nowhere, never the header).
class KeyboardWalkInWindow : public ::testing::Test {
protected:
    void SetUp() override {
        scenes = std::make_unique<WindowScenes>(AppLanguage::english);
        ASSERT_FALSE(scenes->content().state().destinationURL().has_value()) << "not a first start";
        ASSERT_TRUE(scenes->open({1200, 720})) << "the fake card did not appear";
        activate(&scenes->window());
    }
    void TearDown() override {
        scenes.reset();
        L10n::setCurrent(AppLanguage::system);
    }

    static void activate(QWidget* window) {
        if (QApplication::activeWindow() != window) QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // One press of `key` where the keyboard is, as the window system sends it.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = focused() ? focused() : QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key(key), modifiers);
        scenes->settle();
    }
    bool tabTo(const QString& name) { return TabKeys::tabTo(&scenes->window(), name); }
    QWidget* pane(const QString& name) { return scenes->window().findChild<QWidget*>(name); }

    // A control holds the focus, inside `paneName`, with a name a reader speaks.
    void expectNamedFocusIn(const QString& paneName, const char* step) {
        // The focus may move on a turn of the event loop after the step.
        waitUntil([&] { return focused() && pane(paneName) && pane(paneName)->isAncestorOf(focused()); }, 3000);
        QWidget* control = focused();
        ASSERT_NE(control, nullptr) << step << ": no control holds the focus";
        EXPECT_TRUE(pane(paneName)->isAncestorOf(control)) << step << ": the focus is on " << whereIs(control)
                                                          << ", outside " << paneName.toStdString();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(face, nullptr) << step;
        EXPECT_FALSE(face->text(QAccessible::Name).trimmed().isEmpty()) << step << ": " << whereIs(control) << " has no name";
        // Tab goes on from there: the keyboard user is not stranded.
        QTest::keyClick(control, Qt::Key_Tab);
        EXPECT_NE(focused(), nullptr) << step << ": Tab left no control focused";
        EXPECT_NE(focused(), control) << step << ": Tab did not move on";
        if (focused()) QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), control) << step << ": Shift+Tab did not come back";
    }

    std::unique_ptr<WindowScenes> scenes;
};

TEST_F(KeyboardWalkInWindow, EveryTaskIsDoneByKeysFromAFirstStart) {
    ContentView& content = scenes->content();
    const VolumeInfo card = scenes->scanner().volumes().first();

    // Choose the card.
    ASSERT_TRUE(tabTo(QStringLiteral("cardRow")));
    press(Qt::Key_Space);
    ASSERT_EQ(content.state().batchSelectedVolumes(), (QSet<QUuid>{card.id}));
    expectNamedFocusIn(QStringLiteral("leftPanel"), "the card ticked");

    // A destination typed into the folder panel, Return.
    QTemporaryDir typed;
    ASSERT_TRUE(typed.isValid());
    ASSERT_TRUE(tabTo(QStringLiteral("rootDirectoryButton")));
    press(Qt::Key_Return);
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        panel = scenes->window().findChild<QFileDialog*>(QStringLiteral("destinationFolderDialog"));
        return panel && panel->isVisible();
    }));
    activate(panel);
    auto* pathField = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(pathField, nullptr);
    pathField->setFocus();
    QTest::keyClicks(pathField, typed.path());
    QTest::keyClick(pathField, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return content.state().destinationURL() == typed.path(); }));
    // The desktop gives the window back its activation as the panel goes.
    activate(&scenes->window());
    scenes->settle();
    expectNamedFocusIn(QStringLiteral("middlePanel"), "the destination chosen");
    // F6 goes from pane to pane, Shift+F6 back to the control left there.
    QWidget* inMiddle = focused();
    press(Qt::Key_F6);
    expectNamedFocusIn(QStringLiteral("rightPanel"), "F6 to the next pane");
    press(Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(focused(), inMiddle) << "Shift+F6 came back to " << whereIs(focused());

    // Start, confirm in the sheet, follow the copy.
    ASSERT_TRUE(tabTo(QStringLiteral("copyStartButton")));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return content.preCopyConfirmView() && content.preCopyConfirmView()->isVisible(); }));
    activate(content.preCopyConfirmView());
    ASSERT_TRUE(TabKeys::tabTo(content.preCopyConfirmView(), QStringLiteral("confirmStartButton")));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return content.state().isCopying() || content.state().showCompletionAlert(); }));
    activate(&scenes->window());
    if (content.state().isCopying()) {
        scenes->settle();
        if (content.state().isCopying()) expectNamedFocusIn(QStringLiteral("middlePanel"), "the copy under way");
    }
    auto* overlay = content.findChild<CompletionOverlay*>(QStringLiteral("completionOverlay"));
    ASSERT_TRUE(waitUntil([&] { return overlay->isVisible() && overlay->contentOpacity() == 1.0; }, 60000));
    activate(&scenes->window());

    // Close the completion card by its button.
    ASSERT_TRUE(TabKeys::tabTo(overlay, QStringLiteral("gotItButton")));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !overlay->isVisible(); }));
    scenes->settle();
    expectNamedFocusIn(QStringLiteral("middlePanel"), "the completion card closed");

    // Open a report of the history and export it.
    {
        ScriptedSaveFileChooser chooser;
        ASSERT_TRUE(tabTo(QStringLiteral("historyGroupHeader")));
        press(Qt::Key_Return);
        expectNamedFocusIn(QStringLiteral("rightPanel"), "the date group opened");
        ASSERT_TRUE(tabTo(QStringLiteral("reportCardHeader")));
        press(Qt::Key_Return);
        expectNamedFocusIn(QStringLiteral("rightPanel"), "the report opened");
        ASSERT_TRUE(tabTo(QStringLiteral("csvExportButton")));
        press(Qt::Key_Return);
        ASSERT_EQ(chooser.requests.size(), 1);
        EXPECT_TRUE(chooser.cancel());
        scenes->settle();
        expectNamedFocusIn(QStringLiteral("rightPanel"), "the export asked for");
    }

    // Change each setting: every switch by Space, each choice of several by
    // an arrow, the throttle by an arrow.
    auto* settings = content.findChild<QWidget*>(QStringLiteral("settingsView"));
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(tabTo(QStringLiteral("moreSettingsHeader")));
    press(Qt::Key_Return);
    expectNamedFocusIn(QStringLiteral("rightPanel"), "more settings opened");
    for (QCheckBox* box : settings->findChildren<QCheckBox*>()) {
        if (!box->isVisible()) continue;
        SCOPED_TRACE(box->objectName().toStdString());
        const bool was = box->isChecked();
        ASSERT_TRUE(tabTo(box->objectName()));
        press(Qt::Key_Space);
        EXPECT_NE(box->isChecked(), was);
        expectNamedFocusIn(QStringLiteral("rightPanel"), "a switch flipped");
    }
    for (const char* name : {"copyParallelismPicker", "verifyParallelismPicker", "batchConcurrencyPicker"}) {
        SCOPED_TRACE(name);
        auto* picker = settings->findChild<SegmentedPicker*>(QLatin1String(name));
        ASSERT_NE(picker, nullptr);
        // One stop of Tab: the chosen segment.
        const QString stop = QStringLiteral("segment_%1").arg(picker->value().value_or(0));
        ASSERT_TRUE(tabTo(stop));
        ASSERT_TRUE(picker->isAncestorOf(focused()));
        const std::optional<int> was = picker->value();
        press(Qt::Key_Right);
        EXPECT_NE(picker->value(), was);
        EXPECT_TRUE(picker->isAncestorOf(focused()));
        EXPECT_EQ(focusedName(), QStringLiteral("segment_%1").arg(picker->value().value_or(0)));
        expectNamedFocusIn(QStringLiteral("rightPanel"), "a choice of several changed");
    }
    auto* throttle = settings->findChild<QSlider*>(QStringLiteral("ioThrottleSlider"));
    ASSERT_NE(throttle, nullptr);
    ASSERT_TRUE(tabTo(QStringLiteral("ioThrottleSlider")));
    const int stopWas = throttle->value();
    press(Qt::Key_Right);
    EXPECT_EQ(throttle->value(), stopWas + 1);
    expectNamedFocusIn(QStringLiteral("rightPanel"), "the throttle moved");

    // Clean the card: its list is the first stop after the mode switch.
    ASSERT_TRUE(tabTo(QStringLiteral("cleanupModeButton")));
    press(Qt::Key_Return);
    CleanupView* cleanup = scenes->cleanupView();
    ASSERT_NE(cleanup, nullptr);
    CleanupFlow* flow = cleanup->flow();
    ASSERT_TRUE(waitUntil([&] { return cleanup->findChild<QWidget*>(QStringLiteral("volumeRow")); }));
    scenes->settle();
    // The first Tab stays in the pane switched to, and the card list comes
    // before the pane is left.
    press(Qt::Key_Tab);
    EXPECT_TRUE(cleanup->isAncestorOf(focused())) << "the first Tab reached " << whereIs(focused());
    for (int i = 0; i < 10 && cleanup->isAncestorOf(focused()) && focusedName() != QStringLiteral("volumeRow"); ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), QStringLiteral("volumeRow")) << "left the pane at " << whereIs(focused());
    if (!flow->selectedVolumeIDs().contains(card.id)) press(Qt::Key_Space);
    ASSERT_EQ(flow->selectedVolumeIDs(), (QSet<QUuid>{card.id}));
    expectNamedFocusIn(QStringLiteral("leftPanel"), "the card to clean ticked");
    ASSERT_TRUE(tabTo(QStringLiteral("startScanButton")));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return flow->step() == CleanupStep::selectFolders; }, 20000));
    scenes->settle();
    expectNamedFocusIn(QStringLiteral("leftPanel"), "the card scanned");
    ASSERT_TRUE(tabTo(QStringLiteral("folderDeleteButton")));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return flow->step() == CleanupStep::confirm; }, 20000));
    scenes->settle();
    expectNamedFocusIn(QStringLiteral("leftPanel"), "the folders chosen");
    ASSERT_TRUE(tabTo(QStringLiteral("riskCheckBox")));
    press(Qt::Key_Space);
    ASSERT_TRUE(flow->riskAcknowledged());
    ASSERT_TRUE(tabTo(QStringLiteral("confirmPhraseField")));
    for (const QChar c : flow->confirmPhrase()) QTest::keyClick(focused(), c.toLatin1());
    ASSERT_EQ(flow->confirmText(), flow->confirmPhrase());
    ASSERT_TRUE(tabTo(QStringLiteral("permanentDeleteButton")));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return cleanup->finalAlert() != nullptr; }));
    QMessageBox* alert = cleanup->finalAlert();
    activate(alert);
    ASSERT_TRUE(TabKeys::tabTo(alert, QStringLiteral("alertConfirmDeleteButton")));
    press(Qt::Key_Space);
    activate(&scenes->window());
    ASSERT_TRUE(waitUntil([&] { return flow->step() == CleanupStep::done; }, 30000));
    scenes->settle();
    expectNamedFocusIn(QStringLiteral("leftPanel"), "the deletion ended");

    // Eject the card from its row, back in copy mode. The card is a folder
    // nothing mounted, so the system refuses: the window says so in an alert,
    // which the keys close, and the focus is back in the card list.
    ASSERT_TRUE(tabTo(QStringLiteral("copyModeButton")));
    press(Qt::Key_Return);
    QSignalSpy ejected(&scenes->scanner(), &VolumeScanner::ejectFinished);
    ASSERT_TRUE(tabTo(QStringLiteral("ejectButton")));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !ejected.isEmpty(); }, 30000));
    EXPECT_EQ(ejected.first().first().value<QUuid>(), card.id);
    QPointer<QMessageBox> refusal;
    ASSERT_TRUE(waitUntil([&] {
        refusal = scenes->window().findChild<QMessageBox*>(QStringLiteral("ejectRefusedAlert"));
        return refusal && refusal->isVisible() && refusal->isAncestorOf(focused());
    }, 10000)) << "no refusal holds the focus";
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !refusal || !refusal->isVisible(); }, 10000)) << "Return left the refusal open";
    // The window system gives the window back its activation, as after the
    // deletion's alert.
    activate(&scenes->window());
    scenes->settle();
    expectNamedFocusIn(QStringLiteral("leftPanel"), "the eject's refusal closed");
}

}  // namespace
