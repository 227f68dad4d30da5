/*
 * Runs DesktopNotifier against a real dbus-daemon started for each fixture test, with a fake
 * notification server and the notifier on separate named connections in this one process. A test
 * sets what the fake answers, posts, then calls waitUntil until the notifier's signals arrive, and
 * only then reads what the fake recorded. Cases without a server or without a bus check that
 * notices are dropped and reported through signals. Escaping is also checked directly, with no
 * bus.
 */
#include "platform/DesktopNotifier.h"

#include "support/EventLoop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's notification server on a private bus and
// records what it was asked to show.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Changed by the test between posts of one notifier, so the expected bodies hold only if the
    // notifier goes by the server's current answer.
    QStringList capabilities;
    QString summary;
    QString body;
    QString appName;
    QVariantMap hints;
    int calls = 0;

public slots:
    QStringList GetCapabilities() { return capabilities; }
    // Qt D-Bus sends non-const reference parameters as further output values after the return
    // value, so the reply is four strings: "fake", "test", "1", "1.2".
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake");
    }
    // Qt D-Bus picks the slot by its argument types, so the unnamed parameters must stay: without
    // them a standard Notify call would find no matching method.
    uint Notify(const QString& app_name, uint, const QString&, const QString& summary_, const QString& body_,
                const QStringList&, const QVariantMap& hints_, int) {
        appName = app_name;
        summary = summary_;
        body = body_;
        hints = hints_;
        // Incremented before use, so the first id is 1; the notification specification does not
        // allow 0 as an id.
        return uint(++calls);
    }
};

class DesktopNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString daemon = QStringLiteral("/usr/bin/dbus-daemon");
        // Package dbus is listed in scripts/packages.txt: its absence is a fault of the set-up, not a reason to skip.
        if (!QFileInfo(daemon).isExecutable()) FAIL() << "dbus-daemon is not installed at /usr/bin/dbus-daemon (package dbus)";
        m_address = QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("bus"));
        // A session bus of our own with no service directories, so nothing
        // installed on the machine is started in place of the fake server.
        const QString config = m_dir.filePath(QStringLiteral("session.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) GTEST_SKIP() << "cannot write the private bus configuration";
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        // Closing flushes the buffered text, so the daemon started next reads a complete
        // configuration.
        file.close();
        // The --address option overrides the listen element of the configuration, so the daemon
        // listens where both connections look for it. With --nofork it stays the child process
        // that TearDown can terminate, and the printed address is the output waited for below as
        // the sign that it is up.
        m_daemon.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                QStringLiteral("--address=") + m_address, QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000))
            GTEST_SKIP() << "could not start a private session bus: " << qPrintable(m_daemon.errorString());
        // Qt keeps connections by name for the whole process and connectToBus returns an existing
        // one for a known name. Fresh names, "server1" and "client1" for the first test, keep a
        // test off an earlier test's bus.
        ++s_counter;
        m_serverName = QStringLiteral("server%1").arg(s_counter);
        m_clientName = QStringLiteral("client%1").arg(s_counter);
    }

    void TearDown() override {
        QDBusConnection::disconnectFromBus(m_serverName);
        QDBusConnection::disconnectFromBus(m_clientName);
        // TearDown also runs after SetUp has failed or skipped, when the daemon may never have
        // started.
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(3000);
        }
    }

    // Exports the object before claiming the service name, so whoever finds the name also finds
    // the object. Stops at the first step that fails and returns false.
    bool registerServer() {
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, m_serverName);
        return bus.isConnected() &&
               bus.registerObject(QLatin1String(DesktopNotifier::kPath), &m_server, QDBusConnection::ExportAllSlots) &&
               bus.registerService(QLatin1String(DesktopNotifier::kService));
    }

    QDBusConnection client() { return QDBusConnection::connectToBus(m_address, m_clientName); }

    static inline int s_counter = 0;
    // Declared before m_daemon and so destroyed after it: the directory with the socket and
    // configuration outlives the process using them.
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_serverName;
    QString m_clientName;
    FakeNotificationServer m_server;
};

TEST_F(DesktopNotifierTest, BodyIsEscapedOnlyForMarkupServersAndSilenceIsAskedFor) {
    ASSERT_TRUE(registerServer());
    const struct {
        QStringList capabilities;
        bool sound;
        const char* expectedBody;
    } cases[] = {
        {{QStringLiteral("body"), QStringLiteral("body-markup")}, false, "A&amp;B &lt;i&gt;x&lt;/i&gt;: 3 files"},
        {{QStringLiteral("body")}, true, "A&B <i>x</i>: 3 files"},
    };
    DesktopNotifier notifier(client());
    QSignalSpy delivered(&notifier, &DesktopNotifier::delivered);
    // The spy is never cleared, so the count to wait for grows: 1 after the first case, 2 after
    // the second.
    int expectedCalls = 0;
    for (const auto& c : cases) {
        m_server.capabilities = c.capabilities;
        notifier.post({QStringLiteral("ID-1"), QStringLiteral("✅ Copy Complete"),
                       QStringLiteral("A&B <i>x</i>: 3 files"), c.sound});
        ++expectedCalls;
        ASSERT_TRUE(waitUntil([&] { return delivered.count() == expectedCalls; }));
        EXPECT_EQ(delivered.last().at(0).toString(), QStringLiteral("ID-1"));
        EXPECT_EQ(m_server.summary, QStringLiteral("✅ Copy Complete"));
        EXPECT_EQ(m_server.body, QString::fromUtf8(c.expectedBody));
        EXPECT_EQ(m_server.appName, QStringLiteral("Redoroz"));
        // The hint must be present exactly when sound is off: the first case expects it, the
        // second expects it absent.
        EXPECT_EQ(m_server.hints.contains(QStringLiteral("suppress-sound")), !c.sound);
        EXPECT_EQ(m_server.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("redoroz"));
    }

    QSignalSpy authorised(&notifier, &DesktopNotifier::authorisationChanged);
    notifier.requestAuthorisation();
    ASSERT_TRUE(waitUntil([&] { return authorised.count() == 1; }));
    EXPECT_TRUE(authorised.first().at(0).toBool());
    EXPECT_TRUE(notifier.isAuthorised());
}

// registerServer is not called, so the bus is up but nobody owns the notification service name.
TEST_F(DesktopNotifierTest, NoServiceDropsQuietlyWithOneConsoleLine) {
    DesktopNotifier notifier(client());
    QSignalSpy dropped(&notifier, &DesktopNotifier::dropped);
    QSignalSpy authorised(&notifier, &DesktopNotifier::authorisationChanged);
    ::testing::internal::CaptureStdout();
    notifier.post({QStringLiteral("a"), QStringLiteral("t"), QStringLiteral("b"), false});
    notifier.post({QStringLiteral("b"), QStringLiteral("t"), QStringLiteral("b"), false});
    notifier.requestAuthorisation();
    // The result is kept and asserted only after the capture ends: a failed ASSERT returns at once
    // and would leave stdout captured for later tests.
    const bool done = waitUntil([&] { return dropped.count() == 2 && authorised.count() == 1; });
    const std::string console = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(done);
    EXPECT_FALSE(authorised.first().at(0).toBool());
    // Each notice is dropped once; their answers from the bus may come back
    // in either order.
    QStringList droppedIds{dropped.at(0).at(0).toString(), dropped.at(1).at(0).toString()};
    droppedIds.sort();
    EXPECT_EQ(droppedIds, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    const std::string line = "⚠️ [Notify] Desktop notifications unavailable";
    ASSERT_NE(console.find(line), std::string::npos) << console;
    // Searches again from one character past the first match; finding nothing proves the line was
    // printed once for two posts and one authorisation request.
    EXPECT_EQ(console.find(line, console.find(line) + 1), std::string::npos) << console;
}

// Needs no fixture, since no socket exists at the given path and the connection is never made.
TEST(DesktopNotifierNoBus, DisconnectedBusDropsWithoutError) {
    DesktopNotifier notifier(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                           QStringLiteral("nobus")));
    QSignalSpy dropped(&notifier, &DesktopNotifier::dropped);
    ::testing::internal::CaptureStdout();
    notifier.post({QStringLiteral("x"), QStringLiteral("t"), QStringLiteral("b"), true});
    const bool done = waitUntil([&] { return dropped.count() == 1; });
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(done);
    EXPECT_EQ(dropped.first().at(1).toString(), QStringLiteral("no session bus"));
    // No TearDown runs here to remove the name from Qt's connection table.
    QDBusConnection::disconnectFromBus(QStringLiteral("nobus"));
}

TEST(DesktopNotifierEscape, EscapesTheThreeMarkupCharacters) {
    // Quotes and non-ASCII text must pass unchanged. Replacing "&" after the angle brackets would
    // fail here, turning "&lt;" into "&amp;lt;".
    EXPECT_EQ(DesktopNotifier::escapeMarkup(QStringLiteral("a<b>&c \"d\" 卡")),
              QStringLiteral("a&lt;b&gt;&amp;c \"d\" 卡"));
}

}  // namespace

#include "DesktopNotifierTest.moc"
