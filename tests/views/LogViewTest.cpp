#include "views/history/LogView.h"

#include "support/HistoryFixture.h"
#include "support/PdfTools.h"
#include "engine/ReportStore.h"
#include "model/CopyJob.h"
#include "l10n/HistoryTexts.h"
#include "l10n/L10n.h"
#include "platform/ByteFormatter.h"
#include "platform/FileManagerReveal.h"
#include "support/EventLoop.h"
#include "support/ScriptedSaveFileChooser.h"
#include "support/StoredHistory.h"
#include "platform/BuildInfo.h"
#include "services/PDFReportGenerator.h"
#include "views/history/ReportCardView.h"
#include "views/shared/ClickableRow.h"
#include "services/ReportExport.h"
#include "views/shared/FittedLabel.h"
#include "views/shared/OutcomeNotice.h"
#include "views/shared/Palette.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

namespace {

using namespace HistoryFixture;

// A history over a real reports folder: the reports are stored as files and
// read back by the store, as at window start.
class LogViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        L10n::setCurrent(AppLanguage::english);
        FileManagerReveal::setFolderOpenerForTesting([this](const QString& path) { opened << path; });
    }
    void TearDown() override {
        FileManagerReveal::setFolderOpenerForTesting({});
        L10n::setCurrent(AppLanguage::system);
    }
    void store(const QList<CopyReport>& reports) {
        for (const CopyReport& r : reports) ASSERT_FALSE(r.writeToFolder(reportsDir.path()).isEmpty());
        reportStore = std::make_unique<ReportStore>(reportsDir.path());
        view = std::make_unique<LogView>(reportStore.get());
        reportStore->loadReports();
        // Said while the folder is read, then gone.
        EXPECT_FALSE(view->findChild<QWidget*>("historyEmptyPlaceholder")->isVisibleTo(view.get()));
        EXPECT_TRUE(view->findChild<QLabel*>("historyLoading")->isVisibleTo(view.get()));
        ASSERT_TRUE(waitUntil([&] { return !reportStore->isLoading(); }, 20000));
        EXPECT_FALSE(view->findChild<QLabel*>("historyLoading")->isVisibleTo(view.get()));
        view->setClock([] { return at(2026, 3, 18, 15); });
        view->resize(320, 700);
        view->show();
    }
    // New sections show on the next turn of the event loop.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    QList<QWidget*> groups() const {
        settle();
        QList<QWidget*> out;
        for (QWidget* w : view->findChildren<QWidget*>("historyGroup"))
            if (w->isVisibleTo(view.get())) out << w;
        return out;
    }
    QWidget* group(const QString& id) const {
        for (QWidget* w : groups())
            if (w->property("groupId").toString() == id) return w;
        return nullptr;
    }
    void clickGroup(const QString& id) {
        QWidget* g = group(id);
        ASSERT_NE(g, nullptr) << id.toStdString();
        QTest::mouseClick(g->findChild<ClickableRow*>("historyGroupHeader"), Qt::LeftButton);
    }
    ReportCardView* card(const QString& name) const {
        settle();
        for (ReportCardView* c : view->findChildren<ReportCardView*>("reportCard"))
            if (c->isVisibleTo(view.get()) && c->report().sourceName == name) return c;
        return nullptr;
    }
    void openCard(const QString& name) {
        ReportCardView* c = card(name);
        ASSERT_NE(c, nullptr) << name.toStdString();
        ClickableRow* header = c->findChild<ClickableRow*>("reportCardHeader");
        // A group that just opened unfolds over 0.15 s.
        ASSERT_TRUE(waitUntil([&] { return header->height() >= header->sizeHint().height(); }));
        QTest::mouseClick(header, Qt::LeftButton);
    }
    // Clicks a button of a card once its detail has unfolded.
    void clickButton(const QString& cardName, const char* button) {
        ReportCardView* c = card(cardName);
        ASSERT_NE(c, nullptr);
        auto* b = c->findChild<QPushButton*>(button);
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(waitUntil([&] { return b->height() > 0 && c->detail()->height() >= c->detail()->sizeHint().height(); }));
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir reportsDir;
    QTemporaryDir exportDir;
    std::unique_ptr<ReportStore> reportStore;
    std::unique_ptr<LogView> view;
    ScriptedSaveFileChooser chooser;
    QStringList opened;
};

TEST_F(LogViewTest, EmptyHistoryShowsOnlyTitleAndPlaceholder) {
    store({});
    EXPECT_TRUE(view->findChild<QWidget*>("historyEmptyPlaceholder")->isVisible());
    EXPECT_FALSE(view->findChild<QWidget*>("historySearchBar")->isVisible());
    EXPECT_FALSE(view->findChild<QToolButton*>("historyMenuButton")->isVisible());
    EXPECT_EQ(view->findChild<QLabel*>("historyTitle")->text(), L10n::history());
}

TEST_F(LogViewTest, GroupsStartCollapsedAndCardsExpandOneByOne) {
    store({report("A001", at(2026, 3, 18, 9, 5)), report("B002", at(2026, 3, 18, 21, 5)), report("C003", at(2026, 3, 17))});
    ASSERT_EQ(groups().size(), 2);
    QWidget* today = group("today");
    ASSERT_NE(today, nullptr);
    EXPECT_EQ(today->findChild<QLabel*>("historyGroupTitle")->text(), "Today");
    EXPECT_EQ(today->findChild<QLabel*>("historyGroupCount")->text(), QString::fromUtf8("· 2"));
    EXPECT_EQ(today->findChild<QLabel*>("historyGroupChevron")->property("symbol"), "chevron.right");
    EXPECT_EQ(card("A001"), nullptr);

    clickGroup("today");
    EXPECT_EQ(group("today")->findChild<QLabel*>("historyGroupChevron")->property("symbol"), "chevron.down");
    ASSERT_NE(card("B002"), nullptr);
    EXPECT_EQ(card("B002")->findChild<QLabel*>("reportTime")->text(), "21:05");
    EXPECT_EQ(card("A001")->findChild<QLabel*>("reportVerdict")->property("clean"), true);

    openCard("A001");
    ASSERT_TRUE(card("A001")->isExpanded());
    EXPECT_FALSE(card("B002")->isExpanded());
    EXPECT_NE(card("A001")->findChild<QPushButton*>("pdfExportButton"), nullptr);
    EXPECT_EQ(card("A001")->findChild<QLabel*>("reportPassPercent")->text(), "100% passed");
    openCard("A001");
    EXPECT_FALSE(card("A001")->isExpanded());

    // Searching keeps the open group open; clearing the search shows all again.
    view->findChild<QLineEdit*>("historySearchField")->setText("b00");
    EXPECT_EQ(groups().size(), 1);
    EXPECT_TRUE(view->findChild<QToolButton*>("historySearchClear")->isVisible());
    EXPECT_NE(card("B002"), nullptr);
    QTest::mouseClick(view->findChild<QToolButton*>("historySearchClear"), Qt::LeftButton);
    EXPECT_TRUE(view->searchText().isEmpty());
    EXPECT_EQ(groups().size(), 2);
    view->setSearchText("no such card");
    EXPECT_TRUE(groups().isEmpty());
    EXPECT_FALSE(view->findChild<QWidget*>("historyEmptyPlaceholder")->isVisible());
}

// Mend: a report whose card got a folder of its own shows that folder.
TEST_F(LogViewTest, CardShowsFiguresFailuresAndTheCardsOwnFolder) {
    CopyReport r = report("NO NAME", at(2026, 3, 18, 10), 6);
    r.cardFolderName = "NO NAME-2";
    r.checksumErrors = 5;
    for (int i = 0; i < 5; ++i) {
        r.fileResults[i].sha256Passed = false;
        r.failedFiles << r.fileResults[i].relativePath;
    }
    store({r});
    clickGroup("today");
    openCard("NO NAME");
    ReportCardView* c = card("NO NAME");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->findChild<FittedLabel*>("reportPath")->text(), "/srv/footage/Shoot_01/NO NAME-2");
    EXPECT_EQ(c->findChild<QLabel*>("reportVerdict")->property("clean"), false);
    EXPECT_EQ(c->findChild<QLabel*>("reportPassPercent")->text(), "16% passed");
    EXPECT_EQ(c->findChild<QLabel*>("reportFailedHeading")->text(), "Verification failed (5):");
    EXPECT_EQ(c->findChildren<FittedLabel*>("reportFailedFile").size(), 3);
    EXPECT_EQ(c->findChild<QLabel*>("reportFailedMore")->text(), QString::fromUtf8("…2 more"));
}

// A card gives its copy's length in the language in force, in the units'
// short forms.
TEST_F(LogViewTest, ACardsDurationSpeaksTheLanguageInForce) {
    const struct {
        double seconds;
        const char* english;
        const char* chinese;
    } cases[] = {
        {0.4, "0s", "0秒"},
        {75, "1m 15s", "1分钟15秒"},
        {3723, "1h 2m 3s", "1小时2分钟3秒"},
        {7200, "2h", "2小时"},
    };
    store({report("A001", at(2026, 3, 18, 9), 3, 75)});
    for (const auto& c : cases) {
        for (const AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
            L10n::setCurrent(language);
            const QString expected = QString::fromUtf8(language == AppLanguage::english ? c.english : c.chinese);
            SCOPED_TRACE(expected.toStdString());
            ReportCardView shown(report("A001", at(2026, 3, 18, 9), 3, c.seconds), true);
            QStringList pills;
            for (const QLabel* pill : shown.findChildren<QLabel*>("reportStatText")) pills << pill->text();
            EXPECT_TRUE(pills.contains(expected)) << pills.join(" | ").toStdString();
        }
    }
    // The history's own card, opened in the window.
    L10n::setCurrent(AppLanguage::chinese);
    view = std::make_unique<LogView>(reportStore.get());
    view->setClock([] { return at(2026, 3, 18, 15); });
    view->resize(320, 700);
    view->show();
    clickGroup("today");
    openCard("A001");
    QStringList pills;
    for (const QLabel* pill : card("A001")->findChildren<QLabel*>("reportStatText")) pills << pill->text();
    EXPECT_TRUE(pills.contains(QString::fromUtf8("1分钟15秒"))) << pills.join(" | ").toStdString();
}

// A name holding a right-to-left override reads as itself on the card: the
// override is shown by its code wherever the card names the file.
TEST_F(LogViewTest, AFailedNameWithADirectionOverrideReadsAsItself) {
    const QString name = QStringLiteral("DCIM/\u202Egpj.MP4");
    CopyReport r = report("A001", at(2026, 3, 18, 10), 3);
    r.fileResults[0].relativePath = name;
    r.fileResults[0].sha256Passed = false;
    r.failedFiles << name;
    r.checksumErrors = 1;
    store({r});
    clickGroup("today");
    openCard("A001");
    ReportCardView* c = card("A001");
    ASSERT_NE(c, nullptr);
    QStringList texts;
    for (const QLabel* label : c->findChildren<QLabel*>()) texts << label->text();
    for (const FittedLabel* label : c->findChildren<FittedLabel*>()) texts << label->text();
    const QString all = texts.join('\n');
    EXPECT_FALSE(all.contains(QChar(0x202E)));
    EXPECT_EQ(c->findChild<FittedLabel*>("reportFailedFile")->text(), "DCIM/[U+202E]gpj.MP4");
    EXPECT_TRUE(all.contains("DCIM/[U+202E]gpj.MP4")) << all.toStdString();
}

// A report dated after today (the clock was set back since) stands in the
// one Today group, first; a report edited to counts below zero is no copy
// the history vouches for: it is not listed at all, let alone as verified.
TEST_F(LogViewTest, AFutureReportJoinsTodayAndOneWithNegativeCountsIsNotListed) {
    CopyReport edited = report("EDITED", at(2026, 3, 18, 8));
    store({report("LATER", at(2026, 3, 25, 9)), report("NOW", at(2026, 3, 18, 10)), report("PAST", at(2026, 3, 17, 10))});
    QJsonObject json = edited.toJson();
    json.insert("checksumErrors", -3);
    json.insert("copiedFiles", -3);
    QFile file(reportsDir.filePath(edited.storedFileName()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(json).toJson());
    file.close();
    view.reset();
    reportStore = std::make_unique<ReportStore>(reportsDir.path());
    view = std::make_unique<LogView>(reportStore.get());
    reportStore->loadReports();
    ASSERT_TRUE(waitUntil([&] { return !reportStore->isLoading(); }, 20000));
    view->setClock([] { return at(2026, 3, 18, 15); });
    view->resize(320, 700);
    view->show();

    QStringList titles;
    for (QWidget* g : groups()) titles << g->findChild<QLabel*>("historyGroupTitle")->text();
    EXPECT_EQ(titles, (QStringList{"Today", "Yesterday"}));
    EXPECT_EQ(group("today")->findChild<QLabel*>("historyGroupCount")->text(), QString::fromUtf8("· 2"));
    clickGroup("today");
    EXPECT_NE(card("LATER"), nullptr);
    EXPECT_NE(card("NOW"), nullptr);
    EXPECT_EQ(card("EDITED"), nullptr);
    for (const CopyReport& listed : reportStore->reports()) EXPECT_NE(listed.sourceName, "EDITED");
}

// Mend: a report card says what the copy proved. Only a clean content check
// has the green tick; a quick copy, a cancelled copy and a re-copy whose files
// were all already there each say so, and an older report reads as before.
TEST_F(LogViewTest, CardSaysWhatTheCopyProved) {
    CopyReport quick = report("QUICK", at(2026, 3, 18, 10), 3);
    quick.verificationMode = "quick";
    quick.checksumAlgorithm.reset();
    CopyReport cancelled = report("STOPPED", at(2026, 3, 18, 11), 3);
    cancelled.status = CopyJobStatus::cancelled;
    cancelled.copiedFiles = 1;
    cancelled.copiedBytes = 250'000'000;
    CopyReport recopy = report("AGAIN", at(2026, 3, 18, 12), 3);
    recopy.copiedBytes = 0;
    recopy.alreadyPresentByRecord = 2;
    recopy.alreadyPresentByContent = 1;
    CopyReport beside = report("BESIDE", at(2026, 3, 18, 13), 3);
    beside.writtenBesideFiles = 1;
    const CopyReport older = report("OLDER", at(2026, 3, 18, 14), 3);
    store({quick, cancelled, recopy, beside, older});
    clickGroup("today");
    auto outcome = [&](const QString& name) {
        openCard(name);
        QStringList lines;
        for (QLabel* line : card(name)->findChildren<QLabel*>("reportOutcome")) lines << line->text();
        return lines;
    };
    auto verdict = [&](const QString& name) { return card(name)->findChild<QLabel*>("reportVerdict"); };

    EXPECT_EQ(verdict("QUICK")->property("clean"), false);
    EXPECT_EQ(verdict("QUICK")->property("symbol"), "info.circle.fill");
    EXPECT_EQ(outcome("QUICK"), QStringList{"File sizes checked; contents not compared"});
    EXPECT_EQ(card("QUICK")->findChild<QLabel*>("reportPassPercent"), nullptr);

    EXPECT_EQ(verdict("STOPPED")->property("symbol"), "xmark.circle.fill");
    // Red's hue, darkened only as far as reading on the card needs.
    EXPECT_NEAR(verdict("STOPPED")->palette().color(QPalette::WindowText).hslHueF(), Palette::red().hslHueF(), 0.02);
    EXPECT_EQ(verdict("STOPPED")->property("clean"), false);
    EXPECT_EQ(outcome("STOPPED"),
              (QStringList{"Cancelled", "1 of 3 files (" + ByteFormatter::format(250'000'000) + ") copied before it ended"}));

    EXPECT_EQ(verdict("AGAIN")->property("clean"), true);
    EXPECT_EQ(outcome("AGAIN"), QStringList{"All files were already at the destination; nothing was written"});
    EXPECT_EQ(card("AGAIN")->findChild<QLabel*>("reportSpeed")->text(), QString::fromUtf8("· N/A"));

    EXPECT_EQ(outcome("BESIDE"), QStringList{"1 written beside an existing file"});
    EXPECT_EQ(outcome("OLDER"), QStringList{});
    EXPECT_EQ(verdict("OLDER")->property("clean"), true);
    EXPECT_EQ(card("OLDER")->findChild<QLabel*>("reportPassPercent")->text(), "100% passed");
}

TEST_F(LogViewTest, ExportsCsvAndPdfThroughTheSavePanel) {
    CopyReport r = report("A/001", at(2026, 3, 18, 10), 4);
    r.failedFiles = {"CLIP/BROKEN.MXF"};
    r.checksumErrors = 1;
    store({r, report("B002", at(2026, 3, 18, 11))});
    clickGroup("today");
    openCard("A/001");

    clickButton("A/001", "csvExportButton");
    ASSERT_EQ(chooser.openCount(), 1);
    EXPECT_EQ(chooser.requests[0].proposedName, "VoviReport_A-001_20260318-1500.csv");
    EXPECT_EQ(chooser.requests[0].title, L10n::logExportCSVTitle());
    // The first panel of a run opens at home, each later one where the last file went.
    EXPECT_EQ(chooser.requests[0].startFolder, QDir::homePath());
    const QString csv = exportDir.filePath("one.csv");
    QSignalSpy finished(view.get(), &LogView::exportFinished);
    QSignalSpy said(&OutcomeNotice::instance(), &OutcomeNotice::said);
    ASSERT_TRUE(chooser.answer(csv));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(said.takeFirst().first().toString(), "Saved to " + csv);
    EXPECT_EQ(read(csv), (QChar(0xFEFF) + CopyReport::csvHeader() + '\n' + r.toCSVRow()).toUtf8());
    EXPECT_EQ(opened, QStringList{csv});

    clickButton("A/001", "pdfExportButton");
    ASSERT_EQ(chooser.openCount(), 1);
    EXPECT_EQ(chooser.requests[1].proposedName, "Vovi_Delivery_Report_A-001_20260318-1500.pdf");
    EXPECT_EQ(chooser.requests[1].startFolder, QFileInfo(csv).absolutePath());
    const QString pdf = exportDir.filePath("report.pdf");
    {
        QFile earlier(pdf);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier file");
    }
    ASSERT_TRUE(chooser.answer(pdf));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(read(pdf).startsWith("%PDF-"));
    {
        ASSERT_TRUE(PdfTools::available()) << "poppler-utils (pdftotext, pdfinfo) is not installed: scripts/test installs it";
        const QString text = PdfTools::text(pdf);
        EXPECT_TRUE(text.contains("A/001"));
        EXPECT_TRUE(text.contains("CLIP/BROKEN.MXF"));
        EXPECT_TRUE(text.contains("DCIM/100MSDCF/C0004.MP4"));
    }

    // Export all from the header menu (also Ctrl+E); a cancelled panel writes nothing.
    QAction* all = view->findChild<QAction*>("exportAllCsvAction");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->text(), "Export All as CSV…");
    EXPECT_EQ(all->property("symbol"), "tablecells");
    EXPECT_FALSE(all->icon().isNull());
    all->trigger();
    EXPECT_EQ(chooser.requests[2].proposedName, "VoviCopyReports_20260318-1500.csv");
    ASSERT_TRUE(chooser.cancel());
    all->trigger();
    const QString allCsv = exportDir.filePath("all.csv");
    ASSERT_TRUE(chooser.answer(allCsv));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(QString::fromUtf8(read(allCsv)).split('\n').size(), 3);
    EXPECT_EQ(QDir(exportDir.path()).entryList(QDir::Files).size(), 3);
}

// A write that hangs (a share that stalled) holds only the export's own
// thread: the history keeps answering, and the outcome is said when the write
// ends. A document drawn off the GUI thread carries its text in either
// language, so the fonts work there.
TEST_F(LogViewTest, AnExportWhoseWriteBlocksLeavesTheHistoryAnswering) {
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        std::atomic<int> writes{0};
        void release() {
            std::lock_guard lock(mutex);
            open = true;
            opened.notify_all();
        }
    };
    auto gate = std::make_shared<Gate>();
    struct ReleaseAtEnd {
        std::shared_ptr<Gate> gate;
        ~ReleaseAtEnd() { gate->release(); }
    } releaseAtEnd{gate};
    store({report("A001", at(2026, 3, 18, 10), 3), report("B002", at(2026, 3, 17, 11))});
    view->setExportWriter([gate](const QString& path, const QByteArray& bytes) {
        ++gate->writes;
        std::unique_lock lock(gate->mutex);
        gate->opened.wait(lock, [&] { return gate->open; });
        return ReportExport::writeExport(path, bytes);
    });
    QSignalSpy finished(view.get(), &LogView::exportFinished);
    QSignalSpy said(&OutcomeNotice::instance(), &OutcomeNotice::said);

    L10n::setCurrent(AppLanguage::chinese);
    clickGroup("today");
    openCard("A001");
    clickButton("A001", "pdfExportButton");
    const QString pdf = exportDir.filePath("report.pdf");
    ASSERT_TRUE(chooser.answer(pdf));
    ASSERT_TRUE(waitUntil([&] { return gate->writes == 1; }, 20000));
    // Meanwhile the history answers: a search narrows it, a group opens.
    view->setSearchText("B00");
    EXPECT_EQ(groups().size(), 1);
    view->setSearchText(QString());
    clickGroup("yesterday");
    EXPECT_NE(card("B002"), nullptr);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(said.isEmpty());

    gate->release();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(finished.first().at(1).toBool());
    EXPECT_EQ(said.first().first().toString(), "已保存到 " + pdf);
    EXPECT_EQ(opened, QStringList{pdf});
    {
        ASSERT_TRUE(PdfTools::available()) << "poppler-utils (pdftotext, pdfinfo) is not installed: scripts/test installs it";
        const QString text = PdfTools::text(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("交付报告"))) << text.left(300).toStdString();
        EXPECT_TRUE(text.contains("A001"));
    }

    // A write that fails says why, and opens nothing.
    L10n::setCurrent(AppLanguage::english);
    view->setExportWriter([](const QString&, const QByteArray&) { return AtomicFile::Result{false, "No space left on device"}; });
    finished.clear();
    said.clear();
    view->exportAllReports();
    ASSERT_TRUE(chooser.answer(exportDir.filePath("all.csv")));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(finished.first().at(1).toBool());
    EXPECT_EQ(said.first().first().toString(), "Export failed: No space left on device");
    EXPECT_EQ(opened, QStringList{pdf});
}

// While the folder is still read the list holds only the copies saved
// meanwhile: "Export All" is greyed with its reason, Ctrl+E says that reason
// in the window and writes nothing, and both export the whole history once
// it is read.
TEST_F(LogViewTest, ExportAllWaitsUntilTheWholeHistoryIsRead) {
    for (const CopyReport& r : {report("A001", at(2026, 3, 18, 9)), report("B002", at(2026, 3, 10))})
        ASSERT_FALSE(r.writeToFolder(reportsDir.path()).isEmpty());
    reportStore = std::make_unique<ReportStore>(reportsDir.path());
    view = std::make_unique<LogView>(reportStore.get());
    view->show();
    QApplication::setActiveWindow(view.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QSignalSpy said(&OutcomeNotice::instance(), &OutcomeNotice::said);
    QSignalSpy finished(view.get(), &LogView::exportFinished);
    reportStore->loadReports();
    CopyJob job({.source = VolumeInfo(QStringLiteral("/media/u/NEW"), QStringLiteral("NEW"), 0, 0, true, true, false,
                                      std::nullopt, std::nullopt),
                 .destination = exportDir.path()});
    job.setStatus(CopyJobStatus::completed);
    reportStore->saveReport(job);
    ASSERT_TRUE(reportStore->isLoading());
    ASSERT_EQ(reportStore->reports().size(), 1);

    auto* exportAll = view->findChild<QAction*>("exportAllCsvAction");
    EXPECT_TRUE(view->findChild<QToolButton*>("historyMenuButton")->isVisible());
    EXPECT_FALSE(exportAll->isEnabled());
    EXPECT_EQ(exportAll->toolTip(), HistoryTexts::exportAllAfterLoading());
    EXPECT_TRUE(view->findChild<QMenu*>("historyMenu")->toolTipsVisible());
    QTest::keyClick(view.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(chooser.requests.isEmpty());
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said.first().first().toString(), HistoryTexts::exportAllAfterLoading());

    ASSERT_TRUE(waitUntil([&] { return !reportStore->isLoading(); }, 20000));
    EXPECT_TRUE(exportAll->isEnabled());
    QTest::keyClick(view.get(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(said.size(), 1);
    const QString all = exportDir.filePath("all.csv");
    ASSERT_TRUE(chooser.answer(all));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(read(all), CopyReport::csvDocument(reportStore->reports()).toUtf8());
    EXPECT_EQ(QString::fromUtf8(read(all)).count(QLatin1Char('\n')), 3);
}

TEST_F(LogViewTest, ClearDeletesStoredReportsAndForgetsExpansion) {
    store({report("A001", at(2026, 3, 18, 9)), report("B002", at(2026, 3, 10))});
    clickGroup("today");
    openCard("A001");
    view->setSearchText("a");
    view->findChild<QAction*>("clearHistoryAction")->trigger();
    // The history empties at once; the files go on a worker.
    EXPECT_TRUE(reportStore->reports().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !reportStore->isClearing(); }, 20000));
    EXPECT_TRUE(QDir(reportsDir.path()).entryList({"*.json"}, QDir::Files).isEmpty());
    EXPECT_TRUE(view->expandedReportIDs().isEmpty());
    EXPECT_TRUE(view->groupExpanded().isEmpty());
    EXPECT_EQ(view->searchText(), "a");
    EXPECT_TRUE(view->findChild<QWidget*>("historyEmptyPlaceholder")->isVisible());
    EXPECT_FALSE(view->findChild<QToolButton*>("historyMenuButton")->isVisible());

    // A new start reads nothing back.
    ReportStore again(reportsDir.path());
    ASSERT_TRUE(StoredHistory::load(again));
    EXPECT_TRUE(again.reports().isEmpty());
}

// Clear in the window removes the reports it lists and nothing else: a file
// in the reports folder that was never a report (valid JSON of the user's)
// is set aside at start, its bytes kept, and stays through the clear.
TEST_F(LogViewTest, ClearLeavesWhatTheHistoryNeverListed) {
    const QByteArray budget = R"({"budget": 1200})";
    QFile other(reportsDir.filePath("budget.json"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(budget);
    other.close();
    store({report("A001", at(2026, 3, 18, 9))});
    ASSERT_EQ(reportStore->reports().size(), 1);
    view->findChild<QAction*>("clearHistoryAction")->trigger();
    ASSERT_TRUE(waitUntil([&] { return !reportStore->isClearing(); }, 20000));
    const QStringList left = QDir(reportsDir.path()).entryList(QDir::Files);
    ASSERT_EQ(left.size(), 1) << left.join(' ').toStdString();
    EXPECT_TRUE(left.first().startsWith("budget.json.corrupt-"));
    EXPECT_EQ(read(reportsDir.filePath(left.first())), budget);
}

// A stored card name of 20 MB (a hand-made report) is cut to what a name can
// be when read: the day opens and the card's row shows the cut name.
TEST_F(LogViewTest, AStoredNameOfTwentyMegabytesIsShownCut) {
    store({report(QString(20 * 1024 * 1024, QLatin1Char('N')), at(2026, 3, 18, 9))});
    clickGroup("today");
    const QString cut(255, QLatin1Char('N'));
    ReportCardView* shown = card(cut);
    ASSERT_NE(shown, nullptr);
    auto* name = shown->findChild<FittedLabel*>("reportSourceName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), cut);
    openCard(cut);
    EXPECT_TRUE(card(cut)->isExpanded());
}

// The history holds its reports without their per-file lists: a card opened
// and a report exported afterwards read the report's file and give exactly
// what the whole report gives, for a report large enough to be read off the
// window's thread and for a small one.
TEST_F(LogViewTest, OpenedCardsAndExportsGiveWhatTheWholeReportGives) {
    CopyReport large = report("LARGE", at(2026, 3, 18, 10), 600);
    for (int i : {5, 150, 320, 599}) {
        large.fileResults[i].md5Passed = false;
        large.failedFiles << large.fileResults[i].relativePath;
    }
    large.checksumErrors = 4;
    CopyReport small = report("SMALL", at(2026, 3, 18, 11), 3);
    small.failedFiles = {"CLIP/BROKEN.MXF"};
    small.checksumErrors = 1;
    store({large, small});
    for (const CopyReport& held : reportStore->reports()) EXPECT_FALSE(held.holdsLists());
    clickGroup("today");

    // What a label-reading user sees of a card's details.
    const auto detailTexts = [](ReportCardView* c) {
        QStringList texts;
        for (QLabel* label : c->detail()->findChildren<QLabel*>()) texts << label->objectName() + ": " + label->text();
        return texts;
    };
    // A CSV file as a spreadsheet reads it: rows of fields.
    const auto parseCsv = [](QString text) {
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);  // the byte order mark is no field
        QList<QStringList> rows{{}};
        QString field;
        bool quoted = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (quoted && c == '"' && i + 1 < text.size() && text.at(i + 1) == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = !quoted;
            } else if (!quoted && c == ',') {
                rows.last() << field;
                field.clear();
            } else if (!quoted && c == '\n') {
                rows.last() << field;
                field.clear();
                rows << QStringList();
            } else {
                field += c;
            }
        }
        rows.last() << field;
        return rows;
    };
    const auto pdfText = [&](const QByteArray& bytes) {
        const QString path = exportDir.filePath("expected.pdf");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        return PdfTools::text(path);
    };
    ASSERT_TRUE(PdfTools::available()) << "poppler-utils (pdftotext, pdfinfo) is not installed: scripts/test installs it";

    enum class Kind { csv, pdf };
    const struct {
        const char* name;
        const CopyReport& whole;
        Kind kind;
    } exports[] = {{"LARGE", large, Kind::csv}, {"LARGE", large, Kind::pdf}, {"SMALL", small, Kind::csv},
                   {"SMALL", small, Kind::pdf}};
    QSignalSpy finished(view.get(), &LogView::exportFinished);
    for (const auto& e : exports) {
        SCOPED_TRACE(std::string(e.name) + (e.kind == Kind::csv ? " CSV" : " PDF"));
        // The list is built again when a report is read back; a card may be
        // gone for a moment in between.
        ASSERT_TRUE(waitUntil([&] { return card(e.name) != nullptr; }, 10000));
        if (!card(e.name)->isExpanded()) openCard(e.name);
        ASSERT_TRUE(waitUntil(
            [&] {
                ReportCardView* shown = card(e.name);
                return shown && shown->detail() && shown->detail()->objectName() == "reportDetail";
            },
            10000));
        ReportCardView wholeCard(e.whole, true);
        EXPECT_EQ(detailTexts(card(e.name)), detailTexts(&wholeCard));

        clickButton(e.name, e.kind == Kind::csv ? "csvExportButton" : "pdfExportButton");
        ASSERT_TRUE(waitUntil([&] { return chooser.openCount() == 1; }, 10000));
        const QString path = exportDir.filePath(QString(e.name) + (e.kind == Kind::csv ? ".csv" : ".pdf"));
        finished.clear();
        ASSERT_TRUE(chooser.answer(path));
        ASSERT_TRUE(finished.wait(10000));
        ASSERT_TRUE(finished.first().at(1).toBool());
        if (e.kind == Kind::csv) {
            const QByteArray expected = CopyReport::csvDocument({e.whole}).toUtf8();
            EXPECT_EQ(read(path), expected);
            EXPECT_EQ(parseCsv(QString::fromUtf8(read(path))), parseCsv(QString::fromUtf8(expected)));
            EXPECT_EQ(parseCsv(QString::fromUtf8(read(path))).value(1).value(2), e.name);
        } else
            EXPECT_EQ(PdfTools::text(path),
                      pdfText(PDFReportGenerator::render(ReportExport::deliveryReport(e.whole, BuildInfo::version()))));
    }

    // All reports as one CSV, from what the history holds.
    view->exportAllReports();
    const QString all = exportDir.filePath("all.csv");
    finished.clear();
    ASSERT_TRUE(chooser.answer(all));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(read(all), CopyReport::csvDocument({large, small}).toUtf8());

    // A report whose file has gone since says so, in the card and the export.
    openCard("SMALL");
    ASSERT_TRUE(QFile::remove(card("SMALL")->report().storedPath));
    openCard("SMALL");
    ASSERT_TRUE(waitUntil([&] { return card("SMALL")->detail() != nullptr; }));
    EXPECT_EQ(card("SMALL")->detail()->findChild<QLabel*>("reportDetailNoticeText")->text(), L10n::logReportUnreadable());
    QSignalSpy said(&OutcomeNotice::instance(), &OutcomeNotice::said);
    finished.clear();
    view->exportSingleReport(card("SMALL")->report());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.first().at(1).toBool());
    EXPECT_EQ(said.first().first().toString(), L10n::outcomeExportFailed(L10n::logReportUnreadable()));
    EXPECT_EQ(chooser.openCount(), 0);
}

// A reports folder the history cannot read as its own says why in place of
// "No copy history"; reports it passes over (a link, a name that is not
// UTF-8) are named beside those it lists.
TEST(LogViewReadNotes, AFolderItCannotReadIsSaidAndWhatItPassedOverIsNamed) {
    L10n::setCurrent(AppLanguage::english);
    const struct Case {
        const char* what;
        // Lays out `folder` (not there yet) in `dir`.
        std::function<void(const QString& folder, const QTemporaryDir& dir)> arrange;
        int listed;
        std::function<QStringList(const QString& folder)> notes;
    } cases[] = {
        {"the folder a link",
         [](const QString& folder, const QTemporaryDir& dir) {
             const QString elsewhere = dir.filePath("Documents");
             QDir().mkpath(elsewhere);
             ASSERT_FALSE(report("A001", at(2026, 3, 18, 9)).writeToFolder(elsewhere).isEmpty());
             ASSERT_TRUE(QFile::link(elsewhere, folder));
         },
         0,
         [](const QString& folder) {
             return QStringList{HistoryTexts::folderNotRead(HistoryTexts::folderIsLink(), folder)};
         }},
        {"a file in the folder's place",
         [](const QString& folder, const QTemporaryDir&) {
             QFile file(folder);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not a folder");
         },
         0,
         [](const QString& folder) {
             return QStringList{HistoryTexts::folderNotRead(HistoryTexts::folderIsNoFolder(), folder)};
         }},
        {"a linked report and one named in Latin-1",
         [](const QString& folder, const QTemporaryDir& dir) {
             QDir().mkpath(folder);
             ASSERT_FALSE(report("A001", at(2026, 3, 18, 9)).writeToFolder(folder).isEmpty());
             const QString outside = report("B002", at(2026, 3, 18, 10)).writeToFolder(dir.path());
             ASSERT_FALSE(outside.isEmpty());
             ASSERT_TRUE(QFile::link(outside, folder + "/linked.json"));
             const QByteArray latin1 = QFile::encodeName(folder) + "/caf\xE9.json";
             QFile file(outside);
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             const QByteArray bytes = file.readAll();
             const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
             ::close(fd);
         },
         1,
         [](const QString&) {
             return QStringList{HistoryTexts::passedOver(
                 2, {HistoryTexts::passedOverLink("linked.json"), HistoryTexts::passedOverName("caf\\xE9.json")})};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString folder = dir.filePath("Reports");
        c.arrange(folder, dir);
        ReportStore store(folder);
        LogView view(&store);
        view.resize(320, 700);
        view.show();
        ::testing::internal::CaptureStdout();
        const bool loaded = StoredHistory::load(store);
        ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded);
        QCoreApplication::processEvents();
        EXPECT_EQ(store.reports().size(), c.listed);
        const QStringList expected = c.notes(folder);
        EXPECT_EQ(store.readNoteLines(), expected);
        auto* note = view.findChild<QLabel*>("historyReadNote");
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text().remove(QChar(0x200B)), expected.join('\n'));
        // An empty history it could not read is never called one of no copies.
        EXPECT_FALSE(view.findChild<QWidget*>("historyEmptyPlaceholder")->isVisible());
    }
    L10n::setCurrent(AppLanguage::system);
}

TEST(ReportCardModelTest, VerdictAndFailuresFollowTheAlgorithm) {
    CopyReport r = report("A", at(2026, 3, 18), 3);
    EXPECT_TRUE(ReportCardModel::isClean(r));
    r.status = CopyJobStatus::cancelled;
    EXPECT_FALSE(ReportCardModel::isClean(r));
    r.status = CopyJobStatus::completed;
    r.checksumErrors = 2;
    EXPECT_FALSE(ReportCardModel::isClean(r));

    // The failed files and the rate come from the engine's counts of the
    // whole card, never from the kept results.
    r.failedFiles = {"DCIM/100MSDCF/C0002.MP4", "DCIM/100MSDCF/C0003.MP4"};
    EXPECT_EQ(ReportCardModel::failedVerificationNames(r), r.failedFiles);
    EXPECT_EQ(ReportCardModel::passPercent(r), 33);  // 1 of 3 passed, cut toward zero
    r.checksumAlgorithm.reset();
    EXPECT_FALSE(ReportCardModel::showsVerificationLine(r));
    r.checksumAlgorithm = "SHA-256";
    r.verificationMode = "none";
    EXPECT_FALSE(ReportCardModel::showsVerificationLine(r));
    // Mend: a quick copy compared no digests, so it has no pass rate to show.
    r.verificationMode = "quick";
    EXPECT_FALSE(ReportCardModel::showsVerificationLine(r));
    r.verificationMode = "full";
    EXPECT_TRUE(ReportCardModel::showsVerificationLine(r));
    r.checksumErrors = 0;
    r.verificationMode = "quick";
    EXPECT_FALSE(ReportCardModel::isClean(r));

    // A copy that ended early states no percentage: what passed of the card's
    // files, or nothing when none was verified.
    CopyReport ended = report("B", at(2026, 3, 18), 40);
    ended.fileResults = ended.fileResults.mid(0, 5);
    for (const CopyJobStatus status : {CopyJobStatus::cancelled, CopyJobStatus::failed}) {
        ended.status = status;
        ended.validatedFiles = 5;
        EXPECT_EQ(ReportCardModel::passPercent(ended), std::nullopt);
        EXPECT_EQ(ReportCardModel::passText(ended), L10n::verdictPassedOfCard(5, 40));
        EXPECT_FALSE(ReportCardModel::passedAll(ended));
        ended.validatedFiles = 0;
        EXPECT_EQ(ReportCardModel::passText(ended), std::nullopt);
    }
}

}  // namespace
