// A batch that ends with an alert (a card failed) says there what every card
// could not keep of its report, records or marker: the failed card's own
// report, and another card's marker, whatever the failure beside them. A
// batch that ends by a cancel says it under the bar's cancel notice.

#include "app/ContentView.h"
#include "app/VolumeSource.h"
#include "l10n/L10n.h"
#include "l10n/RecordKeepingTexts.h"
#include "platform/AppPaths.h"

#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "support/WindowFakes.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Poses one failed card whose report was not saved and one completed card whose marker was not
// written, ends the batch, and reads the alert's text. The two cards fail to keep different
// things, so each line can be traced to its own card.
TEST(UnkeptRecordsInWindow, TheFailureAlertSaysWhatEveryCardCouldNotKeep) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    ASSERT_TRUE(QDir().mkpath(AppPaths::reportsDir()));
    const VolumeInfo failing(QStringLiteral("/media/u/A001"), QStringLiteral("A001"), 1'000, 500, true, true, false,
                             QStringLiteral("exfat"), std::nullopt);
    const VolumeInfo copied(QStringLiteral("/media/u/B002"), QStringLiteral("B002"), 1'000, 500, true, true, false,
                            QStringLiteral("exfat"), std::nullopt);
    auto engine = std::make_unique<PosedEngine>();
    // The window takes ownership of the engine below; this plain pointer stays to pose the jobs
    // and is usable only while the window lives.
    PosedEngine* fake = engine.get();
    auto volumes = std::make_unique<FixedVolumeSource>();
    volumes->setVolumes({failing, copied});
    QTemporaryDir dest;
    ContentView window(std::move(engine), std::move(volumes), nullptr);
    window.resize(1200, 640);
    window.show();
    window.state().setDestinationURL(dest.path());
    window.state().setBatchSelectedVolumes({failing.id, copied.id});
    ASSERT_TRUE(window.startBatchCopy(dest.path()));
    // Both jobs must exist before they are posed: with fewer, the loop below would pass over a
    // card and the alert would lack its lines.
    ASSERT_TRUE(waitUntil([&] { return fake->jobs.size() == 2 && window.state().isCopying(); }, 30000));

    // These reasons are handed in as ready text and expected back unchanged inside the translated
    // sentences.
    const QString full = QStringLiteral("No space left on device");
    const QString inTheWay = QStringLiteral("Is a directory");
    for (const auto& job : fake->jobs) {
        UnkeptRecords unkept;
        if (job->sourceVolume().name == QLatin1String("A001")) {
            job->setErrorMessage(QStringLiteral("The card was disconnected"));
            job->setStatus(CopyJobStatus::failed);
            // This card gets both an error message and an unkept report, so the alert has to show
            // two separate A001 lines, neither replacing the other.
            unkept.report = full;
        } else {
            job->setStatus(CopyJobStatus::completed);
            unkept.marker = inTheWay;
        }
        job->setUnkeptRecords(unkept);
    }
    // Called after every status, error and unkept record is set, so the window finds the final
    // values when the batch ends.
    fake->finish();

    QMessageBox* alert = nullptr;
    // The alert is looked up again on each pass because it does not exist until the window has
    // reacted to the end of the batch.
    ASSERT_TRUE(waitUntil([&] {
        alert = window.findChild<QMessageBox*>(QStringLiteral("copyErrorAlert"));
        return alert && alert->isVisible();
    }));
    QCoreApplication::processEvents();
    // Qt gives the message label inside a QMessageBox this object name, so the test reads the text
    // the alert displays.
    const QString text = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
    EXPECT_TRUE(text.contains(QStringLiteral("A001: The card was disconnected"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("A001: ") + RecordKeepingTexts::reportNotSaved(full))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("B002: ") + RecordKeepingTexts::markerNotWritten(inTheWay)))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(RecordKeepingTexts::cleanupCannotProve())) << qPrintable(text);
    alert->close();
    // The language is shared by the whole process, so it is put back for the tests that follow.
    L10n::setCurrent(AppLanguage::system);
}

// One card cancelled, the other completed but its marker could not be
// written: no completion card shows, so the bar's cancel notice says what the
// completed card could not keep, in the language in force, and goes with it.
TEST(UnkeptRecordsInWindow, ACancelledBatchSaysWhatACompletedCardCouldNotKeep) {
    // Each case pairs a language with the full wording expected in it. One of the two cards is
    // cancelled, hence "1 of 2"; the reason in brackets stays English in the Chinese line because
    // it is passed through as given.
    const struct {
        AppLanguage language;
        QString notice;
        QString markerLine;
    } cases[] = {
        {AppLanguage::english, QStringLiteral("Copy cancelled: 1 of 2 cards not finished"),
         QStringLiteral("B002: The safety marker could not be written on the card (Is a directory).")},
        {AppLanguage::chinese, QStringLiteral("拷贝已取消：1/2 张存储卡未完成"),
         QStringLiteral("B002: 未能在存储卡上写入安全标记（Is a directory）。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice.toStdString());
        // Made anew in each pass, as are the window and destination, so the second language starts
        // without the first one's files or state.
        TempHome home;
        L10n::setCurrent(c.language);
        ASSERT_TRUE(QDir().mkpath(AppPaths::reportsDir()));
        const VolumeInfo cancelled(QStringLiteral("/media/u/A001"), QStringLiteral("A001"), 1'000, 500, true, true,
                                   false, QStringLiteral("exfat"), std::nullopt);
        const VolumeInfo copied(QStringLiteral("/media/u/B002"), QStringLiteral("B002"), 1'000, 500, true, true,
                                false, QStringLiteral("exfat"), std::nullopt);
        auto engine = std::make_unique<PosedEngine>();
        PosedEngine* fake = engine.get();
        auto volumes = std::make_unique<FixedVolumeSource>();
        volumes->setVolumes({cancelled, copied});
        QTemporaryDir dest;
        ContentView window(std::move(engine), std::move(volumes), nullptr);
        window.resize(1200, 640);
        window.show();
        window.state().setDestinationURL(dest.path());
        window.state().setBatchSelectedVolumes({cancelled.id, copied.id});
        ASSERT_TRUE(window.startBatchCopy(dest.path()));
        ASSERT_TRUE(waitUntil([&] { return fake->jobs.size() == 2 && window.state().isCopying(); }, 30000));

        for (const auto& job : fake->jobs) {
            if (job->sourceVolume().name == QLatin1String("A001")) {
                // No unkept records are set for this card, so it should add no line of its own.
                job->setStatus(CopyJobStatus::cancelled);
            } else {
                job->setStatus(CopyJobStatus::completed);
                UnkeptRecords unkept;
                unkept.marker = QStringLiteral("Is a directory");
                job->setUnkeptRecords(unkept);
            }
        }
        fake->finish();

        auto* notice = window.findChild<QLabel*>(QStringLiteral("cancelOutcomeText"));
        auto* unkept = window.findChild<QLabel*>(QStringLiteral("cancelOutcomeUnkept"));
        ASSERT_TRUE(notice && unkept);
        // Only the notice is waited for; the unkept lines are checked straight after, so they must
        // appear together with it.
        ASSERT_TRUE(waitUntil([&] { return notice->isVisible(); }));
        EXPECT_EQ(notice->text(), c.notice);
        EXPECT_TRUE(unkept->isVisible());
        const QStringList lines = unkept->text().split(QLatin1Char('\n'));
        // QStringList::value returns an empty string past the end, so a missing line fails the
        // comparison instead of stopping the program.
        EXPECT_EQ(lines.value(0), c.markerLine) << qPrintable(unkept->text());
        EXPECT_EQ(lines.value(1), QStringLiteral("B002: ") + RecordKeepingTexts::cleanupCannotProve());
        // Two lines, both for B002: the marker that was not written and what follows from it for
        // the cleanup. A third would mean that A001 was listed too.
        EXPECT_EQ(lines.size(), 2) << "the cancelled card kept its records: " << qPrintable(unkept->text());
        // The failure alert belongs to batches with a failed card; a cancel must not create one
        // even when a marker is missing.
        EXPECT_FALSE(window.findChild<QMessageBox*>(QStringLiteral("copyErrorAlert")));

        // Moving on takes the lines away with the notice.
        window.findChild<QPushButton*>(QStringLiteral("dismissCancelOutcomeButton"))->click();
        ASSERT_TRUE(waitUntil([&] { return !notice->isVisible(); }));
        EXPECT_FALSE(unkept->isVisible());
        // The state is checked as well as the label: hidden lines left in the state could come
        // back with a later notice.
        EXPECT_TRUE(window.state().cancelUnkeptLines().isEmpty());
    }
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
