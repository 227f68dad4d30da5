#include "app/CompletionOverlay.h"
#include "app/ContentView.h"
#include "app/FileCopierBridge.h"
#include "engine/CleanupService.h"
#include "engine/FileCopier.h"
#include "engine/ReportStore.h"
#include "l10n/CleanupChangeTexts.h"
#include "l10n/L10n.h"
#include "model/FileGap.h"
#include "model/VolumeScanner.h"
#include "platform/AppPaths.h"
#include "platform/ByteFormatter.h"
#include "platform/MountInstance.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupTexts.h"
#include "views/cleanup/CleanupView.h"
#include "views/cleanup/CleanupWidgets.h"

#include "support/CopyTampering.h"
#include "support/EventLoop.h"
#include "support/FakeMountLine.h"
#include "support/MountFixture.h"
#include "support/TempHome.h"
#include "support/WindowFakes.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QDirIterator>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// More files than the job keeps verify results for, so the proof of every
// file is read from the copy's own record of the card.
constexpr int kPhotos = 2600;
const QString kPhotoFolder = QStringLiteral("DCIM/100MSDCF");
const QString kClipFolder = QStringLiteral("PRIVATE/M4ROOT/CLIP");

void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// The window over one mounted card and the real copy engine; the card is
// copied with full verification through the window, so its completion card
// is up when a test starts. Cleanup is then entered each way a user can.
class CleanupSelectionRule : public ::testing::Test {
public:
    void SetUp() override {
        L10n::setCurrent(AppLanguage::english);
        root = mounts.addCard(QStringLiteral("A001"), 0);
        for (int i = 1; i <= kPhotos; ++i)
            writeFile(QStringLiteral("%1/%2/DSC%3.JPG").arg(root, kPhotoFolder).arg(i, 5, 10, QLatin1Char('0')),
                      QByteArray::number(i));
        writeFile(root + QLatin1Char('/') + kClipFolder + QStringLiteral("/C0001.MP4"), QByteArray(3000, 'c'));
        QDir().mkpath(root + QStringLiteral("/DCIM/101MSDCF"));  // an empty numbered folder
        mounts.mountCard(root, 0);
        mounts.writeTable();
        auto volumes = std::make_unique<FixtureScannerSource>(mounts.options());
        scanner = volumes->scanner();
        window = std::make_unique<ContentView>(std::make_unique<FileCopierBridge>(), std::move(volumes), nullptr);
        window->resize(1200, 640);
        window->show();
        ASSERT_TRUE(waitUntil([&] { return scanner->volumes().size() == 1 && !scanner->isScanning(); }));
        pane = window->findChild<CleanupView*>(QStringLiteral("cleanupView"));
        ASSERT_NE(pane, nullptr);

        // The window's own engine copies the card, so the pane reads its reports.
        auto* copier = qobject_cast<FileCopier*>(window->engine()->engineObject());
        ASSERT_NE(copier, nullptr);
        std::shared_ptr<CopyJob> finished;
        // Only for this copy: a later one must not write to this frame.
        const auto connection =
            QObject::connect(copier, &FileCopier::copyFinished, copier, [&](FileCopier::JobPtr job) { finished = job; });
        copier->startCopy({.source = card(), .destination = dest.path(), .verificationMode = VerificationMode::full});
        const bool ended = waitUntil([&] { return finished != nullptr; }, 120000);
        QObject::disconnect(connection);
        ASSERT_TRUE(ended);
        ASSERT_EQ(finished->status(), CopyJobStatus::completed);
        // Its completion card, as the window shows it after a copy.
        copied = finished;
        window->findChild<CompletionOverlay*>(QStringLiteral("completionOverlay"))->showFor({finished}, card().url);
        window->state().setLeftPanelMode(LeftPanelMode::cleanup);
        settle();
    }
    void TearDown() override {
        if (pane) waitUntil([&] { return !pane->service()->isDeleting() && !pane->service()->isScanning(); }, 10000);
        L10n::setCurrent(AppLanguage::system);
    }

    VolumeInfo card() const { return scanner->volumes().first(); }
    // The pane's answers in and shown: no proof or read of the cards under
    // way, and the refresh they post handled. A loaded machine gives that
    // work its turn late, however few turns it takes on an idle one.
    void settle() {
        waitUntil([&] { return !pane->flow()->isWorking(); }, 20000);
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    }
    // The visible widget of that name, tagged with the item `id` when one is given.
    template <typename T = QWidget>
    T* shown(const QString& name, const QString& id = {}) const {
        for (T* w : window->findChildren<T*>(name))
            if (w->isVisible() && (id.isEmpty() || w->property("cleanupItemId").toString() == id)) return w;
        return nullptr;
    }
    // The unproven-folders notice's title as the user can read it: on its
    // lines, or in the tooltip of the line it is cut to.
    QString noticeTitle() const {
        QLabel* title = shown<QLabel>(QStringLiteral("unprovenNoticeTitle"));
        if (!title) return QStringLiteral("(no title shown)");
        return title->toolTip().isEmpty() ? title->text() : title->toolTip();
    }
    QStringList shownTexts(const QString& name) const {
        QStringList texts;
        for (QLabel* l : window->findChildren<QLabel*>(name))
            if (l->isVisible()) texts << l->toolTip();  // the whole text, however the label cuts it
        return texts;
    }
    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    // As a user would: waits for the control to show, then clicks it. A step
    // of 2,600 files takes a moment to lay out on a busy machine.
    void clickWhenShown(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return shown(name) != nullptr; }, 20000)) << name.toStdString();
        click(shown(name));
    }
    bool waitStep(CleanupStep step) {
        return waitUntil([&] { return pane->flow()->step() == step; }, 20000);
    }
    QString folderId(const QString& relativePath) const {
        for (const CleanupFolderItem& folder : pane->service()->allFolders())
            if (folder.relativePath == relativePath) return folder.id.toString(QUuid::WithoutBraces);
        return {};
    }
    QStringList tickedFolders() const {
        QStringList ticked;
        for (const CleanupFolderItem& folder : pane->service()->selectedFolders()) ticked << folder.relativePath;
        ticked.sort();
        return ticked;
    }

    // Ways into cleanup. Each ends where the scanned folders are shown.
    void throughCompletionCard() {
        auto* overlay = window->findChild<CompletionOverlay*>(QStringLiteral("completionOverlay"));
        // Shown again for a second round, as after the next copy.
        if (!overlay->isVisible()) {
            overlay->showFor({copied}, card().url);
            settle();
        }
        click(overlay->findChild<QPushButton*>(QStringLiteral("cleanCardButton")));
        ASSERT_TRUE(waitShown());
    }
    // The confirm step, or the folder step when nothing was proven.
    bool waitShown() {
        return waitUntil([&] {
            return pane->flow()->step() == CleanupStep::confirm || pane->flow()->step() == CleanupStep::selectFolders;
        }, 20000);
    }
    void dismissCompletionCard() {
        auto* overlay = window->findChild<CompletionOverlay*>(QStringLiteral("completionOverlay"));
        if (overlay->isVisible()) {
            click(overlay->findChild<QPushButton*>(QStringLiteral("gotItButton")));
            ASSERT_TRUE(waitUntil([&] { return !overlay->isVisible(); }));
        }
        window->state().setLeftPanelMode(LeftPanelMode::cleanup);
        settle();
    }
    void throughCleanupScan() {
        dismissCompletionCard();
        clickWhenShown(QStringLiteral("volumeRowInfo"));
        clickWhenShown(QStringLiteral("startScanButton"));
        ASSERT_TRUE(waitStep(CleanupStep::selectFolders));
    }
    void throughQuickClean() {
        dismissCompletionCard();
        clickWhenShown(QStringLiteral("oneClickCleanButton"));
        ASSERT_TRUE(waitShown());
    }
    // A deletion that takes only the empty folder, then "View Cleanup Result".
    void throughViewResult() {
        throughCleanupScan();
        clickWhenShown(QStringLiteral("headerDeselectAllButton"));
        clickWhenShown(QStringLiteral("emptyFolderRow"));
        ASSERT_EQ(pane->service()->selectedEmptyCount(), 1);
        ASSERT_EQ(pane->service()->selectedFileCount(), 0);
        clickWhenShown(QStringLiteral("folderDeleteButton"));
        ASSERT_TRUE(waitStep(CleanupStep::confirm));
        openGateAndAlert();
        click(pane->finalAlert()->findChild<QPushButton*>(QStringLiteral("alertConfirmDeleteButton")));
        ASSERT_TRUE(waitStep(CleanupStep::done));
        clickWhenShown(QStringLiteral("viewResultButton"));
        ASSERT_TRUE(waitStep(CleanupStep::selectFolders));
    }
    void openGateAndAlert() {
        settle();
        ASSERT_TRUE(waitUntil([&] { return shown<QLineEdit>(QStringLiteral("confirmPhraseField")) != nullptr; }, 20000));
        const QString phrase = pane->flow()->confirmPhrase();
        QLineEdit* field = shown<QLineEdit>(QStringLiteral("confirmPhraseField"));
        bool latin = true;
        for (const QChar c : phrase) latin = latin && c.unicode() < 0x80;
        if (latin) {
            QTest::keyClicks(field, phrase);
        } else {
            // As a Chinese input method commits it.
            QInputMethodEvent typed;
            typed.setCommitString(phrase);
            QCoreApplication::sendEvent(field, &typed);
        }
        clickWhenShown(QStringLiteral("riskCheckBox"));
        auto* remove = shown(QStringLiteral("permanentDeleteButton"));
        ASSERT_TRUE(waitUntil([&] { return remove->isEnabled(); }, 20000));
        click(remove);
        ASSERT_TRUE(waitUntil([&] { return pane->finalAlert() && pane->finalAlert()->isVisible(); }, 20000));
    }
    // From wherever the pane stands back to the card step.
    void leave() {
        CleanupFlow* flow = pane->flow();
        if (flow->step() == CleanupStep::confirm) flow->backToFolders();
        if (flow->step() == CleanupStep::selectFolders) flow->reselectCards();
        settle();
        ASSERT_EQ(flow->step(), CleanupStep::selectCard);
    }

    // The report of the copy made in SetUp.
    const CopyReport* copiedReport() const {
        for (const CopyReport& r : qobject_cast<FileCopier*>(window->engine()->engineObject())->reports())
            if (r.jobId == copied->id()) return &r;
        return nullptr;
    }
    // The copy of the card file named `name` at the destination.
    QString copyOf(const QString& name) const {
        QDirIterator copies(dest.path(), {name}, QDir::Files, QDirIterator::Subdirectories);
        return copies.hasNext() ? copies.next() : QString();
    }
    // The reasons the folders no copy proves are given, by folder.
    QMap<QString, QString> reasonsByFolder() const {
        QMap<QString, QString> reasons;
        for (const UnprovenFolder& folder : pane->flow()->unprovenFolders())
            reasons.insert(folder.relativePath, CleanupTexts::folderReasonText(folder, 3));
        return reasons;
    }
    // The whole texts of the shown labels of that name that wrap instead of cutting.
    // The word joiners that hold Chinese words whole draw as nothing.
    QStringList shownWrappedTexts(const QString& name) const {
        QStringList texts;
        for (QLabel* l : window->findChildren<QLabel*>(name))
            if (l->isVisible()) texts << l->text().remove(QChar(0x2060));
        return texts;
    }
    // The texts of the shown labels inside the widget of that name.
    QStringList textsIn(const QString& name) const {
        QStringList texts;
        if (QWidget* holder = shown(name))
            for (QLabel* l : holder->findChildren<QLabel*>())
                if (l->isVisible()) texts << l->text().remove(QChar(0x2060));
        return texts;
    }

    TempHome home;
    MountFixture mounts;
    QTemporaryDir dest;
    QString root;
    VolumeScanner* scanner = nullptr;
    std::shared_ptr<CopyJob> copied;
    std::unique_ptr<ContentView> window;
    CleanupView* pane = nullptr;
};

struct WayIn {
    const char* name;
    void (CleanupSelectionRule::*enter)();
    // The user unticked every media folder on the way (to delete only the
    // empty folder): the scan again keeps them unticked, whatever they prove.
    bool untickedByHand = false;
    // The folders the rule ticks, or none where the user unticked them all.
    QStringList ticked(const QStringList& proven) const { return untickedByHand ? QStringList{} : proven; }
};
// The completion card first, while it is still up; the deletion of the
// empty folder last.
const WayIn kWaysIn[] = {
    {"Clean Card on the completion card", &CleanupSelectionRule::throughCompletionCard},
    {"the Cleanup tab's own scan", &CleanupSelectionRule::throughCleanupScan},
    {"quick clean", &CleanupSelectionRule::throughQuickClean},
    {"View Cleanup Result", &CleanupSelectionRule::throughViewResult, true},
};

TEST_F(CleanupSelectionRule, ACardCopiedWithFullVerificationIsWhollyTickedInEveryWayIn) {
    for (const WayIn& way : kWaysIn) {
        SCOPED_TRACE(way.name);
        (this->*way.enter)();
        if (HasFatalFailure()) return;
        EXPECT_EQ(tickedFolders(), way.ticked({kPhotoFolder, kClipFolder}));
        EXPECT_EQ(pane->service()->selectedFileCount(), way.untickedByHand ? 0 : kPhotos + 1);
        EXPECT_TRUE(pane->flow()->verificationStatus().allVerified);
        settle();
        EXPECT_EQ(shown(QStringLiteral("unprovenFoldersNotice")), nullptr);
        EXPECT_EQ(shown(QStringLiteral("folderUnprovenReason")), nullptr);
        leave();
    }
}

// "Show all" names every file the folder keeps, not its first few.
TEST_F(CleanupSelectionRule, ShowAllNamesEveryFileAFolderKeeps) {
    QStringList lines;
    for (int i = 0; i < 4; ++i) {
        const QString added = kPhotoFolder + QStringLiteral("/DSC9999%1.JPG").arg(i);
        writeFile(root + QLatin1Char('/') + added, QByteArray("shot after the copy ") + QByteArray::number(i));
        lines << added;
    }
    const WayIn& way = kWaysIn[0];
    SCOPED_TRACE(way.name);
    (this->*way.enter)();
    if (HasFatalFailure()) return;
    settle();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("unprovenFoldersNotice")); }, 20000));
    clickWhenShown(QStringLiteral("unprovenShowAllButton"));
    EXPECT_EQ(shownTexts(QStringLiteral("unprovenFilePath")), lines);
    // Under why, counted once for them all and read whole.
    EXPECT_EQ(shownWrappedTexts(QStringLiteral("unprovenFileReason")),
              QStringList{CleanupChangeTexts::filesOfReason(FileGaps::folderCount(FileGap::notInCopy, 4))});
    EXPECT_TRUE(shownTexts(QStringLiteral("unprovenMoreFiles")).isEmpty());
    leave();
}

TEST_F(CleanupSelectionRule, APhotoShotAfterTheCopyLeavesExactlyItsFolderUntickedAndNamedInEveryWayIn) {
    const QString added = kPhotoFolder + QStringLiteral("/DSC99999.JPG");
    writeFile(root + QLatin1Char('/') + added, QByteArray("shot after the copy"));
    for (const WayIn& way : kWaysIn) {
        SCOPED_TRACE(way.name);
        (this->*way.enter)();
        if (HasFatalFailure()) return;
        EXPECT_EQ(tickedFolders(), way.ticked({kClipFolder}));
        EXPECT_EQ(pane->flow()->verificationStatus().unprovenFiles, QStringList{added});
        settle();

        // The warning's first line stands in view; the list is one click away.
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("unprovenFoldersNotice")); }, 20000));
        EXPECT_EQ(noticeTitle(), L10n::cleanupUnprovenLeftUnticked(1));
        EXPECT_TRUE(shownTexts(QStringLiteral("unprovenFilePath")).isEmpty());
        clickWhenShown(QStringLiteral("unprovenShowAllButton"));
        EXPECT_EQ(shownTexts(QStringLiteral("unprovenFolderName")), QStringList{kPhotoFolder});
        EXPECT_EQ(shownTexts(QStringLiteral("unprovenFilePath")), QStringList{added});
        EXPECT_EQ(shownWrappedTexts(QStringLiteral("unprovenFileReason")),
                  QStringList{CleanupChangeTexts::filesOfReason(FileGaps::folderCount(FileGap::notInCopy, 1))});

        // In the folder step the unticked row itself says why.
        if (pane->flow()->step() == CleanupStep::selectFolders) {
            auto* tick = shown<CleanupTickBox>(QStringLiteral("folderTick"), folderId(kPhotoFolder));
            ASSERT_NE(tick, nullptr);
            EXPECT_FALSE(tick->isChecked());
            EXPECT_EQ(shown<CleanupTickBox>(QStringLiteral("folderTick"), folderId(kClipFolder))->isChecked(),
                      !way.untickedByHand);
            const QStringList reasons = shownTexts(QStringLiteral("folderUnprovenReason"));
            ASSERT_EQ(reasons.size(), 1);
            EXPECT_TRUE(reasons.first().contains(QStringLiteral("DSC99999.JPG"))) << reasons.first().toStdString();
        }
        leave();
    }
    EXPECT_TRUE(QFile::exists(root + QLatin1Char('/') + added));
}

// The copy was verified in full, then its copies changed at the destination:
// the proof looks at them as they are now, whichever way the user comes in.
TEST_F(CleanupSelectionRule, CopiesNoLongerAtTheDestinationLeaveTheirFoldersUntickedAndNamedInEveryWayIn) {
    // The reasons the folder rows show, without their warning sign.
    const auto folderRowReasons = [&] {
        settle();
        QStringList reasons;
        for (const QString& text : shownTexts(QStringLiteral("folderUnprovenReason")))
            reasons << text.section(QLatin1Char(' '), 1);
        return reasons;
    };

    // The destination renamed away, as when the drive is reformatted or not mounted.
    const QString away = dest.path() + QStringLiteral("-away");
    ASSERT_TRUE(QDir().rename(dest.path(), away));
    const QString notConnected = L10n::cleanupReasonDestinationNotConnected();
    for (const WayIn& way : {kWaysIn[0], kWaysIn[1], kWaysIn[2]}) {
        SCOPED_TRACE(way.name);
        (this->*way.enter)();
        if (HasFatalFailure()) break;
        EXPECT_TRUE(tickedFolders().isEmpty()) << tickedFolders().join(',').toStdString();
        EXPECT_EQ(pane->service()->selectedFileCount(), 0);
        EXPECT_EQ(reasonsByFolder(), (QMap<QString, QString>{{kPhotoFolder, notConnected}, {kClipFolder, notConnected}}));
        EXPECT_FALSE(pane->flow()->verificationStatus().allVerified);
        if (pane->flow()->step() == CleanupStep::selectFolders) {
            EXPECT_EQ(folderRowReasons(), QStringList(2, notConnected));
        }
        leave();
    }
    ASSERT_TRUE(QDir().rename(away, dest.path()));

    // Back in place, but one photo's copy deleted at the destination.
    const QString gone = kPhotoFolder + QStringLiteral("/DSC00042.JPG");
    QDirIterator copies(dest.path(), {QStringLiteral("DSC00042.JPG")}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(copies.hasNext());
    ASSERT_TRUE(QFile::remove(copies.next()));
    for (const WayIn& way : kWaysIn) {
        SCOPED_TRACE(way.name);
        (this->*way.enter)();
        if (HasFatalFailure()) return;
        EXPECT_EQ(tickedFolders(), way.ticked({kClipFolder}));
        EXPECT_EQ(pane->service()->selectedFileCount(), way.untickedByHand ? 0 : 1);
        EXPECT_EQ(reasonsByFolder(), (QMap<QString, QString>{{kPhotoFolder, L10n::cleanupReasonCopiesGone(1)}}));
        // Never called a file missing from the copy: it was in it.
        EXPECT_TRUE(pane->flow()->verificationStatus().unprovenFiles.isEmpty());
        EXPECT_EQ(pane->flow()->verificationStatus().copiesGoneCards, QStringList{QStringLiteral("A001")});
        if (pane->flow()->step() == CleanupStep::selectFolders) {
            CleanupTickBox* tick = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                return (tick = shown<CleanupTickBox>(QStringLiteral("folderTick"), folderId(kPhotoFolder))) != nullptr;
            }, 20000));
            EXPECT_FALSE(tick->isChecked());
            EXPECT_EQ(folderRowReasons(), QStringList{L10n::cleanupReasonCopiesGone(1)});
        }
        leave();
    }
    EXPECT_TRUE(QFile::exists(root + QLatin1Char('/') + gone));
}

// A copy written over at the destination after its verification, with bytes
// of the same size, proves nothing: its folder stays unticked whichever way
// the user comes in, and every place that names the card says why.
TEST_F(CleanupSelectionRule, ACopyWrittenOverAtTheDestinationLeavesItsFolderUntickedAndNamedInEveryWayIn) {
    const QString clip = kClipFolder + QStringLiteral("/C0001.MP4");
    const QString clipCopy = copyOf(QStringLiteral("C0001.MP4"));
    ASSERT_FALSE(clipCopy.isEmpty());
    const QDateTime verifiedAt = QFileInfo(clipCopy).lastModified();
    {
        QFile copy(clipCopy);
        ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
        copy.write(QByteArray(3000, 'X'));
    }
    // The copy kept the card file's time, written before the copy began.
    ASSERT_NE(QFileInfo(clipCopy).lastModified(), verifiedAt);
    const QString changed = L10n::cleanupReasonCopiesChanged(1);
    for (const WayIn& way : kWaysIn) {
        SCOPED_TRACE(way.name);
        (this->*way.enter)();
        if (HasFatalFailure()) return;
        EXPECT_EQ(tickedFolders(), way.ticked({kPhotoFolder}));
        EXPECT_EQ(reasonsByFolder(),
                  (QMap<QString, QString>{{kClipFolder, L10n::cleanupReasonCopiesChangedNamed(1, QStringLiteral("C0001.MP4"))}}));
        EXPECT_FALSE(pane->flow()->verificationStatus().allVerified);
        EXPECT_TRUE(pane->flow()->verificationStatus().unprovenFiles.isEmpty());  // it was in the copy
        settle();
        if (pane->flow()->step() == CleanupStep::confirm) {
            // The card has a verified copy: never "no successful verification records".
            ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("copyNotProvenBanner")) != nullptr; }, 20000));
            EXPECT_EQ(shown(QStringLiteral("copyMissingBanner")), nullptr);
            EXPECT_EQ(shown(QStringLiteral("copyVerifiedBanner")), nullptr);
            EXPECT_EQ(shownWrappedTexts(QStringLiteral("unverifiedCardReason")), QStringList{changed});
        } else {
            EXPECT_EQ(shownTexts(QStringLiteral("folderUnprovenReason")).size(), 1);
        }
        leave();
    }
    EXPECT_TRUE(QFile::exists(root + QLatin1Char('/') + clip));
}

// Another file of the same size put in the copy's place is no proof either;
// a copy only locked read-only still is.
TEST_F(CleanupSelectionRule, ACopyReplacedByAnotherFileIsNoProofButOneLockedReadOnlyIs) {
    const QString photoCopy = copyOf(QStringLiteral("DSC00042.JPG"));
    const QString stranger = dest.path() + QStringLiteral("/stranger.JPG");
    writeFile(stranger, QByteArray(QFileInfo(photoCopy).size(), 'S'));
    ASSERT_TRUE(QFile::remove(photoCopy));
    ASSERT_TRUE(QFile::rename(stranger, photoCopy));
    const QString clipCopy = copyOf(QStringLiteral("C0001.MP4"));
    ASSERT_TRUE(QFile::setPermissions(clipCopy, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(copyOf(QStringLiteral("DSC00001.JPG")), QFileDevice::ReadOwner));
    for (const WayIn& way : {kWaysIn[1], kWaysIn[2]}) {
        SCOPED_TRACE(way.name);
        (this->*way.enter)();
        if (HasFatalFailure()) return;
        EXPECT_EQ(tickedFolders(), QStringList{kClipFolder});
        EXPECT_EQ(reasonsByFolder(),
                  (QMap<QString, QString>{{kPhotoFolder, L10n::cleanupReasonCopiesChangedNamed(1, QStringLiteral("DSC00042.JPG"))}}));
        leave();
    }
}

// With a file shot after the copy and a copy changed since, the pane says
// both, counted, and never that the card lacks a verified copy.
TEST_F(CleanupSelectionRule, EveryPlaceNamingTheCardSaysTheReasonsThatHold) {
    const QString added = QStringLiteral("DCIM/102MSDCF/DSC99999.JPG");
    writeFile(root + QLatin1Char('/') + added, QByteArray("shot after the copy"));
    {
        QFile copy(copyOf(QStringLiteral("C0001.MP4")));
        ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
        copy.write(QByteArray(3000, 'X'));
    }
    throughQuickClean();
    ASSERT_EQ(pane->flow()->step(), CleanupStep::confirm);
    EXPECT_EQ(tickedFolders(), QStringList{kPhotoFolder});
    settle();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("copyNotProvenBanner")) != nullptr; }, 20000));
    EXPECT_EQ(shown(QStringLiteral("copyMissingBanner")), nullptr);
    const QString reasons = L10n::cleanupCardFilesNotInCopy(1) + QStringLiteral("; ") + L10n::cleanupReasonCopiesChanged(1);
    EXPECT_EQ(shownWrappedTexts(QStringLiteral("unverifiedCardReason")), QStringList{reasons});
    EXPECT_EQ(pane->findChild<QLabel*>(QStringLiteral("cleanupErrorText"))->text().remove(QChar(0x2060)),
              L10n::cleanupCopiesGoneError(QStringLiteral("A001"), L10n::cleanupReasonCopiesChanged(1)) + QLatin1Char('\n') +
                  L10n::cleanupFilesNotInCopyError(QStringLiteral("A001"), 1));
    QStringList badges;
    for (QLabel* badge : pane->findChildren<QLabel*>(QStringLiteral("cardCopyBadge")))
        if (badge->isVisible()) badges << badge->text();
    ASSERT_EQ(badges.size(), 1);
    EXPECT_TRUE(badges.first().endsWith(L10n::cleanupNotProvenBadge()));
}

// The quick clean card's badge and counts come from the proof its one-click
// clean makes: a photo shot after the copy takes the badge away and is
// counted, also once the pane was left and came back.
TEST_F(CleanupSelectionRule, TheQuickCleanCardsBadgeAndCountsFollowWhatIsOnTheCard) {
    dismissCompletionCard();
    const auto counts = [&] { return textsIn(QStringLiteral("quickCleanCard")).join(QLatin1Char('|')); };
    ASSERT_TRUE(waitUntil([&] {
        return shown(QStringLiteral("quickCleanVerifiedBadge")) && counts().contains(L10n::cleanupNPhotos(kPhotos));
    }, 20000)) << counts().toStdString();
    EXPECT_TRUE(counts().contains(L10n::cleanupNVideos(1)));
    EXPECT_EQ(shown(QStringLiteral("quickCleanWarning")), nullptr);

    window->state().setLeftPanelMode(LeftPanelMode::copy);
    settle();
    writeFile(root + QLatin1Char('/') + kPhotoFolder + QStringLiteral("/DSC99999.JPG"), QByteArray("shot after the copy"));
    window->state().setLeftPanelMode(LeftPanelMode::cleanup);
    settle();
    ASSERT_TRUE(waitUntil([&] {
        return !shown(QStringLiteral("quickCleanVerifiedBadge")) && counts().contains(L10n::cleanupNPhotos(kPhotos + 1));
    }, 20000)) << counts().toStdString();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("quickCleanWarning")) != nullptr; }, 20000));
    EXPECT_TRUE(textsIn(QStringLiteral("quickCleanWarning")).contains(L10n::cleanupQuickCleanNotAllProven(1)))
        << counts().toStdString();
}

// Back on the Cleanup tab after the card changed, the pane scans it again
// instead of showing the scan it made before.
TEST_F(CleanupSelectionRule, ReturningToTheCleanupTabScansTheCardsAgain) {
    throughCleanupScan();
    ASSERT_EQ(tickedFolders(), (QStringList{kPhotoFolder, kClipFolder}));
    ASSERT_EQ(pane->service()->totalFileCount(), kPhotos + 1);
    window->state().setLeftPanelMode(LeftPanelMode::copy);
    settle();
    const QString added = kPhotoFolder + QStringLiteral("/DSC99999.JPG");
    writeFile(root + QLatin1Char('/') + added, QByteArray("shot while the pane was away"));

    window->state().setLeftPanelMode(LeftPanelMode::cleanup);
    settle();
    EXPECT_NE(pane->flow()->step(), CleanupStep::selectFolders);  // never the old scan
    ASSERT_TRUE(waitStep(CleanupStep::selectFolders));
    EXPECT_EQ(pane->service()->totalFileCount(), kPhotos + 2);
    EXPECT_EQ(tickedFolders(), QStringList{kClipFolder});
    EXPECT_EQ(pane->flow()->verificationStatus().unprovenFiles, QStringList{added});
}

// Scanned or proven again (a trip to Copy, a copy that ends, the drive with
// the copies unplugged and plugged back), the card keeps what the user
// ticked and unticked while the proof of each folder holds as it did; a tick
// the pane cannot keep is named with its reason, and comes back with the
// proof it was made under.
TEST_F(CleanupSelectionRule, EveryScanAgainKeepsTheUsersTicksOrSaysWhichItCouldNot) {
    mounts.addMount(dest.path(), QStringLiteral("ext4"), QStringLiteral("/dev/sdz1"), QStringLiteral("8:200"));
    scanner->mountWatcher().poll();
    const QString added = kPhotoFolder + QStringLiteral("/DSC99999.JPG");
    writeFile(root + QLatin1Char('/') + added, QByteArray("shot after the copy"));
    throughCleanupScan();
    ASSERT_EQ(tickedFolders(), QStringList{kClipFolder});
    // The photos ticked by hand, though one of them is in no copy; the proven clips kept.
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("folderTick"), folderId(kClipFolder)) != nullptr; }, 20000));
    click(shown(QStringLiteral("folderTick"), folderId(kClipFolder)));
    click(shown(QStringLiteral("folderTick"), folderId(kPhotoFolder)));
    ASSERT_EQ(tickedFolders(), QStringList{kPhotoFolder});
    const auto notice = [&] {
        QLabel* text = shown<QLabel>(QStringLiteral("cleanupChangeText"));
        return text ? text->text() : QString();
    };
    QSignalSpy scans(pane->service(), &CleanupService::scanFinished);
    const auto scannedAgain = [&] {
        const bool done = waitUntil([&] {
            return scans.count() > 0 && pane->flow()->step() == CleanupStep::selectFolders && !pane->service()->isScanning();
        }, 20000);
        scans.clear();
        settle();
        return done;
    };

    window->state().setLeftPanelMode(LeftPanelMode::copy);
    settle();
    window->state().setLeftPanelMode(LeftPanelMode::cleanup);
    ASSERT_TRUE(scannedAgain()) << "after a trip to Copy";
    EXPECT_EQ(tickedFolders(), QStringList{kPhotoFolder});
    EXPECT_TRUE(notice().isEmpty()) << notice().toStdString();

    // Another card's copy ends: the history changed, so the card is scanned again.
    QTemporaryDir otherCard;
    QTemporaryDir otherDest;
    writeFile(otherCard.filePath(QStringLiteral("DCIM/100MSDCF/DSC00001.JPG")), QByteArray("other card"));
    auto* copier = qobject_cast<FileCopier*>(window->engine()->engineObject());
    bool copied = false;
    const auto connection = QObject::connect(copier, &FileCopier::copyFinished, pane, [&](FileCopier::JobPtr) { copied = true; });
    copier->startCopy({.source = VolumeInfo(otherCard.path(), QStringLiteral("B002"), 0, 0, true, true, false, std::nullopt,
                                            std::nullopt),
                       .destination = otherDest.path(),
                       .verificationMode = VerificationMode::full});
    ASSERT_TRUE(waitUntil([&] { return copied && !copier->isRunning(); }, 60000));
    QObject::disconnect(connection);
    ASSERT_TRUE(scannedAgain()) << "after a copy ended";
    dismissCompletionCard();
    EXPECT_EQ(tickedFolders(), QStringList{kPhotoFolder});
    EXPECT_TRUE(notice().isEmpty()) << notice().toStdString();

    // The drive with the copies unplugged: the photos' proof is no longer
    // what they were ticked under, and the notice says so.
    const QString away = dest.path() + QStringLiteral("-away");
    ASSERT_TRUE(QDir().rename(dest.path(), away));
    mounts.removeMount(dest.path());
    scanner->mountWatcher().poll();
    ASSERT_TRUE(waitUntil([&] { return notice().startsWith(CleanupChangeTexts::ticksNotKept(1)); }, 20000))
        << notice().toStdString();
    EXPECT_TRUE(tickedFolders().isEmpty());
    const QStringList lines = notice().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << notice().toStdString();
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("\"A001\" ") + kPhotoFolder)) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(1).contains(L10n::cleanupReasonDestinationNotConnected())) << lines.at(1).toStdString();

    // Plugged back: the tick is back, the clips still kept, the notice gone.
    ASSERT_TRUE(QDir().rename(away, dest.path()));
    mounts.addMount(dest.path(), QStringLiteral("ext4"), QStringLiteral("/dev/sdz1"), QStringLiteral("8:200"));
    scanner->mountWatcher().poll();
    ASSERT_TRUE(waitUntil([&] { return tickedFolders() == QStringList{kPhotoFolder}; }, 20000));
    settle();
    EXPECT_TRUE(notice().isEmpty()) << notice().toStdString();

    // A photo shot while the pane was away: the tick was made for another
    // set of unproven files, so it goes, named with the new photo.
    window->state().setLeftPanelMode(LeftPanelMode::copy);
    settle();
    const QString later = kPhotoFolder + QStringLiteral("/DSC99998.JPG");
    writeFile(root + QLatin1Char('/') + later, QByteArray("shot while the pane was away"));
    window->state().setLeftPanelMode(LeftPanelMode::cleanup);
    ASSERT_TRUE(scannedAgain()) << "after a photo was shot";
    EXPECT_TRUE(tickedFolders().isEmpty());
    ASSERT_TRUE(notice().startsWith(CleanupChangeTexts::ticksNotKept(1))) << notice().toStdString();
    EXPECT_TRUE(notice().contains(QStringLiteral("DSC99998.JPG"))) << notice().toStdString();
    EXPECT_TRUE(QFile::exists(root + QLatin1Char('/') + later));
}

// The drive holding the copies unplugged and plugged back while the pane is
// open: the cards are proven again on the spot, without leaving the tab, and
// the folder the user chose to keep stays kept.
TEST_F(CleanupSelectionRule, ADestinationUnmountedAndMountedAgainIsSeenWithoutLeavingTheTab) {
    mounts.addMount(dest.path(), QStringLiteral("ext4"), QStringLiteral("/dev/sdz1"), QStringLiteral("8:200"));
    scanner->mountWatcher().poll();
    throughCleanupScan();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("folderTick"), folderId(kClipFolder)) != nullptr; }, 20000));
    click(shown(QStringLiteral("folderTick"), folderId(kClipFolder)));
    ASSERT_EQ(tickedFolders(), QStringList{kPhotoFolder});

    const QString away = dest.path() + QStringLiteral("-away");
    ASSERT_TRUE(QDir().rename(dest.path(), away));
    mounts.removeMount(dest.path());
    scanner->mountWatcher().poll();
    ASSERT_TRUE(waitUntil([&] { return pane->flow()->unprovenFolders().size() == 2; }, 20000));
    EXPECT_EQ(pane->flow()->step(), CleanupStep::selectFolders);
    EXPECT_TRUE(tickedFolders().isEmpty());
    settle();
    for (const QString& reason : shownTexts(QStringLiteral("folderUnprovenReason")))
        EXPECT_TRUE(reason.endsWith(L10n::cleanupReasonDestinationNotConnected())) << reason.toStdString();
    EXPECT_EQ(shownTexts(QStringLiteral("folderUnprovenReason")).size(), 2);

    ASSERT_TRUE(QDir().rename(away, dest.path()));
    mounts.addMount(dest.path(), QStringLiteral("ext4"), QStringLiteral("/dev/sdz1"), QStringLiteral("8:200"));
    scanner->mountWatcher().poll();
    ASSERT_TRUE(waitUntil([&] { return pane->flow()->unprovenFolders().isEmpty(); }, 20000));
    EXPECT_EQ(pane->flow()->step(), CleanupStep::selectFolders);
    EXPECT_EQ(tickedFolders(), QStringList{kPhotoFolder});
    settle();
    EXPECT_TRUE(shownTexts(QStringLiteral("folderUnprovenReason")).isEmpty());
}

// The drive with the copies unplugged on the confirm step sends the pane
// back to the folders with the reason; plugged back, the folders are ticked
// again and the notice, no longer true, goes.
TEST_F(CleanupSelectionRule, TheNoticeOfCopiesGoneFromTheConfirmStepGoesWhenTheDriveIsBack) {
    mounts.addMount(dest.path(), QStringLiteral("ext4"), QStringLiteral("/dev/sdz1"), QStringLiteral("8:200"));
    scanner->mountWatcher().poll();
    throughCleanupScan();
    ASSERT_EQ(tickedFolders(), (QStringList{kPhotoFolder, kClipFolder}));
    clickWhenShown(QStringLiteral("folderDeleteButton"));
    ASSERT_TRUE(waitStep(CleanupStep::confirm));
    const auto notice = [&] {
        QLabel* text = shown<QLabel>(QStringLiteral("cleanupChangeText"));
        return text ? text->text() : QString();
    };

    const QString away = dest.path() + QStringLiteral("-away");
    ASSERT_TRUE(QDir().rename(dest.path(), away));
    mounts.removeMount(dest.path());
    scanner->mountWatcher().poll();
    ASSERT_TRUE(waitStep(CleanupStep::selectFolders));
    ASSERT_TRUE(waitUntil([&] { return notice().startsWith(CleanupChangeTexts::backFromConfirm(2)); }, 20000))
        << notice().toStdString();
    EXPECT_TRUE(tickedFolders().isEmpty());
    EXPECT_TRUE(notice().contains(L10n::cleanupReasonDestinationNotConnected())) << notice().toStdString();

    ASSERT_TRUE(QDir().rename(away, dest.path()));
    mounts.addMount(dest.path(), QStringLiteral("ext4"), QStringLiteral("/dev/sdz1"), QStringLiteral("8:200"));
    scanner->mountWatcher().poll();
    ASSERT_TRUE(waitUntil([&] { return tickedFolders() == QStringList{kPhotoFolder, kClipFolder}; }, 20000));
    settle();
    EXPECT_TRUE(notice().isEmpty()) << notice().toStdString();
    EXPECT_EQ(pane->flow()->step(), CleanupStep::selectFolders);
}

// A trip to Copy from the confirm step keeps the step, the folders ticked by
// hand, the typed phrase and the tick while nothing changed; once a ticked
// folder has lost its proof the pane goes back to the folders and says which
// and why.
TEST_F(CleanupSelectionRule, TheConfirmStepSurvivesATripToCopyUntilATickedFolderChanges) {
    throughCleanupScan();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("folderTick"), folderId(kClipFolder)) != nullptr; }, 20000));
    click(shown(QStringLiteral("folderTick"), folderId(kClipFolder)));
    ASSERT_EQ(tickedFolders(), QStringList{kPhotoFolder});
    clickWhenShown(QStringLiteral("folderDeleteButton"));
    ASSERT_TRUE(waitStep(CleanupStep::confirm));
    settle();
    const QString phrase = pane->flow()->confirmPhrase();
    ASSERT_TRUE(waitUntil([&] { return shown<QLineEdit>(QStringLiteral("confirmPhraseField")) != nullptr; }, 20000));
    QTest::keyClicks(shown<QLineEdit>(QStringLiteral("confirmPhraseField")), phrase);
    clickWhenShown(QStringLiteral("riskCheckBox"));
    ASSERT_TRUE(pane->flow()->deleteGateOpen());

    const auto tripToCopy = [&](const std::function<void()>& meanwhile) {
        window->state().setLeftPanelMode(LeftPanelMode::copy);
        settle();
        meanwhile();
        // Back on the tab the cards are scanned again: the old scan is never shown.
        QSignalSpy scans(pane->service(), &CleanupService::scanFinished);
        window->state().setLeftPanelMode(LeftPanelMode::cleanup);
        return waitUntil([&] {
            return scans.count() > 0 && (pane->flow()->step() == CleanupStep::confirm ||
                                         pane->flow()->step() == CleanupStep::selectFolders);
        }, 20000);
    };
    ASSERT_TRUE(tripToCopy([] {}));
    settle();
    ASSERT_EQ(pane->flow()->step(), CleanupStep::confirm);
    EXPECT_EQ(tickedFolders(), QStringList{kPhotoFolder});
    EXPECT_EQ(pane->flow()->confirmPhrase(), phrase);
    ASSERT_TRUE(waitUntil([&] { return shown<QLineEdit>(QStringLiteral("confirmPhraseField")) != nullptr; }, 20000));
    EXPECT_EQ(shown<QLineEdit>(QStringLiteral("confirmPhraseField"))->text(), phrase);
    EXPECT_TRUE(shown<QCheckBox>(QStringLiteral("riskCheckBox"))->isChecked());
    EXPECT_TRUE(shown(QStringLiteral("permanentDeleteButton"))->isEnabled());
    EXPECT_EQ(shown(QStringLiteral("cleanupChangeNotice")), nullptr);

    const QString added = kPhotoFolder + QStringLiteral("/DSC99999.JPG");
    ASSERT_TRUE(tripToCopy([&] { writeFile(root + QLatin1Char('/') + added, QByteArray("shot on the way")); }));
    settle();
    EXPECT_EQ(pane->flow()->step(), CleanupStep::selectFolders);
    // The photo folder lost its proof, and the clip folder stays kept.
    EXPECT_TRUE(tickedFolders().isEmpty());
    EXPECT_TRUE(pane->flow()->confirmText().isEmpty());
    ASSERT_NE(shown(QStringLiteral("cleanupChangeNotice")), nullptr);
    const QStringList notice = shown<QLabel>(QStringLiteral("cleanupChangeText"))->text().split(QLatin1Char('\n'));
    ASSERT_EQ(notice.size(), 2);
    EXPECT_EQ(notice.at(0), CleanupChangeTexts::backFromConfirm(1));
    EXPECT_TRUE(notice.at(1).startsWith(QStringLiteral("\"A001\" ") + kPhotoFolder)) << notice.at(1).toStdString();
    EXPECT_TRUE(notice.at(1).contains(QStringLiteral("DSC99999.JPG"))) << notice.at(1).toStdString();
    EXPECT_TRUE(QFile::exists(root + QLatin1Char('/') + added));
}

// Select All still empties a card the user knows is copied elsewhere, but
// the confirm step and the final alert name the unproven folder ticked by hand.
TEST_F(CleanupSelectionRule, AnUnprovenFolderTickedByHandIsNamedOnTheConfirmStepAndInTheAlert) {
    const QString added = kPhotoFolder + QStringLiteral("/DSC99999.JPG");
    writeFile(root + QLatin1Char('/') + added, QByteArray("shot after the copy"));
    throughCleanupScan();
    // The folder step's header shows once the scan's proof has been applied.
    clickWhenShown(QStringLiteral("headerSelectAllButton"));
    EXPECT_EQ(tickedFolders(), (QStringList{kPhotoFolder, kClipFolder}));
    ASSERT_TRUE(waitUntil([&] { return shown<QLabel>(QStringLiteral("unprovenNoticeTitle")); }, 20000));
    EXPECT_EQ(noticeTitle(), L10n::cleanupUnprovenTickedByHand(1));

    clickWhenShown(QStringLiteral("folderDeleteButton"));
    ASSERT_TRUE(waitStep(CleanupStep::confirm));
    settle();
    ASSERT_TRUE(waitUntil([&] { return shown<QLabel>(QStringLiteral("unprovenNoticeTitle")); }, 20000));
    EXPECT_EQ(noticeTitle(), L10n::cleanupUnprovenTickedByHand(1));
    const QStringList reasons = shownTexts(QStringLiteral("folderUnprovenReason"));
    ASSERT_EQ(reasons.size(), 1);
    EXPECT_TRUE(reasons.first().contains(QStringLiteral("DSC99999.JPG")));

    openGateAndAlert();
    QMessageBox* alert = pane->finalAlert();
    EXPECT_TRUE(alert->informativeText().endsWith(L10n::cleanupAlertUnprovenFolders(kPhotoFolder) +
                                                  L10n::cleanupAlertProvenFolders(1)))
        << alert->informativeText().toStdString();
    click(alert->findChild<QPushButton*>(QStringLiteral("alertCancelButton")));
    EXPECT_EQ(pane->service()->deletedCount(), 0);
    EXPECT_TRUE(QFile::exists(root + QLatin1Char('/') + added));
}

using CopyTampering::writeOverKeepingTime;

// Another file of the copy's size and time renamed over it.
void replaceKeepingTime(const QString& path) {
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    const QString stranger = path + QStringLiteral(".stranger");
    writeFile(stranger, QByteArray(int(before.st_size), 'S'));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(stranger).constData(), times, 0), 0);
    ASSERT_EQ(::rename(QFile::encodeName(stranger).constData(), QFile::encodeName(path).constData()), 0);
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A copy written over with its time put back, or replaced by a file of its
// size and time, has the same size and modification time as the verified
// one: only its identity and then its bytes tell. Its folder is unticked
// and named whichever way the user comes in, and the card keeps the file.
TEST_F(CleanupSelectionRule, ACopyWrittenOverWithItsTimePutBackOrReplacedKeepsItsCardFileInEveryWayIn) {
    const QString clip = root + QLatin1Char('/') + kClipFolder + QStringLiteral("/C0001.MP4");
    const QString photo = root + QLatin1Char('/') + kPhotoFolder + QStringLiteral("/DSC00042.JPG");
    const QByteArray clipBytes = bytesOf(clip);
    const QByteArray photoBytes = bytesOf(photo);
    writeOverKeepingTime(copyOf(QStringLiteral("C0001.MP4")));
    replaceKeepingTime(copyOf(QStringLiteral("DSC00042.JPG")));
    for (const WayIn& way : kWaysIn) {
        SCOPED_TRACE(way.name);
        (this->*way.enter)();
        if (HasFatalFailure()) return;
        EXPECT_TRUE(tickedFolders().isEmpty()) << tickedFolders().join(',').toStdString();
        EXPECT_EQ(reasonsByFolder(),
                  (QMap<QString, QString>{
                      {kClipFolder, L10n::cleanupReasonCopiesChangedNamed(1, QStringLiteral("C0001.MP4"))},
                      {kPhotoFolder, L10n::cleanupReasonCopiesChangedNamed(1, QStringLiteral("DSC00042.JPG"))}}));
        leave();
    }
    EXPECT_EQ(bytesOf(clip), clipBytes);
    EXPECT_EQ(bytesOf(photo), photoBytes);
}

// A delivery locked read-only moves its copies' change times: read once,
// they still prove, and the card's files go.
TEST_F(CleanupSelectionRule, ACopyLockedReadOnlyStillProvesAndItsCardFileIsDeleted) {
    const QString clipCopy = copyOf(QStringLiteral("C0001.MP4"));
    ASSERT_EQ(::chmod(QFile::encodeName(clipCopy).constData(), 0444), 0);
    throughQuickClean();
    ASSERT_EQ(pane->flow()->step(), CleanupStep::confirm);
    EXPECT_TRUE(pane->flow()->verificationStatus().allVerified);
    EXPECT_EQ(tickedFolders(), (QStringList{kPhotoFolder, kClipFolder}));
    // Read once: the app's record now keeps the copy as it stands, with the
    // digest its verification read, so it is not read again, not even after
    // a restart.
    ASSERT_NE(copiedReport(), nullptr);
    const std::optional<CopyPlaceRecord> places = ReportStore::readCopyPlaces(AppPaths::reportsDir(), *copiedReport());
    ASSERT_TRUE(places);
    const CopyPlaceRecord::VerifiedCopy recorded = places->verifiedCopies.value(kClipFolder + QStringLiteral("/C0001.MP4"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(clipCopy).constData(), &info), 0);
    CopyPlaceRecord::VerifiedCopy now = CopyPlaceRecord::VerifiedCopy::of(info, MountInstance::idOfPath(clipCopy));
    now.identity->sha256 = QCryptographicHash::hash(bytesOf(clipCopy), QCryptographicHash::Sha256).toHex();
    EXPECT_EQ(recorded, now);

    openGateAndAlert();
    click(pane->finalAlert()->findChild<QPushButton*>(QStringLiteral("alertConfirmDeleteButton")));
    ASSERT_TRUE(waitStep(CleanupStep::done));
    EXPECT_FALSE(QFile::exists(root + QLatin1Char('/') + kClipFolder + QStringLiteral("/C0001.MP4")));
    EXPECT_EQ(pane->service()->deletedCount(), kPhotos + 1);
    EXPECT_TRUE(pane->service()->stayedItems().isEmpty());
}

// The copy's record keeps each verified copy's identity as it stands after
// the copy ended, so that a copy nobody touched is never read again; a
// record written before the identity was kept is offered as it was, by size
// and modification time, but cannot say the drive stayed mounted since: at
// the deletion each copy is held against its card file byte for byte, and
// one written over with its time kept keeps its card file.
TEST_F(CleanupSelectionRule, ARecordWithoutTheIdentityIsOfferedAsBeforeAndItsCopiesAreReadBeforeDeletion) {
    const CopyReport* report = copiedReport();
    ASSERT_NE(report, nullptr);
    std::optional<CopyPlaceRecord> places = ReportStore::readCopyPlaces(AppPaths::reportsDir(), *report);
    ASSERT_TRUE(places);
    ASSERT_EQ(places->verifiedCopies.size(), kPhotos + 1);
    for (auto it = places->verifiedCopies.begin(); it != places->verifiedCopies.end(); ++it) {
        struct stat info {};
        const QString copy = report->destinationPath + QLatin1Char('/') + places->targets.value(it.key());
        ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &info), 0);
        CopyPlaceRecord::VerifiedCopy now = CopyPlaceRecord::VerifiedCopy::of(info, MountInstance::idOfPath(copy));
        ASSERT_TRUE(it->identity) << it.key().toStdString();
        now.identity->sha256 = QCryptographicHash::hash(bytesOf(copy), QCryptographicHash::Sha256).toHex();
        ASSERT_EQ(*it, now) << it.key().toStdString();
        it->identity.reset();  // as an earlier version wrote it
    }
    ReportStore(AppPaths::reportsDir()).writeCopyPlaces(*places);
    // Its change time moved, its size and time as verified: offered, and
    // its bytes still the card file's.
    ASSERT_EQ(::chmod(QFile::encodeName(copyOf(QStringLiteral("C0001.MP4"))).constData(), 0444), 0);
    writeOverKeepingTime(copyOf(QStringLiteral("DSC00042.JPG")));

    throughQuickClean();
    ASSERT_EQ(pane->flow()->step(), CleanupStep::confirm);
    EXPECT_EQ(tickedFolders(), (QStringList{kPhotoFolder, kClipFolder}));
    openGateAndAlert();
    click(pane->finalAlert()->findChild<QPushButton*>(QStringLiteral("alertConfirmDeleteButton")));
    ASSERT_TRUE(waitStep(CleanupStep::done));
    EXPECT_EQ(pane->service()->deletedCount(), kPhotos);
    ASSERT_EQ(pane->service()->stayedItems().size(), 1);
    EXPECT_EQ(pane->service()->stayedItems().first().relativePath, kPhotoFolder + QStringLiteral("/DSC00042.JPG"));
    EXPECT_EQ(pane->service()->stayedItems().first().reason, CleanupChangeTexts::stayedCopyChanged());
    EXPECT_TRUE(QFile::exists(root + QLatin1Char('/') + kPhotoFolder + QStringLiteral("/DSC00042.JPG")));
}

// On an exFAT card each card file is read whole right before it goes (its
// file system keeps no change time that would tell a photo rewritten in
// place with its time put back from the one copied): the deleting step
// shows that read as it goes, counted in files and bytes with any copy read
// with it.
TEST_F(CleanupSelectionRule, TheDeletingStepShowsTheCardFilesReadBeforeTheyGo) {
    const QString table = dest.path() + QStringLiteral("/mountinfo");
    writeFile(table, fakeMountLineFor(root, "exfat"));
    pane->service()->setMountTablePath(table);
    qint64 cardBytes = 0;
    QDirIterator it(root, {QStringLiteral("*.JPG"), QStringLiteral("*.MP4")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) cardBytes += QFileInfo(it.next()).size();
    QSemaphore reached;
    QSemaphore release;
    pane->service()->setFileStepHook([&](int index) {
        if (index == 2) {
            reached.release();
            release.acquire();
        }
    });
    throughQuickClean();
    ASSERT_EQ(pane->flow()->step(), CleanupStep::confirm);
    openGateAndAlert();
    click(pane->finalAlert()->findChild<QPushButton*>(QStringLiteral("alertConfirmDeleteButton")));
    ASSERT_TRUE(reached.tryAcquire(1, 30000));
    settle();
    CleanupService* service = pane->service();
    // Here the copies lie on the card's disk, which the table calls exFAT
    // too: each card file is read with its copy, every one of them.
    EXPECT_EQ(service->copiesToReadAgain(), kPhotos + 1);
    EXPECT_EQ(service->bytesToReadAgain(), 2 * cardBytes);
    EXPECT_EQ(service->copiesReadAgain(), 2);
    auto* reading = pane->findChild<QLabel*>(QStringLiteral("readingCopiesAgain"));
    ASSERT_NE(reading, nullptr);
    EXPECT_TRUE(reading->isVisible());
    EXPECT_EQ(reading->text(), CleanupChangeTexts::readingCopiesAgain(2, kPhotos + 1,
                                                                      ByteFormatter::format(service->bytesReadAgain()),
                                                                      ByteFormatter::format(2 * cardBytes)));
    release.release();
    ASSERT_TRUE(waitStep(CleanupStep::done));
    EXPECT_EQ(service->deletedCount(), kPhotos + 1);
    EXPECT_EQ(service->copiesReadAgain(), kPhotos + 1);
    EXPECT_EQ(service->bytesReadAgain(), 2 * cardBytes);
}

// Every file of the card with its bytes.
QMap<QString, QByteArray> cardFiles(const QString& root) {
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, bytesOf(path));
    }
    return files;
}

// The card's folder at the destination swapped for a link to the card: the
// card would be its own verified copy. Before the proof, no folder is
// proven; on the confirm step, the deletion finds no copy and deletes
// nothing. The card keeps every byte.
TEST_F(CleanupSelectionRule, ALinkInPlaceOfTheCardsFolderAtTheDestinationDeletesNothing) {
    const CopyReport* report = copiedReport();
    ASSERT_NE(report, nullptr);
    const std::optional<CopyPlaceRecord> places = ReportStore::readCopyPlaces(AppPaths::reportsDir(), *report);
    ASSERT_TRUE(places);
    // Each folder of copies with the card folder its files came from; the
    // copies get their card files' times to the nanosecond (the disk keeps
    // finer times than the copy set), so a copy and its card file look
    // alike. The card files stay as the copy read them: one whose change
    // time moved since is kept for that alone.
    QMap<QString, QString> cardFolderOf;
    for (auto it = places->targets.cbegin(); it != places->targets.cend(); ++it) {
        const QString copy = report->destinationPath + QLatin1Char('/') + it.value();
        const QString cardFile = root + QLatin1Char('/') + it.key();
        cardFolderOf.insert(QFileInfo(copy).path(), QFileInfo(cardFile).path());
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(cardFile).constData(), &info), 0);
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(copy).constData(), times, 0), 0);
    }
    const QMap<QString, QByteArray> before = cardFiles(root);
    const auto swapForLinks = [&] {
        for (auto it = cardFolderOf.cbegin(); it != cardFolderOf.cend(); ++it) {
            ASSERT_EQ(::rename(QFile::encodeName(it.key()).constData(),
                               QFile::encodeName(it.key() + QStringLiteral(".moved")).constData()), 0);
            ASSERT_EQ(::symlink(QFile::encodeName(it.value()).constData(), QFile::encodeName(it.key()).constData()), 0);
        }
    };
    const auto putBack = [&] {
        for (auto it = cardFolderOf.cbegin(); it != cardFolderOf.cend(); ++it) {
            ASSERT_EQ(::unlink(QFile::encodeName(it.key()).constData()), 0);
            ASSERT_EQ(::rename(QFile::encodeName(it.key() + QStringLiteral(".moved")).constData(),
                               QFile::encodeName(it.key()).constData()), 0);
        }
    };
    swapForLinks();
    throughQuickClean();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(tickedFolders().isEmpty()) << tickedFolders().join(',').toStdString();
    leave();

    // The copies back: proven; then the links again while the confirm step is open.
    putBack();
    throughQuickClean();
    if (HasFatalFailure()) return;
    ASSERT_EQ(pane->flow()->step(), CleanupStep::confirm);
    ASSERT_EQ(tickedFolders(), (QStringList{kPhotoFolder, kClipFolder}));
    swapForLinks();
    openGateAndAlert();
    click(pane->finalAlert()->findChild<QPushButton*>(QStringLiteral("alertConfirmDeleteButton")));
    ASSERT_TRUE(waitStep(CleanupStep::done));
    EXPECT_EQ(pane->service()->deletedCount(), 0);
    EXPECT_EQ(pane->service()->stayedItems().size(), kPhotos + 1);
    EXPECT_EQ(cardFiles(root), before);
}

// With the record of where the copies went deleted, or a line of junk
// appended to it, a copy written over with its time put back no longer
// passes on its size: nothing is proven, nothing ticked, and the card keeps
// the file.
TEST_F(CleanupSelectionRule, AMissingOrDamagedRecordOfWhereTheCopiesWentTicksNothing) {
    const CopyReport* report = copiedReport();
    ASSERT_NE(report, nullptr);
    const QString placesFile = QDir(AppPaths::reportsDir()).filePath(CopyPlaceRecord::fileNameFor(report->jobId));
    const QString photo = root + QLatin1Char('/') + kPhotoFolder + QStringLiteral("/DSC00042.JPG");
    const QByteArray photoBytes = bytesOf(photo);
    // The copies where a copy that kept no such record put them: at the
    // card's paths below its folder.
    const std::optional<CopyPlaceRecord> kept = ReportStore::readCopyPlaces(AppPaths::reportsDir(), *report);
    ASSERT_TRUE(kept);
    CopyPlaceRecord moved = *kept;
    for (auto it = kept->targets.cbegin(); it != kept->targets.cend(); ++it) {
        const QString atCardPath = *report->cardFolderName + QLatin1Char('/') + it.key();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(report->destinationPath + QLatin1Char('/') + atCardPath).path()));
        ASSERT_EQ(::rename(QFile::encodeName(report->destinationPath + QLatin1Char('/') + it.value()).constData(),
                           QFile::encodeName(report->destinationPath + QLatin1Char('/') + atCardPath).constData()), 0);
        moved.targets.insert(it.key(), atCardPath);
    }
    const QByteArray places = moved.encode();
    writeFile(placesFile, places);
    writeOverKeepingTime(copyOf(QStringLiteral("DSC00042.JPG")));
    // With its record whole, the copy written over is found.
    throughQuickClean();
    if (HasFatalFailure()) return;
    EXPECT_EQ(tickedFolders(), QStringList{kClipFolder});
    leave();
    for (const bool junk : {false, true}) {
        SCOPED_TRACE(junk ? "junk appended" : "deleted");
        if (junk) {
            QFile file(placesFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(places + "junk\n");
        } else {
            ASSERT_TRUE(QFile::remove(placesFile));
        }
        throughQuickClean();
        if (HasFatalFailure()) return;
        EXPECT_TRUE(tickedFolders().isEmpty()) << tickedFolders().join(',').toStdString();
        EXPECT_EQ(reasonsByFolder().keys(), (QList<QString>{kPhotoFolder, kClipFolder}));
        leave();
    }
    EXPECT_EQ(bytesOf(photo), photoBytes);
}

// A copy written over, or a card file rewritten, while the confirm step
// stands, with no mount to tell the pane: the final alert proves the card
// again as it opens, and it and the confirm step behind it say the file stays.
TEST_F(CleanupSelectionRule, AFileChangedOnTheConfirmStepCountsAsStayingInTheAlertAndTheStep) {
    const QString photo = root + QLatin1Char('/') + kPhotoFolder + QStringLiteral("/DSC00007.JPG");
    const QString copy = copyOf(QStringLiteral("DSC00007.JPG"));
    const QByteArray copyBytes = bytesOf(copy);
    const struct {
        const char* what;
        QString changed;
        FileGap gap;
    } cases[] = {
        {"a copy written over", copy, FileGap::copyChanged},
        {"the card file rewritten", photo, FileGap::cardFileChanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        throughQuickClean();
        if (HasFatalFailure()) return;
        ASSERT_EQ(pane->flow()->step(), CleanupStep::confirm);
        ASSERT_EQ(tickedFolders(), (QStringList{kPhotoFolder, kClipFolder}));
        EXPECT_TRUE(shownWrappedTexts(QStringLiteral("chosenStayText")).isEmpty());

        writeOverKeepingTime(c.changed);
        openGateAndAlert();
        if (HasFatalFailure()) return;
        const QString stays = CleanupChangeTexts::chosenFilesStay(1, {FileGaps::folderCount(c.gap, 1)});
        EXPECT_EQ(pane->finalAlert()->text(), stays);
        EXPECT_EQ(pane->flow()->chosenFiles().goingFiles, kPhotos);
        ASSERT_TRUE(waitUntil([&] { return !shownWrappedTexts(QStringLiteral("chosenStayText")).isEmpty(); }, 20000));
        EXPECT_EQ(shownWrappedTexts(QStringLiteral("chosenStayText")), QStringList{stays});
        click(pane->finalAlert()->findChild<QPushButton*>(QStringLiteral("alertCancelButton")));
        ASSERT_TRUE(waitUntil([&] { return !pane->finalAlert(); }, 20000));
        leave();
        // The copy as it was, for the next case: read again, it proves.
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &before), 0);
        {
            QFile file(copy);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(copyBytes), copyBytes.size());
        }
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(copy).constData(), times, 0), 0);
    }
}

// Right before it deletes each file, the deletion looks at its copy again:
// a copy written over while the user stood on the confirm step keeps its
// card file, byte for byte, and the done step names it with its reason.
class CleanupProofAtDeletion : public CleanupSelectionRule, public ::testing::WithParamInterface<int> {};

TEST_P(CleanupProofAtDeletion, ACopyChangedOnTheConfirmStepKeepsItsCardFileNamedOnTheDoneStep) {
    const WayIn& way = kWaysIn[GetParam()];
    SCOPED_TRACE(way.name);
    // One way in is taken in Chinese: the reason reaches either window.
    if (GetParam() == 2) L10n::setCurrent(AppLanguage::chinese);
    (this->*way.enter)();
    if (HasFatalFailure()) return;
    if (pane->flow()->step() == CleanupStep::selectFolders) {
        clickWhenShown(QStringLiteral("folderDeleteButton"));
        ASSERT_TRUE(waitStep(CleanupStep::confirm));
    }
    ASSERT_EQ(tickedFolders(), (QStringList{kPhotoFolder, kClipFolder}));
    const QString kept = kPhotoFolder + QStringLiteral("/DSC00007.JPG");
    const QByteArray keptBytes = bytesOf(root + QLatin1Char('/') + kept);
    writeOverKeepingTime(copyOf(QStringLiteral("DSC00007.JPG")));

    openGateAndAlert();
    click(pane->finalAlert()->findChild<QPushButton*>(QStringLiteral("alertConfirmDeleteButton")));
    ASSERT_TRUE(waitStep(CleanupStep::done));
    EXPECT_EQ(bytesOf(root + QLatin1Char('/') + kept), keptBytes);
    EXPECT_FALSE(QFile::exists(root + QLatin1Char('/') + kClipFolder + QStringLiteral("/C0001.MP4")));
    EXPECT_EQ(pane->service()->deletedCount(), kPhotos);
    const CleanupStayedItem stayed{pane->service()->cardDataList().first().id, kept, false,
                                   CleanupChangeTexts::stayedCopyChanged(), FileGap::copyChanged};
    EXPECT_EQ(pane->service()->stayedItems(), QList<CleanupStayedItem>{stayed});
    // Said as kept, never as a removal that failed.
    ASSERT_TRUE(waitUntil([&] { return !shownWrappedTexts(QStringLiteral("keptReason")).isEmpty(); }, 20000));
    EXPECT_EQ(shownWrappedTexts(QStringLiteral("keptReason")), QStringList{CleanupChangeTexts::stayedCopyChanged()});
    EXPECT_TRUE(shownWrappedTexts(QStringLiteral("stayedReason")).isEmpty());
}

// Clean Card on the completion card, the Cleanup tab's own scan, quick clean.
INSTANTIATE_TEST_SUITE_P(EveryWayIn, CleanupProofAtDeletion, ::testing::Values(0, 1, 2));

}  // namespace
