// A copy is under way until it has ended: from its last verified file until
// its manifests, the card's marker and its report are written, the bottom bar
// says what it finishes and the window offers no second copy and no cleanup.
// And a batch in which one card failed still shows every card's completion.

#include "app/BottomBar.h"
#include "app/CompletionOverlay.h"
#include "app/ContentView.h"
#include "app/FileCopierBridge.h"
#include "app/PreCopyConfirmView.h"
#include "app/WindowLogic.h"
#include "engine/FileCopier.h"
#include "l10n/BatchTexts.h"
#include "l10n/FinishingTexts.h"
#include "l10n/L10n.h"
#include "platform/ByteFormatter.h"
#include "platform/SettingsStore.h"
#include "views/progress/CopyProgressLogic.h"
#include "views/shared/ElidedLabel.h"

#include "support/BatchScene.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>
#include <sys/statvfs.h>

namespace {

// Holds the job thread at each finishing stage it reaches until the test
// lets it go on: the window is looked at while the job is in that stage.
class StageGate {
public:
    void reached(FinishingStage stage) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_reached = stage;
        m_released = false;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
    }
    std::optional<FinishingStage> held() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_released ? std::nullopt : m_reached;
    }
    void release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_reached.reset();
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<FinishingStage> m_reached;
    bool m_released = true;
};

class CopyFinishingInWindow : public ::testing::Test {
protected:
    TempHome home;
    QTemporaryDir cards;
    QTemporaryDir destination;
    FileCopierBridge* bridge = nullptr;
    std::unique_ptr<ContentView> window;
    FileCopier::Tuning tuning;

    void open(const QList<VolumeInfo>& volumesShown) {
        auto engine = std::make_unique<FileCopierBridge>();
        bridge = engine.get();
        bridge->copier().setTuning(tuning);
        window = std::make_unique<ContentView>(std::move(engine), BatchScene::showing(volumesShown), nullptr);
        window->resize(1200, 640);
        window->show();
        BatchScene::tickForBatch(*window, destination.path(), volumesShown);
    }
    VolumeInfo card(const QString& name) { return BatchScene::twoClipCard(cards, name); }
    // The room a card() takes on the destination's drive: its two clips in
    // whole blocks, and a block for each folder the copy makes (its own and DCIM).
    qint64 roomOfCard() const {
        struct statvfs drive {};
        if (::statvfs(QFile::encodeName(destination.path()).constData(), &drive) != 0) return -1;
        const qint64 block = qint64(drive.f_frsize);
        const auto blocks = [block](qint64 bytes) { return (bytes + block - 1) / block * block; };
        return blocks(40'000) + blocks(30'000) + 2 * block;
    }
    void TearDown() override {
        window.reset();
        L10n::setCurrent(AppLanguage::system);
    }
    template <typename T>
    T* child(const char* name) {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
};

// Mend: the bar vanished and Start came back while the copy still wrote its
// manifests, marker and report. Each stage, in both languages: the bar says
// it, no completion card stands yet, the start button gives way to a word
// that a copy is under way, and the cleanup switch does nothing.
TEST_F(CopyFinishingInWindow, FromTheLastVerifiedFileUntilTheJobEndsTheWindowSaysWhatTheCopyFinishes) {
    // Full verification (the default): the manifests are a stage of its own.
    SettingsStore::standard().setString(QStringLiteral("verificationMode"), QStringLiteral("full"));
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        SCOPED_TRACE(language == AppLanguage::english ? "English" : "Chinese");
        L10n::setCurrent(language);
        auto gate = std::make_shared<StageGate>();
        tuning.finishingStageReached = [gate](const CopyJob&, FinishingStage stage) { gate->reached(stage); };
        const VolumeInfo a = card(language == AppLanguage::english ? QStringLiteral("A001") : QStringLiteral("Z009"));
        open({a});
        const struct {
            FinishingStage stage;
            QString text;
        } stages[] = {
            {FinishingStage::checksumManifests, FinishingTexts::writingChecksumManifests()},
            {FinishingStage::copiesToDisk, FinishingTexts::writingCopiesToDisk()},
            {FinishingStage::cardMarker, FinishingTexts::markingTheCard()},
            {FinishingStage::deliveryReport, FinishingTexts::writingDeliveryReport()},
        };
        ASSERT_TRUE(window->startBatchCopy(destination.path()));
        auto* bar = child<BottomBar>("bottomBar");
        auto* badge = child<QLabel>("stageBadge");
        auto* placeholderHint = child<ElidedLabel>("copyPlaceholderHint");
        auto* cleanupSwitch = child<QPushButton>("cleanupModeButton");
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(placeholderHint, nullptr);
        for (const auto& s : stages) {
            SCOPED_TRACE(s.text.toStdString());
            ASSERT_TRUE(waitUntil([&] { return gate->held() == s.stage; }, 60000));
            ASSERT_TRUE(waitUntil([&] { return badge->isVisible() && badge->text() == s.text; }, 10000))
                << badge->text().toStdString();
            EXPECT_EQ(bar->mood(), BottomBar::Mood::single);
            EXPECT_TRUE(window->state().isCopying());
            EXPECT_FALSE(window->state().showCompletionAlert());
            EXPECT_FALSE(child<CompletionOverlay>("completionOverlay")->isVisible());
            // No second copy of the card: the start button is not there.
            EXPECT_FALSE(child<QWidget>("copyStartButton")->isVisible());
            EXPECT_TRUE(placeholderHint->isVisible());
            EXPECT_EQ(placeholderHint->fullText(), FinishingTexts::copyUnderWay());
            EXPECT_FALSE(window->canStartCopy());
            // It can still be cancelled.
            EXPECT_TRUE(child<QPushButton>("cancelCopyButton")->isVisible());
            // Nor its cleanup.
            EXPECT_FALSE(cleanupSwitch->isEnabled());
            QTest::mouseClick(cleanupSwitch, Qt::LeftButton);
            EXPECT_EQ(window->state().leftPanelMode(), LeftPanelMode::copy);
            gate->release();
        }
        ASSERT_TRUE(waitUntil([&] { return !window->state().isCopying(); }, 60000));
        EXPECT_TRUE(window->state().showCompletionAlert());
        EXPECT_EQ(bar->mood(), BottomBar::Mood::idle);
        EXPECT_TRUE(cleanupSwitch->isEnabled());
        const auto job = window->engine()->batchJobs().value(0);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->status(), CopyJobStatus::completed);
        EXPECT_FALSE(job->isFinishing());
        window.reset();
    }
}

// Mend: "Writing the copies to the disk…" offered no Cancel, nor did the
// stages after it. A Cancel pressed at any finishing stage ends the copy as
// cancelled: its report says so, and no marker is left that a report would
// vouch for.
TEST_F(CopyFinishingInWindow, AFinishingCopyIsCancelledAtEveryStage) {
    SettingsStore::standard().setString(QStringLiteral("verificationMode"), QStringLiteral("full"));
    L10n::setCurrent(AppLanguage::english);
    for (const FinishingStage held : {FinishingStage::checksumManifests, FinishingStage::copiesToDisk,
                                      FinishingStage::cardMarker, FinishingStage::deliveryReport}) {
        SCOPED_TRACE(int(held));
        auto gate = std::make_shared<StageGate>();
        tuning.finishingStageReached = [gate, held](const CopyJob&, FinishingStage stage) {
            if (stage == held) gate->reached(stage);
        };
        const VolumeInfo a = card(QStringLiteral("C%1").arg(int(held)));
        open({a});
        ASSERT_TRUE(window->startBatchCopy(destination.path()));
        ASSERT_TRUE(waitUntil([&] { return gate->held() == held; }, 60000));
        auto* cancel = child<QPushButton>("cancelCopyButton");
        ASSERT_TRUE(waitUntil([&] { return cancel->isVisible(); }, 10000));
        QTest::mouseClick(cancel, Qt::LeftButton);
        gate->release();
        ASSERT_TRUE(waitUntil([&] { return !window->state().isCopying(); }, 60000));
        const auto job = window->engine()->batchJobs().value(0);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->status(), CopyJobStatus::cancelled);
        EXPECT_FALSE(window->state().showCompletionAlert());
        const QList<CopyReport> reports = bridge->copier().reports();
        const auto report = std::find_if(reports.cbegin(), reports.cend(),
                                         [&](const CopyReport& r) { return r.jobId == job->id(); });
        ASSERT_NE(report, reports.cend());
        EXPECT_EQ(report->status, CopyJobStatus::cancelled);
        // Only the report's own stage finds the marker written already.
        EXPECT_EQ(QFileInfo::exists(a.url + QStringLiteral("/.Vovi_COPIED_OK")), held == FinishingStage::deliveryReport);
        window.reset();
    }
}

// Mend: the batch header read "3/3 done" while a card still marked itself or
// wrote its report. A card counts as done once its job has ended: held at each
// stage it finishes (a failed card at its report), the header counts only the
// cards that ended, and the held card's row says what it still writes.
TEST_F(CopyFinishingInWindow, TheBatchHeaderCountsOnlyTheCardsWhoseJobHasEnded) {
    SettingsStore::standard().setString(QStringLiteral("verificationMode"), QStringLiteral("full"));
    L10n::setCurrent(AppLanguage::english);
    const QString heldName = QStringLiteral("C003");
    const struct {
        const char* name;
        bool fails;
        QList<FinishingStage> stages;
    } cases[] = {
        {"a card that completes",
         false,
         {FinishingStage::checksumManifests, FinishingStage::copiesToDisk, FinishingStage::cardMarker,
          FinishingStage::deliveryReport}},
        {"a card that failed writes its report", true, {FinishingStage::deliveryReport}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto gate = std::make_shared<StageGate>();
        tuning.finishingStageReached = [gate, heldName, held = c.stages](const CopyJob& job, FinishingStage stage) {
            if (job.sourceVolume().name == heldName && held.contains(stage)) gate->reached(stage);
        };
        const QString unreadable = cards.filePath(heldName + "/DCIM");
        tuning.listingFault = [unreadable, fails = c.fails](const QString& folder, int) {
            return fails && folder == unreadable ? EIO : 0;
        };
        const VolumeInfo a = card(QStringLiteral("A001"));
        const VolumeInfo b = card(QStringLiteral("B002"));
        const VolumeInfo held = card(heldName);
        open({a, b, held});
        ASSERT_TRUE(window->startBatchCopy(destination.path()));
        auto* doneCount = child<QLabel>("batchDoneCount");
        ASSERT_NE(doneCount, nullptr);
        for (const FinishingStage stage : c.stages) {
            SCOPED_TRACE(WindowLogic::finishingText(stage).toStdString());
            ASSERT_TRUE(waitUntil([&] { return gate->held() == stage; }, 60000));
            const QList<FileCopier::JobPtr> jobs = window->engine()->batchJobs();
            ASSERT_EQ(jobs.size(), 3);
            ASSERT_TRUE(waitUntil([&] {
                return CopyProgressLogic::hasEnded(*jobs[0]) && CopyProgressLogic::hasEnded(*jobs[1]);
            }, 60000));
            ASSERT_TRUE(waitUntil([&] { return doneCount->isVisible() && doneCount->text() == L10n::contentNComplete(2, 3); }, 10000))
                << doneCount->text().toStdString();
            EXPECT_EQ(child<BottomBar>("bottomBar")->mood(), BottomBar::Mood::batch);
            EXPECT_TRUE(window->state().isCopying());
            EXPECT_FALSE(window->state().showCompletionAlert());
            QWidget* heldRow = nullptr;
            for (QWidget* row : window->findChildren<QWidget*>(QStringLiteral("batchCardRow")))
                if (row->findChild<QLabel*>(QStringLiteral("rowName"))->text() == heldName) heldRow = row;
            ASSERT_NE(heldRow, nullptr);
            auto* rowStage = heldRow->findChild<QLabel*>(QStringLiteral("rowStage"));
            EXPECT_TRUE(waitUntil([&] { return rowStage->isVisible() && rowStage->text() == WindowLogic::finishingText(stage); }, 10000))
                << rowStage->text().toStdString();
            EXPECT_NE(heldRow->findChild<QLabel*>(QStringLiteral("rowTrailing"))->text(), L10n::contentDone());
            gate->release();
        }
        ASSERT_TRUE(waitUntil([&] { return !window->state().isCopying(); }, 60000));
        for (const FileCopier::JobPtr& job : window->engine()->batchJobs()) EXPECT_TRUE(CopyProgressLogic::hasEnded(*job));
        EXPECT_EQ(window->engine()->batchJobs().value(2)->status(), c.fails ? CopyJobStatus::failed : CopyJobStatus::completed);
        window.reset();
        QDir(destination.path()).removeRecursively();
        QDir().mkpath(destination.path());
    }
}

// Mend: after "OK" on the "Copy Failed" alert of a batch in which one card
// failed, nothing was left on screen. The completion card shows every card,
// the failed one named with its failure, and stays once the alert is closed;
// its Eject takes the cards that completed, not the failed one.
TEST_F(CopyFinishingInWindow, ABatchWithOneFailedCardShowsEveryCardOnTheCompletionCard) {
    L10n::setCurrent(AppLanguage::english);
    const VolumeInfo a = card(QStringLiteral("A001"));
    const VolumeInfo b = card(QStringLiteral("B002"));
    const VolumeInfo c = card(QStringLiteral("C003"));
    // B002's folder cannot be read: its copy fails, the others complete.
    const QString unreadable = cards.filePath("B002/DCIM");
    tuning.listingFault = [unreadable](const QString& folder, int) { return folder == unreadable ? EIO : 0; };
    open({a, b, c});
    QStringList ejected;
    child<CompletionOverlay>("completionOverlay")->setEjector(
        [&ejected](const QString& mountPoint, std::function<void(const EjectResult&)> done) {
            ejected << mountPoint;
            EjectResult ok;
            ok.ok = true;
            done(ok);
        });

    QSignalSpy finished(window->engine(), &CopyEngineBridge::batchFinished);
    ASSERT_TRUE(window->startBatchCopy(destination.path()));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1 && !window->state().isCopying(); }, 60000));
    const QList<FileCopier::JobPtr> jobs = window->engine()->batchJobs();
    ASSERT_EQ(jobs.size(), 3);
    EXPECT_EQ(jobs[0]->status(), CopyJobStatus::completed);
    EXPECT_EQ(jobs[1]->status(), CopyJobStatus::failed);
    EXPECT_EQ(jobs[2]->status(), CopyJobStatus::completed);

    auto* alert = child<QMessageBox>("copyErrorAlert");
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(waitUntil([&] { return alert->isVisible(); }));
    EXPECT_TRUE(alert->text().contains("B002")) << alert->text().toStdString();
    alert->buttons().first()->click();
    ASSERT_TRUE(waitUntil([&] { return !child<QMessageBox>("copyErrorAlert"); }));

    auto* overlay = child<CompletionOverlay>("completionOverlay");
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(window->state().showCompletionAlert());
    const CompletionSummary summary = CompletionSummary::of(jobs);
    EXPECT_EQ(summary.cardCount, 3);
    EXPECT_EQ(summary.subtitle().section(QLatin1Char('\n'), 0, 0), BatchTexts::cardsFailedOfBatch(1, 3));
    QString shown;
    for (const QLabel* label : overlay->findChildren<QLabel*>())
        if (label->isVisibleTo(overlay)) shown += label->text() + QLatin1Char('\n');
    shown.remove(QChar(0x200B));  // the break chances long paths get
    for (const char* name : {"A001", "B002", "C003"}) EXPECT_TRUE(shown.contains(name)) << name;
    EXPECT_TRUE(shown.contains(QStringLiteral("B002: ") + L10n::verdictFailedDetail(jobs[1]->errorMessage())))
        << shown.toStdString();
    auto* eject = overlay->findChild<QPushButton*>(QStringLiteral("ejectCardButton"));
    auto* clean = overlay->findChild<QPushButton*>(QStringLiteral("cleanCardButton"));
    ASSERT_NE(eject, nullptr);
    ASSERT_NE(clean, nullptr);
    EXPECT_TRUE(clean->isVisibleTo(overlay));
    ASSERT_TRUE(waitUntil([&] { return overlay->contentOpacity() >= 1.0; }, 10000));
    QTest::mouseClick(eject, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return ejected.size() == 2; }, 10000));
    EXPECT_EQ(ejected, (QStringList{a.url, c.url}));
}

// The pre-copy sheet warns where the destination has less room than the copy
// asks for at its start (what the cards write and the 100 MB kept free), and
// only there.
TEST_F(CopyFinishingInWindow, ThePreCopySheetWarnsWhereTheStartWouldRefuseForRoom) {
    L10n::setCurrent(AppLanguage::english);
    const VolumeInfo a = card(QStringLiteral("A001"));
    open({a});
    const qint64 writes = roomOfCard();
    const struct {
        const char* name;
        qint64 free;
        bool warned;
    } cases[] = {
        {"room for the card but not for the room kept free", 60'000'000, true},
        {"exactly what the start asks for", writes + 100'000'000, false},
        {"plenty", 10'000'000'000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->setCapacityProbe([free = c.free](const QString&) { return std::optional<qint64>(free); });
        window->requestStartCopy();
        ASSERT_TRUE(waitUntil([&] { return child<PreCopyConfirmView>("preCopyConfirmView") != nullptr; }, 10000));
        auto* sheet = child<PreCopyConfirmView>("preCopyConfirmView");
        auto* warning = sheet->findChild<QLabel*>(QStringLiteral("roomWarning"));
        ASSERT_NE(warning, nullptr);
        const QString expected = BatchTexts::notEnoughRoom(
            destination.path(), ByteFormatter::format(writes + 100'000'000), ByteFormatter::format(writes),
            ByteFormatter::format(100'000'000), ByteFormatter::format(c.free));
        // The card's listing and the drive's answer come off the GUI thread.
        auto* bytesLine = sheet->findChild<QLabel*>(QStringLiteral("cardBytesToWrite"));
        ASSERT_TRUE(waitUntil([&] {
            return warning->property("freeSpaceKnown").toBool() &&
                   bytesLine->text() == BatchTexts::cardBytesToWrite(ByteFormatter::format(writes));
        }, 10000)) << bytesLine->text().toStdString();
        EXPECT_EQ(warning->isVisibleTo(sheet), c.warned) << warning->text().toStdString();
        if (c.warned) {
            EXPECT_EQ(warning->text(), expected);
            EXPECT_TRUE(warning->text().contains(ByteFormatter::format(100'000'000)));
        }
        sheet->cancel();
        ASSERT_TRUE(waitUntil([&] { return child<PreCopyConfirmView>("preCopyConfirmView") == nullptr; }, 10000));
    }
}

// Two cards copied into two folders of one drive share its room: each fits
// alone, both with one margin do not, and the start weighs them together, so
// the sheet warns once, naming both folders.
TEST_F(CopyFinishingInWindow, ThePreCopySheetWeighsTheFoldersOfOneDriveTogether) {
    L10n::setCurrent(AppLanguage::english);
    const VolumeInfo a = card(QStringLiteral("A001"));
    const VolumeInfo b = card(QStringLiteral("B002"));
    const QString other = destination.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    open({a, b});
    window->state().setBatchCardDestinations({{b.id, other}});
    const qint64 writes = 2 * roomOfCard();
    const qint64 free = 100'100'000;  // room for one card and the margin, not for two
    window->setCapacityProbe([free](const QString&) { return std::optional<qint64>(free); });
    window->requestStartCopy();
    ASSERT_TRUE(waitUntil([&] { return child<PreCopyConfirmView>("preCopyConfirmView") != nullptr; }, 10000));
    auto* sheet = child<PreCopyConfirmView>("preCopyConfirmView");
    auto* warning = sheet->findChild<QLabel*>(QStringLiteral("roomWarning"));
    auto* batchLine = sheet->findChild<QLabel*>(QStringLiteral("batchBytesToWrite"));
    ASSERT_NE(warning, nullptr);
    ASSERT_NE(batchLine, nullptr);
    ASSERT_TRUE(waitUntil([&] {
        return warning->property("freeSpaceKnown").toBool() &&
               batchLine->text() == BatchTexts::batchBytesToWrite(ByteFormatter::format(writes));
    }, 10000)) << batchLine->text().toStdString();
    QStringList folders{destination.path(), other};
    std::sort(folders.begin(), folders.end());
    EXPECT_TRUE(warning->isVisibleTo(sheet));
    EXPECT_EQ(warning->text(),
              BatchTexts::notEnoughRoom(BatchTexts::folderList(folders), ByteFormatter::format(writes + 100'000'000),
                                        ByteFormatter::format(writes), ByteFormatter::format(100'000'000),
                                        ByteFormatter::format(free)));
    sheet->cancel();
}

}  // namespace
