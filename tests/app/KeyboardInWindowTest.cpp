#include "app/ContentView.h"
#include "app/FileCopierBridge.h"
#include "l10n/L10n.h"
#include "platform/AppPaths.h"
#include "views/cardpicker/CardPickerView.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/cardpicker/CardRowView.h"
#include "views/shared/FocusRing.h"
#include "views/shared/Palette.h"

#include "support/EventLoop.h"
#include "support/FakeCardWindow.h"
#include "support/HistoryFixture.h"
#include "support/ScriptedSaveFileChooser.h"
#include "support/TempHome.h"
#include "support/TabKeys.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Which pane of the window a control lies in, top to bottom and left to
// right: the header, the left, middle and right panes, the bottom bar.
int paneOf(const QWidget* control) {
    static const QStringList panes{QStringLiteral("headerBar"), QStringLiteral("leftPanel"),
                                   QStringLiteral("middlePanel"), QStringLiteral("rightPanel"),
                                   QStringLiteral("bottomBar")};
    for (const QWidget* w = control; w; w = w->parentWidget())
        if (const qsizetype at = panes.indexOf(w->objectName()); at >= 0) return int(at);
    return -1;
}

using TabKeys::focused;

// One press of a key on the focused control, as the keyboard gives it.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = focused();
    ASSERT_NE(target, nullptr) << "no control holds the focus";
    QTest::keyClick(target, Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
}

// Two cards in the real window over the real volume scanner, and a history
// of two reports made today, read by the real engine: everything Tab can
// reach is on show.
class KeyboardInWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        L10n::setCurrent(AppLanguage::english);
        ASSERT_TRUE(QDir().mkpath(AppPaths::reportsDir()));
        for (const char* card : {"A001", "B002"})
            ASSERT_FALSE(HistoryFixture::report(QLatin1String(card), QDateTime::currentDateTime().addSecs(-120))
                             .writeToFolder(AppPaths::reportsDir())
                             .isEmpty());
        cards = std::make_unique<FakeCardWindow>(QStringList{QStringLiteral("A_CARD1"), QStringLiteral("B_CARD2")},
                                                 std::function<void(const QString&)>{},
                                                 std::make_unique<FileCopierBridge>());
        ASSERT_TRUE(cards->waitForCards());
        a = cards->scanner()->volumes().at(0);
        b = cards->scanner()->volumes().at(1);
        picker = window().findChild<CardPickerView*>(QStringLiteral("cardPickerView"));
        ASSERT_TRUE(waitUntil([&] { return picker->rowFor(a.id) && picker->rowFor(b.id); }));
        // The history is read on a worker; its rows show once laid out.
        ASSERT_TRUE(waitUntil([&] {
            auto* group = window().findChild<QWidget*>(QStringLiteral("historyGroupHeader"));
            return group && group->isVisible();
        }));
        QApplication::setActiveWindow(&window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }
    void TearDown() override {
        cards.reset();
        L10n::setCurrent(AppLanguage::system);
    }

    ContentView& window() { return cards->window(); }
    QSet<QUuid> selection() { return window().state().batchSelectedVolumes(); }

    // Presses Tab until the control named `name` holds the focus; false when
    // a whole round of the window passed without it.
    bool tabTo(const QString& name) {
        return TabKeys::tabTo(&window(), name);
    }

    std::unique_ptr<FakeCardWindow> cards;
    VolumeInfo a;
    VolumeInfo b;
    CardPickerView* picker = nullptr;
    TempHome home;
};

// One round of Tab over the window visits the panes in reading order, never
// going back to a pane it left: the header, the card list (its toolbar, then
// the card rows), the destination pane, the settings, then the history with
// its search field and its date group.
TEST_F(KeyboardInWindowTest, TabGoesThroughThePanesTopToBottomOnce) {
    ASSERT_TRUE(tabTo(QStringLiteral("officialSiteButton")));
    QWidget* first = focused();
    ASSERT_NE(first, nullptr);
    QStringList names;
    QList<int> panes;
    do {
        names << focused()->objectName();
        panes << paneOf(focused());
        QTest::keyClick(focused(), Qt::Key_Tab);
    } while (focused() && focused() != first && names.size() < 100);
    ASSERT_EQ(focused(), first) << "Tab never came round: " << names.join(", ").toStdString();
    EXPECT_TRUE(std::is_sorted(panes.cbegin(), panes.cend())) << names.join(", ").toStdString();
    const QStringList inOrder{QStringLiteral("officialSiteButton"), QStringLiteral("copyModeButton"),
                              QStringLiteral("selectAllButton"),    QStringLiteral("cardRow"),
                              QStringLiteral("rootDirectoryButton"), QStringLiteral("projectNameField"),
                              QStringLiteral("verifySchemeButton"), QStringLiteral("historySearchField"),
                              QStringLiteral("historyGroupHeader")};
    qsizetype from = 0;
    for (const QString& name : inOrder) {
        const qsizetype at = names.indexOf(name, from);
        EXPECT_GE(at, 0) << name.toStdString() << " not reached in order: " << names.join(", ").toStdString();
        if (at >= 0) from = at + 1;
    }
    // The card list is one stop: its current card.
    EXPECT_EQ(names.count(QStringLiteral("cardRow")), 1);
}

// Space opens the date group and the report where the focus is and leaves
// the focus there; Tab then reaches the report's rows and its two exports,
// and Space on "Export CSV" asks where to save it.
TEST_F(KeyboardInWindowTest, TheHistoryIsOpenedAndExportedByKeys) {
    ScriptedSaveFileChooser chooser;
    ASSERT_TRUE(tabTo(QStringLiteral("historyGroupHeader")));
    const QVariant group = focused()->parentWidget()->property("groupId");
    press(Qt::Key_Space);
    ASSERT_NE(focused(), nullptr);
    EXPECT_EQ(focused()->objectName(), QStringLiteral("historyGroupHeader"));
    EXPECT_EQ(focused()->parentWidget()->property("groupId"), group);
    ASSERT_TRUE(waitUntil([&] { return window().findChild<QWidget*>(QStringLiteral("reportCardHeader")); }));

    press(Qt::Key_Tab);
    ASSERT_EQ(focused()->objectName(), QStringLiteral("reportCardHeader"));
    press(Qt::Key_Space);
    ASSERT_NE(focused(), nullptr);
    EXPECT_EQ(focused()->objectName(), QStringLiteral("reportCardHeader"));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused()->objectName(), QStringLiteral("pdfExportButton"));
    press(Qt::Key_Tab);
    ASSERT_EQ(focused()->objectName(), QStringLiteral("csvExportButton"));
    press(Qt::Key_Space);
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_TRUE(chooser.requests[0].proposedName.endsWith(QStringLiteral(".csv")));
    EXPECT_TRUE(chooser.cancel());
}

// The card list by keys: Space ticks or unticks the focused card alone, the
// arrows move between cards, Return keeps the focused card as the only one;
// a screen reader's toggle on a card's check box ticks that card.
TEST_F(KeyboardInWindowTest, SpaceTicksTheFocusedCardAloneAndTheArrowsMove) {
    ASSERT_TRUE(tabTo(QStringLiteral("cardRow")));
    EXPECT_EQ(focused(), picker->rowFor(a.id));
    press(Qt::Key_Space);
    EXPECT_EQ(selection(), (QSet<QUuid>{a.id}));
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), picker->rowFor(b.id));
    press(Qt::Key_Space);
    EXPECT_EQ(selection(), (QSet<QUuid>{a.id, b.id}));
    press(Qt::Key_Space);
    EXPECT_EQ(selection(), (QSet<QUuid>{a.id}));
    press(Qt::Key_Return);
    EXPECT_EQ(selection(), (QSet<QUuid>{b.id}));
    press(Qt::Key_Up);
    EXPECT_EQ(focused(), picker->rowFor(a.id));
    // Tab leaves the list from the card it is on; Shift+Tab comes back to it.
    press(Qt::Key_Tab);
    EXPECT_FALSE(picker->isAncestorOf(focused()) && qobject_cast<CardRowView*>(focused()));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), picker->rowFor(a.id));

    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(picker->rowFor(a.id)->checkBox());
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->actionInterface(), nullptr);
    box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(selection(), (QSet<QUuid>{a.id, b.id}));
    EXPECT_TRUE(picker->rowFor(a.id)->checkBox()->isChecked());
}

// How many pixels round `frame` (the control, or what is drawn as it) and
// just outside it are the ring's colour, in a picture of the window. Where
// the pane leaves no room outside (a row as wide as its list), the ring lies
// along the pane's edge.
int ringPixels(QWidget* window, QWidget* frame) {
    const QRect box(frame->mapTo(window, QPoint(0, 0)), frame->size());
    const QImage shot = window->grab(box.adjusted(-3, -3, 3, 3)).toImage();
    const QColor ring = Palette::focusRing();
    int count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::abs(c.red() - ring.red()) + std::abs(c.green() - ring.green()) +
                                std::abs(c.blue() - ring.blue()) < 60)
                ++count;
        }
    }
    return count;
}

// A control reached by Tab is drawn with a ring round it, whatever paints
// it: a push button, a card row, the history's search field (round its
// bar), a date group; the ring goes with the focus.
TEST_F(KeyboardInWindowTest, AControlReachedByTabHasARingRoundIt) {
    const QList<std::pair<QString, QString>> controls{
        {QStringLiteral("selectAllButton"), QString()},
        {QStringLiteral("cardRow"), QString()},
        {QStringLiteral("verifySchemeButton"), QString()},
        {QStringLiteral("historySearchField"), QStringLiteral("historySearchBar")},
        {QStringLiteral("historyGroupHeader"), QString()},
    };
    for (const auto& [name, frameName] : controls) {
        ASSERT_TRUE(tabTo(name)) << name.toStdString();
        QWidget* control = focused();
        QWidget* frame = frameName.isEmpty() ? control : window().findChild<QWidget*>(frameName);
        ASSERT_TRUE(waitUntil([&] { return FocusRing::ringedControl() == control; })) << name.toStdString();
        QCoreApplication::processEvents();
        const int ringed = ringPixels(&window(), frame);
        const int perimeter = 2 * (frame->width() + frame->height());
        EXPECT_GT(ringed, perimeter * 3 / 4) << name.toStdString();
        control->clearFocus();
        QCoreApplication::processEvents();
        EXPECT_LT(ringPixels(&window(), frame), ringed / 4) << name.toStdString();
        control->setFocus(Qt::TabFocusReason);
    }
}

}  // namespace
