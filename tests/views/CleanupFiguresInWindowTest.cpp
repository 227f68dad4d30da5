#include "app/ContentView.h"
#include "app/FileCopierBridge.h"
#include "engine/CleanupService.h"
#include "engine/FileCopier.h"
#include "l10n/CleanupChangeTexts.h"
#include "l10n/CountText.h"
#include "l10n/L10n.h"
#include "model/VolumeScanner.h"
#include "platform/ByteFormatter.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupView.h"
#include "views/cleanup/CleanupWidgets.h"
#include "views/shared/ElidedLabel.h"

#include "support/EventLoop.h"
#include "support/FuseExfatDrive.h"
#include "support/MountFixture.h"
#include "support/TempHome.h"
#include "support/WindowFakes.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSemaphore>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include <unistd.h>

namespace {

void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QString photoPath(const QString& root, int folder, int photo) {
    return QStringLiteral("%1/DCIM/%2MSDCF/DSC%3.JPG").arg(root).arg(100 + folder).arg(photo, 5, 10, QLatin1Char('0'));
}

// The window over one mounted card A001 (on an exfat-fuse drive when asked)
// and the real copy engine, which copies the card with full verification
// before a test goes on; then `afterCopy` changes the card as a user's
// camera or another program would.
class CleanupFiguresInWindow : public ::testing::Test {
protected:
    void SetUp() override { L10n::setCurrent(AppLanguage::english); }
    void TearDown() override {
        release.release(100);
        if (pane) waitUntil([&] { return !pane->service()->isDeleting() && !pane->service()->isScanning(); }, 20000);
        window.reset();
        L10n::setCurrent(AppLanguage::system);
    }

    // Whether the card could be made (an exfat-fuse drive needs the tools).
    bool open(const std::function<void(const QString&)>& fill, const std::function<void(const QString&)>& afterCopy,
              bool onExfat = false) {
        root = mounts.addCard(QStringLiteral("A001"), 0);
        if (onExfat) {
            exfat.emplace(drives.filePath(QStringLiteral("card.img")), root);
            if (!exfat->skipReason().isEmpty()) return false;
        }
        fill(root);
        mounts.mountCard(root, 0);
        mounts.writeTable();
        auto volumes = std::make_unique<FixtureScannerSource>(mounts.options());
        scanner = volumes->scanner();
        window = std::make_unique<ContentView>(std::make_unique<FileCopierBridge>(), std::move(volumes), nullptr);
        window->resize(1200, 640);
        window->show();
        EXPECT_TRUE(waitUntil([&] { return scanner->volumes().size() == 1 && !scanner->isScanning(); }));
        pane = window->findChild<CleanupView*>(QStringLiteral("cleanupView"));
        auto* copier = qobject_cast<FileCopier*>(window->engine()->engineObject());
        bool completed = false;
        bool ended = false;
        const auto connection = QObject::connect(copier, &FileCopier::copyFinished, copier, [&](FileCopier::JobPtr job) {
            ended = true;
            completed = job->status() == CopyJobStatus::completed;
        });
        copier->startCopy({.source = scanner->volumes().first(), .destination = dest.path(),
                           .verificationMode = VerificationMode::full});
        EXPECT_TRUE(waitUntil([&] { return ended; }, 180000));
        QObject::disconnect(connection);
        EXPECT_TRUE(completed);
        afterCopy(root);
        window->state().setLeftPanelMode(LeftPanelMode::cleanup);
        settle();
        return true;
    }

    void settle() {
        waitUntil([&] { return !pane->flow()->isWorking(); }, 30000);
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    }
    template <typename T = QWidget>
    T* shown(const QString& name) const {
        for (T* w : window->findChildren<T*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    void clickWhenShown(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return shown(name) != nullptr; }, 30000)) << name.toStdString();
        click(shown(name));
    }
    // The done step is drawn once what stands on the card has been looked
    // at again, and drawn anew as each look comes back: it is reached once the
    // pane's work has ended and its headline shows.
    bool waitStep(CleanupStep step) {
        return waitUntil([&] {
            return pane->flow()->step() == step &&
                   (step != CleanupStep::done || (!pane->flow()->isWorking() && !pane->service()->isDeleting() && doneDrawn()));
        }, 60000);
    }
    bool doneDrawn() const { return !shownTexts(QStringLiteral("doneHeadline")).isEmpty(); }
    void scanTheCard() {
        clickWhenShown(QStringLiteral("volumeRowInfo"));
        clickWhenShown(QStringLiteral("startScanButton"));
        ASSERT_TRUE(waitStep(CleanupStep::selectFolders));
        settle();
    }
    // The confirm step's gate met and its final alert open.
    void openGateAndAlert() {
        ASSERT_TRUE(waitUntil([&] { return shown<QLineEdit>(QStringLiteral("confirmPhraseField")) != nullptr; }, 30000));
        QTest::keyClicks(shown<QLineEdit>(QStringLiteral("confirmPhraseField")), pane->flow()->confirmPhrase());
        clickWhenShown(QStringLiteral("riskCheckBox"));
        QWidget* remove = shown(QStringLiteral("permanentDeleteButton"));
        ASSERT_TRUE(waitUntil([&] { return remove->isEnabled(); }, 30000));
        click(remove);
        ASSERT_TRUE(waitUntil([&] { return pane->finalAlert() && pane->finalAlert()->isVisible(); }, 60000));
    }
    QString headerBadge() const {
        QLabel* badge = shown<QLabel>(QStringLiteral("headerSelectedBadge"));
        return badge ? badge->text() : QString();
    }
    QStringList ticked() const {
        QStringList folders;
        for (const CleanupFolderItem& folder : pane->service()->selectedFolders()) folders << folder.relativePath;
        return folders;
    }
    // The whole texts of the shown labels of that name (an elided one's too).
    QStringList shownTexts(const QString& name) const {
        QStringList texts;
        for (QLabel* label : window->findChildren<QLabel*>(name)) {
            if (!label->isVisible()) continue;
            const auto* elided = qobject_cast<ElidedLabel*>(label);
            texts << QString(elided ? elided->fullText() : label->text()).remove(QChar(0x2060));
        }
        texts.sort();
        return texts;
    }
    // Every control of the folder step the user needs stands inside the window.
    void expectFolderStepControlsOnScreen() {
        for (const char* name : {"folderDeleteButton", "reselectCardButton"}) {
            QWidget* control = shown(QString::fromLatin1(name));
            ASSERT_NE(control, nullptr) << name;
            const QRect inWindow(control->mapTo(window.get(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(window->rect().contains(inWindow)) << name;
        }
    }

    TempHome home;
    MountFixture mounts;
    QTemporaryDir drives;
    QTemporaryDir dest;
    std::optional<FuseExfatDrive> exfat;
    QString root;
    VolumeScanner* scanner = nullptr;
    std::unique_ptr<ContentView> window;
    CleanupView* pane = nullptr;
    QSemaphore reached;
    QSemaphore release;
};

// Select All over the card, then the confirm step, the final alert and the
// done step: the header's "Selected N", "Delete Selected (…)", the confirm
// step's figures and its button, the alert and the done step all count the
// same files and trash items, those the deletion takes (a photo shot after
// the copy stays, whatever was ticked; two trash folders are their items).
// After "View Cleanup Result" a folder holding only what stayed is not left
// ticked and the notice names each such folder, in a banner that keeps the
// window's minimum where it was however many it names, with the folder
// step's buttons on screen.
struct FiguresCase {
    const char* name;
    int folders;
    int photosPerFolder;
    int addedPerFolder;  // photos shot after the copy, in each folder
    int trashesFiles;    // files in ".Trashes"
    int trash0Files;     // files in ".Trash-<uid>"
    bool viewResult;
};

class CleanupFiguresAgree : public CleanupFiguresInWindow, public ::testing::WithParamInterface<FiguresCase> {};

TEST_P(CleanupFiguresAgree, EveryFigureCountsWhatTheDeletionTakes) {
    const FiguresCase& c = GetParam();
    const bool made = open(
        [&](const QString& card) {
            for (int f = 0; f < c.folders; ++f)
                for (int p = 0; p < c.photosPerFolder; ++p) writeFile(photoPath(card, f, p), QByteArray::number(f * 1000 + p));
            for (int t = 0; t < c.trashesFiles; ++t)
                writeFile(QStringLiteral("%1/.Trashes/501/OLD%2.JPG").arg(card).arg(t), QByteArray(10, 't'));
            for (int t = 0; t < c.trash0Files; ++t)
                writeFile(QStringLiteral("%1/.Trash-%2/files/GONE%3.JPG").arg(card).arg(::getuid()).arg(t), QByteArray(10, 'g'));
        },
        [&](const QString& card) {
            for (int f = 0; f < c.folders; ++f)
                for (int a = 0; a < c.addedPerFolder; ++a)
                    writeFile(photoPath(card, f, 90000 + a), QByteArray("shot after the copy"));
        });
    ASSERT_TRUE(made);
    if (HasFatalFailure()) return;
    const int going = c.folders * c.photosPerFolder;
    const int trash = c.trashesFiles + c.trash0Files;
    const QString grouped = CountText::grouped(going);

    scanTheCard();
    if (HasFatalFailure()) return;
    clickWhenShown(QStringLiteral("headerSelectAllButton"));
    EXPECT_EQ(ticked().size(), c.folders);
    EXPECT_EQ(headerBadge(), L10n::cleanupSelected() + QLatin1Char(' ') + grouped);
    EXPECT_TRUE(shown<CleanupWrapButton>(QStringLiteral("folderDeleteButton"))->text().endsWith(L10n::cleanupDeleteLabel(going, 0, trash, {})))
        << shown<CleanupWrapButton>(QStringLiteral("folderDeleteButton"))->text().toStdString();

    clickWhenShown(QStringLiteral("folderDeleteButton"));
    ASSERT_TRUE(waitStep(CleanupStep::confirm));
    settle();
    const QStringList figures = shownTexts(QStringLiteral("confirmTotalFigure"));
    EXPECT_TRUE(figures.contains(grouped)) << figures.join(QLatin1Char(',')).toStdString();
    if (trash > 0) {
        EXPECT_TRUE(figures.contains(CountText::grouped(trash))) << figures.join(QLatin1Char(',')).toStdString();
    }
    EXPECT_TRUE(shown<CleanupWrapButton>(QStringLiteral("permanentDeleteButton"))
                    ->text()
                    .endsWith(L10n::cleanupPermanentDeleteLabel(going, 0, trash, {})));
    openGateAndAlert();
    if (HasFatalFailure()) return;
    const QString message = pane->finalAlert()->informativeText();
    EXPECT_TRUE(message.startsWith(L10n::cleanupAlertSummary(going, ByteFormatter::format(pane->flow()->chosenFiles().goingBytes), 0,
                                                             trash, pane->service()->totalTrashFormattedSize(), {})))
        << message.toStdString();
    click(pane->finalAlert()->findChild<QPushButton*>(QStringLiteral("alertConfirmDeleteButton")));
    ASSERT_TRUE(waitStep(CleanupStep::done));
    settle();
    EXPECT_EQ(pane->service()->deletedCount(), going);
    // A refresh still due draws the step anew, its rows shown a turn later.
    EXPECT_TRUE(waitUntil([&] { return shownTexts(QStringLiteral("doneHeadline")) == QStringList{L10n::cleanupDeletedNFiles(going)}; }, 30000));
    EXPECT_EQ(shownTexts(QStringLiteral("doneHeadline")), QStringList{L10n::cleanupDeletedNFiles(going)});
    const QString trashLine = L10n::cleanupDeletedNTrash(trash);
    QStringList doneLines;
    for (QLabel* line : window->findChildren<QLabel*>())
        if (line->isVisible() && pane->isAncestorOf(line)) doneLines << line->text();
    EXPECT_EQ(doneLines.contains(trashLine), trash > 0) << doneLines.join(QLatin1Char('\n')).toStdString();

    if (c.viewResult) {
        clickWhenShown(QStringLiteral("viewResultButton"));
        ASSERT_TRUE(waitStep(CleanupStep::selectFolders));
        settle();
        // Each folder holds only the photos its verified copy never held:
        // nothing of it would go, so none stands ticked, and every figure
        // says nothing is chosen.
        EXPECT_TRUE(ticked().isEmpty()) << ticked().join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(headerBadge(), QString());
        auto* remove = shown<CleanupWrapButton>(QStringLiteral("folderDeleteButton"));
        ASSERT_NE(remove, nullptr);
        EXPECT_FALSE(remove->isEnabled());
        EXPECT_TRUE(remove->text().endsWith(L10n::cleanupDeleteLabel(0, 0, 0, {}))) << remove->text().toStdString();
        QLabel* notice = shown<QLabel>(QStringLiteral("cleanupChangeText"));
        ASSERT_NE(notice, nullptr) << "the ticks that could not stay are not named";
        const QStringList lines = notice->text().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.value(0), CleanupChangeTexts::ticksNotKept(c.folders));
        EXPECT_EQ(lines.size(), c.folders + 1);
        // Read whole on demand, in a list of bounded height.
        if (c.folders > 4) {
            clickWhenShown(QStringLiteral("cleanupChangeShowAllButton"));
            QWidget* banner = shown(QStringLiteral("cleanupChangeNotice"));
            ASSERT_NE(banner, nullptr);
            EXPECT_LE(banner->height(), 300);
        }
        expectFolderStepControlsOnScreen();
    }
    // However many folders it names, the window can still be made as small as it is designed to be.
    EXPECT_LE(window->minimumSize().height(), ContentView::kMinimumSize.height());
    EXPECT_LE(window->minimumSize().width(), ContentView::kMinimumSize.width());
}

INSTANTIATE_TEST_SUITE_P(
    Cards, CleanupFiguresAgree,
    ::testing::Values(FiguresCase{"FiveFoldersWhoseEveryFileStaysAfterViewResult", 5, 2, 1, 2, 0, true},
                      FiguresCase{"SelectAllOnALargeCard", 3, 100, 15, 0, 0, false},
                      FiguresCase{"TwoTrashFolders", 1, 2, 0, 2, 1, false},
                      FiguresCase{"FiveHundredFifteenFoldersAfterViewResult", 515, 1, 1, 0, 0, true}),
    [](const ::testing::TestParamInfo<FiguresCase>& info) { return std::string(info.param.name); });

// On an exfat-fuse card, a deletion cancelled part way: the done step names
// every media file the card still holds, as the card holds them. The chosen
// folders' files are named one by one (kept as no copy proves them, or not
// reached before Cancel), the folder the user did not tick under "Not
// chosen, kept" with its count; the figures add up to "N files remaining".
TEST_F(CleanupFiguresInWindow, TheDoneStepNamesEveryFileLeftOnAnExfatCard) {
    const bool made = open(
        [](const QString& card) {
            for (int p = 0; p < 3; ++p) writeFile(photoPath(card, 0, p), QByteArray::number(p));
            for (int p = 0; p < 8; ++p) writeFile(photoPath(card, 1, p), QByteArray::number(100 + p));
            for (int p = 0; p < 2; ++p) writeFile(photoPath(card, 2, p), QByteArray::number(200 + p));
        },
        [](const QString& card) {
            writeFile(photoPath(card, 0, 90000), QByteArray("shot after the copy"));
            writeFile(photoPath(card, 0, 90001), QByteArray("shot after the copy too"));
        },
        true);
    if (!made) GTEST_SKIP() << exfat->skipReason().toStdString();
    if (HasFatalFailure()) return;
    scanTheCard();
    if (HasFatalFailure()) return;
    clickWhenShown(QStringLiteral("headerSelectAllButton"));
    QString unchosenID;
    for (const CleanupFolderItem& folder : pane->service()->allFolders())
        if (folder.relativePath == QStringLiteral("DCIM/102MSDCF")) unchosenID = folder.id.toString(QUuid::WithoutBraces);
    QWidget* tick = nullptr;
    for (QWidget* box : window->findChildren<QWidget*>(QStringLiteral("folderTick")))
        if (box->isVisible() && box->property("cleanupItemId").toString() == unchosenID) tick = box;
    click(tick);
    settle();
    ASSERT_EQ(ticked().size(), 2);
    clickWhenShown(QStringLiteral("folderDeleteButton"));
    ASSERT_TRUE(waitStep(CleanupStep::confirm));
    settle();
    openGateAndAlert();
    if (HasFatalFailure()) return;
    // Cancel before the seventh file: some of the second folder's photos are never reached.
    pane->service()->setFileStepHook([this](int index) {
        if (index == 6) {
            reached.release();
            release.acquire();
        }
    });
    click(pane->finalAlert()->findChild<QPushButton*>(QStringLiteral("alertConfirmDeleteButton")));
    ASSERT_TRUE(reached.tryAcquire(1, 60000));
    settle();
    click(shown(QStringLiteral("cancelDeletionButton")));
    release.release();
    ASSERT_TRUE(waitUntil([&] { return pane->flow()->step() == CleanupStep::done && !pane->service()->isDeleting() && doneDrawn(); }, 60000));
    settle();

    QStringList onCard;
    for (const int folder : {0, 1}) {
        const QString path = QStringLiteral("DCIM/%1MSDCF").arg(100 + folder);
        for (const QString& name : QDir(root + QLatin1Char('/') + path).entryList(QDir::Files)) onCard << path + QLatin1Char('/') + name;
    }
    onCard.sort();
    const int unchosen = int(QDir(root + QStringLiteral("/DCIM/102MSDCF")).entryList(QDir::Files).size());
    ASSERT_EQ(unchosen, 2);
    ASSERT_GT(onCard.size(), 2) << "the Cancel came after the last photo";
    EXPECT_EQ(shownTexts(QStringLiteral("remainingFiles")), QStringList{L10n::cleanupRemainingNFiles(int(onCard.size()) + unchosen)});
    // Every list shown whole.
    for (int opened = 0; opened < 4; ++opened) {
        QPushButton* more = nullptr;
        for (QPushButton* button : window->findChildren<QPushButton*>(QStringLiteral("doneShowAllButton")))
            if (button->isVisible() && button->text().contains(L10n::cleanupShowAllN(0).section(QLatin1Char('('), 0, 0).trimmed()))
                more = button;
        if (!more) break;
        click(more);
    }
    for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
    QStringList named = shownTexts(QStringLiteral("keptPath")) + shownTexts(QStringLiteral("stayedPath")) +
                        shownTexts(QStringLiteral("notReachedPath"));
    named.sort();
    EXPECT_EQ(named, onCard);
    EXPECT_EQ(shownTexts(QStringLiteral("keptHeading")), QStringList{CleanupChangeTexts::keptByChoiceHeading()});
    EXPECT_EQ(shownTexts(QStringLiteral("remainingFolder")), QStringList{QStringLiteral("DCIM/102MSDCF")});
}

}  // namespace
