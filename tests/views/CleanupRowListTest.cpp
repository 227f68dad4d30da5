/*
 * Exercises a list that builds its row widgets from factories on demand, first on its own and then
 * inside the cleanup pane. The first fixture counts factory calls by key, so a test can tell a
 * kept row from one made again. The second mounts a fake card of many one-file folders, scans it,
 * and works the pane through clicks. Both rely on QPointer to see whether a widget was destroyed,
 * and on pendingCount reaching zero before rows are counted, since rows may be made over several
 * turns of the event loop.
 */
#include "engine/CleanupService.h"
#include "l10n/L10n.h"
#include "model/VolumeScanner.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupRowList.h"
#include "views/cleanup/CleanupView.h"
#include "views/cleanup/CleanupWidgets.h"

#include "support/EventLoop.h"
#include "support/MountFixture.h"
#include "support/TempHome.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A row list's rows, made by counting factories: what is kept, made again or dropped.
class CleanupRowListTest : public ::testing::Test {
protected:
    // Builds a row whose factory and update both count their calls under the key. The key also
    // becomes the widget's object name, which is how findChild and order() recognise the row. An
    // empty `shown` leaves the tooltip alone.
    CleanupRowList::Row row(const QString& key, const QString& look, const QString& shown = QString()) {
        return {key, look,
                [this, key, look] {
                    ++made[key];
                    auto* label = new QLabel(look);
                    label->setObjectName(key);
                    return static_cast<QWidget*>(label);
                },
                [this, key, shown](QWidget* widget) {
                    ++updated[key];
                    if (!shown.isEmpty()) widget->setToolTip(shown);
                }};
    }
    // The shown rows' names, top to bottom.
    QStringList order() const {
        // The child list need not follow the order on screen, so rows are sorted by y, with the
        // name breaking ties. Positions are valid only after layOut() has run; hidden children are
        // left out.
        QList<std::pair<int, QString>> placed;
        for (QObject* child : list.children())
            if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isHidden())
                placed.push_back({widget->y(), widget->objectName()});
        std::sort(placed.begin(), placed.end());
        QStringList keys;
        for (const auto& [y, key] : placed) keys << key;
        return keys;
    }
    // The height of 2000 leaves room for the few short rows of a test, and the event turn lets the
    // list make and place them. Call it after setRows and before order().
    void layOut() {
        list.resize(300, 2000);
        QCoreApplication::processEvents();
    }

    CleanupRowList list{0};
    // Factory runs by key. Its size is the number of distinct rows ever made, including those
    // dropped since.
    QHash<QString, int> made;
    QHash<QString, int> updated;
};

TEST_F(CleanupRowListTest, KeepsRowsWhoseLookStaysAndMakesAgainOnlyThoseThatChanged) {
    list.show();
    list.setRows({row("a", "1"), row("b", "1"), row("c", "1")});
    layOut();
    // A QPointer turns null when its widget is destroyed, so it can prove both that a survived and
    // that the old b went.
    QPointer<QWidget> a = list.findChild<QWidget*>("a");
    QPointer<QWidget> b = list.findChild<QWidget*>("b");
    EXPECT_EQ(made, (QHash<QString, int>{{"a", 1}, {"b", 1}, {"c", 1}}));

    // b changed its look, a only what its update sets: a is the same widget, brought up to date.
    list.setRows({row("a", "1", "ticked"), row("b", "2"), row("c", "1")});
    layOut();
    EXPECT_EQ(list.findChild<QWidget*>("a"), a.data());
    EXPECT_EQ(a->toolTip(), QStringLiteral("ticked"));
    EXPECT_EQ(made.value("a"), 1);
    EXPECT_EQ(made.value("b"), 2);
    EXPECT_EQ(made.value("c"), 1);
    // The old widget may outlive setRows for a while. Waiting for it to go also matters for the
    // next lookup: with two children named b, findChild could return the old one.
    ASSERT_TRUE(waitUntil([&] { return b.isNull(); }, 5000)) << "the old row of b stays";
    EXPECT_EQ(static_cast<QLabel*>(list.findChild<QWidget*>("b"))->text(), QStringLiteral("2"));
    EXPECT_EQ(order(), (QStringList{"a", "b", "c"}));

    // A row no longer listed goes; a new one comes where it is listed; the order follows the list.
    list.setRows({row("c", "1"), row("d", "1"), row("a", "1")});
    // Rows c and a change places without their factories running again, so moving a row must not
    // count as a change of look.
    layOut();
    EXPECT_EQ(order(), (QStringList{"c", "d", "a"}));
    EXPECT_EQ(made.value("a"), 1);
    EXPECT_EQ(made.value("c"), 1);
    EXPECT_EQ(list.pendingCount(), 0);

    list.clearRows();
    ASSERT_TRUE(waitUntil([&] { return list.findChildren<QWidget*>().isEmpty(); }, 5000));
}

TEST_F(CleanupRowListTest, ALongListMakesOnlyTheRowsNearItsViewAndMoreAsItScrolls) {
    // The scroll area takes ownership of the holder, and through it of the list, so the local
    // variable cleans up the whole tree.
    QScrollArea area;
    // The holder follows the viewport's width and grows with the list's height, which is what
    // gives the scroll bar its range.
    area.setWidgetResizable(true);
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    auto* rows = new CleanupRowList(0);
    column->addWidget(rows);
    column->addStretch(1);
    area.setWidget(holder);
    area.resize(300, 400);
    area.show();
    QList<CleanupRowList::Row> all;
    for (int i = 0; i < 3000; ++i) {
        const QString key = QString::number(i);
        all.push_back({key, QStringLiteral("row"), [this, key] {
                           ++made[key];
                           auto* label = new QLabel(key);
                           label->setObjectName(key);
                           // A fixed height makes positions predictable: row i sits at y = 20 * i,
                           // and 3000 rows take 60000 pixels, of which the 400 pixel area shows
                           // about 20 rows.
                           label->setFixedHeight(20);
                           return static_cast<QWidget*>(label);
                       },
                       {}});
    }
    rows->setRows(all);
    ASSERT_TRUE(waitUntil([&] { return rows->pendingCount() == 0; }, 10000));
    // The first rows whatever is in view; not the whole list.
    for (int i = 0; i < CleanupRowList::kFirstRows; ++i) EXPECT_NE(rows->findChild<QWidget*>(QString::number(i)), nullptr) << i;
    EXPECT_LT(made.size(), 200);
    // The list takes the room of all its rows.
    ASSERT_TRUE(waitUntil([&] { return rows->height() >= 3000 * 20; }, 10000)) << rows->height();

    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    // The row is looked up afresh on each pass, because it may not exist until the list has
    // reacted to the scroll.
    ASSERT_TRUE(waitUntil([&] {
        QWidget* last = rows->findChild<QWidget*>(QStringLiteral("2999"));
        return last && last->isVisible() && rows->pendingCount() == 0;
    }, 10000));
    QWidget* last = rows->findChild<QWidget*>(QStringLiteral("2999"));
    // Row 2999 is at 59980 within the list: the rows above count at full height although most have
    // no widget.
    EXPECT_EQ(last->y(), 2999 * 20);
    // Rows far above the view went.
    ASSERT_TRUE(waitUntil([&] { return rows->findChild<QWidget*>(QStringLiteral("1500")) == nullptr; }, 10000));
    int standing = 0;
    // Qt reports a widget as visible even when it is scrolled out of view, so this counts the rows
    // that stand as widgets, not just those on screen. Direct children only, so parts inside a row
    // would not add to it.
    for (QWidget* child : rows->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) standing += child->isVisible() ? 1 : 0;
    EXPECT_LT(standing, 200);
}

// Creates the missing parent folders and writes 64 bytes. A failed ASSERT returns from this
// function only; the caller carries on, with the failure recorded.
void writeFile(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(64, 'x'));
}

// The pane at a card of more folders than one turn makes, through its widgets.
class CleanupPaneRowsTest : public ::testing::Test {
protected:
    // One file is written per folder, so this is also the file count expected once everything is
    // ticked.
    static constexpr int kFolders = 120;

    // The mount, its files and the mount table are in place before the scanner is built. The
    // device number 8:17 is the same in the partition and the mount, tying the two together.
    void SetUp() override {
        L10n::setCurrent(AppLanguage::english);
        fx.addSysfsPartition(QStringLiteral("pci0000:00/usb1/1-1/block/sdb"), QStringLiteral("sdb1"), QStringLiteral("8:17"), true);
        const QString root = fx.makeMountPoint(QStringLiteral("A001"));
        fx.addMount(root, QStringLiteral("exfat"), QStringLiteral("/dev/sdb1"), QStringLiteral("8:17"));
        // For i = 7 the path ends in DCIM/107MSDCF/DSC00007.JPG; folder numbers run from 100 to
        // 219.
        for (int i = 0; i < kFolders; ++i)
            writeFile(QStringLiteral("%1/DCIM/%2MSDCF/DSC%3.JPG").arg(root).arg(100 + i).arg(i, 5, 10, QLatin1Char('0')));
        fx.writeTable();
        scanner = std::make_unique<VolumeScanner>(fx.options());
        ASSERT_TRUE(waitUntil([&] { return scanner->volumes().size() == 1 && !scanner->isScanning(); }));
        view = std::make_unique<CleanupView>(scanner.get(), nullptr);
        view->resize(420, 560);
        view->show();
        CleanupFlow* flow = view->flow();
        // The selection comes first because startScan is handed the view's selected volumes.
        flow->selectAllVolumes(view->localVolumes());
        ASSERT_TRUE(flow->startScan(view->selectedVolumes()));
        ASSERT_TRUE(waitUntil([&] { return flow->step() == CleanupStep::selectFolders; }));
        // Reaching the step does not mean its rows are made, so the tests start only when no list
        // has rows left to make.
        ASSERT_TRUE(waitUntil([&] { return rowsPending() == 0; }));
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped at a failed assertion, so the view may not exist
        // yet.
        if (view) waitUntil([&] { return !view->service()->isScanning(); }, 10000);
    }

    int rowsPending() const {
        int pending = 0;
        for (const CleanupRowList* list : view->findChildren<CleanupRowList*>()) pending += list->pendingCount();
        return pending;
    }
    // Skips rows that exist but are hidden, such as those of a step not on show. The result
    // follows the widget tree, not a sort by position.
    QList<QWidget*> shownRows(const QString& name) const {
        QList<QWidget*> shown;
        for (QWidget* row : view->findChildren<QWidget*>(name))
            if (row->isVisible()) shown << row;
        return shown;
    }
    QWidget* tickOf(QWidget* row) const { return row->findChild<QWidget*>(QStringLiteral("folderTick")); }
    // Clicks the centre of the widget, then runs two event turns so that work the click posts can
    // be handled before the caller looks.
    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    TempHome home;
    MountFixture fx;
    std::unique_ptr<VolumeScanner> scanner;
    // Declared after the scanner, so it is destroyed first and its raw pointer to the scanner
    // stays valid for its whole life.
    std::unique_ptr<CleanupView> view;
};

TEST_F(CleanupPaneRowsTest, ATickAndSelectAllKeepEveryRowAndShowTheTicksInPlace) {
    QList<QWidget*> rows = shownRows(QStringLiteral("folderRow"));
    // The first rows and those near the view stand as widgets, not every folder's.
    // (The card's header is the list's first row.)
    ASSERT_GE(rows.size(), CleanupRowList::kFirstRows - 1);
    ASSERT_LT(rows.size(), kFolders);
    // Taken before the first click: the plain pointers in `rows` could dangle if a row were made
    // again, and the null checks below must pass before they are used.
    QList<QPointer<QWidget>> before(rows.cbegin(), rows.cend());
    // No copy proves the card: nothing starts ticked.
    EXPECT_EQ(view->service()->selectedFileCount(), 0);

    click(tickOf(rows[7]));
    ASSERT_TRUE(waitUntil([&] { return view->service()->selectedFileCount() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(rowsPending(), 0);
    for (const QPointer<QWidget>& row : before) ASSERT_FALSE(row.isNull()) << "a tick made a row again";
    EXPECT_TRUE(static_cast<QAbstractButton*>(tickOf(rows[7]))->isChecked());

    click(view->findChild<QWidget*>(QStringLiteral("headerSelectAllButton")));
    // All 120 files count as selected though fewer rows have widgets, so the selection lives in
    // the service and not in the tick boxes.
    ASSERT_TRUE(waitUntil([&] { return view->service()->selectedFileCount() == kFolders; }));
    QCoreApplication::processEvents();
    for (const QPointer<QWidget>& row : before) {
        ASSERT_FALSE(row.isNull()) << "Select All made a row again";
        EXPECT_TRUE(static_cast<QAbstractButton*>(tickOf(row))->isChecked());
    }
    // A header's fill follows its tick too.
    auto* header = qobject_cast<CleanupBox*>(rows[3]->findChild<QWidget*>(QStringLiteral("folderRowHeader")));
    ASSERT_NE(header, nullptr);
    EXPECT_GT(header->fill().alpha(), 0);

    // The last folder's row is made, ticked, once the list is scrolled to it.
    auto* lists = view->findChild<QScrollArea*>(QStringLiteral("folderLists"));
    lists->verticalScrollBar()->setValue(lists->verticalScrollBar()->maximum());
    // The id comes from the service, since the last folder may have no widget yet. It is written
    // without braces to match the row's cleanupItemId property.
    const QString lastID = view->service()->allFolders().last().id.toString(QUuid::WithoutBraces);
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* row : shownRows(QStringLiteral("folderRow")))
            if (row->property("cleanupItemId").toString() == lastID) return true;
        return false;
    }));
    // Rows made after Select All were not there to be updated by it, so their ticks must be right
    // from the moment they are made.
    for (QWidget* row : shownRows(QStringLiteral("folderRow")))
        EXPECT_TRUE(static_cast<QAbstractButton*>(tickOf(row))->isChecked());
}

TEST_F(CleanupPaneRowsTest, NoRowCarriesAStyleSheetOfItsOwnAndTheRowsGoWhenThePaneStartsOver) {
    for (QWidget* row : shownRows(QStringLiteral("folderRow"))) {
        // styleSheet() returns just the widget's own sheet, so one set on a parent does not fail
        // this check.
        EXPECT_TRUE(row->styleSheet().isEmpty());
        for (const QWidget* part : row->findChildren<QWidget*>()) ASSERT_TRUE(part->styleSheet().isEmpty()) << part->objectName().toStdString();
    }
    // Nothing starts ticked on this card, so the folders are selected before the delete button is
    // used to reach the confirm step.
    click(view->findChild<QWidget*>(QStringLiteral("headerSelectAllButton")));
    click(view->findChild<QWidget*>(QStringLiteral("folderDeleteButton")));
    ASSERT_TRUE(waitUntil([&] { return view->flow()->step() == CleanupStep::confirm && rowsPending() == 0; }));
    const QList<QWidget*> confirmRows = shownRows(QStringLiteral("confirmFolderRow"));
    EXPECT_GE(confirmRows.size(), CleanupRowList::kFirstRows - 1);
    EXPECT_LT(confirmRows.size(), kFolders);
    for (const QWidget* row : confirmRows)
        for (const QWidget* part : row->findChildren<QWidget*>()) ASSERT_TRUE(part->styleSheet().isEmpty());

    // Back and on again: the rows of both steps are the ones already made.
    QList<QPointer<QWidget>> kept(confirmRows.cbegin(), confirmRows.cend());
    click(view->findChild<QWidget*>(QStringLiteral("confirmBackButton")));
    ASSERT_TRUE(waitUntil([&] { return view->flow()->step() == CleanupStep::selectFolders; }));
    click(view->findChild<QWidget*>(QStringLiteral("folderDeleteButton")));
    ASSERT_TRUE(waitUntil([&] { return view->flow()->step() == CleanupStep::confirm; }));
    for (const QPointer<QWidget>& row : kept) ASSERT_FALSE(row.isNull()) << "the confirm step made its rows again";

    // reselectCards() is called from the folder step, so the test steps back from confirm first.
    click(view->findChild<QWidget*>(QStringLiteral("confirmBackButton")));
    ASSERT_TRUE(waitUntil([&] { return view->flow()->step() == CleanupStep::selectFolders; }));
    ASSERT_TRUE(view->flow()->reselectCards());
    // This search does not filter by visibility: hidden rows of either step must be destroyed too,
    // not merely taken off the screen.
    ASSERT_TRUE(waitUntil([&] {
        return view->findChildren<QWidget*>(QStringLiteral("folderRow")).isEmpty() &&
               view->findChildren<QWidget*>(QStringLiteral("confirmFolderRow")).isEmpty();
    }));
}

}  // namespace
