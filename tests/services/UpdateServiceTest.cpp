/*
 * Runs the update check against a local HTTP server, with a settings file in a temporary folder, a
 * clock the tests set and an opener that only records addresses. A test sets the server's reply,
 * builds a service and lets one check run to its end, then reads what the service published. The
 * settings store outlives each service, so the time of the last check and the ignored version
 * carry over to the next one. Tests that check again at the same time therefore remove the
 * last-check key first.
 */
#include "services/UpdateService.h"

#include "support/LoopbackHttpServer.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "platform/SettingsStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// Owns what the services point to: the store is passed as a raw pointer and the callbacks capture
// the fixture, so a service must not outlive it.
class UpdateServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the test body be skipped.
        ASSERT_TRUE(server.start());
        store = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
    }

    // A check that is to answer gets all the time a busy machine needs; only
    // the tests of the time limit itself shorten it.
    std::unique_ptr<UpdateService> makeService(const QString& current = QStringLiteral("1.2.0"),
                                               int timeoutMs = 30000) {
        UpdateService::Config config;
        config.serviceBaseUrl = server.baseUrl();
        config.currentVersion = current;
        // Read through the fixture at each call, so a test can move `now` after the service was
        // built.
        config.now = [this] { return now; };
        config.timeoutMs = timeoutMs;
        config.store = store.get();
        config.openUrl = [this](const QUrl& url) { opened.append(url); return true; };
        return std::make_unique<UpdateService>(config);
    }

    // Runs one check and waits for it to end.
    void check(UpdateService& service) {
        // The spy must exist before the check starts, since a check can end within the call
        // itself; a plain wait would then miss the signal, which is why the count is looked at
        // first.
        QSignalSpy finished(&service, &UpdateService::checkFinished);
        service.checkIfNeeded();
        ASSERT_TRUE(finished.count() > 0 || finished.wait(3000));
    }

    // The last value is false for a reply that is sent; the time-out test passes true to get none.
    void reply(int status, const QByteArray& body) { server.setReply({status, body, "application/json", false}); }

    QTemporaryDir dir;
    LoopbackHttpServer server;
    std::unique_ptr<SettingsStore> store;
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    QList<QUrl> opened;
};

TEST_F(UpdateServiceTest, NewerVersionIsPublishedAndOnlyHttpsDownloadsOpen) {
    reply(200, R"({"version":" 1.3 ","downloadURL":"https://example.invalid/get","build":"77"})");
    auto service = makeService();
    check(*service);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].path, "/vexozudurorodod/version.json");
    EXPECT_TRUE(service->updateAvailable());
    EXPECT_EQ(service->latestVersion(), "1.3");
    EXPECT_EQ(service->downloadURL(), "https://example.invalid/get");
    service->openDownload();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(), "https://example.invalid/get");

    // A server-supplied address that is not https is never opened.
    for (const char* bad : {"http://example.invalid/get", "file:///etc/passwd", "javascript:alert(1)", "not a url"}) {
        // The check before this one stamped the shared store, so without the removal no new check
        // would be due.
        store->remove(UpdateService::kLastCheckKey);
        reply(200, QByteArray(R"({"version":"1.4","downloadURL":")") + bad + "\"}");
        auto other = makeService();
        check(*other);
        // The address is published just as it came; the refusal happens only on opening.
        EXPECT_EQ(other->downloadURL(), QString::fromLatin1(bad));
        other->openDownload();
    }
    // Still the one https address from above.
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(UpdateServiceTest, SilentOnBadStatusMalformedOrWrongTypes) {
    struct Case { int status; QByteArray body; };
    // The 404 and 500 bodies hold a version far above 1.2.0, so only the status can keep them from
    // being published.
    const Case cases[] = {
        {404, R"({"version":"9.0"})"},
        {304, ""},
        {500, R"({"version":"9.0"})"},
        {200, "{not json"},
        {200, R"({"downloadURL":"https://x.invalid/"})"},       // no version
        {200, R"({"version":9})"},
        {200, R"({"version":"9.0","build":12})"},                // build of the wrong type rejects all
        {200, R"({"version":" \t "})"},                          // empty after trimming
        {200, R"(["version","9.0"])"},
    };
    for (const Case& c : cases) {
        store->remove(UpdateService::kLastCheckKey);
        reply(c.status, c.body);
        auto service = makeService();
        check(*service);
        EXPECT_FALSE(service->updateAvailable()) << c.body.constData();
        EXPECT_TRUE(service->latestVersion().isEmpty()) << c.body.constData();
        // Without an accepted document the address falls back to the product page.
        EXPECT_EQ(service->downloadURL(), server.baseUrl() + "/vexozudurorodod/");
        // The failed attempt still counts as the day's check.
        EXPECT_FALSE(service->shouldCheckNow());
    }
}

TEST_F(UpdateServiceTest, NullDownloadAddressKeepsTheProductPageAndEqualVersionIsNotNewer) {
    // Null counts as absent for the optional fields, unlike a value of the wrong type, which
    // rejects the document.
    reply(200, R"({"version":"1.2","downloadURL":null,"build":null})");
    auto service = makeService(QStringLiteral("1.2.0"));
    check(*service);
    // The version read is published even when it is no newer than the current one.
    EXPECT_EQ(service->latestVersion(), "1.2");
    EXPECT_FALSE(service->updateAvailable());
    EXPECT_EQ(service->downloadURL(), server.baseUrl() + "/vexozudurorodod/");
}

TEST_F(UpdateServiceTest, TimeOutEndsTheCheckQuietly) {
    server.setReply({200, {}, "application/json", true});
    auto service = makeService(QStringLiteral("1.2.0"), 300);
    QSignalSpy finished(service.get(), &UpdateService::checkFinished);
    service->checkIfNeeded();
    // Waits a hundred times the 300 ms limit, so a failure here means the check never ended and
    // not that the machine was slow.
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_FALSE(service->updateAvailable());
    EXPECT_TRUE(service->latestVersion().isEmpty());
}

// A server that keeps sending a byte now and then, or sends far more than a
// version document, cannot hold the check: it ends within its time limit and
// publishes nothing.
TEST_F(UpdateServiceTest, TricklingOrOversizedAnswersEndTheCheckWithinItsLimit) {
    // Valid and newer than 1.2.0, so a check that accepted it would show an update.
    const QByteArray newer = R"({"version":"9.9.9","downloadURL":null})";
    struct Case { const char* name; LoopbackHttpServer::Reply reply; };
    QByteArray oversized = newer;
    // JSON allows spaces after the document, so the padded body still parses; only its size can
    // make the check refuse it.
    oversized.append(QByteArray(UpdateService::kMaxVersionDocumentBytes + 10, ' '));
    const Case cases[] = {
        {"trickling", {200, newer, "application/json", false, 1000}},
        {"oversized", {200, oversized, "application/json", false, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setReply(c.reply);
        store->remove(QStringLiteral("UpdateService.lastCheckTimestamp"));
        auto service = makeService(QStringLiteral("1.2.0"), 300);
        QSignalSpy finished(service.get(), &UpdateService::checkFinished);
        QElapsedTimer clock;
        clock.start();
        service->checkIfNeeded();
        ASSERT_TRUE(finished.wait(30000));
        EXPECT_FALSE(service->updateAvailable());
        EXPECT_TRUE(service->latestVersion().isEmpty());
        // Only the trickled case has such a bound: 38 bytes at one a second take 38 seconds. For
        // the other the product would be 0, which no elapsed time is below.
        if (c.reply.trickleEveryMs > 0) {
            // The whole answer would have taken over half a minute to arrive.
            EXPECT_LT(clock.elapsed(), newer.size() * c.reply.trickleEveryMs);
        }
    }
}

TEST_F(UpdateServiceTest, ChecksAtMostOncePerDayByTheStoredTimestamp) {
    reply(200, R"({"version":"1.0"})");
    auto service = makeService();
    check(*service);
    EXPECT_EQ(server.requests().size(), 1);
    // The time is stored as seconds since the epoch.
    EXPECT_DOUBLE_EQ(store->doubleValue(UpdateService::kLastCheckKey), 1'800'000'000.0);

    // One second short of a day: not yet due.
    now = now.addSecs(86'399);
    service->checkIfNeeded();
    // Gives a request, had one been started, the chance to go out before the count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requests().size(), 1);

    // Exactly one day after the stored time the check is due again.
    now = QDateTime::fromSecsSinceEpoch(1'800'000'000 + 86'400, Qt::UTC);
    check(*service);
    EXPECT_EQ(server.requests().size(), 2);

    // A clock set back waits for the stored time plus a day.
    now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    // The second check stored 1'800'086'400, so the next is due from 1'800'172'800, long after
    // this clock.
    EXPECT_FALSE(service->shouldCheckNow());
}

TEST_F(UpdateServiceTest, IgnoredVersionStaysHiddenButAnotherNewerOneShows) {
    reply(200, R"({"version":"2.0"})");
    auto service = makeService();
    check(*service);
    ASSERT_TRUE(service->updateAvailable());
    // Hides the offer at once and writes the version to the store, where the services built below
    // find it.
    service->ignoreVersion();
    EXPECT_FALSE(service->updateAvailable());
    EXPECT_EQ(store->stringValue(UpdateService::kIgnoredVersionKey), "2.0");

    store->remove(UpdateService::kLastCheckKey);
    auto again = makeService();
    check(*again);
    EXPECT_FALSE(again->updateAvailable());

    store->remove(UpdateService::kLastCheckKey);
    // Only 2.0 was ignored, so 2.1 is offered.
    reply(200, R"({"version":"2.1"})");
    auto later = makeService();
    check(*later);
    EXPECT_TRUE(later->updateAvailable());
}

TEST(UpdateServiceVersions, ComparesNumericPiecesAndDropsOthers) {
    struct Case { const char* remote; const char* current; bool newer; };
    // Pieces compare as numbers, so 10 beats 9, and a missing piece counts as 0. One that is no
    // plain number is dropped: "2.0-beta" leaves 2 against 1, "1..3" leaves 1, 3 against 1, 2, and
    // "1.2\n" leaves 1 against 1, 1. "+2" is read as 2.
    const Case cases[] = {
        {"1.10", "1.9", true},   {"1.2", "1.2.0", false}, {"1.2.0", "1.2", false},
        {"2.0-beta", "1.9.9", true}, {"1.9", "1.10", false}, {"0.0.1", "0.0.0", true},
        {"v3.1", "1.0", false},  // "v3" dropped: 1 against 1, then 0 against 0
        {"1..3", "1.2", true},   {"+2", "1", true}, {"1.2\n", "1.1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateService::isNewer(c.remote, c.current), c.newer) << c.remote << " vs " << c.current;
}

TEST(UpdateServiceAddress, RefusesNonWebServiceAddresses) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("s.json")));
    UpdateService::Config config;
    config.serviceBaseUrl = QStringLiteral("file:///tmp");
    config.store = &store;
    UpdateService service(config);
    QSignalSpy finished(&service, &UpdateService::checkFinished);
    service.checkIfNeeded();
    // The signal has come before checkIfNeeded returns, with no event loop run: the address is
    // refused without a request.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(service.updateAvailable());
}

}  // namespace
