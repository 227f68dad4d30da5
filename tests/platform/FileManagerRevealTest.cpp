#include "platform/FileManagerReveal.h"

#include "support/EventLoop.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A private session bus with no file manager on it: ShowItems fails, and the
// folder holding the item is opened instead.
TEST(FileManagerReveal, FallsBackToOpeningTheParentFolderWhenNoFileManagerAnswers) {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
    QProcess bus;
    bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!bus.waitForStarted(3000) || !waitUntil([&] { return bus.canReadLine(); }, 3000))
        GTEST_SKIP() << "could not start a private session bus";
    const QByteArray address = bus.readLine().trimmed();
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    QStringList opened;
    FileManagerReveal::setFolderOpenerForTesting([&](const QString& folder) { opened << folder; });
    QTemporaryDir dir;
    FileManagerReveal::showItems({dir.filePath(QStringLiteral("DCIM"))});
    EXPECT_TRUE(waitUntil([&] { return !opened.isEmpty(); }, 8000));
    EXPECT_EQ(opened, QStringList{dir.path()});

    FileManagerReveal::openFolder(dir.path());
    EXPECT_EQ(opened.size(), 2);
    FileManagerReveal::setFolderOpenerForTesting({});
    if (saved.isEmpty())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
    bus.kill();
    bus.waitForFinished(2000);
}

}  // namespace
