#include "app/CompletionOverlay.h"
#include "app/ContentView.h"
#include "engine/FileCopier.h"
#include "engine/CleanupService.h"
#include "l10n/NetworkShareTexts.h"
#include "l10n/CleanupChangeTexts.h"
#include "model/FileGap.h"
#include "l10n/L10n.h"
#include "model/VolumeScanner.h"
#include "platform/ByteFormatter.h"
#include "views/cleanup/CardSelectionStep.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupRowList.h"
#include "views/cleanup/CleanupTexts.h"
#include "views/cleanup/CleanupView.h"
#include "views/cleanup/CleanupWidgets.h"
#include "views/shared/SymbolGlyphs.h"

#include "support/CopyTampering.h"
#include "support/EventLoop.h"
#include "support/Ext4LoopDrive.h"
#include "support/FuseExfatDrive.h"
#include "support/FuseFatDrive.h"
#include "support/FakeCardWindow.h"
#include "support/MountFixture.h"
#include "support/ImmutableEntry.h"
#include "support/LayoutWalk.h"
#include "support/TempHome.h"
#include "views/shared/ElidedLabel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDirIterator>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

namespace {

void writeFile(const QString& path, int size = 100) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

// The pane's texts as drawn, whole: the joiners that hold Chinese words
// together draw as nothing.
QStringList drawnTexts(const QWidget* root, const QString& name) {
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>(name))
        if (label->isVisible()) texts << QString(label->text()).remove(QChar(0x2060));
    return texts;
}

// The pane over the real volume scanner, with mounted fixture cards holding
// photos, clips and a numbered empty folder.
class CleanupViewTest : public ::testing::Test {
protected:
    void SetUp() override { L10n::setCurrent(AppLanguage::english); }
    void TearDown() override {
        release.release(100);
        if (view) waitUntil([&] { return !view->service()->isDeleting() && !view->service()->isScanning(); }, 10000);
    }

    // A mounted card holding nothing yet.
    QString mountBareCard(const QString& name, const QString& disk, const QString& device,
                          const QString& fsType = QStringLiteral("exfat")) {
        fx.addSysfsPartition(QStringLiteral("pci0000:00/usb1/1-%1/block/%2").arg(device.right(1), disk), disk + '1',
                             device, true);
        const QString root = fx.makeMountPoint(name);
        fx.addMount(root, fsType, QStringLiteral("/dev/") + disk + '1', device);
        return root;
    }
    QString mountCard(const QString& name, const QString& disk, const QString& device,
                      const QString& fsType = QStringLiteral("exfat")) {
        const QString root = mountBareCard(name, disk, device, fsType);
        for (int i = 1; i <= photos; ++i) writeFile(QStringLiteral("%1/DCIM/100MSDCF/DSC%2.JPG").arg(root).arg(i, 5, 10, QLatin1Char('0')));
        writeFile(root + QStringLiteral("/PRIVATE/M4ROOT/CLIP/C0001.MP4"));
        writeFile(root + QStringLiteral("/PRIVATE/M4ROOT/CLIP/C0002.MP4"));
        QDir().mkpath(root + QStringLiteral("/DCIM/101MSDCF"));
        return root;
    }

    void open(int cards, FileCopier* copier = nullptr) {
        fx.writeTable();
        scanner = std::make_unique<VolumeScanner>(fx.options());
        ASSERT_TRUE(waitUntil([&] { return scanner->volumes().size() == cards && !scanner->isScanning(); }));
        view = std::make_unique<CleanupView>(scanner.get(), copier);
        view->resize(380, 720);
        view->show();
        settle();
    }

    void settle() { QCoreApplication::processEvents(); QCoreApplication::processEvents(); }
    template <typename T = QWidget>
    T* find(const QString& name) const { return view->findChild<T*>(name); }
    // The visible widget of that name, tagged with `id` when one is given.
    QWidget* tagged(const QString& name, const QString& id) const {
        for (QWidget* w : view->findChildren<QWidget*>(name))
            if (w->property("cleanupItemId").toString() == id && w->isVisible()) return w;
        return nullptr;
    }
    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    // The done step is drawn once what stands on the card has been looked
    // at again, and drawn anew as each look comes back: it is reached once
    // the pane's work has ended and its headline shows.
    bool waitStep(CleanupStep step, int ms = 10000) {
        return waitUntil([&] {
            return view->flow()->step() == step && (step != CleanupStep::done || (!view->flow()->isWorking() && doneDrawn()));
        }, ms);
    }
    // A folder's file list that stands open with its rows, if one does.
    QWidget* shownFileList() const {
        for (QWidget* list : view->findChildren<QWidget*>(QStringLiteral("folderFileList")))
            if (list->isVisible() && list->findChild<QWidget*>(QStringLiteral("fileRow"))) return list;
        return nullptr;
    }
    bool doneDrawn() const {
        const QList<QLabel*> headlines = view->findChildren<QLabel*>(QStringLiteral("doneHeadline"));
        return std::any_of(headlines.begin(), headlines.end(), [](QLabel* headline) { return headline->isVisible(); });
    }
    int photosLeft(const QString& root) const {
        return int(QDir(root + QStringLiteral("/DCIM/100MSDCF")).entryList(QDir::Files).size());
    }

    // Copies the card at `root` through the real copy engine, to its end.
    static void copyCard(FileCopier* copier, const QString& root, const QString& dest, VerificationMode mode,
                         const QString& name = QStringLiteral("A001")) {
        bool copied = false;
        const auto connection = QObject::connect(copier, &FileCopier::copyFinished, copier, [&](FileCopier::JobPtr job) {
            copied = job->status() == CopyJobStatus::completed;
        });
        copier->startCopy(
            {.source = VolumeInfo(root, name, 0, 0, true, true, false, std::nullopt, std::nullopt),
             .destination = dest,
             .verificationMode = mode});
        ASSERT_TRUE(waitUntil([&] { return copied; }, 20000));
        QObject::disconnect(connection);
    }
    QWidget* visible(const QString& name) const {
        for (QWidget* w : view->findChildren<QWidget*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    bool shown(const QString& name) const {
        for (QWidget* w : view->findChildren<QWidget*>(name))
            if (w->isVisible()) return true;
        return false;
    }

    // Card step → scan → folder step.
    void scanFirstCard() {
        QWidget* info = find(QStringLiteral("volumeRowInfo"));
        click(info);
        auto* start = find<QPushButton>(QStringLiteral("startScanButton"));
        ASSERT_TRUE(start->isVisible());
        if (L10n::lang() == AppLanguage::english) {
            EXPECT_TRUE(start->text().contains(QStringLiteral("Scan \"")));
        }
        click(start);
        ASSERT_TRUE(waitStep(CleanupStep::selectFolders));
        settle();
    }
    QString folderId(const QString& relativePath) const {
        for (const CleanupFolderItem& folder : view->service()->allFolders())
            if (folder.relativePath == relativePath) return folder.id.toString(QUuid::WithoutBraces);
        return {};
    }
    // Folder step → confirm step with both gates met.
    void openGate() {
        click(find(QStringLiteral("folderDeleteButton")));
        ASSERT_TRUE(waitStep(CleanupStep::confirm));
        settle();
        auto* remove = find<QAbstractButton>(QStringLiteral("permanentDeleteButton"));
        auto* risk = find<QCheckBox>(QStringLiteral("riskCheckBox"));
        auto* phrase = find<QLineEdit>(QStringLiteral("confirmPhraseField"));
        EXPECT_FALSE(remove->isEnabled());
        // Typed as an input method commits it: the Chinese phrase has no keys.
        QInputMethodEvent typed;
        typed.setCommitString(view->flow()->confirmPhrase());
        QCoreApplication::sendEvent(phrase, &typed);
        settle();
        EXPECT_FALSE(remove->isEnabled()) << "the phrase alone opens nothing";
        // On its box: a short label (the Chinese one) leaves the middle of the row blank.
        QStyleOptionButton option;
        option.initFrom(risk);
        const QRect box = risk->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, risk);
        QTest::mouseClick(risk, Qt::LeftButton, {}, box.center());
        settle();
        ASSERT_TRUE(waitUntil([&] { return remove->isEnabled(); }, 30000));
    }
    // Confirm step with both gates met, the final alert, Confirm Delete, the done step.
    void deleteWhatIsChosen() {
        openGate();
        QMessageBox* alert = openAlert();
        ASSERT_NE(alert, nullptr);
        click(alert->findChild<QPushButton*>(QStringLiteral("alertConfirmDeleteButton")));
        ASSERT_TRUE(waitStep(CleanupStep::done));
    }
    // What the notice under the divider says; empty while it is away.
    QString notice() const {
        QWidget* banner = visible(QStringLiteral("cleanupChangeNotice"));
        return banner ? banner->findChild<QLabel*>(QStringLiteral("cleanupChangeText"))->text() : QString();
    }
    QMessageBox* openAlert() {
        click(find(QStringLiteral("permanentDeleteButton")));
        waitUntil([&] { return view->finalAlert() && view->finalAlert()->isVisible(); }, 30000);
        return view->finalAlert();
    }

    TempHome home;
    MountFixture fx;
    int photos = 3;
    std::unique_ptr<VolumeScanner> scanner;
    std::unique_ptr<CleanupView> view;
    QSemaphore reached;
    QSemaphore release;
};

TEST_F(CleanupViewTest, SelectScanTickConfirmDeletesExactlyTheTickedFiles) {
    const QString root = mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    open(1);
    EXPECT_TRUE(find(QStringLiteral("quickCleanCard"))->isVisible());
    scanFirstCard();
    EXPECT_FALSE(find(QStringLiteral("quickCleanCard"))->isVisible());
    EXPECT_EQ(find<QLabel>(QStringLiteral("cardsScannedTitle"))->text(), QStringLiteral("1 card scanned"));

    // No copy proves the card: no media folder starts ticked, only the empty one.
    EXPECT_EQ(view->service()->selectedFileCount(), 0);
    EXPECT_EQ(view->service()->selectedEmptyCount(), 1);
    click(find(QStringLiteral("headerDeselectAllButton")));
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("folderDeleteButton"))->text().section(' ', 1),
              QStringLiteral("Delete Selected"));
    // Tick the photos by hand: only they and the empty folder go.
    click(tagged(QStringLiteral("folderTick"), folderId(QStringLiteral("DCIM/100MSDCF"))));
    click(tagged(QStringLiteral("emptyFolderRow"), view->service()->allEmptyFolders().first().id.toString(QUuid::WithoutBraces)));
    ASSERT_TRUE(waitUntil([&] { return view->service()->selectedFileCount() == 3; }));
    settle();
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("folderDeleteButton"))->text().section(' ', 1),
              QStringLiteral("Delete Selected (3 files + 1 empty dir)"));
    openGate();

    // The alert's Cancel deletes nothing and keeps the gate open.
    QMessageBox* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->informativeText().startsWith(QStringLiteral("About to permanently delete 3 files")));
    // The alert names the folder ticked by hand and its card without a copy,
    // and says nothing of proven folders: none of the ticked is.
    EXPECT_TRUE(alert->informativeText().endsWith(L10n::cleanupMissingCardsWarning(QStringLiteral("A001")) +
                                                  L10n::cleanupAlertUnprovenFolders(QStringLiteral("DCIM/100MSDCF"))))
        << alert->informativeText().toStdString();
    click(alert->findChild<QPushButton*>(QStringLiteral("alertCancelButton")));
    ASSERT_TRUE(waitUntil([&] { return !view->finalAlert(); }, 30000));
    EXPECT_EQ(view->flow()->step(), CleanupStep::confirm);
    EXPECT_EQ(photosLeft(root), 3);
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("permanentDeleteButton"))->isEnabled());

    alert = openAlert();
    ASSERT_NE(alert, nullptr);
    click(alert->findChild<QPushButton*>(QStringLiteral("alertConfirmDeleteButton")));
    ASSERT_TRUE(waitStep(CleanupStep::done));
    settle();
    EXPECT_EQ(photosLeft(root), 0);
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/PRIVATE/M4ROOT/CLIP/C0001.MP4")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/PRIVATE/M4ROOT/CLIP/C0002.MP4")));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/DCIM/101MSDCF")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("doneHeadline"))->text(), QStringLiteral("3 files deleted"));
    auto* remaining = find<QLabel>(QStringLiteral("remainingFiles"));
    ASSERT_NE(remaining, nullptr);
    EXPECT_EQ(remaining->text(), L10n::cleanupRemainingNFiles(2));

    click(find(QStringLiteral("gotItButton")));
    ASSERT_TRUE(waitStep(CleanupStep::selectCard));
    EXPECT_TRUE(view->flow()->selectedVolumeIDs().isEmpty());
}

// A card without a verified copy, its two media folders unticked, then one
// ticked by hand: the notice's title counts the ticked folder and the one
// left unticked, so its figures add up to the "Show all" beside it, and it
// is read whole in a pane with the room for it.
TEST_F(CleanupViewTest, TheUnprovenNoticeCountsTickedAndUntickedFoldersAndIsReadWhole) {
    mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    open(1);
    scanFirstCard();
    click(find(QStringLiteral("headerDeselectAllButton")));
    const auto title = [&]() -> QLabel* {
        for (QLabel* label : view->findChildren<QLabel*>(QStringLiteral("unprovenNoticeTitle")))
            if (label->isVisible()) return label;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return title() && title()->text() == L10n::cleanupUnprovenLeftUnticked(2); }, 5000))
        << (title() ? title()->text().toStdString() : "no title");
    click(tagged(QStringLiteral("folderTick"), folderId(QStringLiteral("DCIM/100MSDCF"))));
    ASSERT_TRUE(waitUntil([&] { return view->service()->selectedFileCount() == 3; }));
    const QString both = L10n::cleanupUnprovenTickedByHand(1) + QStringLiteral("; ") + L10n::cleanupUnprovenLeftUnticked(1);
    ASSERT_TRUE(waitUntil([&] { return title() && title()->text() == both; }, 5000))
        << (title() ? title()->text().toStdString() : "no title");
    EXPECT_TRUE(title()->wordWrap());
    EXPECT_LE(title()->heightForWidth(title()->width()), title()->height());
    auto* showAll = qobject_cast<QAbstractButton*>(visible(QStringLiteral("unprovenShowAllButton")));
    ASSERT_NE(showAll, nullptr);
    EXPECT_TRUE(showAll->text().endsWith(L10n::cleanupShowAllN(2))) << showAll->text().toStdString();
}

// Two deletions in a row from a short pane: the first done step counts its
// 1,200 photos with the thousands grouped, as the window does elsewhere, and
// is left scrolled to its end; the second opens at its headline all the same.
TEST_F(CleanupViewTest, TheDoneStepOpensAtItsHeadlineAndGroupsItsThousands) {
    photos = 1200;
    mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    open(1);
    scanFirstCard();
    click(find(QStringLiteral("headerDeselectAllButton")));
    click(tagged(QStringLiteral("folderTick"), folderId(QStringLiteral("DCIM/100MSDCF"))));
    ASSERT_TRUE(waitUntil([&] { return view->service()->selectedFileCount() == 1200; }));
    settle();
    deleteWhatIsChosen();
    // Short, as a done step with much to say is in a window of little height.
    view->resize(300, 330);
    settle();
    EXPECT_EQ(find<QLabel>(QStringLiteral("doneHeadline"))->text(), QStringLiteral("1,200 files deleted"));
    auto* column = find<QScrollArea>(QStringLiteral("doneScroll"));
    ASSERT_NE(column, nullptr);
    ASSERT_TRUE(waitUntil([&] { return column->verticalScrollBar()->maximum() > 0; }, 5000)) << "the done step does not scroll";
    column->verticalScrollBar()->setValue(column->verticalScrollBar()->maximum());
    settle();

    click(find(QStringLiteral("viewResultButton")));
    ASSERT_TRUE(waitStep(CleanupStep::selectFolders));
    settle();
    click(tagged(QStringLiteral("folderTick"), folderId(QStringLiteral("PRIVATE/M4ROOT/CLIP"))));
    ASSERT_TRUE(waitUntil([&] { return view->service()->selectedFileCount() == 2; }));
    settle();
    deleteWhatIsChosen();
    settle();
    ASSERT_TRUE(waitUntil([&] { return column->verticalScrollBar()->maximum() > 0; }, 5000))
        << "the second done step does not scroll";
    EXPECT_EQ(column->verticalScrollBar()->value(), 0);
    QWidget* headline = find(QStringLiteral("doneHeadline"));
    ASSERT_NE(headline, nullptr);
    EXPECT_GE(headline->mapTo(column->viewport(), QPoint(0, 0)).y(), 0);
    EXPECT_LE(headline->mapTo(column->viewport(), QPoint(0, headline->height())).y(), column->viewport()->height());
}

// A step change shows the new page at once and fades the old one out over
// it; a change in the middle of that fade ends on the last step, clickable
// throughout, with no picture or effect left behind.
TEST_F(CleanupViewTest, AStepChangeMidFadeEndsOnTheLastStep) {
    mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    open(1);
    scanFirstCard();
    auto* steps = find<QStackedWidget>(QStringLiteral("cleanupSteps"));
    // The picture of the step being left, while it is painted.
    auto fadePicture = [&]() -> QWidget* {
        for (QWidget* picture : view->findChildren<QWidget*>(QStringLiteral("outgoingStepPicture")))
            if (picture->isVisible()) return picture;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return !fadePicture(); }, 30000));

    // Pressed and redrawn without a turn of the event loop, so no frame of
    // the fade can have passed when it is looked at.
    auto pressAndRedraw = [&](const QString& name) {
        QWidget* button = find(name);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        view->refreshNow();
    };
    pressAndRedraw(QStringLiteral("folderDeleteButton"));
    EXPECT_EQ(view->flow()->step(), CleanupStep::confirm);
    QWidget* confirmPage = steps->currentWidget();
    ASSERT_NE(fadePicture(), nullptr) << "the folder step fades out over the confirm step";
    EXPECT_TRUE(fadePicture()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_NE(confirmPage->graphicsEffect(), nullptr);

    // Back before the fade is over: the folder step is on at once and fades in.
    pressAndRedraw(QStringLiteral("confirmBackButton"));
    EXPECT_EQ(view->flow()->step(), CleanupStep::selectFolders);
    ASSERT_NE(steps->currentWidget(), confirmPage);
    EXPECT_EQ(confirmPage->graphicsEffect(), nullptr) << "the interrupted fade let go of its page";
    EXPECT_NE(fadePicture(), nullptr);

    ASSERT_TRUE(waitUntil([&] { return !fadePicture(); }, 30000));
    EXPECT_EQ(steps->currentWidget()->graphicsEffect(), nullptr);
    EXPECT_TRUE(find(QStringLiteral("folderDeleteButton"))->isVisible());
    EXPECT_FALSE(confirmPage->isVisible());
}

// A chosen card's row fills in over a moment while the choice itself is
// final at once; undone halfway, the fill goes back to none.
TEST_F(CleanupViewTest, ARowsFillFollowsTheChoiceAndEndsOnTheLastOne) {
    mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    open(1);
    auto* step = view->findChild<CardSelectionStep*>();
    ASSERT_NE(step, nullptr);
    const QUuid id = view->localVolumes().first().id;
    auto shown = [&](const QString& name) -> QWidget* {
        for (QWidget* w : view->findChildren<QWidget*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    };
    // Every redraw builds the rows anew and a new row shows at the next turn:
    // press the one on screen, and redraw without a turn of the event loop.
    auto press = [&](const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return shown(name); }, 30000));
        QWidget* target = shown(name);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        view->refreshNow();
    };
    press(QStringLiteral("volumeCheckBox"));
    EXPECT_TRUE(view->flow()->selectedVolumeIDs().contains(id));
    EXPECT_LT(step->shownSelection(id), 1);
    ASSERT_TRUE(waitUntil([&] { return step->shownSelection(id) == 1; }, 30000));

    press(QStringLiteral("volumeCheckBox"));
    EXPECT_TRUE(view->flow()->selectedVolumeIDs().isEmpty());
    EXPECT_GT(step->shownSelection(id), 0);
    press(QStringLiteral("volumeRowInfo"));  // chosen again, then away again
    press(QStringLiteral("volumeRowInfo"));
    EXPECT_TRUE(view->flow()->selectedVolumeIDs().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return step->shownSelection(id) == 0; }, 30000));
}

// The trash list unfolds and folds over 0.2 s; closed in the middle of
// unfolding it is hidden and keeps no height of its own.
TEST_F(CleanupViewTest, TheTrashListFoldsWithoutKeepingAHalfwayHeight) {
    const QString root = mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    writeFile(root + QStringLiteral("/.Trashes/501/old_take.MP4"), 4000);
    open(1);
    scanFirstCard();
    auto* header = find(QStringLiteral("trashDisclosureHeader"));
    auto* list = find(QStringLiteral("trashFileList"));
    ASSERT_TRUE(header && header->isVisible());
    QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());
    ASSERT_TRUE(list->isVisible());
    EXPECT_LT(list->maximumHeight(), list->sizeHint().height()) << "it opens from no height";
    QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());  // closed while still unfolding
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(list->maximumHeight(), QWIDGETSIZE_MAX);
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* picture : view->findChildren<QWidget*>(QStringLiteral("foldingPicture")))
            if (picture->isVisible()) return false;
        return true;
    }, 30000));

    click(header);
    ASSERT_TRUE(waitUntil([&] { return list->maximumHeight() == QWIDGETSIZE_MAX && list->minimumHeight() == 0; }, 30000));
    settle();
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(view->findChildren<QWidget*>(QStringLiteral("trashFileRow")).isEmpty());
}

// In the confirm step a card's trash list unfolds from no height when
// opened and, when closed, a picture of it folds away and is gone.
TEST_F(CleanupViewTest, TheConfirmTrashListUnfoldsAndFoldsAway) {
    const QString root = mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    writeFile(root + QStringLiteral("/.Trashes/501/old_take.MP4"), 4000);
    open(1);
    scanFirstCard();
    click(find(QStringLiteral("folderDeleteButton")));
    ASSERT_TRUE(waitStep(CleanupStep::confirm));
    auto shown = [&](const QString& name) -> QWidget* {
        for (QWidget* w : view->findChildren<QWidget*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    };
    // The summary is built anew at each redraw: press the header on screen
    // and redraw without a turn of the event loop.
    auto pressHeader = [&] {
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("cardTrashHeader")); }, 30000));
        QWidget* header = shown(QStringLiteral("cardTrashHeader"));
        QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());
        view->refreshNow();
    };
    pressHeader();
    QList<QWidget*> lists = view->findChildren<QWidget*>(QStringLiteral("confirmTrashFiles"));
    ASSERT_EQ(lists.size(), 1);
    EXPECT_LT(lists.first()->maximumHeight(), lists.first()->sizeHint().height()) << "it opens from no height";
    // A later redraw may build the list again: look at the one on screen.
    ASSERT_TRUE(waitUntil([&] {
        QWidget* list = shown(QStringLiteral("confirmTrashFiles"));
        return list && list->maximumHeight() == QWIDGETSIZE_MAX && shown(QStringLiteral("confirmTrashFileRow"));
    }, 30000));

    pressHeader();
    EXPECT_FALSE(view->flow()->expandedTrashCardIDs().contains(view->service()->cardDataList().first().id));
    EXPECT_FALSE(view->findChildren<QWidget*>(QStringLiteral("foldingPicture")).isEmpty()) << "the list folds away";
    ASSERT_TRUE(waitUntil([&] { return view->findChildren<QWidget*>(QStringLiteral("foldingPicture")).isEmpty(); }, 30000));
    EXPECT_EQ(shown(QStringLiteral("confirmTrashFileRow")), nullptr);
}

// A folder's file list is rebuilt when its files arrive: it still unfolds
// from no height to its full one, and a picture of it folds away on closing,
// a rebuild in the middle included.
TEST_F(CleanupViewTest, AFolderListUnfoldsOnceItsFilesArriveAndFoldsAway) {
    mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    open(1);
    scanFirstCard();
    const QString id = folderId(QStringLiteral("DCIM/100MSDCF"));
    const auto shownList = [&] { return shownFileList(); };
    QWidget* chevron = tagged(QStringLiteral("folderChevron"), id);
    ASSERT_NE(chevron, nullptr);
    QTest::mouseClick(chevron, Qt::LeftButton, {}, chevron->rect().center());
    ASSERT_TRUE(waitUntil([&] { return shownList(); }, 30000));
    QWidget* list = shownList();
    EXPECT_LT(list->maximumHeight(), list->sizeHint().height()) << "the files unfold from no height";
    ASSERT_TRUE(waitUntil([&] {
        QWidget* shown = shownList();
        return shown && shown->maximumHeight() == QWIDGETSIZE_MAX && shown->minimumHeight() == 0 &&
               shown->height() >= shown->sizeHint().height();
    }, 30000)) << "and end at their full height";

    chevron = tagged(QStringLiteral("folderChevron"), id);
    QTest::mouseClick(chevron, Qt::LeftButton, {}, chevron->rect().center());
    EXPECT_FALSE(view->flow()->expandedFolderIDs().contains(QUuid::fromString(id)));
    view->refreshNow();
    EXPECT_EQ(shownList(), nullptr);
    EXPECT_FALSE(view->findChildren<QWidget*>(QStringLiteral("foldingPicture")).isEmpty()) << "the list folds away";
    view->refreshNow();  // rebuilt while folding
    ASSERT_TRUE(waitUntil([&] { return view->findChildren<QWidget*>(QStringLiteral("foldingPicture")).isEmpty(); }, 30000));
    EXPECT_EQ(shownList(), nullptr);
}

// A folder of many files has a list far taller than the pane: closing it
// folds away a picture of what of it was in view, not one of the whole list
// drawn below the view.
TEST_F(CleanupViewTest, AListTallerThanThePaneFoldsAwayOnlyWhatShowed) {
    const QString root = mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    for (int i = 0; i < 300; ++i)
        writeFile(root + QStringLiteral("/DCIM/101MSDCF/DSC%1.JPG").arg(i, 5, 10, QLatin1Char('0')), 100);
    open(1);
    scanFirstCard();
    const QString id = folderId(QStringLiteral("DCIM/101MSDCF"));
    const auto shownList = [&] { return shownFileList(); };
    QWidget* chevron = tagged(QStringLiteral("folderChevron"), id);
    ASSERT_NE(chevron, nullptr);
    QTest::mouseClick(chevron, Qt::LeftButton, {}, chevron->rect().center());
    ASSERT_TRUE(waitUntil([&] {
        QWidget* shown = shownList();
        return shown && shown->maximumHeight() == QWIDGETSIZE_MAX && shown->height() >= shown->sizeHint().height();
    }, 30000));
    ASSERT_GT(shownList()->height(), 2 * view->height()) << "the fixture's list is taller than the pane";

    chevron = tagged(QStringLiteral("folderChevron"), id);
    QTest::mouseClick(chevron, Qt::LeftButton, {}, chevron->rect().center());
    view->refreshNow();
    const QList<QWidget*> pictures = view->findChildren<QWidget*>(QStringLiteral("foldingPicture"));
    ASSERT_EQ(pictures.size(), 1) << "the list folds away";
    EXPECT_GT(pictures.first()->height(), 0);
    EXPECT_LE(pictures.first()->height(), view->height());
    ASSERT_TRUE(waitUntil([&] { return view->findChildren<QWidget*>(QStringLiteral("foldingPicture")).isEmpty(); }, 30000));
}

// The files a cleanup deletes are listed as they are named: a direction
// override in a name is shown by its code, so "[U+202E]gpj.MP4" never reads
// as a photo "4PM.jpg".
TEST_F(CleanupViewTest, AFileListedForDeletionReadsAsItsOwnName) {
    const QString root = mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    writeFile(root + QStringLiteral("/DCIM/100MSDCF/\u202Egpj.MP4"));
    open(1);
    scanFirstCard();
    QWidget* chevron = tagged(QStringLiteral("folderChevron"), folderId(QStringLiteral("DCIM/100MSDCF")));
    ASSERT_NE(chevron, nullptr);
    QTest::mouseClick(chevron, Qt::LeftButton, {}, chevron->rect().center());
    QStringList names;
    ASSERT_TRUE(waitUntil([&] {
        names.clear();
        for (QWidget* row : view->findChildren<QWidget*>(QStringLiteral("fileRow")))
            for (ElidedLabel* label : row->findChildren<ElidedLabel*>()) names << label->fullText();
        return names.size() > photos;
    }, 30000));
    EXPECT_TRUE(names.contains(QStringLiteral("[U+202E]gpj.MP4"))) << names.join(" | ").toStdString();
    for (const QString& name : names) EXPECT_FALSE(name.contains(QChar(0x202E))) << name.toStdString();
}

TEST_F(CleanupViewTest, CancelDuringASlowDeletionWaitsForTheRunToEnd) {
    photos = 20;
    mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    open(1);
    scanFirstCard();
    click(find(QStringLiteral("headerSelectAllButton")));  // never copied: ticked by hand
    openGate();
    view->service()->setFileStepHook([this](int index) {
        if (index == 2) {
            reached.release();
            release.acquire();
        }
    });
    QMessageBox* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    click(alert->findChild<QPushButton*>(QStringLiteral("alertConfirmDeleteButton")));
    ASSERT_TRUE(reached.tryAcquire(1, 10000));
    settle();
    auto* cancel = find<QPushButton>(QStringLiteral("cancelDeletionButton"));
    ASSERT_TRUE(cancel->isVisible());
    // One bar says how far it has come: no small indeterminate one above it.
    EXPECT_FALSE(shown(QStringLiteral("busyIndicator")));
    EXPECT_TRUE(shown(QStringLiteral("deleteProgressBar")));
    click(cancel);
    settle();
    EXPECT_EQ(view->flow()->step(), CleanupStep::deleting);
    EXPECT_TRUE(cancel->isChecked());
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_FALSE(find(QStringLiteral("gotItButton")) && find(QStringLiteral("gotItButton"))->isVisible());

    release.release();
    ASSERT_TRUE(waitStep(CleanupStep::done));
    settle();
    EXPECT_EQ(view->service()->deletedCount(), 2);
    EXPECT_EQ(find<QLabel>(QStringLiteral("doneHeadline"))->text(), QStringLiteral("2 files deleted"));
}

// A folder of a thousand photos opened: its list counts every one, but only
// the rows near the part in view are made; scrolled to its end, the last
// photo's row is made as it comes into view.
TEST_F(CleanupViewTest, AThousandFilesFolderMakesItsRowsAsTheyComeIntoView) {
    photos = 1000;
    mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    open(1);
    scanFirstCard();
    if (HasFatalFailure()) return;
    const QString id = folderId(QStringLiteral("DCIM/100MSDCF"));
    QWidget* chevron = tagged(QStringLiteral("folderChevron"), id);
    ASSERT_NE(chevron, nullptr);
    QTest::mouseClick(chevron, Qt::LeftButton, {}, chevron->rect().center());
    const auto fileRows = [&]() -> CleanupRowList* {
        for (CleanupRowList* rows : view->findChildren<CleanupRowList*>(QStringLiteral("folderFileRows")))
            if (rows->isVisible()) return rows;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return fileRows() && fileRows()->rowCount() == photos && fileRows()->pendingCount() == 0; }, 30000));
    settle();
    const qsizetype made = view->findChildren<QWidget*>(QStringLiteral("fileRow")).size();
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 300) << "every one of the folder's rows was made at once";

    const QList<CleanupListFileItem> files = view->service()->folderFiles().value(QUuid::fromString(id));
    ASSERT_EQ(files.size(), photos);
    const QString last = files.last().id.toString(QUuid::WithoutBraces);
    EXPECT_EQ(tagged(QStringLiteral("fileRow"), last), nullptr);
    auto* lists = find<QScrollArea>(QStringLiteral("folderLists"));
    ASSERT_NE(lists, nullptr);
    EXPECT_TRUE(waitUntil([&] {
        lists->verticalScrollBar()->setValue(lists->verticalScrollBar()->maximum());
        return tagged(QStringLiteral("fileRow"), last) != nullptr;
    }, 30000)) << "the last photo's row never came";
}

// Home and End reach the first and the last row of the folder lists from
// the list and from a tick in it; a scan again opens the lists at their top,
// where the card's header is, wherever the user had scrolled them.
TEST_F(CleanupViewTest, HomeAndEndWorkInTheListsAndANewScanOpensThemAtTheCardsHeader) {
    const QString root = mountBareCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    for (int f = 0; f < 60; ++f) writeFile(QStringLiteral("%1/DCIM/%2MSDCF/DSC00001.JPG").arg(root).arg(100 + f));
    open(1);
    scanFirstCard();
    if (HasFatalFailure()) return;
    auto* lists = find<QScrollArea>(QStringLiteral("folderLists"));
    ASSERT_NE(lists, nullptr);
    QScrollBar* bar = lists->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }, 10000)) << "the lists do not scroll";
    QWidget* tick = nullptr;
    for (QWidget* box : view->findChildren<QWidget*>(QStringLiteral("folderTick")))
        if (box->isVisible()) tick = tick ? tick : box;
    ASSERT_NE(tick, nullptr);
    tick->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tick, Qt::Key_End);
    settle();
    EXPECT_EQ(bar->value(), bar->maximum());
    lists->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(lists, Qt::Key_Home);
    settle();
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(lists, Qt::Key_End);
    settle();
    EXPECT_EQ(bar->value(), bar->maximum());

    bar->setValue(bar->maximum() / 2);
    ASSERT_TRUE(view->flow()->rescan());
    ASSERT_TRUE(waitStep(CleanupStep::selectFolders));
    settle();
    EXPECT_EQ(bar->value(), 0);
    QWidget* header = visible(QStringLiteral("singleCardHeader"));
    ASSERT_NE(header, nullptr);
    EXPECT_GE(header->mapTo(lists->viewport(), QPoint(0, 0)).y(), 0);
}

TEST_F(CleanupViewTest, CardNamesReachTheAlertAsPlainText) {
    mountCard(QStringLiteral("<b>A&amp;1"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    mountCard(QStringLiteral("B002"), QStringLiteral("sdc"), QStringLiteral("8:33"));
    open(2);
    EXPECT_FALSE(find(QStringLiteral("quickCleanCard"))->isVisible());  // two cards: no quick clean
    click(find(QStringLiteral("cardSelectAllButton")));
    EXPECT_EQ(view->flow()->selectedVolumeIDs().size(), 2);
    click(find(QStringLiteral("startScanButton")));
    ASSERT_TRUE(waitStep(CleanupStep::selectFolders));
    settle();
    EXPECT_EQ(view->findChildren<QWidget*>(QStringLiteral("cardFolderSection")).size(), 2);
    // Both cards' folders ticked by hand.
    click(find(QStringLiteral("headerSelectAllButton")));
    openGate();
    // Neither card has a verified copy: both are named, the label exactly as it stands.
    QStringList unverified;
    for (QLabel* name : view->findChildren<QLabel*>(QStringLiteral("unverifiedCardName")))
        if (name->isVisible()) unverified << name->text();
    EXPECT_EQ(unverified.size(), 2);
    EXPECT_TRUE(unverified.contains(QStringLiteral("<b>A&amp;1")));
    QMessageBox* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->informativeText().contains(QStringLiteral("<b>A&amp;1, B002")) ||
                alert->informativeText().contains(QStringLiteral("B002, <b>A&amp;1")))
        << alert->informativeText().toStdString();
    auto* informative = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    click(alert->findChild<QPushButton*>(QStringLiteral("alertCancelButton")));
    EXPECT_EQ(view->service()->deletedCount(), 0);
}

// A card unmounted while the pane shows it leaves the pane at once, with its
// folders, counts and selection, and a notice names it: told by the mount
// watcher or, failing that, by the volume list read again.
TEST_F(CleanupViewTest, AnUnmountedCardLeavesThePaneOnTheFolderAndConfirmSteps) {
    const QString a = mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    const QString b = mountCard(QStringLiteral("B002"), QStringLiteral("sdc"), QStringLiteral("8:33"));
    mountCard(QStringLiteral("C003"), QStringLiteral("sdd"), QStringLiteral("8:49"));
    open(3);
    click(find(QStringLiteral("cardSelectAllButton")));
    click(find(QStringLiteral("startScanButton")));
    ASSERT_TRUE(waitStep(CleanupStep::selectFolders));
    click(find(QStringLiteral("headerSelectAllButton")));
    ASSERT_EQ(view->service()->selectedFileCount(), 15);
    const auto scannedNames = [&] {
        QStringList names;
        for (const CardCleanupData& card : view->service()->cardDataList()) names << card.volume.name;
        return names;
    };
    const auto notice = [&] {
        QWidget* banner = visible(QStringLiteral("cleanupChangeNotice"));
        return banner ? banner->findChild<QLabel*>(QStringLiteral("cleanupChangeText"))->text() : QString();
    };
    EXPECT_TRUE(notice().isEmpty());

    // Folder step: the watcher tells, before the volume list is read again.
    fx.removeMount(b);
    scanner->mountWatcher().poll();
    settle();
    EXPECT_EQ(scannedNames(), (QStringList{QStringLiteral("A001"), QStringLiteral("C003")}));
    EXPECT_EQ(view->flow()->step(), CleanupStep::selectFolders);
    EXPECT_EQ(view->service()->selectedFileCount(), 10);
    EXPECT_EQ(find<QLabel>(QStringLiteral("headerSelectedBadge"))->text(), L10n::cleanupSelected() + QStringLiteral(" 10"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("cardsScannedTitle"))->text(), QStringLiteral("2 cards scanned"));
    int sections = 0;
    for (QWidget* section : view->findChildren<QWidget*>(QStringLiteral("cardFolderSection"))) sections += section->isVisible();
    EXPECT_EQ(sections, 2);
    EXPECT_EQ(notice(), CleanupChangeTexts::cardsLeft({QStringLiteral("B002")}));

    // Its mount folder, left behind with its files, is no card: a scan again
    // (back on the tab) does not list it.
    scanner->scanVolumes();
    ASSERT_TRUE(waitUntil([&] { return scanner->volumes().size() == 2 && !scanner->isScanning(); }, 10000));
    view->hide();
    view->show();
    ASSERT_TRUE(waitStep(CleanupStep::selectFolders));
    EXPECT_EQ(scannedNames(), (QStringList{QStringLiteral("A001"), QStringLiteral("C003")}));

    // Confirm step with the final alert open: the volume list tells.
    click(find(QStringLiteral("headerSelectAllButton")));
    openGate();
    ASSERT_NE(openAlert(), nullptr);
    fx.removeMount(a);
    scanner->scanVolumes();
    ASSERT_TRUE(waitUntil([&] { return view->service()->cardDataList().size() == 1; }, 10000));
    settle();
    EXPECT_EQ(scannedNames(), QStringList{QStringLiteral("C003")});
    // What was confirmed is not what the pane holds now: back to the folders.
    EXPECT_EQ(view->flow()->step(), CleanupStep::selectFolders);
    EXPECT_TRUE(waitUntil([&] { return view->finalAlert() == nullptr; }, 2000));
    EXPECT_EQ(view->service()->selectedFileCount(), 5);
    EXPECT_EQ(notice(), CleanupChangeTexts::cardsLeft({QStringLiteral("A001")}));
    EXPECT_EQ(photosLeft(a), 3);
}

// The last scanned card unmounted: the pane starts over at the card step,
// and says why.
TEST_F(CleanupViewTest, TheLastCardUnmountedLeadsBackToTheCardStep) {
    const QString a = mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    open(1);
    scanFirstCard();
    fx.removeMount(a);
    scanner->mountWatcher().poll();
    settle();
    EXPECT_EQ(view->flow()->step(), CleanupStep::selectCard);
    EXPECT_TRUE(view->service()->cardDataList().isEmpty());
    ASSERT_NE(visible(QStringLiteral("cleanupChangeNotice")), nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("cleanupChangeText"))->text(), CleanupChangeTexts::cardsLeft({QStringLiteral("A001")}));

    // Mounted again, the card is no longer said to be gone.
    fx.addMount(a, QStringLiteral("exfat"), QStringLiteral("/dev/sdb1"), QStringLiteral("8:17"));
    scanner->mountWatcher().poll();
    scanner->scanVolumes();
    ASSERT_TRUE(waitUntil([&] { return scanner->volumes().size() == 1 && !scanner->isScanning(); }, 10000));
    EXPECT_TRUE(waitUntil([&] { return notice().isEmpty(); }, 10000)) << notice().toStdString();
}

// A chosen card unmounted on the card step leaves the choice at once, named,
// and the scan button counts the cards still chosen; mounted again, the card
// is no longer said to be gone.
TEST_F(CleanupViewTest, AChosenCardUnmountedOnTheCardStepLeavesTheChoiceNamed) {
    mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    const QString b = mountCard(QStringLiteral("B002"), QStringLiteral("sdc"), QStringLiteral("8:33"));
    open(2);
    click(find(QStringLiteral("cardSelectAllButton")));
    auto* start = find<QPushButton>(QStringLiteral("startScanButton"));
    const auto startTitle = [](int count) {
        return SymbolGlyphs::glyph(QStringLiteral("magnifyingglass")) + QLatin1Char(' ') +
               CleanupTexts::scanStartTitle(count, QStringLiteral("A001"));
    };
    ASSERT_EQ(start->text(), startTitle(2));
    EXPECT_TRUE(notice().isEmpty());

    fx.removeMount(b);
    scanner->mountWatcher().poll();
    settle();
    EXPECT_EQ(view->flow()->selectedVolumeIDs().size(), 1);
    EXPECT_EQ(start->text(), startTitle(1));
    EXPECT_EQ(notice(), CleanupChangeTexts::cardsLeft({QStringLiteral("B002")}));
    // The volume list read again says the same; the notice stays until the card is back.
    scanner->scanVolumes();
    ASSERT_TRUE(waitUntil([&] { return scanner->volumes().size() == 1 && !scanner->isScanning(); }, 10000));
    settle();
    EXPECT_EQ(start->text(), startTitle(1));
    EXPECT_EQ(notice(), CleanupChangeTexts::cardsLeft({QStringLiteral("B002")}));

    fx.addMount(b, QStringLiteral("exfat"), QStringLiteral("/dev/sdc1"), QStringLiteral("8:33"));
    scanner->mountWatcher().poll();
    scanner->scanVolumes();
    ASSERT_TRUE(waitUntil([&] { return scanner->volumes().size() == 2 && !scanner->isScanning(); }, 10000));
    EXPECT_TRUE(waitUntil([&] { return notice().isEmpty(); }, 10000)) << notice().toStdString();
    EXPECT_EQ(start->text(), startTitle(1));
}

// Freed space shows at once on a card of a Linux file system; only a FAT or
// exFAT card is told it must be mounted again to show it.
TEST_F(CleanupViewTest, OnlyAFatCardIsToldToMountAgainToSeeTheFreedSpace) {
    const struct {
        const char* fsType;
        bool hint;
    } cases[] = {{"exfat", true}, {"vfat", true}, {"ext4", false}};
    QString root;
    for (const auto& card : cases) {
        SCOPED_TRACE(card.fsType);
        view.reset();
        scanner.reset();
        if (!root.isEmpty()) fx.removeMount(root);
        root = mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"), QString::fromLatin1(card.fsType));
        open(1);
        scanFirstCard();
        click(find(QStringLiteral("headerSelectAllButton")));
        openGate();
        QMessageBox* alert = openAlert();
        ASSERT_NE(alert, nullptr);
        click(alert->findChild<QPushButton*>(QStringLiteral("alertConfirmDeleteButton")));
        ASSERT_TRUE(waitStep(CleanupStep::done));
        settle();
        ASSERT_GT(view->service()->deletedCount(), 0);
        // The step is laid out at a later turn of the event loop on a busy machine.
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("doneHeadline")); }, 10000));
        if (card.hint)
            EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("remountHint")); }, 10000));
        else
            EXPECT_FALSE(shown(QStringLiteral("remountHint")));
    }
}

// A deletion that removed something and failed for the rest keeps its red
// banner through "View Cleanup Result" and "Re-select Card" until the next scan; an empty
// folder holding only hidden files goes as offered, and one that gained a
// file since the scan, or holds a hidden folder, is kept, saying why.
TEST_F(CleanupViewTest, WhatADeletionLeftIsSaidOnItsDoneStepAndGoesWithIt) {
    const QString root = mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    writeFile(root + QStringLiteral("/DCIM/102MSDCF/.nomedia"), 0);
    writeFile(root + QStringLiteral("/DCIM/103MSDCF/.thumbnails/t1"), 10);
    open(1);
    scanFirstCard();
    ASSERT_EQ(view->service()->allEmptyFolders().size(), 3);
    click(find(QStringLiteral("headerSelectAllButton")));
    openGate();
    // Every media file rewritten after the scan: none is the file that was offered.
    for (int i = 1; i <= photos; ++i)
        writeFile(QStringLiteral("%1/DCIM/100MSDCF/DSC%2.JPG").arg(root).arg(i, 5, 10, QLatin1Char('0')), 7);
    writeFile(root + QStringLiteral("/PRIVATE/M4ROOT/CLIP/C0001.MP4"), 7);
    writeFile(root + QStringLiteral("/PRIVATE/M4ROOT/CLIP/C0002.MP4"), 7);
    writeFile(root + QStringLiteral("/DCIM/101MSDCF/LATE.JPG"), 7);
    QMessageBox* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    click(alert->findChild<QPushButton*>(QStringLiteral("alertConfirmDeleteButton")));
    ASSERT_TRUE(waitStep(CleanupStep::done));
    settle();

    EXPECT_EQ(photosLeft(root), 3);
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/DCIM/102MSDCF")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/DCIM/103MSDCF/.thumbnails/t1")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/DCIM/101MSDCF/LATE.JPG")));
    EXPECT_EQ(view->service()->deletedEmptyDirCount(), 1);
    // The done step may be laid out again while it settles; lines added to a
    // shown step appear at the next turn of the event loop.
    const QStringList expectedKept{
        CleanupChangeTexts::emptyKeptNotEmpty(QStringLiteral("DCIM/101MSDCF"), QStringLiteral("LATE.JPG")),
        CleanupChangeTexts::emptyKeptHoldsFolder(QStringLiteral("DCIM/103MSDCF"), QStringLiteral(".thumbnails"))};
    QStringList kept;
    const auto shownKeptReasons = [&] {
        kept.clear();
        for (QLabel* reason : view->findChildren<QLabel*>(QStringLiteral("keptEmptyReason")))
            if (reason->isVisible()) kept << reason->text();
        return kept == expectedKept;
    };
    EXPECT_TRUE(waitUntil(shownKeptReasons, 10000)) << kept.join(QLatin1Char('\n')).toStdString();

    const auto banner = [&] {
        QWidget* shownBanner = visible(QStringLiteral("cleanupErrorBanner"));
        return shownBanner ? find<QLabel>(QStringLiteral("cleanupErrorText"))->text().remove(QChar(0x2060)) : QString();
    };
    // Every chosen file changed since the scan: all five stayed, and the
    // done step's failure box says so, once: not again in the pane's banner.
    EXPECT_TRUE(banner().isEmpty()) << banner().toStdString();
    auto* failure = qobject_cast<QLabel*>(visible(QStringLiteral("failureReason")));
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->text().remove(QChar(0x2060)),
              CleanupChangeTexts::stayedSummary(5, {{CleanupChangeTexts::changedSinceScan(), 5}}));
    // The done step said it; the folders shown next are the cards as they
    // are now, and the next confirm step is a deletion of its own.
    click(find(QStringLiteral("viewResultButton")));
    ASSERT_TRUE(waitStep(CleanupStep::selectFolders));
    settle();
    EXPECT_TRUE(banner().isEmpty()) << banner().toStdString();
    click(find(QStringLiteral("headerSelectAllButton")));
    click(find(QStringLiteral("folderDeleteButton")));
    ASSERT_TRUE(waitStep(CleanupStep::confirm));
    settle();
    EXPECT_TRUE(banner().isEmpty()) << banner().toStdString();
}

// A copy on a FAT drive, which keeps no change time of its own: the confirm
// step says, for that destination and in the window's language, that its
// copies will be read again whole before their card files go. The drive
// stands where GVfs puts a share, and is named as the share and its server.
TEST_F(CleanupViewTest, TheConfirmStepNamesADestinationWhereAChangeKeepingSizeAndTimeGoesUnseen) {
    const QString root = mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    QTemporaryDir drives;
    const QString dest = drives.filePath(QStringLiteral("gvfs/smb-share:port=4451,server=127.0.0.1,share=footage"));
    FuseFatDrive drive(drives.filePath(QStringLiteral("drive.img")), dest);
    if (!drive.skipReason().isEmpty()) GTEST_SKIP() << drive.skipReason().toStdString();
    FileCopier copier;
    copyCard(&copier, root, dest, VerificationMode::full);
    if (HasFatalFailure()) return;
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        L10n::setCurrent(language);
        open(1, &copier);
        click(find(QStringLiteral("oneClickCleanButton")));
        ASSERT_TRUE(waitStep(CleanupStep::confirm));
        EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("unseenChangesBanner")); }, 30000));
        QStringList said;
        for (QLabel* line : view->findChildren<QLabel*>(QStringLiteral("unseenChangesDestination")))
            if (line->isVisible()) said << line->text().remove(QChar(0x2060));
        EXPECT_EQ(said.value(0), CleanupChangeTexts::copiesReadAgainAt(NetworkShareTexts::shareOnServer(
                                     QStringLiteral("footage"), QStringLiteral("127.0.0.1"))));
        // Every copy is read, counted apart from the card files read.
        const CleanupSelection::ChosenFiles chosen = view->flow()->chosenFiles();
        EXPECT_EQ(chosen.copiesReadAgain, photos + 2);
        EXPECT_EQ(chosen.copyBytesReadAgain, qint64(photos + 2) * 100);
        EXPECT_EQ(find<QLabel>(QStringLiteral("copiesReadAgainTitle"))->text().remove(QChar(0x2060)),
                  CleanupChangeTexts::readAgainTitle(chosen.cardFilesReadAgain,
                                                     ByteFormatter::format(chosen.cardFileBytesReadAgain),
                                                     photos + 2, ByteFormatter::format(qint64(photos + 2) * 100)));
        EXPECT_TRUE(shown(QStringLiteral("copyVerifiedBanner")));
        // Read whole, no word broken, at the pane's narrowest and a wider width.
        for (const int width : {300, 380, 520}) {
            view->resize(width, 720);
            settle();
            const QStringList faults = LayoutWalk::brokenWords(view.get());
            EXPECT_TRUE(faults.isEmpty()) << width << ": " << faults.join(QLatin1Char('\n')).toStdString();
        }
        view.reset();
    }
    L10n::setCurrent(AppLanguage::english);
    drive.unmount();
}

// Photos shot after the copy, ticked with the rest: the deletion keeps
// them, and the done step says so as kept, never as a failure, naming the
// first few in name order and, once "Show all" is pressed, every one of
// them in that order.
TEST_F(CleanupViewTest, TheDoneStepNamesEveryKeptFileInNameOrderOnDemand) {
    const QString root = mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    QTemporaryDir dest;
    FileCopier copier;
    copyCard(&copier, root, dest.path(), VerificationMode::full);
    if (HasFatalFailure()) return;
    QStringList added;
    for (const char* number : {"0011", "0014", "0028", "0021", "0100", "0003", "0009"}) {
        const QString path = QStringLiteral("DCIM/101MSDCF/NEW%1.JPG").arg(QLatin1String(number));
        writeFile(root + QLatin1Char('/') + path);
        added << path;
    }
    QStringList inNameOrder = added;
    std::sort(inNameOrder.begin(), inNameOrder.end());
    open(1, &copier);
    scanFirstCard();
    if (HasFatalFailure()) return;
    click(find(QStringLiteral("headerSelectAllButton")));
    deleteWhatIsChosen();
    if (HasFatalFailure()) return;
    settle();
    const auto keptPaths = [&] {
        QStringList paths;
        for (auto* path : view->findChildren<ElidedLabel*>(QStringLiteral("keptPath")))
            if (path->isVisible()) paths << path->fullText();
        return paths;
    };
    // The rows are made as they come into view.
    EXPECT_TRUE(waitUntil([&] { return keptPaths() == inNameOrder.mid(0, 5); }, 10000));
    EXPECT_EQ(keptPaths(), inNameOrder.mid(0, 5));
    EXPECT_EQ(drawnTexts(view.get(), QStringLiteral("keptForProofHeading")),
              QStringList{CleanupChangeTexts::keptForProofHeading(7)});
    EXPECT_FALSE(shown(QStringLiteral("stayedHeading")));
    EXPECT_FALSE(shown(QStringLiteral("failureBox")));
    auto* showAll = qobject_cast<QPushButton*>(visible(QStringLiteral("doneShowAllButton")));
    ASSERT_NE(showAll, nullptr);
    EXPECT_TRUE(showAll->text().endsWith(L10n::cleanupShowAllN(7)));
    click(showAll);
    EXPECT_TRUE(waitUntil([&] { return keptPaths() == inNameOrder; }, 10000));
    EXPECT_EQ(keptPaths(), inNameOrder);
    click(visible(QStringLiteral("doneShowAllButton")));
    EXPECT_TRUE(waitUntil([&] { return keptPaths() == inNameOrder.mid(0, 5); }, 10000));
    EXPECT_EQ(keptPaths(), inNameOrder.mid(0, 5));
}

// A card copied with full verification, then used again without formatting:
// the quick clean ticks only what the copy proved, names the new clip, and
// after the deletion the card's media figures are read afresh.
TEST_F(CleanupViewTest, QuickCleanNamesFilesAddedAfterTheVerifiedCopyAndLeavesThemUnticked) {
    const QString root = mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    QTemporaryDir dest;
    FileCopier copier;
    copyCard(&copier, root, dest.path(), VerificationMode::full);
    open(1, &copier);
    const VolumeInfo volume = scanner->volumes().first();

    click(find(QStringLiteral("oneClickCleanButton")));
    ASSERT_TRUE(waitStep(CleanupStep::confirm));
    settle();
    // Rows added to a shown pane appear at the next turn of the event loop.
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("copyVerifiedBanner")); }, 30000));
    EXPECT_FALSE(shown(QStringLiteral("cleanupErrorBanner")));
    // A disk that keeps change times: nothing of the proof goes unseen.
    EXPECT_FALSE(shown(QStringLiteral("unseenChangesBanner")));
    EXPECT_EQ(view->service()->selectedFileCount(), photos + 2);

    writeFile(root + QStringLiteral("/PRIVATE/M4ROOT/CLIP/C0003.MP4"));
    ASSERT_TRUE(view->flow()->backToFolders());
    ASSERT_TRUE(view->flow()->reselectCards());
    settle();
    click(find(QStringLiteral("oneClickCleanButton")));
    ASSERT_TRUE(waitStep(CleanupStep::confirm));
    settle();
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("unprovenFoldersNotice")); }, 30000));
    EXPECT_FALSE(shown(QStringLiteral("copyVerifiedBanner")));
    click(visible(QStringLiteral("unprovenShowAllButton")));
    QStringList named;
    for (QLabel* path : view->findChildren<QLabel*>(QStringLiteral("unprovenFilePath")))
        if (path->isVisible()) named << path->toolTip();
    EXPECT_EQ(named, QStringList{QStringLiteral("PRIVATE/M4ROOT/CLIP/C0003.MP4")});
    EXPECT_EQ(find<QLabel>(QStringLiteral("cleanupErrorText"))->text().remove(QChar(0x2060)),
              L10n::cleanupFilesNotInCopyError(QStringLiteral("A001"), 1));
    QStringList badges;
    for (QLabel* badge : view->findChildren<QLabel*>(QStringLiteral("cardCopyBadge")))
        if (badge->isVisible()) badges << badge->text();
    ASSERT_EQ(badges.size(), 1);
    EXPECT_TRUE(badges.first().endsWith(L10n::cleanupNotProvenBadge()));
    EXPECT_EQ(view->service()->selectedFileCount(), photos);

    // Delete what was ticked: the photos go, every clip stays, and the
    // card's media figures follow without waiting for a restart.
    const int before = scanner->completedScanCount();
    openGate();
    QMessageBox* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    // Every ticked folder is proven: the clip folder left unticked is no
    // warning of this deletion.
    EXPECT_TRUE(alert->informativeText().endsWith(QStringLiteral("This is irreversible.") + L10n::cleanupAlertProvenFolders(1)))
        << alert->informativeText().toStdString();
    click(alert->findChild<QPushButton*>(QStringLiteral("alertConfirmDeleteButton")));
    ASSERT_TRUE(waitStep(CleanupStep::done));
    EXPECT_EQ(photosLeft(root), 0);
    EXPECT_EQ(QDir(root + QStringLiteral("/PRIVATE/M4ROOT/CLIP")).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<VolumeMediaInfo> media = scanner->mediaInfo(volume);
        return media && media->imageCount == 0 && media->videoCount == 3 && scanner->completedScanCount() > before;
    }));
}

// A card copied with quick verification: the quick clean card warns before
// the click, and after it nothing is ticked and the banner says why.
// Select All in the folder step over a card whose copy lacks some of its
// files (a copy deleted, a copy written over with its time put back, a photo
// shot after the copy), confirmed through the pane's own widgets. With a
// verified copy the pane says in red how many will stay and why, the
// deletion keeps exactly those, and the done step says so; without one the
// card is warned about, and what is ticked goes.
struct SelectAllCase {
    const char* name;
    VerificationMode mode;
    QStringList staying;  // photos left on the card
};

class CleanupSelectAllTest : public CleanupViewTest, public ::testing::WithParamInterface<SelectAllCase> {};

TEST_P(CleanupSelectAllTest, SelectAllOverFilesWithoutAGoodCopyKeepsThemAndSaysSoBeforeAndAfter) {
    const SelectAllCase& c = GetParam();
    photos = 4;
    const QString root = mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    QTemporaryDir dest;
    FileCopier copier;
    copyCard(&copier, root, dest.path(), c.mode);
    if (HasFatalFailure()) return;
    const auto copyOf = [&](const QString& file) {
        QDirIterator it(dest.path(), {file}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    };
    ASSERT_TRUE(QFile::remove(copyOf(QStringLiteral("DSC00001.JPG"))));
    CopyTampering::writeOverKeepingTime(copyOf(QStringLiteral("DSC00002.JPG")));
    writeFile(root + QStringLiteral("/DCIM/100MSDCF/DSC00005.JPG"));
    open(1, &copier);
    view->resize(700, 900);
    scanFirstCard();
    if (HasFatalFailure()) return;
    click(visible(QStringLiteral("headerSelectAllButton")));
    EXPECT_EQ(view->service()->selectedFileCount(), photos + 1 + 2);

    openGate();
    if (HasFatalFailure()) return;
    if (c.staying.isEmpty()) {
        EXPECT_EQ(view->flow()->chosenFiles().staying, 0);
        EXPECT_FALSE(shown(QStringLiteral("chosenStayText")));
        EXPECT_TRUE(shown(QStringLiteral("copyMissingBanner")));
    } else {
        const QString said = CleanupChangeTexts::chosenFilesStay(
            3, {FileGaps::folderCount(FileGap::notInCopy, 1), FileGaps::folderCount(FileGap::copyMissing, 1),
                FileGaps::folderCount(FileGap::copyChanged, 1)});
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("chosenStayText")); }, 20000));
        EXPECT_EQ(qobject_cast<QLabel*>(visible(QStringLiteral("chosenStayText")))->text().remove(QChar(0x2060)), said);
        EXPECT_FALSE(shown(QStringLiteral("copyVerifiedBanner")));
    }
    QMessageBox* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    if (!c.staying.isEmpty()) {
        EXPECT_TRUE(alert->text().startsWith(QStringLiteral("3 "))) << alert->text().toStdString();
    }
    click(alert->findChild<QPushButton*>(QStringLiteral("alertConfirmDeleteButton")));
    ASSERT_TRUE(waitStep(CleanupStep::done));
    settle();
    EXPECT_EQ(QDir(root + QStringLiteral("/DCIM/100MSDCF")).entryList(QDir::Files), c.staying);
    EXPECT_TRUE(QDir(root + QStringLiteral("/PRIVATE/M4ROOT/CLIP")).entryList(QDir::Files).isEmpty());
    // The done step says what it kept, as kept, or that the card is cleared,
    // never both; nothing kept for want of a good copy is said to have failed.
    EXPECT_TRUE(waitUntil([&] { return shown(c.staying.isEmpty() ? QStringLiteral("allClearedBadge") : QStringLiteral("keptForProofHeading")); }));
    EXPECT_FALSE(shown(c.staying.isEmpty() ? QStringLiteral("keptForProofHeading") : QStringLiteral("allClearedBadge")));
    EXPECT_FALSE(shown(QStringLiteral("stayedHeading")));
    EXPECT_FALSE(shown(QStringLiteral("failureBox")));
}

INSTANTIATE_TEST_SUITE_P(
    Cards, CleanupSelectAllTest,
    ::testing::Values(SelectAllCase{"verified", VerificationMode::full,
                                    {QStringLiteral("DSC00001.JPG"), QStringLiteral("DSC00002.JPG"), QStringLiteral("DSC00005.JPG")}},
                      SelectAllCase{"unverified", VerificationMode::none, {}}),
    [](const ::testing::TestParamInfo<SelectAllCase>& info) { return std::string(info.param.name); });

// Every figure counts what will go and what stays: before the deletion from
// the proof as it stands (copies gone since the copy keep their card files,
// so they are not counted as going), and after it, also after a Cancel part
// of the way, from the card as it now is: the done step's remaining files,
// the folders' counts, and "View Cleanup Result", which neither calls an
// emptied folder gone from the card nor ticks it as an empty folder.
struct FiguresCase {
    const char* name;
    int copiesGone;   // copies of the first photos removed after the copy
    int cancelAfter;  // the file before which Cancel is pressed; -1: none
};

class CleanupFiguresTest : public CleanupViewTest, public ::testing::WithParamInterface<FiguresCase> {
protected:
    // Media files on the card now, and by folder.
    int mediaLeft(const QString& root, const QString& folder) const {
        return int(QDir(root + QLatin1Char('/') + folder).entryList(QDir::Files).size());
    }
};

TEST_P(CleanupFiguresTest, FiguresCountWhatGoesAndTheCardAsItIsAfterwards) {
    const FiguresCase& c = GetParam();
    photos = 6;
    const QString root = mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    QTemporaryDir dest;
    FileCopier copier;
    copyCard(&copier, root, dest.path(), VerificationMode::full);
    if (HasFatalFailure()) return;
    for (int i = 1; i <= c.copiesGone; ++i) {
        QDirIterator it(dest.path(), {QStringLiteral("DSC%1.JPG").arg(i, 5, 10, QLatin1Char('0'))}, QDir::Files,
                        QDirIterator::Subdirectories);
        ASSERT_TRUE(it.hasNext());
        ASSERT_TRUE(QFile::remove(it.next()));
    }
    open(1, &copier);
    view->resize(700, 900);
    scanFirstCard();
    if (HasFatalFailure()) return;
    click(visible(QStringLiteral("headerSelectAllButton")));
    openGate();
    if (HasFatalFailure()) return;

    const int going = photos + 2 - c.copiesGone;
    CleanupService* service = view->service();
    ASSERT_EQ(service->selectedEmptyCount(), 1);
    const QList<QLabel*> figures = view->findChildren<QLabel*>(QStringLiteral("confirmTotalFigure"));
    ASSERT_GE(figures.size(), 2);
    EXPECT_EQ(figures[0]->text(), QString::number(going));
    EXPECT_EQ(figures[1]->text(), ByteFormatter::format(going * 100));
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("permanentDeleteButton"))
                    ->text()
                    .endsWith(L10n::cleanupPermanentDeleteLabel(going, 1, 0, {})));
    QMessageBox* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    const QString message = alert->informativeText();
    EXPECT_TRUE(message.startsWith(L10n::cleanupAlertSummary(going, ByteFormatter::format(going * 100), 1, 0,
                                                             service->totalTrashFormattedSize(), {})))
        << message.toStdString();
    // The folder whose copies are gone is not proven; the clips' folder is.
    EXPECT_TRUE(message.endsWith(L10n::cleanupAlertProvenFolders(c.copiesGone == 0 ? 2 : 1))) << message.toStdString();

    if (c.cancelAfter >= 0) {
        service->setFileStepHook([this, at = c.cancelAfter](int index) {
            if (index == at) {
                reached.release();
                release.acquire();
            }
        });
    }
    click(alert->findChild<QPushButton*>(QStringLiteral("alertConfirmDeleteButton")));
    if (c.cancelAfter >= 0) {
        ASSERT_TRUE(reached.tryAcquire(1, 20000));
        settle();
        click(find(QStringLiteral("cancelDeletionButton")));
        release.release();
    }
    ASSERT_TRUE(waitUntil([&] { return view->flow()->step() == CleanupStep::done && !service->isDeleting() && doneDrawn(); }, 20000));
    settle();

    const QString photoFolder = QStringLiteral("DCIM/100MSDCF");
    const QString clipFolder = QStringLiteral("PRIVATE/M4ROOT/CLIP");
    const int left = mediaLeft(root, photoFolder) + mediaLeft(root, clipFolder);
    ASSERT_GT(left, 0);
    // What the engine holds is the card as it is, folder by folder.
    for (const CleanupFolderItem& folder : service->cardDataList().first().folders)
        EXPECT_EQ(folder.fileCount, mediaLeft(root, folder.relativePath)) << folder.relativePath.toStdString();
    EXPECT_TRUE(waitUntil([&] {
        auto* remaining = qobject_cast<QLabel*>(visible(QStringLiteral("remainingFiles")));
        return remaining && remaining->text() == L10n::cleanupRemainingNFiles(left);
    })) << "the done step does not count the " << left << " files left on the card";

    click(find(QStringLiteral("viewResultButton")));
    ASSERT_TRUE(waitStep(CleanupStep::selectFolders));
    settle();
    EXPECT_FALSE(notice().contains(CleanupChangeTexts::folderNoLongerOnCard())) << notice().toStdString();
    EXPECT_EQ(service->totalFileCount(), left);
    // An empty folder the deletion left behind was never chosen: only the
    // one the user chose (and a Cancel kept) may stand ticked.
    for (const EmptyFolderItem& empty : service->allEmptyFolders()) {
        if (empty.relativePath == QStringLiteral("DCIM/101MSDCF")) continue;
        EXPECT_FALSE(empty.isSelected) << empty.relativePath.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CleanupFiguresTest,
    ::testing::Values(FiguresCase{"cancelledOnceThePhotosWent", 0, 6}, FiguresCase{"copiesGoneCancelledPartWay", 2, 3},
                      FiguresCase{"copiesGoneToTheEnd", 2, -1}),
    [](const ::testing::TestParamInfo<FiguresCase>& info) { return std::string(info.param.name); });

TEST_F(CleanupViewTest, AQuickCopiedCardIsWarnedAboutAndNothingIsTicked) {
    const QString root = mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    QTemporaryDir dest;
    FileCopier copier;
    copyCard(&copier, root, dest.path(), VerificationMode::quick);
    open(1, &copier);
    // From the first moment it shows, the warning says what the card's copy
    // was: never that it has none, as it did while the card's marker (which
    // tells this card's copies from another's) was still being read.
    const auto warningTexts = [&] {
        QStringList texts;
        for (QLabel* text : find(QStringLiteral("quickCleanWarning"))->findChildren<QLabel*>()) texts << text->text();
        return texts.join(QStringLiteral(" | "));
    };
    ASSERT_TRUE(waitUntil([&] { return find<QLabel>(QStringLiteral("quickCleanVerifiedBadge"))->isHidden() &&
                                       shown(QStringLiteral("quickCleanWarning")); }, 30000));
    EXPECT_TRUE(warningTexts().contains(L10n::cleanupSizesOnlyWarning())) << warningTexts().toStdString();

    click(find(QStringLiteral("oneClickCleanButton")));
    // Nothing proven: the folder step, never a confirm step of zero files.
    ASSERT_TRUE(waitStep(CleanupStep::selectFolders));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("unprovenFoldersNotice")); }, 30000));
    click(visible(QStringLiteral("unprovenShowAllButton")));
    QStringList reasons;
    // Read whole, not cut with the rest in a tooltip.
    for (QLabel* reason : view->findChildren<QLabel*>(QStringLiteral("unprovenFolderReason")))
        if (reason->isVisible()) reasons << reason->text();
    EXPECT_EQ(reasons, QStringList(2, L10n::cleanupReasonSizesOnly()));
    EXPECT_EQ(find<QLabel>(QStringLiteral("cleanupErrorText"))->text().remove(QChar(0x2060)), L10n::cleanupQuickCopyError(QStringLiteral("A001")));
    EXPECT_EQ(view->service()->selectedFileCount(), 0);
}

// The done step in the pane's language.
class CleanupViewLanguageTest : public CleanupViewTest, public ::testing::WithParamInterface<AppLanguage> {
protected:
    void SetUp() override { L10n::setCurrent(GetParam()); }

    // The visible labels of that name, by their whole text.
    QStringList shownTexts(const QString& name) const {
        QStringList texts;
        for (QLabel* label : view->findChildren<QLabel*>(name)) {
            if (!label->isVisible()) continue;
            const auto* elided = qobject_cast<ElidedLabel*>(label);
            texts << QString(elided ? elided->fullText() : label->text()).remove(QChar(0x2060));
        }
        texts.sort();
        return texts;
    }
};

// A photo, a folder of photos and a trash file that cannot be removed (marked
// immutable): the done step ends in the error that counts what stayed and
// says why, in the pane's language; it lists what stayed with its reason,
// apart from the clip folder the user unticked, and calls the card neither
// cleared nor safe to eject.
TEST_P(CleanupViewLanguageTest, WhatCouldNotBeRemovedIsCountedNamedAndNeverCalledCleared) {
    const QString root = mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    writeFile(root + QStringLiteral("/DCIM/102MSDCF/DSC00101.JPG"));
    writeFile(root + QStringLiteral("/DCIM/102MSDCF/DSC00102.JPG"));
    writeFile(root + QStringLiteral("/.Trashes/501/OLD.JPG"));
    const ImmutableEntry photo(root + QStringLiteral("/DCIM/100MSDCF/DSC00002.JPG"));
    const ImmutableEntry folder(root + QStringLiteral("/DCIM/102MSDCF"));
    const ImmutableEntry trash(root + QStringLiteral("/.Trashes/501/OLD.JPG"));
    if (!photo.isSet() || !folder.isSet() || !trash.isSet())
        GTEST_SKIP() << "cannot mark files immutable here (needs root and a file system that keeps the mark)";
    open(1);
    scanFirstCard();
    click(find(QStringLiteral("headerSelectAllButton")));
    click(tagged(QStringLiteral("folderTick"), folderId(QStringLiteral("PRIVATE/M4ROOT/CLIP"))));
    ASSERT_EQ(view->service()->selectedFileCount(), photos + 2);
    openGate();
    QMessageBox* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    click(alert->findChild<QPushButton*>(QStringLiteral("alertConfirmDeleteButton")));
    ASSERT_TRUE(waitStep(CleanupStep::done));

    EXPECT_EQ(photosLeft(root), 1);
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/DCIM/100MSDCF/DSC00002.JPG")));
    EXPECT_EQ(view->service()->deletedCount(), 2);
    const QString reason = CleanupChangeTexts::removalError(EPERM);
    const QString expected = CleanupChangeTexts::stayedSummary(4, {{reason, 4}});
    EXPECT_TRUE(expected.contains(GetParam() == AppLanguage::english ? QStringLiteral("4 chosen items")
                                                                      : QStringLiteral("4 个")));
    EXPECT_TRUE(waitUntil([&] { return shownTexts(QStringLiteral("failureReason")) == QStringList{expected}; }, 10000))
        << shownTexts(QStringLiteral("failureReason")).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(find<QLabel>(QStringLiteral("cleanupErrorText"))->text().remove(QChar(0x2060)), expected);
    if (GetParam() == AppLanguage::chinese) {
        EXPECT_FALSE(expected.contains(QStringLiteral("Operation not permitted")));
    }

    QStringList stayed{QStringLiteral("DCIM/100MSDCF/DSC00002.JPG"), QStringLiteral("DCIM/102MSDCF/DSC00101.JPG"),
                       QStringLiteral("DCIM/102MSDCF/DSC00102.JPG"), QStringLiteral(".Trashes")};
    stayed.sort();
    EXPECT_EQ(shownTexts(QStringLiteral("stayedPath")), stayed);
    EXPECT_EQ(shownTexts(QStringLiteral("stayedReason")), QStringList(4, reason));
    EXPECT_EQ(shownTexts(QStringLiteral("stayedHeading")), QStringList{CleanupChangeTexts::stayedHeading(4)});
    // The folder the user kept is told apart; the folders holding what stayed are not among it.
    EXPECT_EQ(shownTexts(QStringLiteral("keptHeading")), QStringList{CleanupChangeTexts::keptByChoiceHeading()});
    EXPECT_EQ(shownTexts(QStringLiteral("remainingFolder")), QStringList{QStringLiteral("PRIVATE/M4ROOT/CLIP")});
    EXPECT_FALSE(shown(QStringLiteral("allClearedBadge")));
    EXPECT_FALSE(shown(QStringLiteral("allClearedSafe")));
    // Nothing of it is cut, once the pane has laid out the lines it just gained.
    QStringList faults;
    EXPECT_TRUE(waitUntil([&] { return (faults = LayoutWalk::faults(view.get())).isEmpty(); }, 5000))
        << faults.join(QLatin1Char('\n')).toStdString();
}

// A change no look at the files shows, on the card or on its copy's drive,
// that only the deletion's read of the bytes finds: the photo stays. After
// "View Cleanup Result" the pane holds to what the deletion found: the
// photo's folder is not proven, no banner or badge calls the card safe,
// and "Delete Selected", the delete button and the final alert count only
// the files that will go (without it they counted the photo as proven and
// as going, and the deletion kept it once more). The next deletion keeps
// the photo as found, unread: it reads again exactly what the orange
// banner counted. Also after a Cancel part of the way, once the photo was
// found: the done step and "View Cleanup Result" count what is on the card.
struct KeptCase {
    const char* name;
    bool cardOnExfat;  // else the copies lie on a FAT drive
    FileGap gap;
    int photos = 3;
    int cancelAt = -1;  // the photo before which Cancel is pressed in the first deletion; -1: none
};

class CleanupKeptThenViewResult : public CleanupViewTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(CleanupKeptThenViewResult, ViewCleanupResultCountsOnlyWhatGoesAndCallsNothingSafe) {
    const KeptCase& c = GetParam();
    const QString root = mountBareCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    QTemporaryDir drives;
    std::optional<FuseExfatDrive> exfatCard;
    std::optional<FuseFatDrive> fatDrive;
    QString dest = drives.filePath(QStringLiteral("dest"));
    if (c.cardOnExfat) {
        if (!exfatCard.emplace(drives.filePath(QStringLiteral("card.img")), root).skipReason().isEmpty())
            GTEST_SKIP() << exfatCard->skipReason().toStdString();
        QDir().mkpath(dest);
    } else {
        dest = drives.filePath(QStringLiteral("fat"));
        if (!fatDrive.emplace(drives.filePath(QStringLiteral("drive.img")), dest).skipReason().isEmpty())
            GTEST_SKIP() << fatDrive->skipReason().toStdString();
    }
    photos = c.photos;
    for (int i = 1; i <= photos; ++i) writeFile(QStringLiteral("%1/DCIM/100MSDCF/DSC%2.JPG").arg(root).arg(i, 5, 10, QLatin1Char('0')));
    writeFile(root + QStringLiteral("/PRIVATE/M4ROOT/CLIP/C0001.MP4"));
    writeFile(root + QStringLiteral("/PRIVATE/M4ROOT/CLIP/C0002.MP4"));
    FileCopier copier;
    copyCard(&copier, root, dest, VerificationMode::full);
    if (HasFatalFailure()) return;
    const QString photo = root + QStringLiteral("/DCIM/100MSDCF/DSC00001.JPG");
    QString copy;
    for (QDirIterator it(dest, {QStringLiteral("DSC00001.JPG")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        copy = it.next();
    ASSERT_FALSE(copy.isEmpty());

    open(1, &copier);
    scanFirstCard();
    if (HasFatalFailure()) return;
    // The clips stay for the second deletion.
    click(tagged(QStringLiteral("folderTick"), folderId(QStringLiteral("PRIVATE/M4ROOT/CLIP"))));
    CopyTampering::writeOverKeepingTime(c.cardOnExfat ? photo : copy);
    CleanupService* service = view->service();
    openGate();
    if (HasFatalFailure()) return;
    QMessageBox* firstAlert = openAlert();
    ASSERT_NE(firstAlert, nullptr);
    if (c.cancelAt >= 0) {
        service->setFileStepHook([this, at = c.cancelAt](int index) {
            if (index == at) {
                reached.release();
                release.acquire();
            }
        });
    }
    click(firstAlert->findChild<QPushButton*>(QStringLiteral("alertConfirmDeleteButton")));
    if (c.cancelAt >= 0) {
        ASSERT_TRUE(reached.tryAcquire(1, 30000));
        settle();
        click(find(QStringLiteral("cancelDeletionButton")));
        release.release();
    }
    ASSERT_TRUE(waitUntil([&] { return view->flow()->step() == CleanupStep::done && !service->isDeleting() && doneDrawn(); }, 30000));
    service->setFileStepHook({});
    settle();
    EXPECT_TRUE(QFile::exists(photo));
    // The photo found changed stays, those after the Cancel stay too.
    const int left = c.cancelAt < 0 ? 1 : photos - (c.cancelAt - 1);
    EXPECT_EQ(photosLeft(root), left);
    ASSERT_TRUE(waitUntil([&] { return !drawnTexts(view.get(), QStringLiteral("keptReason")).isEmpty(); }, 10000));
    EXPECT_EQ(drawnTexts(view.get(), QStringLiteral("keptReason")), QStringList{FileGaps::reason(c.gap)});
    EXPECT_TRUE(waitUntil([&] {
        return drawnTexts(view.get(), QStringLiteral("remainingFiles")) == QStringList{L10n::cleanupRemainingNFiles(left + 2)};
    }, 10000)) << drawnTexts(view.get(), QStringLiteral("remainingFiles")).join(QLatin1Char('\n')).toStdString();

    click(visible(QStringLiteral("viewResultButton")));
    ASSERT_TRUE(waitStep(CleanupStep::selectFolders, 30000));
    settle();
    EXPECT_EQ(service->totalFileCount(), left + 2);
    const std::optional<UnprovenFolder> kept = view->flow()->unprovenFolder(QUuid::fromString(folderId(QStringLiteral("DCIM/100MSDCF"))));
    ASSERT_TRUE(kept.has_value()) << "the folder of the photo the deletion kept is counted as proven";
    EXPECT_EQ(kept->gapCounts, (QList<std::pair<FileGap, int>>{{c.gap, 1}}));
    for (const QString& folder : {QStringLiteral("DCIM/100MSDCF"), QStringLiteral("PRIVATE/M4ROOT/CLIP")}) {
        const QList<CleanupFolderItem> selected = view->service()->selectedFolders();
        const bool ticked = std::any_of(selected.cbegin(), selected.cend(),
                                        [&](const CleanupFolderItem& item) { return item.relativePath == folder; });
        if (!ticked) click(tagged(QStringLiteral("folderTick"), folderId(folder)));
    }
    ASSERT_EQ(view->service()->selectedFileCount(), left + 2);
    // All but the photo found changed: the other photos left and the clips.
    const int going = left - 1 + 2;
    const auto* remove = find<CleanupWrapButton>(QStringLiteral("folderDeleteButton"));
    EXPECT_TRUE(remove->text().endsWith(L10n::cleanupDeleteLabel(going, 0, 0, {}))) << remove->text().toStdString();

    openGate();
    if (HasFatalFailure()) return;
    settle();
    EXPECT_FALSE(shown(QStringLiteral("copyVerifiedBanner")));
    // Each file that goes is read again on one side, on the drive that cannot
    // show a change keeping size and time; the photo kept is not among them.
    const CleanupSelection::ChosenFiles chosen = view->flow()->chosenFiles();
    EXPECT_EQ(chosen.cardFilesReadAgain + chosen.copiesReadAgain, going);
    EXPECT_EQ(drawnTexts(view.get(), QStringLiteral("copiesReadAgainTitle")),
              QStringList{CleanupTexts::readAgainTitle(chosen).value_or(QString())});
    for (const QString& badge : drawnTexts(view.get(), QStringLiteral("cardCopyBadge")))
        EXPECT_FALSE(badge.contains(L10n::cleanupVerified())) << badge.toStdString();
    const auto* permanent = find<CleanupWrapButton>(QStringLiteral("permanentDeleteButton"));
    EXPECT_TRUE(permanent->text().endsWith(L10n::cleanupPermanentDeleteLabel(going, 0, 0, {}))) << permanent->text().toStdString();
    EXPECT_EQ(drawnTexts(view.get(), QStringLiteral("chosenStayText")),
              QStringList{CleanupChangeTexts::chosenFilesStay(1, {FileGaps::folderCount(c.gap, 1)})});
    QMessageBox* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    const QString message = alert->informativeText();
    EXPECT_TRUE(message.startsWith(L10n::cleanupAlertSummary(going, ByteFormatter::format(going * 100), 0, 0,
                                                             view->service()->totalTrashFormattedSize(), {})))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(L10n::cleanupAlertProvenFolders(1))) << message.toStdString();
    click(alert->findChild<QPushButton*>(QStringLiteral("alertConfirmDeleteButton")));
    ASSERT_TRUE(waitStep(CleanupStep::done, 30000));
    EXPECT_TRUE(QFile::exists(photo));
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/PRIVATE/M4ROOT/CLIP/C0001.MP4")));
    EXPECT_EQ(service->deletedCount(), going);
    EXPECT_EQ(photosLeft(root), 1);
    // The deletion read what the banner counted, and nothing besides.
    EXPECT_EQ(service->copiesToReadAgain(), going);
    EXPECT_EQ(service->copiesReadAgain(), going);
    EXPECT_EQ(service->bytesToReadAgain(), going * 100);
    EXPECT_EQ(service->bytesReadAgain(), going * 100);
    // Kept again with the reason it was found with.
    EXPECT_TRUE(waitUntil([&] {
        return drawnTexts(view.get(), QStringLiteral("keptReason")) == QStringList{FileGaps::reason(c.gap)};
    }, 10000)) << drawnTexts(view.get(), QStringLiteral("keptReason")).join(QLatin1Char('\n')).toStdString();
    view.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CleanupKeptThenViewResult,
    ::testing::Values(KeptCase{"CardFileRewrittenOnAnExfatCard", true, FileGap::cardFileChanged},
                      KeptCase{"CopyRewrittenOnAFatDrive", false, FileGap::copyChanged},
                      KeptCase{"CardFileRewrittenOnAnExfatCardCancelledPartWay", true, FileGap::cardFileChanged, 5, 3}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

// A card file rewritten in place on an ext4 card, its size and time kept:
// its identity shows the change. Every surface says the card file changed
// since it was copied (its copy stands as verified), never that copies are
// gone from the destination: the folder's row, the confirm step's card
// line, the final alert and the done step, which says it as kept.
TEST_P(CleanupViewLanguageTest, ACardFileChangedOnExt4IsNamedAsChangedOnTheCardOnEverySurface) {
    const QString root = mountBareCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    QTemporaryDir drives;
    Ext4LoopDrive card(drives.filePath(QStringLiteral("card.img")), root);
    if (!card.skipReason().isEmpty()) GTEST_SKIP() << card.skipReason().toStdString();
    for (int i = 1; i <= photos; ++i) writeFile(QStringLiteral("%1/DCIM/100MSDCF/DSC%2.JPG").arg(root).arg(i, 5, 10, QLatin1Char('0')));
    writeFile(root + QStringLiteral("/PRIVATE/M4ROOT/CLIP/C0001.MP4"));
    const QString dest = drives.filePath(QStringLiteral("dest"));
    QDir().mkpath(dest);
    FileCopier copier;
    copyCard(&copier, root, dest, VerificationMode::full);
    if (HasFatalFailure()) return;
    CopyTampering::writeOverKeepingTime(root + QStringLiteral("/DCIM/100MSDCF/DSC00002.JPG"));

    open(1, &copier);
    scanFirstCard();
    if (HasFatalFailure()) return;
    const QString changed = CleanupChangeTexts::cardFilesChanged(1);
    const QString copiesGone = L10n::cleanupReasonCopiesGone(1);
    const QStringList rowReasons = drawnTexts(view.get(), QStringLiteral("folderUnprovenReason"));
    ASSERT_EQ(rowReasons.size(), 1);
    EXPECT_TRUE(rowReasons.first().endsWith(CleanupChangeTexts::folderGaps({FileGaps::folderCount(FileGap::cardFileChanged, 1)})))
        << rowReasons.first().toStdString();
    click(tagged(QStringLiteral("folderTick"), folderId(QStringLiteral("DCIM/100MSDCF"))));

    openGate();
    if (HasFatalFailure()) return;
    settle();
    EXPECT_EQ(drawnTexts(view.get(), QStringLiteral("unverifiedCardReason")), QStringList{changed});
    QMessageBox* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    const QString message = alert->informativeText();
    EXPECT_TRUE(message.contains(L10n::cleanupAlertCardNotProven(QStringLiteral("A001"), changed))) << message.toStdString();
    EXPECT_FALSE(message.contains(copiesGone)) << message.toStdString();
    EXPECT_EQ(alert->text(), CleanupChangeTexts::chosenFilesStay(1, {FileGaps::folderCount(FileGap::cardFileChanged, 1)}));
    click(alert->findChild<QPushButton*>(QStringLiteral("alertConfirmDeleteButton")));
    ASSERT_TRUE(waitStep(CleanupStep::done, 30000));
    settle();
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/DCIM/100MSDCF/DSC00002.JPG")));
    EXPECT_EQ(view->service()->errorMessage().value_or(QString()),
              CleanupChangeTexts::keptSummary(1, {{CleanupChangeTexts::stayedCardFileChanged(), 1}}))
        << view->service()->errorMessage().value_or(QString()).toStdString();
    EXPECT_TRUE(waitUntil([&] { return !drawnTexts(view.get(), QStringLiteral("keptReason")).isEmpty(); }, 10000));
    EXPECT_EQ(drawnTexts(view.get(), QStringLiteral("keptReason")), QStringList{CleanupChangeTexts::stayedCardFileChanged()});
    EXPECT_FALSE(shown(QStringLiteral("stayedHeading")));
    EXPECT_FALSE(shown(QStringLiteral("failureBox")));
    view.reset();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, CleanupViewLanguageTest,
                         ::testing::Values(AppLanguage::english, AppLanguage::chinese),
                         [](const ::testing::TestParamInfo<AppLanguage>& info) {
                             return std::string(info.param == AppLanguage::english ? "English" : "Chinese");
                         });

// Each way the pane scans the cards again while the confirm step is open.
// (A copy of this very card changes its proof as well: that is told already.)
enum class ScanAgain { tripAway, anotherCardCopied };

class CleanupConfirmVoidedTest : public CleanupViewTest, public ::testing::WithParamInterface<ScanAgain> {};

// A folder no copy proves, ticked by hand and confirmed with the phrase and
// the tick: files added to it before the pane scans again are files the user
// never saw, so the confirmation goes with them. The pane is back on the
// folders, the phrase and the tick cleared, the folder unticked and named
// with its counts; nothing is deleted.
TEST_P(CleanupConfirmVoidedTest, FilesAddedToAConfirmedFolderTakeTheUserBackFromTheConfirmStep) {
    photos = 30;
    const QString root = mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    FileCopier copier;
    open(1, &copier);
    scanFirstCard();
    const QString photoFolder = QStringLiteral("DCIM/100MSDCF");
    ASSERT_TRUE(waitUntil([&] { return tagged(QStringLiteral("folderTick"), folderId(photoFolder)) != nullptr; }, 20000));
    ASSERT_EQ(view->service()->selectedFileCount(), 0) << "no copy proves the card: nothing is ticked for the user";
    click(tagged(QStringLiteral("folderTick"), folderId(photoFolder)));
    ASSERT_EQ(view->service()->selectedFileCount(), 30);
    openGate();
    ASSERT_TRUE(view->flow()->deleteGateOpen());

    for (int i = 31; i <= 50; ++i) writeFile(QStringLiteral("%1/DCIM/100MSDCF/DSC%2.JPG").arg(root).arg(i, 5, 10, QLatin1Char('0')));
    QTemporaryDir otherCard;
    QTemporaryDir dest;
    switch (GetParam()) {
    case ScanAgain::tripAway:
        view->hide();
        settle();
        view->show();
        break;
    case ScanAgain::anotherCardCopied:
        writeFile(otherCard.filePath(QStringLiteral("DCIM/100MSDCF/DSC00001.JPG")));
        copyCard(&copier, otherCard.path(), dest.path(), VerificationMode::full, QStringLiteral("B002"));
        break;
    }
    const QString line = CleanupChangeTexts::changedFolder(QStringLiteral("A001"), photoFolder,
                                                           CleanupChangeTexts::folderFilesChanged(30, 50));
    ASSERT_TRUE(waitUntil([&] { return notice().split(QLatin1Char('\n')).contains(line); }, 30000)) << notice().toStdString();
    EXPECT_EQ(notice().split(QLatin1Char('\n')).first(), CleanupChangeTexts::backFromConfirm(1));
    EXPECT_EQ(view->flow()->step(), CleanupStep::selectFolders);
    EXPECT_TRUE(view->flow()->confirmText().isEmpty());
    EXPECT_FALSE(view->flow()->riskAcknowledged());
    EXPECT_EQ(view->service()->selectedFileCount(), 0);
    EXPECT_EQ(view->service()->totalFileCount(), 52);

    // Ticked again with the 50 in view, the confirm step opens closed.
    click(tagged(QStringLiteral("folderTick"), folderId(photoFolder)));
    click(find(QStringLiteral("folderDeleteButton")));
    ASSERT_TRUE(waitStep(CleanupStep::confirm));
    settle();
    EXPECT_TRUE(find<QLineEdit>(QStringLiteral("confirmPhraseField"))->text().isEmpty());
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("riskCheckBox"))->isChecked());
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("permanentDeleteButton"))->isEnabled());
    EXPECT_EQ(view->service()->selectedFileCount(), 50);
    EXPECT_EQ(photosLeft(root), 50);
}

INSTANTIATE_TEST_SUITE_P(EveryScanAgain, CleanupConfirmVoidedTest,
                         ::testing::Values(ScanAgain::tripAway, ScanAgain::anotherCardCopied),
                         [](const ::testing::TestParamInfo<ScanAgain>& info) {
                             switch (info.param) {
                             case ScanAgain::tripAway: return std::string("TripAway");
                             case ScanAgain::anotherCardCopied: return std::string("AnotherCardCopied");
                             }
                             return std::string();
                         });

// Cards of cameras whose clips are not in the usual folders, copied with full
// verification through the copy engine: the cleanup sees their clips as the
// copy did, proves and cleans them, and only then calls the card cleared.
struct CameraCard {
    const char* camera;
    const char* name;
    QStringList clips;  // below the card root
    QStringList sidecars;
};

class CleanupCameraCardTest : public CleanupViewTest, public ::testing::WithParamInterface<CameraCard> {};

TEST_P(CleanupCameraCardTest, AVerifiedCardIsCleanedLikeAnyOther) {
    const CameraCard& camera = GetParam();
    const QString name = QString::fromLatin1(camera.name);
    const QString root = mountBareCard(name, QStringLiteral("sdb"), QStringLiteral("8:17"));
    for (const QString& clip : camera.clips) writeFile(root + QLatin1Char('/') + clip, 4096);
    for (const QString& sidecar : camera.sidecars) writeFile(root + QLatin1Char('/') + sidecar, 64);
    QTemporaryDir dest;
    FileCopier copier;
    copyCard(&copier, root, dest.path(), VerificationMode::full, name);
    open(1, &copier);

    click(find(QStringLiteral("oneClickCleanButton")));
    ASSERT_TRUE(waitStep(CleanupStep::confirm)) << camera.camera;
    settle();
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("copyVerifiedBanner")); }, 30000));
    EXPECT_EQ(view->service()->selectedFileCount(), camera.clips.size());
    openGate();
    QMessageBox* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    click(alert->findChild<QPushButton*>(QStringLiteral("alertConfirmDeleteButton")));
    ASSERT_TRUE(waitStep(CleanupStep::done));

    for (const QString& clip : camera.clips) EXPECT_FALSE(QFile::exists(root + QLatin1Char('/') + clip)) << clip.toStdString();
    for (const QString& sidecar : camera.sidecars)
        EXPECT_TRUE(QFile::exists(root + QLatin1Char('/') + sidecar)) << sidecar.toStdString();
    EXPECT_TRUE(view->service()->stayedItems().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("allClearedBadge")); }, 10000));
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CleanupCameraCardTest,
    ::testing::Values(
        CameraCard{"RED",
                   "RED_A001",
                   {QStringLiteral("A001_C001_0101AB.RDM/A001_C001_0101AB.RDC/A001_C001_0101AB_001.R3D"),
                    QStringLiteral("A001_C001_0101AB.RDM/A001_C001_0101AB.RDC/A001_C001_0101AB_002.R3D"),
                    QStringLiteral("A001_C002_0101CD.RDM/A001_C002_0101CD.RDC/A001_C002_0101CD_001.R3D")},
                   {QStringLiteral("A001_C001_0101AB.RDM/A001_C001_0101AB.RDC/A001_C001_0101AB.RTN")}},
        // Blackmagic cameras record into the card root.
        CameraCard{"Blackmagic",
                   "BMPCC",
                   {QStringLiteral("A001_08151230_C001.braw"), QStringLiteral("A001_08151231_C002.braw")},
                   {QStringLiteral("A001_08151230_C001.sidecar")}}),
    [](const ::testing::TestParamInfo<CameraCard>& info) { return std::string(info.param.camera); });

// The quick clean card of a recorder's card counts its sound files with its
// photos; once the card is cleaned it claims nothing: no "Verified", no red
// button, only that nothing is left to clean. The card root, where the
// recorder put its files, is named as such on the confirm step.
TEST_F(CleanupViewTest, TheQuickCleanCardCountsAudioAndHasNothingToCleanOnceCleaned) {
    const QString root = mountBareCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    for (int i = 1; i <= 3; ++i) writeFile(QStringLiteral("%1/DCIM/100MSDCF/DSC%2.JPG").arg(root).arg(i, 5, 10, QLatin1Char('0')));
    writeFile(root + QStringLiteral("/ZOOM0001.WAV"));
    writeFile(root + QStringLiteral("/ZOOM0002.WAV"));
    QTemporaryDir dest;
    FileCopier copier;
    copyCard(&copier, root, dest.path(), VerificationMode::full);
    open(1, &copier);
    const auto counts = [&] {
        QStringList texts;
        if (QWidget* card = visible(QStringLiteral("quickCleanCard")))
            for (QLabel* l : card->findChildren<QLabel*>())
                if (l->isVisible()) texts << l->text();
        return texts.join(QLatin1Char('|'));
    };
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("quickCleanVerifiedBadge")); }, 30000)) << counts().toStdString();
    // The card's counts come from its walk off the GUI thread, which may end after the badge shows.
    waitUntil([&] { return counts().contains(L10n::cleanupNPhotos(3)) && counts().contains(L10n::cleanupNAudio(2)); },
              30000);
    EXPECT_TRUE(counts().contains(L10n::cleanupNPhotos(3))) << counts().toStdString();
    EXPECT_TRUE(counts().contains(L10n::cleanupNAudio(2))) << counts().toStdString();

    click(find(QStringLiteral("oneClickCleanButton")));
    ASSERT_TRUE(waitStep(CleanupStep::confirm));
    settle();
    EXPECT_EQ(view->service()->selectedFileCount(), 5);
    QStringList outside;
    for (QLabel* path : view->findChildren<QLabel*>(QStringLiteral("nonWhitelistPath")))
        if (path->isVisible()) outside << path->text();
    EXPECT_EQ(outside, QStringList{L10n::cleanupCardRoot()});
    deleteWhatIsChosen();
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/ZOOM0001.WAV")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("gotItButton")); }, 20000));
    click(visible(QStringLiteral("gotItButton")));
    ASSERT_TRUE(waitStep(CleanupStep::selectCard));

    ASSERT_TRUE(waitUntil([&] { return counts().contains(L10n::cleanupNothingToClean()); }, 30000)) << counts().toStdString();
    EXPECT_FALSE(shown(QStringLiteral("quickCleanVerifiedBadge")));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("oneClickCleanButton"))->isEnabled());
}

// The quick clean's banner says what the proofs say now: more copies gone
// from the destination, seen when its drive is looked at again, change it.
TEST_F(CleanupViewTest, TheQuickCleansBannerFollowsTheCopiesAsTheyAreSeenAgain) {
    photos = 10;
    const QString root = mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    QTemporaryDir dest;
    FileCopier copier;
    copyCard(&copier, root, dest.path(), VerificationMode::full);
    fx.addMount(dest.path(), QStringLiteral("ext4"), QStringLiteral("/dev/sdz1"), QStringLiteral("8:200"));
    open(1, &copier);
    const auto removeCopies = [&](int from, int to) {
        for (int i = from; i <= to; ++i) {
            QDirIterator copies(dest.path(), {QStringLiteral("DSC%1.JPG").arg(i, 5, 10, QLatin1Char('0'))}, QDir::Files,
                                QDirIterator::Subdirectories);
            ASSERT_TRUE(copies.hasNext()) << i;
            ASSERT_TRUE(QFile::remove(copies.next()));
        }
    };
    removeCopies(1, 2);
    // On the confirm step the message heads the step's own column.
    const auto banner = [&] {
        auto* text = qobject_cast<QLabel*>(visible(QStringLiteral("confirmErrorText")));
        return text ? text->text().remove(QChar(0x2060)) : QString();
    };
    const auto expected = [&] {
        const QList<CardCleanupData> cards = view->flow()->scannedCards();
        if (cards.isEmpty()) return QString();
        return CleanupTexts::quickCleanWarning(QStringLiteral("A001"), view->flow()->cardProof(cards.first())).value_or(QString());
    };
    ASSERT_TRUE(view->flow()->startQuickCleanup(scanner->volumes().first()));
    ASSERT_TRUE(waitUntil([&] { return !banner().isEmpty() && !view->service()->isScanning(); }, 30000));
    settle();
    const QString first = banner();
    ASSERT_EQ(first, expected());

    removeCopies(3, 5);
    fx.removeMount(dest.path());
    scanner->mountWatcher().poll();
    ASSERT_TRUE(waitUntil([&] { return banner() != first; }, 30000)) << banner().toStdString();
    settle();
    EXPECT_EQ(banner(), expected());
}

// A copy that ended while the pane stood on the done step of an earlier
// deletion: back on the tab, the pane starts over at the card step.
TEST_F(CleanupViewTest, ACopyEndedSinceTheDoneStepStartsThePaneOver) {
    mountCard(QStringLiteral("A001"), QStringLiteral("sdb"), QStringLiteral("8:17"));
    FileCopier copier;
    open(1, &copier);
    scanFirstCard();
    click(find(QStringLiteral("headerSelectAllButton")));
    deleteWhatIsChosen();

    // Away and back without a copy: the result is still the last run's.
    view->hide();
    view->show();
    settle();
    EXPECT_EQ(view->flow()->step(), CleanupStep::done);

    view->hide();
    QTemporaryDir otherCard;
    QTemporaryDir dest;
    writeFile(otherCard.filePath(QStringLiteral("DCIM/100MSDCF/DSC00001.JPG")));
    copyCard(&copier, otherCard.path(), dest.path(), VerificationMode::full, QStringLiteral("B002"));
    view->show();
    ASSERT_TRUE(waitStep(CleanupStep::selectCard));
    EXPECT_TRUE(view->service()->cardDataList().isEmpty());
    EXPECT_TRUE(view->flow()->selectedVolumeIDs().isEmpty());
}

TEST(CleanupViewInWindow, CleanCardOpensThePaneOnThatCardAloneFreshlyScanned) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    FakeCardWindow cards({QStringLiteral("C003"), QStringLiteral("D004")},
                         [](const QString& root) { writeFile(root + QStringLiteral("/DCIM/100MSDCF/DSC00001.JPG")); });
    ContentView& window = cards.window();
    VolumeScanner* scanner = cards.scanner();
    ASSERT_TRUE(cards.waitForCards());
    auto volumeNamed = [&](const QString& name) {
        for (const VolumeInfo& volume : scanner->volumes())
            if (volume.name == name) return volume;
        return VolumeInfo();
    };
    auto* pane = window.findChild<CleanupView*>(QStringLiteral("cleanupView"));
    ASSERT_NE(pane, nullptr);

    // Earlier, D004 (never copied) was scanned in the cleanup pane and ticked by hand.
    window.state().setLeftPanelMode(LeftPanelMode::cleanup);
    pane->flow()->toggleVolumeChecked(volumeNamed(QStringLiteral("D004")).id);
    ASSERT_TRUE(pane->flow()->startScan(pane->selectedVolumes()));
    ASSERT_TRUE(waitUntil([&] { return pane->flow()->step() == CleanupStep::selectFolders; }));
    EXPECT_EQ(pane->service()->selectedFileCount(), 0);
    pane->service()->selectAll();
    EXPECT_EQ(pane->service()->selectedFileCount(), 1);
    window.state().setLeftPanelMode(LeftPanelMode::copy);

    // C003's copy ends; its completion card's "Clean Card".
    const VolumeInfo c003 = volumeNamed(QStringLiteral("C003"));
    auto job = std::make_shared<CopyJob>(
        CopyRequest{.source = c003, .destination = home.path(), .folderNameOverride = QStringLiteral("C003")});
    auto* overlay = window.findChild<CompletionOverlay*>(QStringLiteral("completionOverlay"));
    ASSERT_NE(overlay, nullptr);
    overlay->showFor({job}, c003.url);
    auto* clean = overlay->findChild<QPushButton*>(QStringLiteral("cleanCardButton"));
    ASSERT_NE(clean, nullptr);
    clean->click();
    EXPECT_EQ(window.state().leftPanelMode(), LeftPanelMode::cleanup);
    // No copy of it proves anything: the folder step names why, never a
    // confirm step of zero files.
    ASSERT_TRUE(waitUntil([&] { return pane->flow()->step() == CleanupStep::selectFolders; }));

    // Only C003, scanned now; nothing is ticked.
    ASSERT_EQ(pane->service()->cardDataList().size(), 1);
    EXPECT_EQ(pane->service()->cardDataList().first().volume.url, c003.url);
    EXPECT_EQ(pane->flow()->selectedVolumeIDs(), QSet<QUuid>{c003.id});
    EXPECT_EQ(pane->service()->selectedFileCount(), 0);
    const auto reasons = [&] {
        QStringList shown;
        for (QLabel* reason : pane->findChildren<QLabel*>(QStringLiteral("folderUnprovenReason")))
            if (reason->isVisible()) shown << reason->toolTip();
        return shown;
    };
    EXPECT_TRUE(waitUntil([&] { return reasons().size() == 1; }, 30000)) << reasons().join(',').toStdString();
    EXPECT_TRUE(reasons().value(0).endsWith(L10n::cleanupReasonNoVerifiedCopy())) << reasons().join(',').toStdString();
    EXPECT_EQ(pane->flow()->processingError(), L10n::cleanupNoVerifyRecordError(QStringLiteral("C003")));
}

// As Eject takes every card of the batch, Clean Card opens cleanup on every
// card of it still mounted, and on no other card.
TEST(CleanupViewInWindow, CleanCardOfABatchOpensThePaneOnEveryCardOfIt) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    FakeCardWindow cards({QStringLiteral("C003"), QStringLiteral("D004"), QStringLiteral("E005")},
                         [](const QString& root) { writeFile(root + QStringLiteral("/DCIM/100MSDCF/DSC00001.JPG")); });
    ContentView& window = cards.window();
    VolumeScanner* scanner = cards.scanner();
    ASSERT_TRUE(cards.waitForCards());
    ASSERT_EQ(scanner->volumes().size(), 3);
    auto* pane = window.findChild<CleanupView*>(QStringLiteral("cleanupView"));
    ASSERT_NE(pane, nullptr);

    QList<std::shared_ptr<CopyJob>> batch;
    QSet<QUuid> batchIDs;
    QStringList batchURLs;
    for (const VolumeInfo& volume : scanner->volumes()) {
        if (volume.name == QStringLiteral("E005")) continue;
        batch << std::make_shared<CopyJob>(
            CopyRequest{.source = volume, .destination = home.path(), .folderNameOverride = volume.name});
        batchIDs.insert(volume.id);
        batchURLs << volume.url;
    }
    auto* overlay = window.findChild<CompletionOverlay*>(QStringLiteral("completionOverlay"));
    ASSERT_NE(overlay, nullptr);
    overlay->showFor(batch, batch.first()->sourceVolume().url);
    auto* clean = overlay->findChild<QPushButton*>(QStringLiteral("cleanCardButton"));
    ASSERT_NE(clean, nullptr);
    clean->click();
    // Nothing proven: the folder step, with every card of the batch.
    ASSERT_TRUE(waitUntil([&] { return pane->flow()->step() == CleanupStep::selectFolders; }));

    QStringList scanned;
    for (const CardCleanupData& card : pane->service()->cardDataList()) scanned << card.volume.url;
    EXPECT_EQ(scanned, batchURLs);
    EXPECT_EQ(pane->flow()->selectedVolumeIDs(), batchIDs);
    // Neither card has a verified copy: both are named, nothing is ticked.
    EXPECT_EQ(pane->flow()->verificationStatus().unmatchedCards, (QStringList{QStringLiteral("C003"), QStringLiteral("D004")}));
    EXPECT_EQ(pane->service()->selectedFileCount(), 0);
}

TEST(CleanupViewInWindow, ThePaneReplacesItsPlaceholderAndKeepsItsStateAcrossModes) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    FakeCardWindow cards({QStringLiteral("A001")});
    ContentView& window = cards.window();
    VolumeScanner* scanner = cards.scanner();
    ASSERT_TRUE(cards.waitForCards());
    auto* pane = window.findChild<CleanupView*>(QStringLiteral("cleanupView"));
    ASSERT_NE(pane, nullptr);
    window.state().setLeftPanelMode(LeftPanelMode::cleanup);
    QCoreApplication::processEvents();
    EXPECT_TRUE(pane->isVisible());
    EXPECT_TRUE(pane->isEnabled());
    pane->flow()->toggleVolumeChecked(scanner->volumes().first().id);
    window.state().setLeftPanelMode(LeftPanelMode::copy);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pane->isEnabled());
    window.state().setLeftPanelMode(LeftPanelMode::cleanup);
    EXPECT_EQ(window.findChild<CleanupView*>(QStringLiteral("cleanupView")), pane);
    EXPECT_EQ(pane->flow()->selectedVolumeIDs().size(), 1);
}

}  // namespace
