/*
 * Sends watch notices over a private D-Bus session bus and checks what a recording notification
 * server receives. A notice goes from the service through the notifier's own bus connection to the
 * recorder, which lives in the same process and is called over the bus. A test therefore sends
 * first, waits for the expected number of calls, and only then reads them. The fixture brings up
 * daemon, server and notifier in that order. The identifier test at the end needs no bus.
 */
#include "extras/WatchNotificationService.h"

#include "l10n/L10n.h"
#include "platform/SettingsStore.h"

#include "support/EventLoop.h"

#include <QDBusConnection>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's notification server and keeps every call.
class RecordingNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString summary;
        QString body;
        QVariantMap hints;
        int expireTimeout;
    };
    QList<Call> calls;
    // With body-markup announced, the body counts as markup, which is why the copy test expects
    // the card name escaped there.
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("body-markup")};

public slots:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body, const QStringList&,
                const QVariantMap& hints, int expireTimeout) {
        calls.append({summary, body, hints, expireTimeout});
        // The size after the append serves as the notification id, so the first call gets 1, and
        // 0, which the protocol does not allow as an id, is not returned.
        return uint(calls.size());
    }
};

class WatchNotices : public ::testing::Test {
protected:
    void SetUp() override {
        L10n::setCurrent(AppLanguage::english);
        const QString daemon = QStringLiteral("/usr/bin/dbus-daemon");
        // Package dbus is listed in scripts/packages.txt: its absence is a fault of the set-up, not a reason to skip.
        if (!QFileInfo(daemon).isExecutable()) FAIL() << "dbus-daemon is not installed at /usr/bin/dbus-daemon (package dbus)";
        const QString config = m_dir.filePath(QStringLiteral("session.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) GTEST_SKIP() << "cannot write the private bus configuration";
        // The address option passed to the daemon below takes the place of the listen element. The
        // policy has to let the recorder own its name and let the calls through, because the bus
        // refuses what no rule allows.
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        file.close();
        m_address = QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("bus"));
        // Without forking, the daemon stays the direct child of m_daemon, so its state can be read
        // and terminate reaches it. The printed address goes to standard output, where the next
        // step waits for it.
        m_daemon.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                QStringLiteral("--address=") + m_address, QStringLiteral("--print-address=1")});
        // The first output means that the daemon listens; connecting right after the start would
        // race with the creation of the socket.
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000))
            GTEST_SKIP() << "could not start a private session bus: " << qPrintable(m_daemon.errorString());
        // Qt keeps bus connections by name for the whole process and hands out the existing one
        // for a known name. A new number gives each test fresh connections, watch-server1 and
        // watch-client1 for the first, instead of ones tied to a stopped daemon.
        ++s_counter;
        m_serverName = QStringLiteral("watch-server%1").arg(s_counter);
        m_clientName = QStringLiteral("watch-client%1").arg(s_counter);
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, m_serverName);
        ASSERT_TRUE(bus.isConnected());
        ASSERT_TRUE(bus.registerObject(QLatin1String(DesktopNotifier::kPath), &m_server, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(QLatin1String(DesktopNotifier::kService)));
        // The notifier gets a connection of its own, so it meets the recorder as a separate peer,
        // and it comes last, when the service name is already taken.
        m_notifier = std::make_unique<DesktopNotifier>(QDBusConnection::connectToBus(m_address, m_clientName));
    }

    // Drops the notifier before its connection is closed and stops the daemon last. It also runs
    // after a skipped or failed SetUp, hence the check that there is a daemon to stop.
    void TearDown() override {
        m_notifier.reset();
        QDBusConnection::disconnectFromBus(m_serverName);
        QDBusConnection::disconnectFromBus(m_clientName);
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(3000);
        }
    }

    static inline int s_counter = 0;
    QTemporaryDir m_dir;
    // Must stay below m_dir: members are initialised in order of declaration, and the path is
    // taken from the directory.
    SettingsStore m_store{m_dir.filePath(QStringLiteral("settings.json"))};
    QProcess m_daemon;
    QString m_address;
    QString m_serverName;
    QString m_clientName;
    RecordingNotificationServer m_server;
    std::unique_ptr<DesktopNotifier> m_notifier;
};

QString hint(const char* name) { return QStringLiteral("x-redoroz-") + QLatin1String(name); }

TEST_F(WatchNotices, CopyNoticesCarryTextSoundKindAndFigures) {
    WatchNotificationService service(m_store, *m_notifier);
    ::testing::internal::CaptureStdout();
    service.sendCopyCompletion(QStringLiteral("A<001>&"), 1234, 1500000, true);
    service.sendCopyCompletion(QStringLiteral("B002"), 12, 3000, false);
    // The outcome is kept and asserted only after the capture has ended. An assertion here would
    // return from the test with standard output still captured.
    const bool arrived = waitUntil([&] { return m_server.calls.size() == 2; });
    waitUntil([] { return false; }, 200);  // lets the "sent" lines reach the console
    const std::string console = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(arrived);

    // The body groups the count, 1234 as 1,234, and gives the size in decimal units: 1500000 /
    // 1000000 is 1.5 MB, joined by a no-break space.
    const auto& done = m_server.calls[0];
    EXPECT_EQ(done.summary, QStringLiteral("✅ Copy Complete"));
    // The markup-reading server gets the card name escaped.
    EXPECT_EQ(done.body, QStringLiteral("A&lt;001&gt;&amp;: 1,234 files (1.5\u00A0MB) copied successfully"));
    EXPECT_EQ(done.hints.value(QStringLiteral("category")).toString(), QStringLiteral("COPY_COMPLETE"));
    EXPECT_EQ(done.hints.value(QStringLiteral("urgency")).toInt(), 1);
    EXPECT_FALSE(done.hints.contains(QStringLiteral("suppress-sound")));
    EXPECT_FALSE(done.hints.contains(QStringLiteral("sound-name")));
    // Hints are plain data, not markup: the name arrives unescaped and the figures as bare
    // numbers.
    EXPECT_EQ(done.hints.value(hint("sourceName")).toString(), QStringLiteral("A<001>&"));
    EXPECT_EQ(done.hints.value(hint("fileCount")).toLongLong(), 1234);
    EXPECT_EQ(done.hints.value(hint("totalSize")).toLongLong(), 1500000);
    EXPECT_TRUE(done.hints.value(hint("success")).toBool());
    EXPECT_EQ(done.hints.value(hint("type")).toString(), QStringLiteral("copy_complete"));
    EXPECT_TRUE(done.hints.value(hint("identifier")).toString().startsWith(QStringLiteral("watch-copy-")));
    EXPECT_EQ(done.hints.value(hint("interruption-level")).toString(), QStringLiteral("active"));
    EXPECT_EQ(done.expireTimeout, 10000);

    const auto& failed = m_server.calls[1];
    EXPECT_EQ(failed.summary, QStringLiteral("❌ Copy Failed"));
    EXPECT_EQ(failed.body, QStringLiteral("B002: Error during copy"));
    EXPECT_EQ(failed.hints.value(QStringLiteral("category")).toString(), QStringLiteral("COPY_FAILED"));
    // Critical in our own hint, but not of critical urgency: that would stay on screen until dismissed.
    EXPECT_EQ(failed.hints.value(hint("interruption-level")).toString(), QStringLiteral("critical"));
    EXPECT_EQ(failed.hints.value(QStringLiteral("urgency")).toInt(), 1);
    EXPECT_EQ(failed.expireTimeout, 10000);
    EXPECT_EQ(failed.hints.value(QStringLiteral("sound-name")).toString(), QStringLiteral("dialog-error"));
    // The failure text names no figures, but the hints still carry the count that was passed in.
    EXPECT_EQ(failed.hints.value(hint("fileCount")).toLongLong(), 12);
    EXPECT_FALSE(failed.hints.value(hint("success")).toBool());
    EXPECT_NE(console.find("⌚️ Copy notification sent"), std::string::npos) << console;
}

TEST_F(WatchNotices, SilentNoticesNameTheirKindAndTheSwitchStopsBoth) {
    using HapticType = WatchNotificationService::HapticType;
    WatchNotificationService service(m_store, *m_notifier);
    const struct {
        HapticType type;
        const char* raw;
        const char* category;
        int urgency;
        const char* level;
        const char* title;
        const char* body;
        const char* titleZh;
        const char* bodyZh;
    } kinds[] = {
        {HapticType::success, "success", "HAPTIC_SUCCESS", 1, "active", "✅ Copy Succeeded",
         "The copy task finished successfully", "✅ 拷贝成功", "拷贝任务已成功完成"},
        {HapticType::failure, "failure", "HAPTIC_FAILURE", 1, "critical", "❌ Copy Error",
         "The copy task ran into an error", "❌ 拷贝出错", "拷贝任务出现错误"},
        {HapticType::start, "start", "HAPTIC_START", 0, "passive", "▶️ Copy Started", "A copy task has started",
         "▶️ 拷贝开始", "拷贝任务已开始"},
        {HapticType::progress, "progress", "HAPTIC_PROGRESS", 0, "passive", "⏳ Copying", "The copy task is under way",
         "⏳ 正在拷贝", "拷贝任务正在进行"},
        {HapticType::warning, "warning", "HAPTIC_WARNING", 1, "time-sensitive", "⚠️ Attention",
         "The copy task needs your attention", "⚠️ 请注意", "拷贝任务需要您注意"},
    };
    const int count = int(std::size(kinds));
    for (const auto& k : kinds) service.sendHapticOnly(k.type);
    // The second round sends the same five kinds in Chinese, so call i and call count + i are the
    // same kind. English is set again before the wait, which shows that the text is fixed when a
    // notice is sent, not when it is delivered.
    L10n::setCurrent(AppLanguage::chinese);
    for (const auto& k : kinds) service.sendHapticOnly(k.type);
    L10n::setCurrent(AppLanguage::english);
    ASSERT_TRUE(waitUntil([&] { return m_server.calls.size() == 2 * count; }));
    for (int i = 0; i < count; ++i) {
        const auto& call = m_server.calls[i];
        SCOPED_TRACE(kinds[i].raw);
        EXPECT_EQ(call.summary, QString::fromUtf8(kinds[i].title));
        EXPECT_EQ(call.body, QString::fromUtf8(kinds[i].body));
        EXPECT_EQ(m_server.calls[count + i].summary, QString::fromUtf8(kinds[i].titleZh));
        EXPECT_EQ(m_server.calls[count + i].body, QString::fromUtf8(kinds[i].bodyZh));
        EXPECT_EQ(call.expireTimeout, 5000);
        EXPECT_TRUE(call.hints.value(QStringLiteral("suppress-sound")).toBool());
        EXPECT_EQ(call.hints.value(QStringLiteral("category")).toString(), QLatin1String(kinds[i].category));
        EXPECT_EQ(call.hints.value(QStringLiteral("urgency")).toInt(), kinds[i].urgency);
        EXPECT_EQ(call.hints.value(hint("type")).toString(), QStringLiteral("haptic"));
        EXPECT_EQ(call.hints.value(hint("hapticType")).toString(), QLatin1String(kinds[i].raw));
        EXPECT_EQ(call.hints.value(hint("interruption-level")).toString(), QLatin1String(kinds[i].level));
        EXPECT_TRUE(call.hints.value(hint("identifier")).toString().startsWith(QStringLiteral("watch-haptic-")));
        EXPECT_EQ(WatchNotificationService::hapticTypeFromRawValue(QLatin1String(kinds[i].raw)), kinds[i].type);
    }
    EXPECT_FALSE(WatchNotificationService::hapticTypeFromRawValue(QStringLiteral("Success")).has_value());

    EXPECT_FALSE(m_store.contains(QStringLiteral("watchNotificationsEnabled")));
    service.setEnabled(false);
    // Compared with false rather than tested for truth, because an unset value would be falsy too;
    // the switch must really have been stored.
    EXPECT_EQ(m_store.optionalBool(QStringLiteral("watchNotificationsEnabled")), false);
    service.sendHapticOnly(HapticType::success);
    service.sendCopyCompletion(QStringLiteral("C003"), 1, 1, true);
    // A notice that must not come cannot be waited for, so the event loop runs for the full 300 ms
    // and the count has to stay at 10.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(m_server.calls.size(), 2 * count);
    // A second service on the same store must start switched off, so the choice lives in the store
    // and not in the object.
    EXPECT_FALSE(WatchNotificationService(m_store, *m_notifier).isEnabled());
}

// Milliseconds become seconds with trailing zeros dropped: 1700000000250 gives 1700000000.25, not
// .250. A whole second still keeps one decimal, as .0.
TEST(WatchNoticeIdentifiers, SecondsSince1970AsTheShortestText) {
    EXPECT_EQ(WatchNotificationService::timeIdentifier(QDateTime::fromMSecsSinceEpoch(1700000000250, Qt::UTC)),
              QStringLiteral("1700000000.25"));
    EXPECT_EQ(WatchNotificationService::timeIdentifier(QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC)),
              QStringLiteral("1700000000.0"));
}

}  // namespace

#include "WatchNotificationServiceTest.moc"
