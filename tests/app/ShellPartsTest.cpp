/*
 * Checks the parts around the pickers: the pre-copy sheet, the bottom bar's copy panels, the
 * header menu with its toast, and the update banner. Sheet tests build the sheet straight from a
 * content struct and read its labels back by object name. Bar tests start a copy through the
 * window on a fake engine that makes jobs but copies nothing; they then set the jobs' fields and
 * publish, in that order, so the bar reads the new values. Update tests run the service against a
 * loopback server and keep its settings in a temporary home.
 */
#include "app/ContentView.h"
#include "app/BottomBar.h"
#include "app/PreCopyConfirmView.h"
#include "services/UpdateService.h"
#include "l10n/BatchTexts.h"
#include "l10n/L10n.h"
#include "model/CameraPosition.h"
#include "platform/BuildInfo.h"
#include "platform/SettingsStore.h"
#include "support/EventLoop.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempHome.h"
#include "views/shared/CopyProgressFormat.h"
#include "views/shared/Palette.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

#include <gtest/gtest.h>

namespace {

using JobPtr = std::shared_ptr<CopyJob>;

// An engine that only keeps a list of jobs. A test plays the copier's part by setting status,
// bytes and counts on those jobs and calling publish.
class CountingEngine : public CopyEngineBridge {
public:
    QList<JobPtr> batchJobs() const override { return jobs; }
    // Replaces the jobs of any earlier batch with one per source, in the order of the request, so
    // jobs[0] is the first card. No status is set here: each job stays as constructed until a test
    // changes it.
    void startBatchCopy(const BatchCopyRequest& request) override {
        jobs.clear();
        for (const VolumeInfo& source : request.sources)
            jobs.append(std::make_shared<CopyJob>(CopyRequest{
                .source = source, .destination = request.shared.destination, .folderNameOverride = source.name}));
        emit jobsChanged();
    }
    void cancelCopy() override { ++cancelCopyCalls; }
    void cancelAll() override {}
    void loadReports() override {}
    // Announces changed jobs with the signal startBatchCopy uses. Tests call it after their
    // setters, since the window learns from this signal that there is something to read.
    void publish() { emit jobsChanged(); }

    // The window gets these same shared jobs through batchJobs, so a value set through this list
    // is set on the job it shows.
    QList<JobPtr> jobs;
    int cancelCopyCalls = 0;
};

// A card with a made-up mount path and made-up sizes; nothing has to exist on disk. Tests keep the
// returned value where they need its id later.
VolumeInfo card(const QString& name) {
    return VolumeInfo(QStringLiteral("/media/u/") + name, name, 1'000, 500, true, true, false, QStringLiteral("exfat"), std::nullopt);
}

// Texts of all labels below root at any depth, hidden ones included: finding a text here shows
// that the label exists, not that it is on screen.
QStringList labelTexts(QWidget* root) {
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>()) texts.append(label->text());
    return texts;
}

// Expected texts are mostly English literals, so the language is fixed before each test. TearDown
// puts the system's back, also after a test that switched to Chinese.
class ShellPartsTest : public ::testing::Test {
protected:
    void SetUp() override { L10n::setCurrent(AppLanguage::english); }
    void TearDown() override { L10n::setCurrent(AppLanguage::system); }
    TempHome home;
};

// The sheet's rows for a two-card batch with a remark, a backup and the
// media-only filter; Ctrl+Return confirms, Return alone does not.
TEST_F(ShellPartsTest, PreCopySheetShowsTheBatchAndConfirmsOnlyWithCtrlReturn) {
    PreCopyConfirmView::Content content;
    VolumeInfo a = card("A001");
    // Only this card gets a camera position, which gives the sheet a cameraTag label to show.
    a.cameraPosition = CameraPosition::builtIn().value(0);
    content.selectedVolumes = {a, card("B002")};
    // 400 characters without a break cannot fit in two lines, which forces the shortening checked
    // further down.
    content.destinationURL = QStringLiteral("/mnt/raid/") + QString(400, QLatin1Char('x')) + QStringLiteral("/Shoot_01");
    content.verificationMode = VerificationMode::full;
    content.mediaOnlyCopy = true;
    content.backupURL = QStringLiteral("/mnt/backup/Shoot");
    content.folderTemplateKey = QStringLiteral("flat");
    // The spaces around the name are deliberate: the sheet has to show it trimmed, as "Remark:
    // Bcam". The second card has no entry.
    content.cardNames = {{a.id, QStringLiteral("  Bcam  ")}};
    content.autoSplitMediaTypes = true;
    content.folderPrefix = QStringLiteral("A");
    int confirmed = 0;
    int cancelled = 0;
    // The callbacks only count, so a key press that triggers the wrong one, or one of them twice,
    // shows in the numbers.
    PreCopyConfirmView sheet(content, [&] { ++confirmed; }, [&] { ++cancelled; });
    sheet.open();
    // Geometry and palettes are read from the sheet below, so it has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));

    const QStringList texts = labelTexts(&sheet);
    EXPECT_TRUE(texts.contains("Remark: Bcam"));
    EXPECT_TRUE(texts.contains(L10n::contentMediaOnlyModeActive()));
    EXPECT_TRUE(texts.contains(L10n::contentPreviewJPGSkipDesc()));
    EXPECT_TRUE(texts.contains(L10n::contentMultiCardParallel()));
    EXPECT_TRUE(texts.contains(L10n::contentCopyMediaOnlyDesc()));
    // The backup line names the folder, the last part of /mnt/backup/Shoot, not the whole path.
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("backupLine"))->text(), L10n::contentOneMainMultiBackup("Shoot"));
    EXPECT_EQ(sheet.findChildren<QWidget*>(QStringLiteral("cardIcon")).size(), 2);
    EXPECT_NE(sheet.findChild<QLabel*>(QStringLiteral("cameraTag")), nullptr);
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("verificationIcon"))->text(), "☑");
    // The long destination takes at most two lines and ends in an ellipsis.
    const QString path = sheet.findChild<QLabel*>(QStringLiteral("destinationPath"))->text();
    // One line break at most means two lines at most.
    EXPECT_LE(path.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(path.endsWith(QStringLiteral("…")));
    EXPECT_EQ(sheet.findChild<QPushButton*>(QStringLiteral("confirmStartButton"))->text().contains("2"), true);
    // Each naming and strategy line leads with its own symbol; the confirm
    // button carries one too.
    const auto symbolsBeside = [&](const char* line) {
        // Collects the symbols of the labels that share a parent with the named line. A missing
        // line gives a list that says so, and the comparison then fails with that text instead of
        // on a null pointer.
        QStringList symbols;
        auto* text = sheet.findChild<QLabel*>(QLatin1String(line));
        if (!text) return QStringList{QStringLiteral("no line ") + QLatin1String(line)};
        // Direct children only: symbols nested deeper belong to other rows and would spoil the
        // exact lists expected below.
        for (QLabel* sibling : text->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (sibling->property("symbol").isValid()) symbols << sibling->property("symbol").toString();
        return symbols;
    };
    EXPECT_EQ(symbolsBeside("templateLabel"), QStringList{"rectangle.3.group"});
    EXPECT_EQ(symbolsBeside("autoSplitLine"), QStringList{"photo.stack"});
    EXPECT_EQ(symbolsBeside("prefixSuffixLine"), QStringList{"textformat"});
    // Two symbols share this line, and their order counts, because whole lists are compared.
    EXPECT_EQ(symbolsBeside("copyStrategyLine"), (QStringList{"checkmark.circle.fill", "arrow.triangle.branch"}));
    EXPECT_EQ(symbolsBeside("backupLine"), QStringList{"arrow.trianglehead.clockwise"});
    EXPECT_EQ(symbolsBeside("destinationPath"), QStringList{"folder.fill"});
    // The colours those symbols are drawn in, as the sheet on screen has them.
    const auto symbolColor = [&](const char* line, const char* name) {
        // Takes the first label below the line's parent that carries the symbol, and gives an
        // invalid colour when there is none.
        for (QLabel* sibling : sheet.findChild<QLabel*>(QLatin1String(line))->parentWidget()->findChildren<QLabel*>())
            if (sibling->property("symbol") == QLatin1String(name)) return sibling->palette().color(QPalette::WindowText);
        return QColor();
    };
    // Each in its hue, its lightness moved only as far as reading on its box needs.
    const auto sameHue = [](const QColor& a, const QColor& b) { return std::abs(a.hslHueF() - b.hslHueF()) < 0.02; };
    EXPECT_TRUE(sameHue(symbolColor("backupLine", "arrow.trianglehead.clockwise"), Palette::orange()));
    const QColor folderColor = symbolColor("destinationPath", "folder.fill");
    EXPECT_TRUE(sameHue(folderColor, Palette::blue())) << folderColor.name().toStdString();
    // Both secondary lines in the grey of secondary text.
    for (const char* line : {"backupLine", "destinationPath"})
        EXPECT_EQ(sheet.findChild<QLabel*>(QLatin1String(line))->palette().color(QPalette::WindowText).hslSaturation(), 0) << line;
    // The preview notice's label, with its symbol in orange, stands above its box.
    auto* noticeLabel = sheet.findChild<QLabel*>(QStringLiteral("previewWarningLabel"));
    ASSERT_NE(noticeLabel, nullptr);
    EXPECT_EQ(noticeLabel->property("symbol"), "photo.badge.exclamationmark");
    EXPECT_TRUE(noticeLabel->text().endsWith(L10n::contentPreviewWarningSectionLabel()));
    // In orange, where the other section labels are in the secondary grey: readable on the sheet.
    const QColor noticeColor = noticeLabel->palette().color(QPalette::WindowText);
    EXPECT_TRUE(sameHue(noticeColor, Palette::orange())) << noticeColor.name().toStdString();
    // The same hue is not enough: the orange must also stand out from the sheet's own background
    // by the ratio asked of body text.
    EXPECT_GE(Palette::contrastRatio(noticeColor, sheet.palette().color(QPalette::Window)), Palette::kBodyTextContrast);
    auto* notice = sheet.findChild<QWidget*>(QStringLiteral("previewWarning"));
    // A shared parent puts both geometries in the same coordinates, without which comparing bottom
    // with top would mean nothing.
    EXPECT_EQ(noticeLabel->parentWidget(), notice->parentWidget());
    EXPECT_LT(noticeLabel->geometry().bottom(), notice->geometry().top());
    QStringList strategyIcons;
    // Gathers symbols from the whole sheet, not just from one row, so these checks prove presence
    // and not place.
    for (QLabel* label : sheet.findChildren<QLabel*>())
        if (label->property("symbol").isValid()) strategyIcons << label->property("symbol").toString();
    EXPECT_TRUE(strategyIcons.contains("doc.badge.ellipsis"));
    EXPECT_TRUE(strategyIcons.contains("calendar.badge.clock"));
    EXPECT_TRUE(strategyIcons.contains("circle"));  // today-only is off
    auto* confirmButton = sheet.findChild<QPushButton*>(QStringLiteral("confirmStartButton"));
    EXPECT_EQ(confirmButton->property("symbol"), "arrow.right.doc.on.clipboard");
    EXPECT_FALSE(confirmButton->icon().isNull());

    // Events are processed before the counts are read, so a confirm that was merely queued by
    // Return would show too.
    QTest::keyClick(&sheet, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(cancelled, 0);
    // The confirm may arrive through the event loop, so the count is awaited rather than read at
    // once.
    QTest::keyClick(&sheet, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return confirmed == 1; }, 30000));
    EXPECT_EQ(cancelled, 0);
}

// Cards into one network destination copy one after another (its lock file
// admits one writer): the sheet's strategy line says so once the folder is
// known to be on a share; cards into a local folder, or each into a folder of
// its own, copy at once.
TEST_F(ShellPartsTest, PreCopySheetSaysWhenCardsCopyOneAfterAnother) {
    // Two things decide the line: whether the destination is a network folder, and whether the
    // cards share it. Only the first case has both and expects the one-after-another text.
    const struct {
        const char* name;
        bool network;
        bool ownFolders;
        QString line;
    } cases[] = {
        {"one network destination", true, false, BatchTexts::cardsOneAfterAnother()},
        {"one local destination", false, false, L10n::contentMultiCardParallel()},
        {"a network destination each", true, true, L10n::contentMultiCardParallel()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PreCopyConfirmView::Content content;
        const VolumeInfo a = card("A001");
        const VolumeInfo b = card("B002");
        content.selectedVolumes = {a, b};
        content.destinationURL = QStringLiteral("/mnt/nas/Shoot");
        // With a request of its own each card leaves the shared destination, so no two cards meet
        // in one folder even though both are on the network.
        if (c.ownFolders) {
            content.cardRequests.insert(a.id, CopyRequest{.source = a, .destination = QStringLiteral("/mnt/nas/A")});
            content.cardRequests.insert(b.id, CopyRequest{.source = b, .destination = QStringLiteral("/mnt/nas/B")});
        }
        // Atomic, so the question may be asked from another thread. It is declared ahead of the
        // sheet and so outlives it.
        std::atomic<int> asked{0};
        content.isNetworkFolder = [&asked, network = c.network](const QString&) {
            ++asked;
            return network;
        };
        PreCopyConfirmView sheet(content, [] {}, [] {});
        sheet.open();
        auto* line = sheet.findChild<QLabel*>(QStringLiteral("copyStrategyLine"));
        ASSERT_NE(line, nullptr);
        if (!c.ownFolders) {
            // Where the cards share a folder, the text only means something once the question has
            // been put. With folders of their own it is never asked, and waiting here would time
            // out.
            ASSERT_TRUE(waitUntil([&] { return asked > 0; }, 30000));
        }
        // The answer arrives through the event loop.
        EXPECT_TRUE(waitUntil([&] { return line->text() == c.line; }, 30000)) << line->text().toStdString();
        // In the two parallel cases the expected text may already stand before the answer is in.
        // The pause gives a late answer time to change it, and the text is then read again.
        QTest::qWait(50);
        EXPECT_EQ(line->text(), c.line);
        // One question serves both cards of a shared folder; folders of their own need none.
        EXPECT_EQ(asked.load(), c.ownFolders ? 0 : 1);
    }
}

// The sheet names a GVfs share by its share and server, in both languages.
TEST_F(ShellPartsTest, PreCopySheetNamesAGvfsShareByItsShareAndServer) {
    // The destination is the root of the share, so the last part of its path is the mount's
    // technical name, which holds server, share and user together.
    const QString share =
        QStringLiteral("/run/user/1000/gvfs/smb-share:server=127.0.0.1,share=footage,user=smbtest");
    // The two languages put the parts in opposite order, share first in English and server first
    // in Chinese, so a name glued together in a fixed order fails one of them.
    for (const auto& [language, name] : {std::pair{AppLanguage::english, QStringLiteral("footage on 127.0.0.1")},
                                         std::pair{AppLanguage::chinese, QString::fromUtf8("127.0.0.1 上的 footage")}}) {
        // The language is set before the sheet is built, as its labels take their texts then.
        L10n::setCurrent(language);
        PreCopyConfirmView::Content content;
        content.selectedVolumes = {card("A001")};
        content.destinationURL = share;
        content.isNetworkFolder = [](const QString&) { return true; };
        PreCopyConfirmView sheet(content, [] {}, [] {});
        sheet.open();
        const QStringList texts = labelTexts(&sheet);
        EXPECT_TRUE(texts.contains(name))
            << texts.join(QLatin1Char('|')).toStdString();
        // The leading space matters: in the full path the technical name follows a slash, so a
        // path shown as such is allowed, while the name after a space in a sentence is not.
        EXPECT_TRUE(texts.filter(QStringLiteral(" smb-share:")).isEmpty());  // never as the name
    }
}

// The single-card panel: the stage badge's text, the speed and time-left
// badges only while they mean something, the backup as a stage of its own,
// and Cancel calling the engine.
TEST_F(ShellPartsTest, BottomBarSingleJobPanel) {
    auto engine = std::make_unique<CountingEngine>();
    // Stays valid after the move, because the view owns the engine and lives to the end of the
    // test.
    CountingEngine* fake = engine.get();
    auto volumes = std::make_unique<FixedVolumeSource>();
    const VolumeInfo a = card("A001");
    volumes->setVolumes({a});
    QTemporaryDir dest;
    ContentView view(std::move(engine), std::move(volumes), nullptr);
    // No figure for free space, so the outcome does not hang on the disk the test runs on.
    view.setCapacityProbe([](const QString&) -> std::optional<qint64> { return std::nullopt; });
    view.resize(1200, 640);
    view.show();
    view.state().setDestinationURL(dest.path());
    view.state().setBatchSelectedVolumes({a.id});
    ASSERT_TRUE(view.startBatchCopy(dest.path()));
    // The job appears only when the window has passed the request on to the engine, which may take
    // some turns of the event loop.
    ASSERT_TRUE(waitUntil([&] { return fake->jobs.size() == 1; }, 30000));
    const JobPtr job = fake->jobs[0];
    auto* panel = view.findChild<QWidget*>(QStringLiteral("singleCopyingView"));
    auto* stage = view.findChild<QLabel*>(QStringLiteral("stageBadge"));
    auto* speed = view.findChild<QLabel*>(QStringLiteral("speedBadge"));
    auto* eta = view.findChild<QLabel*>(QStringLiteral("etaBadge"));
    auto* percent = view.findChild<QLabel*>(QStringLiteral("singlePercent"));

    job->setTotalBytes(1'000'000);
    job->setCopiedBytes(250'000);
    job->setTotalFileCount(3000);
    job->setCopiedFileCount(1516);
    // With no speed there is neither a rate to show nor a time to work out, so both badges must
    // stay hidden while the card copies.
    job->setSpeed(0);
    job->setStatus(CopyJobStatus::copying);
    fake->publish();
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }, 30000));
    EXPECT_EQ(stage->text(), "Copying");
    EXPECT_FALSE(speed->isVisible());
    EXPECT_FALSE(eta->isVisible());
    // Room for the longest value: the percentage is never cut.
    EXPECT_GE(percent->width(), percent->fontMetrics().horizontalAdvance("100%"));
    auto* files = view.findChild<QLabel*>(QStringLiteral("fileCounts"));
    EXPECT_EQ(files->text(), "1,516/3,000 files");
    // The widest text the counter reaches must fit too, not just the 1,516 shown now.
    EXPECT_GE(files->width(), files->fontMetrics().horizontalAdvance("3,000/3,000 files"));
    // Files that fail are counted as they fail, not only once the copy ends.
    auto* failed = view.findChild<QLabel*>(QStringLiteral("failedCount"));
    EXPECT_FALSE(failed->isVisible());
    for (int i = 1; i <= 3; ++i)
        job->queueFailedFile(FileFailure{QStringLiteral("DCIM/IMG_%1.JPG").arg(i), FileFailure::Reason::readOnly, {}});
    // Failures are queued first and announced as a group, then published. The status is still
    // copying, so the count cannot come from the end of the copy.
    job->announceProgress();
    fake->publish();
    ASSERT_TRUE(waitUntil([&] { return failed->isVisible(); }, 2000));
    EXPECT_EQ(failed->text(), "3 failed");

    // 750,000 bytes remain at 50,000 a second, which gives the 15 s expected below.
    job->setSpeed(50'000);
    job->setStatus(CopyJobStatus::verifying);
    fake->publish();
    ASSERT_TRUE(waitUntil([&] { return stage->text() == "Verifying"; }, 30000));
    EXPECT_TRUE(speed->isVisible());
    EXPECT_TRUE(eta->isVisible());
    EXPECT_EQ(eta->text(), "◴ 15s");
    // All bytes are done, so no time is left to show, while the speed still is 50,000 and keeps
    // its badge.
    job->setCopiedBytes(1'000'000);
    fake->publish();
    ASSERT_TRUE(waitUntil([&] { return !eta->isVisible(); }, 30000));
    EXPECT_TRUE(speed->isVisible());

    // The backup copy is a stage of its own: its bar, bytes and files count
    // the backup from 0, never the copy's on top.
    job->setCopiedFileCount(3000);
    // 750 of 3,000 files and 250,000 of 1,000,000 bytes: 25% either way. Added on top of the
    // finished copy they would read 3,750 files and 1,250,000 bytes.
    job->addBackupCopied(750, 250'000);
    job->setStatus(CopyJobStatus::syncingBackup);
    fake->publish();
    ASSERT_TRUE(waitUntil([&] { return stage->text() == "Syncing Backup"; }, 30000));
    EXPECT_EQ(percent->text(), "25%");
    EXPECT_DOUBLE_EQ(view.findChild<ProgressStrip*>(QStringLiteral("singleProgressBar"))->progress(), 0.25);
    EXPECT_EQ(files->text(), "750/3,000 files");
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("byteCounts"))->text(),
              CopyProgressFormat::formatBytes(250'000) + "/" + CopyProgressFormat::formatBytes(1'000'000));

    auto* cancel = view.findChild<QPushButton*>(QStringLiteral("cancelCopyButton"));
    ASSERT_TRUE(cancel->isVisible());
    // A real click on the visible button, so the wiring from button to engine is covered as well.
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(fake->cancelCopyCalls, 1);
}

// Each card's row of a batch counts its failed files while the card copies,
// in the language in force; a card that ended failed says so instead.
TEST_F(ShellPartsTest, BottomBarBatchRowsCountFailedFilesAsTheyFail) {
    auto engine = std::make_unique<CountingEngine>();
    CountingEngine* fake = engine.get();
    auto volumes = std::make_unique<FixedVolumeSource>();
    const VolumeInfo a = card("A001");
    const VolumeInfo b = card("B002");
    volumes->setVolumes({a, b});
    QTemporaryDir dest;
    ContentView view(std::move(engine), std::move(volumes), nullptr);
    view.setCapacityProbe([](const QString&) -> std::optional<qint64> { return std::nullopt; });
    view.resize(1200, 640);
    view.show();
    view.state().setDestinationURL(dest.path());
    view.state().setBatchSelectedVolumes({a.id, b.id});
    ASSERT_TRUE(view.startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return fake->jobs.size() == 2; }, 5000));
    // Both cards copy with equal totals; only the first gets failures, so the second row shows
    // whether a count leaks from one card to another.
    for (const JobPtr& job : fake->jobs) {
        job->setTotalFileCount(200);
        job->setTotalBytes(1'000'000);
        job->setStatus(CopyJobStatus::copying);
    }
    for (int i = 1; i <= 21; ++i)
        fake->jobs[0]->queueFailedFile(
            FileFailure{QStringLiteral("DCIM/IMG_%1.JPG").arg(i), FileFailure::Reason::permissionDenied, {}});
    fake->jobs[0]->announceProgress();
    // The text at the end of a row, by its place in the list. It is empty when there are too few
    // rows, so the first row's text is awaited before the second is compared.
    auto trailing = [&](int row) {
        const QList<QWidget*> rows = view.findChildren<QWidget*>(QStringLiteral("batchCardRow"));
        return rows.size() > row ? rows[row]->findChild<QLabel*>(QStringLiteral("rowTrailing"))->text() : QString();
    };
    const struct {
        AppLanguage language;
        const char* counted;
    } cases[] = {{AppLanguage::english, "21 failed"}, {AppLanguage::chinese, "21 个失败"}};
    for (const auto& c : cases) {
        // The count stays at 21 while the language changes, so the row has to build its text anew
        // at each publish rather than keep the one it made first.
        L10n::setCurrent(c.language);
        fake->publish();
        ASSERT_TRUE(waitUntil([&] { return trailing(0) == QString::fromUtf8(c.counted); }, 2000)) << trailing(0).toStdString();
        EXPECT_EQ(trailing(1), QString());
    }
    L10n::setCurrent(AppLanguage::english);
    // The 21 failures are still on the job; the status now outranks them and the row shows the
    // word alone.
    fake->jobs[0]->setStatus(CopyJobStatus::failed);
    fake->publish();
    ASSERT_TRUE(waitUntil([&] { return trailing(0) == "Failed"; }, 2000)) << trailing(0).toStdString();
}

// The bottom bar's rows of a batch onto a share: a card waiting for its turn
// and a card not started neither turn a spinner nor show 0%; they say
// "Waiting", in either language.
TEST_F(ShellPartsTest, BottomBarBatchRowsOfWaitingCardsSayWaiting) {
    auto engine = std::make_unique<CountingEngine>();
    CountingEngine* fake = engine.get();
    auto volumes = std::make_unique<FixedVolumeSource>();
    const VolumeInfo a = card("A001");
    const VolumeInfo b = card("B002");
    const VolumeInfo c = card("C003");
    volumes->setVolumes({a, b, c});
    QTemporaryDir dest;
    ContentView view(std::move(engine), std::move(volumes), nullptr);
    view.setCapacityProbe([](const QString&) -> std::optional<qint64> { return std::nullopt; });
    view.resize(1200, 640);
    view.show();
    view.state().setDestinationURL(dest.path());
    view.state().setBatchSelectedVolumes({a.id, b.id, c.id});
    ASSERT_TRUE(view.startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return fake->jobs.size() == 3; }, 5000));
    // Only the first two jobs are filled in. The third stays as the engine made it and plays the
    // card that has not started.
    for (const JobPtr& job : fake->jobs.mid(0, 2)) {
        job->setTotalFileCount(200);
        job->setTotalBytes(1'000'000);
    }
    fake->jobs[0]->setCopiedBytes(250'000);
    fake->jobs[0]->setStatus(CopyJobStatus::copying);
    fake->jobs[1]->setStatus(CopyJobStatus::scanning);
    // Scanning by itself would count as work under way; the flag marks it as held back behind the
    // first card.
    fake->jobs[1]->setWaitingForTurn(true);
    struct Row {
        bool spinner;
        QString percent;
        QString trailing;
        // Lets a whole list of rows be compared at once, so spinner, percentage and text must all
        // be right at the same moment.
        bool operator==(const Row&) const = default;
    };
    auto rows = [&] {
        QList<Row> out;
        for (QWidget* row : view.findChildren<QWidget*>(QStringLiteral("batchCardRow"))) {
            auto* trailing = row->findChild<QLabel*>(QStringLiteral("rowTrailing"));
            if (!trailing) continue;  // the progress pane's own card rows
            // isHidden reads the spinner's own flag, where isVisible would also be false if a
            // parent were not shown.
            out.append({!row->findChild<QWidget*>(QStringLiteral("rowSpinner"))->isHidden(),
                        row->findChild<QLabel*>(QStringLiteral("rowPercent"))->text(), trailing->text()});
        }
        return out;
    };
    for (const auto& [language, waiting] : {std::pair{AppLanguage::english, QStringLiteral("Waiting")},
                                            std::pair{AppLanguage::chinese, QStringLiteral("等待开始")}}) {
        L10n::setCurrent(language);
        fake->publish();
        // The first row is at 250,000 of 1,000,000 bytes, hence 25%. The other two reach the same
        // look by different ways: one waits for its turn, the other has no status set.
        const QList<Row> expected{{true, "25%", ""}, {false, "", waiting}, {false, "", waiting}};
        ASSERT_TRUE(waitUntil([&] { return rows() == expected; }, 5000)) << rows().size();
    }
}

// The menu is read through its actions and never opened. Choosing the contact entry must put the
// address on the clipboard and say so in a toast that goes away without a click.
TEST_F(ShellPartsTest, HeaderCopiesTheContactAddressAndListsItsMenu) {
    ContentView view(std::make_unique<CountingEngine>(), std::make_unique<FixedVolumeSource>(), nullptr);
    view.resize(1200, 640);
    view.show();
    auto* menu = view.findChild<QMenu*>(QStringLiteral("moreMenu"));
    ASSERT_NE(menu, nullptr);
    QStringList names;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) names.append(action->objectName());
    // A list comparison: an entry added, removed or moved breaks it. Separators have been left
    // out.
    EXPECT_EQ(names, (QStringList{"customShortcutAction", "aboutAction", "helpAction", "feedbackAction",
                                  "visitWebsiteAction", "contactDeveloperAction"}));
    // Emptied first, so an address left by something else cannot pass for this one.
    QGuiApplication::clipboard()->clear();
    menu->findChild<QAction*>(QStringLiteral("contactDeveloperAction"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), BuildInfo::contactEmail());
    auto* toast = view.findChild<QLabel*>(QStringLiteral("toast"));
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->text(), L10n::contentEmailCopied());
    // The toast is held in the state and drawn by a label; both are checked, here and when it
    // leaves.
    EXPECT_EQ(view.state().toastMessage(), L10n::contentEmailCopied());
    // It leaves by itself.
    EXPECT_TRUE(waitUntil([&] { return !toast->isVisible() && !view.state().toastMessage(); }, 30000));
}

// A newer version shows the banner; Ignore hides it for that version, also
// in the next window.
TEST_F(ShellPartsTest, UpdateBannerShowsForANewerVersionAndIgnoreHidesIt) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.start());
    server.setReply({200, R"({"version":"9.0"})", "application/json", false});
    // Both services below use this one store. It is how the ignored version reaches the second
    // window.
    SettingsStore store(home.path() + QStringLiteral("/update.json"));
    // Builds a service that believes it is version 1.0, so the server's 9.0 is newer. Links are
    // answered by a stub and open no browser.
    auto makeService = [&] {
        UpdateService::Config config;
        config.serviceBaseUrl = server.baseUrl();
        config.currentVersion = QStringLiteral("1.0");
        config.store = &store;
        config.openUrl = [](const QUrl&) { return true; };
        return std::make_unique<UpdateService>(config);
    };
    auto service = makeService();
    QSignalSpy finished(service.get(), &UpdateService::checkFinished);
    // The view gets a plain pointer, so the service is declared first and outlives it.
    ContentView view(std::make_unique<CountingEngine>(), std::make_unique<FixedVolumeSource>(), service.get());
    view.resize(1200, 640);
    view.show();
    // The check may already be over by now, and wait alone would then miss it; the count covers
    // that case.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));
    auto* banner = view.findChild<QWidget*>(QStringLiteral("updateBanner"));
    ASSERT_TRUE(waitUntil([&] { return banner->isVisible(); }, 30000));
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("updateVersion"))->text(), "v9.0");
    QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("ignoreVersionButton")), Qt::LeftButton);
    // No waiting here: the banner must be gone as soon as the click has been handled.
    EXPECT_FALSE(banner->isVisible());

    // With the record of the last check gone, the second service has reason to ask the server
    // again. The ignored version stays in the store.
    store.remove(UpdateService::kLastCheckKey);
    auto again = makeService();
    QSignalSpy finishedAgain(again.get(), &UpdateService::checkFinished);
    ContentView next(std::make_unique<CountingEngine>(), std::make_unique<FixedVolumeSource>(), again.get());
    next.show();
    // The answer has to be in before the banner is looked at, since before it the banner would be
    // hidden anyway.
    ASSERT_TRUE(finishedAgain.count() > 0 || finishedAgain.wait(5000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(next.findChild<QWidget*>(QStringLiteral("updateBanner"))->isVisible());
}

// A newer version found while a copy runs waits for the copy to end: the
// banner sits below the bottom bar and would lift its Cancel button.
TEST_F(ShellPartsTest, AnUpdateFoundDuringACopyWaitsSoTheBottomBarKeepsStill) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.start());
    // Slow enough that the copy has started when the answer arrives.
    server.setReply({200, R"({"version":"9.0"})", "application/json", false, 40});
    SettingsStore store(home.path() + QStringLiteral("/update.json"));
    UpdateService::Config config;
    config.serviceBaseUrl = server.baseUrl();
    config.currentVersion = QStringLiteral("1.0");
    config.store = &store;
    config.openUrl = [](const QUrl&) { return true; };
    UpdateService service(config);
    // Listens from before the window exists, so the count checked further down covers the whole
    // time up to the start of the copy.
    QSignalSpy finished(&service, &UpdateService::checkFinished);

    auto engine = std::make_unique<CountingEngine>();
    CountingEngine* copier = engine.get();
    auto volumes = std::make_unique<FixedVolumeSource>();
    const VolumeInfo a = card("A001");
    volumes->setVolumes({a});
    ContentView view(std::move(engine), std::move(volumes), &service);
    view.resize(1200, 640);
    view.show();
    view.state().setBatchSelectedVolumes({a.id});
    view.state().setDestinationURL(home.path());
    ASSERT_TRUE(view.startBatchCopy(home.path()));
    ASSERT_TRUE(waitUntil([&] { return !copier->jobs.isEmpty(); }, 30000));
    // The order is the point of the test. Had the answer come first, the banner would have been
    // free to show and the rest would prove nothing.
    ASSERT_EQ(finished.count(), 0) << "the update check answered before the copy began";

    auto* banner = view.findChild<QWidget*>(QStringLiteral("updateBanner"));
    auto* bottomBar = view.findChild<QWidget*>(QStringLiteral("bottomBar"));
    ASSERT_NE(bottomBar, nullptr);
    // Measured in the window's coordinates, so a move of any parent in between would show as well.
    const QPoint barAt = bottomBar->mapTo(&view, QPoint(0, 0));
    ASSERT_TRUE(finished.wait(10000));
    // Time for a banner or a new layout to appear, if one were going to.
    QTest::qWait(50);
    // The service knows of the update while the banner is hidden, so the banner is being held back
    // and the check did not simply fail.
    EXPECT_TRUE(service.updateAvailable());
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(bottomBar->mapTo(&view, QPoint(0, 0)), barAt);

    // The copy ends: the banner shows.
    for (const JobPtr& job : copier->jobs) job->setStatus(CopyJobStatus::completed);
    // The test sends the engine's signal itself, after the jobs are marked completed, so the
    // window finds a finished batch when it looks.
    emit copier->batchFinished();
    ASSERT_TRUE(waitUntil([&] { return banner->isVisible(); }, 30000));
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("updateVersion"))->text(), "v9.0");
}

}  // namespace
