/*
 * Checks the wording of a finished copy's desktop notification and what happens when no
 * notification service can be reached. Most cases hand counts, a verification mode and the reasons
 * for unkept records straight to the builder and compare title and body with fixed text. The last
 * case goes through sending, with a job and a notifier on a dead bus, and waits for the signal
 * that the notice was dropped. The interface language is shared state: the fixture sets English
 * before a test and the system's choice after it, so a test may switch to Chinese and leave it so.
 */
#include "engine/CompletionNotification.h"
#include "engine/EngineSettings.h"
#include "l10n/L10n.h"
#include "model/CopyJob.h"
#include "platform/SettingsStore.h"

#include "support/EventLoop.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CompletionNotificationTest : public ::testing::Test {
protected:
    void SetUp() override { L10n::setCurrent(AppLanguage::english); }
    // Runs after a failed assertion too, so a test that ended in Chinese does not hand that
    // language to the next one.
    void TearDown() override { L10n::setCurrent(AppLanguage::system); }
};

TEST_F(CompletionNotificationTest, TitleAndBodyFollowTheErrorCount) {
    const QUuid id = QUuid::createUuid();
    const struct {
        qint64 copied;
        qint64 errors;
        const char* title;
        const char* body;
    } cases[] = {
        {100, 0, "✅ Copy Complete", "A001: 100 files all passed verification"},
        {100, 3, "⚠️ Copy Complete (with verification errors)", "A001: 3 files failed verification"},
        {0, 0, "✅ Copy Complete", "A001: 0 files all passed verification"},
    };
    // With 100 copied and 3 errors the body speaks of the 3 alone, and a copy of 0 files still
    // reads as complete.
    for (const auto& c : cases) {
        const auto notice = CompletionNotification::build(id, QStringLiteral("A001"), c.copied, c.errors, true);
        EXPECT_EQ(notice.title, QString::fromUtf8(c.title));
        EXPECT_EQ(notice.body, QString::fromUtf8(c.body));
        // The job's UUID in upper case without braces: 32 hex digits and 4 hyphens make the 36
        // characters checked below.
        EXPECT_EQ(notice.identifier, id.toString(QUuid::WithoutBraces).toUpper());
        EXPECT_EQ(notice.identifier.size(), 36);
    }
    // Only a full verification lets every file have "passed verification".
    const auto unverified =
        CompletionNotification::build(id, QStringLiteral("A001"), 5, 0, false, VerificationMode::none);
    EXPECT_EQ(unverified.title, QStringLiteral("✅ Copy Complete"));
    EXPECT_EQ(unverified.body, QStringLiteral("A001: 5 files copied, not verified"));
    EXPECT_EQ(CompletionNotification::build(id, QStringLiteral("A001"), 5, 0, false, VerificationMode::quick).body,
              QStringLiteral("A001: 5 files copied, sizes checked only"));
    // Everything below expects Chinese. The first call leaves out the mode and gets the wording of
    // a full verification, as the calls in the table did.
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_EQ(CompletionNotification::build(id, QStringLiteral("A001"), 5, 0, false).body,
              QStringLiteral("A001: 5 个文件全部通过校验"));
    EXPECT_EQ(CompletionNotification::build(id, QStringLiteral("A001"), 5, 0, false, VerificationMode::none).body,
              QStringLiteral("A001: 5 个文件已拷贝，未校验"));
    EXPECT_EQ(CompletionNotification::build(id, QStringLiteral("A001"), 5, 0, false, VerificationMode::quick).body,
              QStringLiteral("A001: 5 个文件已拷贝，仅核对了大小"));
}

// A copy that could not keep its report, records or card marker never reads
// as a plain "Copy Complete": the title warns and the body says why and what
// it means, in both languages; errors keep their own title.
TEST_F(CompletionNotificationTest, AnUnkeptReportIsSaidWithWhyAndWhatItMeans) {
    const QUuid id = QUuid::createUuid();
    // The first reason lands in the sentence about the delivery report and the third in the one
    // about the card's marker; the unset middle one must add no line.
    const UnkeptRecords unkept{QStringLiteral("Not a directory"), std::nullopt, QStringLiteral("Read-only file system")};
    const auto clean = CompletionNotification::build(id, QStringLiteral("A001"), 5, 0, false, VerificationMode::full, unkept);
    EXPECT_EQ(clean.title, QStringLiteral("⚠️ Copy Complete (records not saved)"));
    // The usual result comes first, then one line for each loss, then what it means for cleanup.
    // The whole text is compared, so an extra line or another order fails.
    EXPECT_EQ(clean.body, QStringLiteral("A001: 5 files all passed verification\n"
                                         "The delivery report of this copy could not be saved (Not a directory); the "
                                         "history will not show it after the next start.\n"
                                         "The safety marker could not be written on the card (Read-only file system).\n"
                                         "Cleanup cannot prove this card was copied: keep its files until it is copied "
                                         "again."));
    // Same unkept records, but 2 errors: the verification title wins over the one about records.
    EXPECT_EQ(CompletionNotification::build(id, QStringLiteral("A001"), 5, 2, false, VerificationMode::full, unkept).title,
              QStringLiteral("⚠️ Copy Complete (with verification errors)"));
    L10n::setCurrent(AppLanguage::chinese);
    const auto chinese = CompletionNotification::build(id, QStringLiteral("A001"), 5, 0, false, VerificationMode::full, unkept);
    EXPECT_EQ(chinese.title, QStringLiteral("⚠️ 拷贝完成（记录未保存）"));
    // The system's reason stays as it came, untranslated, inside the Chinese sentence.
    EXPECT_TRUE(chinese.body.contains(QStringLiteral("交付报告未能保存（Not a directory）"))) << chinese.body.toStdString();
    EXPECT_TRUE(chinese.body.endsWith(QStringLiteral("清理无法证明这张卡已拷贝：在再次拷贝之前请保留卡上的文件。")));
}

TEST_F(CompletionNotificationTest, SendReadsTheJobAndNeverFailsWithoutAService) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    const VolumeInfo card(QStringLiteral("/media/u/A001"), QStringLiteral("A001"), 0, 0, true, true, false,
                          std::nullopt, std::nullopt);
    CopyJob job({.source = card, .destination = dir.path()});
    // A named connection to a socket path that does not exist keeps the test away from the
    // desktop's real session bus.
    DesktopNotifier notifier(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nonotify")));
    // Must be listening before the send, or a drop reported during the call itself would be
    // missed.
    QSignalSpy dropped(&notifier, &DesktopNotifier::dropped);
    ::testing::internal::CaptureStdout();
    CompletionNotification::send(job, notifier, settings);
    // The result is kept rather than asserted here: a failed assertion returns at once and would
    // leave standard output captured.
    const bool done = waitUntil([&] { return dropped.count() == 1; });
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(done);
    EXPECT_EQ(dropped.first().at(0).toString(), job.id().toString(QUuid::WithoutBraces).toUpper());
    QDBusConnection::disconnectFromBus(QStringLiteral("nonotify"));
}

}  // namespace
