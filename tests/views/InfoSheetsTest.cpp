/*
 * Checks the help, about and feedback sheets by opening them, clicking their widgets and reading
 * back what they show. The feedback tests run against a local HTTP server: the form passes an
 * entry to FeedbackService, which posts it or keeps it as a JSON file in a pending folder, and the
 * form shows success, an error or an export button with the unsent count. The language, the
 * feedback endpoint and the pending folder are shared between tests, so the fixtures set or empty
 * them before and restore the first two after. Results that arrive through the event loop are
 * waited for, not read at once.
 */
#include "views/info/AboutView.h"
#include "views/info/FeedbackForm.h"
#include "views/info/FeedbackView.h"
#include "views/info/HelpView.h"

#include "services/FeedbackService.h"
#include "l10n/L10n.h"
#include "platform/BuildInfo.h"
#include "support/EventLoop.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScriptedSaveFileChooser.h"
#include "views/shared/AppIcon.h"
#include "views/shared/OutcomeNotice.h"

#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QImage>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The expected texts are taken from L10n or written in English, so the language is fixed for each
// test and returned to the system's afterwards.
class InfoSheetsTest : public ::testing::Test {
protected:
    void SetUp() override { L10n::setCurrent(AppLanguage::english); }
    void TearDown() override { L10n::setCurrent(AppLanguage::system); }
};

TEST_F(InfoSheetsTest, HelpMovesBetweenListAndTopicPages) {
    // The sheet deletes itself after Done, and the guarded pointer turns null when that happens,
    // which is how the test sees the closing.
    QPointer<HelpView> help = new HelpView;
    help->open();
    const QList<QAbstractButton*> rows = help->findChildren<QAbstractButton*>("helpTopicRow");
    // The count must hold before the rows are indexed, up to rows[7] further down.
    ASSERT_EQ(rows.size(), 10);
    EXPECT_EQ(rows[0]->property("topicTitle").toString(), L10n::helpTopic1Title());
    EXPECT_EQ(help->size(), QSize(420, 500));

    // Row 2 counts from zero and is therefore the third topic, matching helpTopic3 below.
    QTest::mouseClick(rows[2], Qt::LeftButton);
    ASSERT_TRUE(help->selectedTopic().has_value());
    auto* pages = help->findChild<QStackedWidget*>();
    EXPECT_EQ(pages->currentWidget()->objectName(), "helpDetailPage");
    EXPECT_EQ(help->findChild<QLabel*>("helpDetailTitle")->text(), L10n::helpTopic3Title());
    // The page keeps the description's line breaks.
    EXPECT_EQ(help->findChild<QLabel*>("helpDetailDesc")->text(), L10n::helpTopic3Desc());
    // Makes sure the description really has a line break; without one the comparison above would
    // say nothing about keeping them.
    EXPECT_TRUE(L10n::helpTopic3Desc().contains('\n'));

    QTest::mouseClick(help->findChild<QPushButton*>("helpBackButton"), Qt::LeftButton);
    EXPECT_FALSE(help->selectedTopic().has_value());
    EXPECT_EQ(pages->currentWidget()->objectName(), "helpListPage");

    // Done closes the sheet from a topic page; a new sheet opens on the list.
    QTest::mouseClick(rows[7], Qt::LeftButton);
    QTest::mouseClick(help->findChild<QPushButton*>("helpDoneButton"), Qt::LeftButton);
    // Closing deletes the sheet later through the event loop, so the pointer has to be waited for.
    EXPECT_TRUE(waitUntil([&] { return help.isNull(); }));
    HelpView again;
    EXPECT_FALSE(again.selectedTopic().has_value());
}

// Two topics made from the same three texts are still unequal, so equality rests on an identity
// given at creation that a copy carries along. Comparing the texts instead would break the first
// check.
TEST_F(InfoSheetsTest, HelpTopicsAreDistinctButCopiesEqual) {
    const HelpTopic a = HelpTopic::make("tag", "T", "D");
    const HelpTopic b = HelpTopic::make("tag", "T", "D");
    EXPECT_NE(a, b);
    const HelpTopic copy = a;
    EXPECT_EQ(copy, a);
    // The language is switched before the list is asked for, because the titles are taken in the
    // language of that moment. Index 9 is the last of the ten topics.
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_EQ(HelpTopic::all().at(9).title, QStringLiteral("检查更新"));
}

TEST_F(InfoSheetsTest, AboutShowsVersionCapsuleAndClosesWithDone) {
    // An empty version reads as 0.0.0 and an empty build as 1, so the capsule is never left with a
    // gap. The sheet itself is compared with an empty build below.
    EXPECT_EQ(AboutView::versionCapsuleText({}, {}), "v0.0.0 (Build 1)");
    EXPECT_EQ(AboutView::versionCapsuleText("1.4.0", "12"), "v1.4.0 (Build 12)");
    QPointer<AboutView> about = new AboutView;
    about->open();
    EXPECT_EQ(about->size(), QSize(460, 600));
    EXPECT_EQ(about->findChild<QLabel*>("aboutVersionCapsule")->text(), AboutView::versionCapsuleText(BuildInfo::version(), {}));
    EXPECT_EQ(about->findChildren<QWidget*>("infoCard").size(), 4);
    QTest::mouseClick(about->findChild<QPushButton*>("aboutDoneButton"), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return about.isNull(); }));
}

// Mend: run from the build with a fresh home, where no icon theme holds the
// application's icon, the About sheet showed a blank slot (and the window no
// icon): the program carries its own.
TEST_F(InfoSheetsTest, TheIconComesFromTheProgramWhereTheThemeHasNone) {
    // The search paths and the window icon belong to the whole application. Both are saved here
    // and put back at the end, so later tests see what they had before.
    const QStringList themePaths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths({});  // no theme knows the icon
    const QIcon saved = QApplication::windowIcon();
    // The window icon is cleared as well, so it cannot supply the picture in place of the theme.
    QApplication::setWindowIcon(QIcon());
    EXPECT_FALSE(AppIcon::icon().isNull());
    // An icon can be non-null and still give an empty pixmap, so a drawn size is asked for too.
    EXPECT_FALSE(AppIcon::icon().pixmap(64, 64).isNull());
    QPointer<AboutView> about = new AboutView;
    const QPixmap shown = about->findChild<QLabel*>("aboutIcon")->pixmap();
    ASSERT_FALSE(shown.isNull());
    // Something is drawn in the slot, not only its transparent ground.
    const QImage image = shown.toImage();
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) painted += qAlpha(image.pixel(x, y)) > 0;
    // More than a quarter of the pixels must have some opacity; in a 64 by 64 image that is more
    // than 1024 of 4096.
    EXPECT_GT(painted, image.width() * image.height() / 4);
    // This sheet was never opened, so no Done click closes it and the test has to delete it.
    delete about;
    QApplication::setWindowIcon(saved);
    QIcon::setThemeSearchPaths(themePaths);
}

// A title of blanks and tabs does not count as filled in. For the description a single space is
// refused but a newline is accepted. The entry trims the title and the address, while the
// description keeps its blanks and line breaks exactly as typed.
TEST_F(InfoSheetsTest, FeedbackFormLogic) {
    EXPECT_FALSE(FeedbackForm::canSubmit(" \t ", "text"));
    EXPECT_TRUE(FeedbackForm::canSubmit("Title", "\n"));
    EXPECT_FALSE(FeedbackForm::canSubmit("Title", " "));
    // The time is in UTC, so the ISO text in the entry ends in Z and does not depend on the time
    // zone of the machine.
    const QDateTime now(QDate(2026, 3, 5), QTime(14, 3, 9), Qt::UTC);
    const FeedbackEntry plain = FeedbackForm::makeEntry(FeedbackType::feature, " Idea ", " body \n", " me@x ", false, "1.4.0",
                                                        "Debian 12", now);
    EXPECT_EQ(plain.type, "feature");
    EXPECT_EQ(plain.title, "Idea");
    EXPECT_EQ(plain.description, " body \n");
    EXPECT_EQ(plain.contactEmail, "me@x");
    const FeedbackEntry withInfo = FeedbackForm::makeEntry(FeedbackType::bug, "T", "D", "", true, "1.4.0", "Debian 12", now);
    // With system information switched on, a blank line and a headed block follow the description.
    // Without it, as in the first entry, nothing is added.
    EXPECT_EQ(withInfo.description, "D\n\n--- " + L10n::info() + " ---\n" + L10n::feedbackSystemInfoPreview() + ": " +
                                        L10n::appName() + " v1.4.0\n" + L10n::feedbackSystemVersion() +
                                        ": Debian 12\n" + L10n::feedbackTime() + ": 2026-03-05T14:03:09Z");
    EXPECT_EQ(FeedbackForm::placeholder(FeedbackType::suggestion), L10n::feedbackSuggestionPlaceholder());
}

// The preview's time in the medium date and time styles: the month short,
// no weekday, the seconds shown and no time zone.
TEST_F(InfoSheetsTest, FeedbackPreviewTimeIsInTheMediumStyles) {
    const QDateTime when(QDate(2026, 3, 5), QTime(14, 3, 9));
    const struct {
        QLocale::Language language;
        QLocale::Territory territory;
        QString shown;
    } cases[] = {
        {QLocale::English, QLocale::UnitedStates, QStringLiteral("Mar 5, 2026 2:03:09 PM")},
        {QLocale::Chinese, QLocale::China, QString::fromUtf8("2026年3月5日 14:03:09")},
        {QLocale::German, QLocale::Germany, QStringLiteral("5. März 2026 14:03:09")},
        {QLocale::Russian, QLocale::Russia, QString::fromUtf8("5 мар. 2026 г. 14:03:09")},
    };
    for (const auto& c : cases) {
        const QLocale locale(c.language, c.territory);
        SCOPED_TRACE(locale.name().toStdString());
        EXPECT_EQ(FeedbackForm::mediumDateTime(when, locale), c.shown);
    }
    const QStringList preview = FeedbackForm::systemInfoPreview("1.4.0", "Debian 12", when);
    // The time is the third line of the preview. The preview takes no locale and uses the
    // system's, so the expected text is formatted the same way here.
    EXPECT_EQ(preview.at(2), L10n::feedbackTime() + ": " + FeedbackForm::mediumDateTime(when, QLocale::system()));
}

// Adds a running server, an empty queue and an open form to each test. The endpoint is static and
// outlives the form, so it has to be reset after every test.
class FeedbackViewTest : public InfoSheetsTest {
protected:
    void SetUp() override {
        InfoSheetsTest::SetUp();
        // If the server does not start, GoogleTest skips the test body but still runs TearDown.
        // The view is null then, and deleting null does nothing.
        ASSERT_TRUE(server.start());
        // Each test starts with an empty queue, before the form first reads it.
        QDir(FeedbackService().pendingDirectory()).removeRecursively();
        view = new FeedbackView;
        view->open();
    }
    void TearDown() override {
        // The form goes before the endpoint is reset, so no form is open while the setting
        // changes. A test that deleted the view itself leaves a null pointer here, which is
        // harmless.
        delete view.data();
        FeedbackService::setEndpointURL(FeedbackService::defaultEndpoint());
        InfoSheetsTest::TearDown();
    }
    void fill(const QString& title, const QString& description) {
        view->findChild<QLineEdit*>("feedbackTitleField")->setText(title);
        view->findChild<QPlainTextEdit*>("feedbackDescriptionField")->setPlainText(description);
    }
    // Only the text in the field changes. The service keeps its old endpoint until the form is
    // submitted or Return is pressed in the field.
    void setEndpoint(const QString& url) {
        auto* field = view->findChild<QLineEdit*>("feedbackEndpointField");
        field->setText(url);
    }
    QPushButton* submit() const { return view->findChild<QPushButton*>("feedbackSubmitButton"); }
    QPushButton* exportButton() const { return view->findChild<QPushButton*>("feedbackExportPendingButton"); }
    // True once the post has finished, whether it succeeded or failed. It is also true before a
    // submit, so tests that expect a post wait for the server's request as well.
    bool idle() const { return !view->service()->isSubmitting(); }

    LoopbackHttpServer server;
    QPointer<FeedbackView> view;
    // Stands in for the save dialog: it records what the form asked for and gives the path only
    // when the test calls answer.
    ScriptedSaveFileChooser chooser;
};

// The success path: the typed text becomes one post, then the fields are emptied and nothing stays
// in the queue. The title arrives trimmed, and the description has the system information block
// attached because its switch is on unless a test turns it off.
TEST_F(FeedbackViewTest, SubmitPostsToTheEndpointAndClearsTheText) {
    server.setReply({200, "{}", "application/json", false});
    EXPECT_FALSE(submit()->isEnabled());
    fill("  Reader stalls ", "At 40 %");
    EXPECT_TRUE(submit()->isEnabled());
    QTest::mouseClick(view->findChild<QPushButton*>("feedbackType_suggestion"), Qt::LeftButton);
    // Submitting stores the field's endpoint first, without Return.
    setEndpoint(server.baseUrl() + "/api/copier/feedback");
    QTest::mouseClick(submit(), Qt::LeftButton);
    // Both conditions are needed. The request reaches the server before the form has handled the
    // reply, and until then the fields are not cleared.
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1 && idle(); }));
    EXPECT_EQ(FeedbackService::endpointURL(), server.baseUrl() + "/api/copier/feedback");
    const QJsonObject sent = QJsonDocument::fromJson(server.requests().first().body).object();
    EXPECT_EQ(sent.value("type").toString(), "suggestion");
    EXPECT_EQ(sent.value("title").toString(), "Reader stalls");
    EXPECT_TRUE(sent.value("description").toString().startsWith("At 40 %\n\n--- "));
    EXPECT_TRUE(view->findChild<QLineEdit*>("feedbackTitleField")->text().isEmpty());
    EXPECT_TRUE(view->findChild<QPlainTextEdit*>("feedbackDescriptionField")->toPlainText().isEmpty());
    // Visibility is asked relative to the sheet, so the answer depends on whether the form shows
    // the row and not on the state of the window around it.
    EXPECT_TRUE(view->findChild<QWidget*>("feedbackSuccessRow")->isVisibleTo(view));
    EXPECT_FALSE(view->findChild<QWidget*>("feedbackErrorRow")->isVisibleTo(view));
    EXPECT_FALSE(exportButton()->isVisibleTo(view));
}

// An answer of 500 counts as not sent: the text stays for another try, and the entry is queued and
// can be exported. Exporting writes a copy and leaves the queue as it was, so one entry is still
// pending at the end.
TEST_F(FeedbackViewTest, FailedPostKeepsTheTextQueuesTheEntryAndExportsTheQueue) {
    server.setReply({500, {}, "text/plain", false});
    fill("Crash", "Steps");
    // With the information block switched off, the exported description can be compared with
    // exactly "Steps".
    view->findChild<QCheckBox*>("feedbackSystemInfoToggle")->setChecked(false);
    setEndpoint(server.baseUrl() + "/api/copier/feedback");
    QTest::mouseClick(submit(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1 && idle(); }));
    EXPECT_EQ(view->findChild<QLineEdit*>("feedbackTitleField")->text(), "Crash");
    EXPECT_TRUE(view->findChild<QWidget*>("feedbackErrorRow")->isVisibleTo(view));
    ASSERT_TRUE(exportButton()->isVisibleTo(view));
    EXPECT_TRUE(exportButton()->text().endsWith(L10n::feedbackUnsent() + " (1)"));

    QTest::mouseClick(exportButton(), Qt::LeftButton);
    ASSERT_EQ(chooser.openCount(), 1);
    EXPECT_EQ(chooser.requests[0].proposedName, "VoviFeedback_export.json");
    EXPECT_EQ(chooser.requests[0].startFolder, QDir::homePath());
    QTemporaryDir out;
    // The spy is attached before the dialog is answered, so the notice that follows the writing
    // cannot be missed.
    QSignalSpy said(&OutcomeNotice::instance(), &OutcomeNotice::said);
    ASSERT_TRUE(chooser.answer(out.filePath("export.json")));
    // Written on a worker; the window says where it went.
    ASSERT_TRUE(said.wait(10000));
    EXPECT_EQ(said.first().first().toString(), "Saved to " + out.filePath("export.json"));
    QFile file(out.filePath("export.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).array();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].toObject().value("description").toString(), "Steps");
    EXPECT_EQ(view->service()->loadPendingEntries().size(), 1);  // the export removes nothing
}

// The form refreshes at every keystroke; the queue behind "Unsent feedback"
// is read from disk once, then again only when it changes, also when a report
// is queued by another window.
TEST_F(FeedbackViewTest, TheQueueIsReadOnceAndAgainOnlyWhenItChanges) {
    FeedbackService* service = view->service();
    // The count at this point is the baseline. The form has read the queue at least once by now,
    // and the many keystrokes below must leave the number unchanged.
    const int reads = service->pendingReadCount();
    EXPECT_GE(reads, 1);
    EXPECT_FALSE(exportButton()->isVisibleTo(view));
    QTest::keyClicks(view->findChild<QLineEdit*>("feedbackTitleField"), "Reader stalls at forty percent");
    QTest::keyClicks(view->findChild<QPlainTextEdit*>("feedbackDescriptionField"), "Every second card");
    EXPECT_TRUE(submit()->isEnabled());
    EXPECT_EQ(service->pendingReadCount(), reads);

    // With an empty endpoint nothing is posted and the entry goes straight to the queue.
    FeedbackService::setEndpointURL("");
    // A second service on the same pending folder plays the part of another window; the form's own
    // service is told nothing directly.
    FeedbackService elsewhere;
    const QDateTime now = QDateTime::currentDateTime();
    bool queued = false;
    elsewhere.submit(FeedbackForm::makeEntry(FeedbackType::bug, "T", "D", "", false, "1.4.0", "Debian 12", now),
                     [&queued](bool ok) { queued = ok; });
    // The callback has already run when submit returns, so the flag can be checked without
    // waiting.
    ASSERT_TRUE(queued);
    ASSERT_TRUE(waitUntil([&] { return exportButton()->isVisibleTo(view); }, 10000));
    EXPECT_TRUE(exportButton()->text().endsWith(L10n::feedbackUnsent() + " (1)"));
    // Only an increase is required, because one change in the folder may lead to more than one
    // read.
    EXPECT_GT(service->pendingReadCount(), reads);

    // A new baseline after the change: typing again must not cause another read.
    const int afterQueued = service->pendingReadCount();
    QTest::keyClicks(view->findChild<QLineEdit*>("feedbackTitleField"), " again");
    EXPECT_EQ(service->pendingReadCount(), afterQueued);
    // The id is read through the form's service but the entry is removed through the other one, so
    // the form has to notice the removal by itself before it hides the button.
    elsewhere.removePendingEntry(service->pendingEntries().first().id);
    EXPECT_TRUE(waitUntil([&] { return !exportButton()->isVisibleTo(view); }, 10000));
}

// A long queue reads its count as the window reads counts, grouped, in both
// languages.
TEST_F(FeedbackViewTest, TheUnsentCountReadsGrouped) {
    // SetUp removed this folder, so it has to be made again before files can be written into it.
    const QString queue = view->service()->pendingDirectory();
    ASSERT_TRUE(QDir().mkpath(queue));
    const QDateTime now = QDateTime::currentDateTime();
    // The entries are written directly as files, each named by its id in capitals without braces,
    // which spares 1,200 submits. Each is one second later than the one before.
    for (int i = 0; i < 1'200; ++i) {
        const FeedbackEntry entry =
            FeedbackForm::makeEntry(FeedbackType::bug, "T", "D", "", false, "1.4.0", "Debian 12", now.addSecs(i));
        QFile file(queue + "/" + entry.id.toString(QUuid::WithoutBraces).toUpper() + ".json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.write(entry.toJSON().value()) > 0);
    }
    // Chinese is expected to group the number the same way, so both rounds look for "(1,200)" and
    // only the words before it change.
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        L10n::setCurrent(language);
        // The form reads the queue and the language at its next refresh (a keystroke).
        QTest::keyClicks(view->findChild<QLineEdit*>("feedbackTitleField"), "x");
        EXPECT_TRUE(waitUntil([&] { return exportButton()->text().endsWith(L10n::feedbackUnsent() + " (1,200)"); }, 10000))
            << exportButton()->text().toStdString();
    }
}

// The form goes through the service, which sends only to http and https.
TEST_F(FeedbackViewTest, EndpointOutsideHttpIsRefusedAndTheEntryKept) {
    // The address is accepted by the field, but the service does not fetch or post to it. The form
    // shows the error and keeps the entry, and the local server, which stays unused, must have
    // seen no request.
    fill("T", "D");
    setEndpoint("file:///etc/passwd");
    QTest::mouseClick(submit(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    EXPECT_TRUE(view->findChild<QWidget*>("feedbackErrorRow")->isVisibleTo(view));
    EXPECT_EQ(view->service()->loadPendingEntries().size(), 1);
    EXPECT_TRUE(server.requests().isEmpty());
}

// An empty endpoint is a valid setting and means that feedback is kept on this computer. Such a
// save counts as a success: the text is cleared and the success row shown, unlike after a failed
// post, but the entry is in the queue and the export button appears.
TEST_F(FeedbackViewTest, EmptyEndpointSavesLocallyAndReturnStoresTheField) {
    auto* field = view->findChild<QLineEdit*>("feedbackEndpointField");
    field->setText("");
    // Return stores the field at once, without a submit; the next line reads the stored value
    // back.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(FeedbackService::endpointURL(), "");
    EXPECT_FALSE(view->findChild<QWidget*>("feedbackEndpointConfigured")->isVisibleTo(view));
    fill("T", "D");
    QTest::mouseClick(submit(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    EXPECT_TRUE(view->findChild<QLineEdit*>("feedbackTitleField")->text().isEmpty());
    EXPECT_TRUE(view->findChild<QWidget*>("feedbackSuccessRow")->isVisibleTo(view));
    EXPECT_TRUE(exportButton()->isVisibleTo(view));
}

// Closing the sheet while a post runs does not lose the entry.
TEST_F(FeedbackViewTest, ClosingWhileSubmittingStillQueuesTheEntry) {
    server.setReply({503, {}, "text/plain", false});
    fill("T", "D");
    setEndpoint(server.baseUrl() + "/api/copier/feedback");
    // The service has to outlive the form until the post is done. The guarded pointer shows when
    // it is finally gone, and it must be taken while the form still exists.
    QPointer<FeedbackService> service = view->service();
    QSignalSpy said(&OutcomeNotice::instance(), &OutcomeNotice::said);
    QTest::mouseClick(submit(), Qt::LeftButton);
    ASSERT_TRUE(service->isSubmitting());
    // The folder's path is fetched now, because the service will no longer exist when the queue is
    // checked.
    const QString queue = service->pendingDirectory();
    // The form is deleted right after the test has confirmed that a post is running, so the reply
    // of 503 arrives with no form left to show it.
    delete view.data();
    // The service goes away by itself once the reply is handled. By then the entry must be on disk
    // and the notice given, so neither is waited for separately.
    ASSERT_TRUE(waitUntil([&] { return service.isNull(); }, 10000));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(QDir(queue).entryList({"*.json"}, QDir::Files).size(), 1);
    // The sheet is gone; the window still says the entry was kept for later.
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said.first().first().toString(), "Feedback not sent (Server error (503)); kept on this computer to send later");
}

}  // namespace
