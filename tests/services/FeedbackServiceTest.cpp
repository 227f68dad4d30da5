/*
 * Checks that feedback is posted over HTTP and kept in a local queue when it cannot be sent. The
 * fixture points the endpoint setting at a loopback server; submit() sends an entry and waits for
 * submitFinished, and the tests then read the service's messages, its queue and the requests the
 * server received. With a blank endpoint the entry goes straight to the queue, which counts as
 * success. A failed post queues the entry too, but counts as failure. The endpoint is a static
 * setting, so a fresh TempHome keeps one test's value from reaching the next.
 */
#include "services/FeedbackService.h"

#include "l10n/L10n.h"
#include "platform/SettingsStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The id is not set here. Tests rely on each new entry having its own, because the queue names its
// files by it.
FeedbackEntry sampleEntry(const QString& title = QStringLiteral("Card reader stalls")) {
    FeedbackEntry entry;
    entry.type = QStringLiteral("bug");
    entry.title = title;
    entry.description = QStringLiteral("It stops at 40 %");
    entry.contactEmail = QStringLiteral("me@example.invalid");
    entry.appVersion = QStringLiteral("1.2.3");
    entry.macOSVersion = QStringLiteral("Debian GNU/Linux 12");
    // The 250 milliseconds must survive the trip through JSON, or the decoded entry would not
    // equal the one sent.
    entry.createdAt = QDateTime::fromMSecsSinceEpoch(1'800'000'000'250, Qt::UTC);
    return entry;
}

// The mask keeps the permission bits and drops the file type. A failed stat gives -1, which no
// mode can equal.
int modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
    return info.st_mode & 0777;
}

class FeedbackServiceTest : public ::testing::Test {
protected:
    // Messages are compared with English text, so the language is fixed first. The server starts
    // before the endpoint is set, since the setting is built from its address.
    void SetUp() override {
        L10n::setCurrent(AppLanguage::english);
        ASSERT_TRUE(server.start());
        FeedbackService::setEndpointURL(server.baseUrl() + QStringLiteral("/api/copier/feedback"));
    }
    // The language holds for the whole process and is put back for the tests that follow.
    void TearDown() override { L10n::setCurrent(AppLanguage::system); }

    // Returns the flag that submitFinished carries, or false if the signal never comes. The spy is
    // attached before the call because the signal may arrive during submit() itself, for instance
    // when nothing is posted. Calling wait() after that would only time out, so it runs just when
    // the spy is still empty.
    bool submit(FeedbackService& service, const FeedbackEntry& entry) {
        QSignalSpy finished(&service, &FeedbackService::submitFinished);
        service.submit(entry);
        if (finished.isEmpty()) {
            EXPECT_TRUE(finished.wait(30000));
        }
        EXPECT_FALSE(service.isSubmitting());
        return !finished.isEmpty() && finished.first().first().toBool();
    }

    // The false at the end lets the server answer. The time-out test passes true there, and its
    // post gets no reply.
    void reply(int status) { server.setReply({status, {}, "text/plain", false}); }

    // Members are built before SetUp() runs, so the endpoint is written to the temporary store and
    // not to the user's settings.
    TempHome home;  // a fresh settings store and queue folder for each test
    LoopbackHttpServer server;
};

TEST_F(FeedbackServiceTest, AcceptedPostSendsTheRecordAndQueuesNothing) {
    reply(204);
    FeedbackService service;
    const FeedbackEntry entry = sampleEntry();
    EXPECT_TRUE(submit(service, entry));
    EXPECT_EQ(service.lastSuccessMessage(), QStringLiteral("Feedback submitted. Thank you!"));
    EXPECT_FALSE(service.lastError().has_value());
    EXPECT_TRUE(service.loadPendingEntries().isEmpty());

    ASSERT_EQ(server.requests().size(), 1);
    const auto& request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/copier/feedback");
    EXPECT_EQ(request.headers.value("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(request.headers.value("x-app-version"), "VoviZudurOrodod/1.2.3");
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    // QUuid writes its text in lower case and with braces by default; the record uses upper case
    // without them.
    EXPECT_EQ(body.value("id").toString(), entry.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(body.value("title").toString(), entry.title);
    // Without a screenshot the key is left out and not sent as null. Reading accepts both forms.
    EXPECT_FALSE(body.contains("screenshotBase64"));
    EXPECT_EQ(FeedbackEntry::decode(request.body), entry);
}

TEST_F(FeedbackServiceTest, RefusedPostsAreQueuedWithTheirReason) {
    struct Case { int status; QString error; };
    // 401 and 403 share one text. 500 and 599 mark the two ends of the server error range. 304 and
    // 404 show that other statuses are reported as unexpected, below 400 as well as above.
    const Case cases[] = {
        {401, "Auth failed (401/403), check endpoint key"},
        {403, "Auth failed (401/403), check endpoint key"},
        {404, "Unexpected response status (404)"},
        {304, "Unexpected response status (304)"},
        {500, "Server error (500)"},
        {599, "Server error (599)"},
    };
    FeedbackService service;
    int queued = 0;
    for (const Case& c : cases) {
        reply(c.status);
        EXPECT_FALSE(submit(service, sampleEntry(QString::number(c.status))));
        EXPECT_EQ(service.lastError(), QStringLiteral("Network submission failed, saved locally: ") + c.error);
        EXPECT_FALSE(service.lastSuccessMessage().has_value());
        // The same service handles all six posts and each refusal adds one file, so after the
        // third case the queue holds 3 entries.
        EXPECT_EQ(service.loadPendingEntries().size(), ++queued);
    }
}

TEST_F(FeedbackServiceTest, QueueIsPrivateAndListsOnlyGoodJsonFilesNewestFirst) {
    // Blanks alone count as no endpoint: nothing is posted, and a local save is all that is needed
    // for success.
    FeedbackService::setEndpointURL(QStringLiteral(" \t "));
    EXPECT_FALSE(FeedbackService::isConfigured());
    FeedbackService service;
    FeedbackEntry older = sampleEntry(QStringLiteral("older"));
    FeedbackEntry newer = sampleEntry(QStringLiteral("newer"));
    newer.createdAt = older.createdAt.addMSecs(400);  // same second, later fraction
    newer.screenshotBase64 = QStringLiteral("iVBORw0=");
    EXPECT_TRUE(submit(service, older));
    EXPECT_EQ(service.lastSuccessMessage(), QStringLiteral("Feedback saved locally. Export JSON to send to developer."));
    EXPECT_TRUE(submit(service, newer));
    EXPECT_TRUE(server.requests().isEmpty());

    const QString dir = service.pendingDirectory();
    EXPECT_TRUE(dir.endsWith("/VoviZudurOrodod/VoviFeedbackPending"));
    // Entries can hold a mail address, so the folder and its files are open to their owner only.
    EXPECT_EQ(modeOf(dir), 0700);
    const QString file = dir + '/' + older.id.toString(QUuid::WithoutBraces).toUpper() + ".json";
    EXPECT_EQ(modeOf(file), 0600);

    // Files that are not ".json" records are left alone and not listed.
    QFile::copy(file, dir + "/COPY.JSON");
    QFile damaged(dir + "/damaged.json");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"id\":");
    damaged.close();
    const QList<FeedbackEntry> listed = service.loadPendingEntries();
    // Four files lie in the folder. COPY.JSON is left out because the extension must be lower
    // case, and damaged.json because it does not parse, which leaves two.
    ASSERT_EQ(listed.size(), 2);
    // The entries were made at .650 and .250 of the same second, so sorting by whole seconds could
    // not give this order reliably.
    EXPECT_EQ(listed[0], newer);
    EXPECT_EQ(listed[1], older);
    EXPECT_TRUE(QFile::exists(dir + "/damaged.json"));

    const std::optional<QString> exported = service.exportPendingAsJSON();
    ASSERT_TRUE(exported.has_value());
    EXPECT_TRUE(QFileInfo(*exported).fileName().startsWith("VoviFeedback_"));
    QFile out(*exported);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QJsonArray array = QJsonDocument::fromJson(out.readAll()).array();
    ASSERT_EQ(array.size(), 2);
    EXPECT_EQ(array[0].toObject().value("title").toString(), "newer");

    // Exporting does not empty the queue: both entries are still there, and removing one leaves
    // one.
    service.removePendingEntry(newer.id);
    EXPECT_EQ(service.loadPendingEntries().size(), 1);
}

TEST_F(FeedbackServiceTest, FailedLocalSaveIsReportedAsFailure) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FeedbackService::Config config;
    // No folder can be created below a plain file, so saving fails even for root, whom missing
    // permissions would not stop.
    config.pendingDirectory = dir.filePath("blocker/VoviFeedbackPending");  // under a plain file
    FeedbackService service(config);

    FeedbackService::setEndpointURL(QString());
    EXPECT_FALSE(submit(service, sampleEntry()));
    EXPECT_FALSE(service.lastSuccessMessage().has_value());
    EXPECT_EQ(service.lastError(), L10n::feedbackSaveLocalFailed());

    FeedbackService::setEndpointURL(server.baseUrl() + "/api/copier/feedback");
    reply(502);
    EXPECT_FALSE(submit(service, sampleEntry()));
    ASSERT_TRUE(service.lastError().has_value());
    // Here the post and the save both fail. The message has to begin with the failed save, must
    // not claim that the entry was saved, and still gives the server's status.
    EXPECT_TRUE(service.lastError()->startsWith(L10n::feedbackSaveLocalFailed()));
    EXPECT_FALSE(service.lastError()->contains("saved locally:"));
    EXPECT_TRUE(service.lastError()->contains("Server error (502)"));
}

TEST_F(FeedbackServiceTest, TimeOutAndUnreachableServerQueueWithoutShowingTheAddress) {
    server.setReply({200, {}, "text/plain", true});
    FeedbackService::Config config;
    config.timeoutMs = 300;
    FeedbackService service(config);
    EXPECT_FALSE(submit(service, sampleEntry()));
    ASSERT_TRUE(service.lastError().has_value());
    EXPECT_TRUE(service.lastError()->startsWith("Network submission failed, saved locally: "));
    EXPECT_EQ(service.loadPendingEntries().size(), 1);

    // A closed port, with a secret in the address: the text names no address.
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Once the socket is closed nothing listens there, so
    // connecting fails.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    const QString secretUrl = QStringLiteral("http://127.0.0.1:%1/api/copier/feedback?key=s3cr3t").arg(port);
    // The service was created earlier with another address in force. The setting is read at each
    // submission, so the new one applies at once.
    FeedbackService::setEndpointURL(secretUrl);
    EXPECT_FALSE(submit(service, sampleEntry()));
    ASSERT_TRUE(service.lastError().has_value());
    EXPECT_FALSE(service.lastError()->contains("s3cr3t"));
    EXPECT_FALSE(service.lastError()->contains("/api/copier/feedback"));
    EXPECT_EQ(service.loadPendingEntries().size(), 2);
}

TEST_F(FeedbackServiceTest, ATricklingServerCannotHoldTheSubmission) {
    // Its answer would take over ten seconds to arrive whole.
    server.setReply({200, QByteArray(100, 'x'), "text/plain", false, 120});
    FeedbackService::Config config;
    // The server keeps sending bytes, so a limit that began anew with each one would not fire. The
    // 300 ms must cover the whole exchange.
    config.timeoutMs = 300;
    FeedbackService service(config);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(submit(service, sampleEntry()));
    // 100 bytes sent 120 ms apart take 12,000 ms. Ending sooner shows that the rest of the answer
    // was not awaited.
    EXPECT_LT(clock.elapsed(), 100 * 120);
    ASSERT_TRUE(service.lastError().has_value());
    EXPECT_TRUE(service.lastError()->startsWith("Network submission failed, saved locally: "));
    EXPECT_EQ(service.loadPendingEntries().size(), 1);
}

TEST_F(FeedbackServiceTest, OnlyWebEndpointsArePostedTo) {
    FeedbackService service;
    // Two schemes that are not HTTP, a text without a scheme and an address without a host. Each
    // is refused before a request is made.
    for (const char* endpoint : {"ftp://127.0.0.1/feedback", "file:///tmp/x", "not an address", "http://"}) {
        FeedbackService::setEndpointURL(QString::fromLatin1(endpoint));
        EXPECT_FALSE(submit(service, sampleEntry()));
        EXPECT_EQ(service.lastError(), QStringLiteral("Network submission failed, saved locally: Invalid endpoint URL"));
    }
    EXPECT_TRUE(server.requests().isEmpty());
    // Blanks around a good address are trimmed for the post; the setting keeps them.
    reply(200);
    FeedbackService::setEndpointURL(" " + server.baseUrl() + "/api/copier/feedback\t");
    EXPECT_TRUE(submit(service, sampleEntry()));
    EXPECT_TRUE(FeedbackService::endpointURL().startsWith(' '));
}

// Stands outside the fixture, whose SetUp() stores an endpoint. A fresh home has none, so the
// default must come back.
TEST(FeedbackServiceDefaults, UnsetEndpointIsTheMakersService) {
    TempHome home;
    EXPECT_EQ(FeedbackService::endpointURL(), FeedbackService::defaultEndpoint());
    EXPECT_TRUE(FeedbackService::defaultEndpoint().endsWith("/api/copier/feedback"));
    EXPECT_TRUE(FeedbackService::isConfigured());
}

TEST(FeedbackEntryRecord, NullScreenshotDecodesAndMissingKeysReject) {
    FeedbackEntry entry = sampleEntry();
    QJsonObject object = entry.toJsonObject();
    // The sample has no screenshot, so a null here must read back as none and give an equal entry.
    object.insert("screenshotBase64", QJsonValue::Null);
    EXPECT_EQ(FeedbackEntry::fromJsonObject(object), entry);
    object.remove("contactEmail");
    EXPECT_FALSE(FeedbackEntry::fromJsonObject(object).has_value());
    // Built anew from the entry, since the object above already lacks a key and would be rejected
    // whatever its id.
    QJsonObject badId = entry.toJsonObject();
    badId.insert("id", "not-a-uuid");
    EXPECT_FALSE(FeedbackEntry::fromJsonObject(badId).has_value());
}

}  // namespace
