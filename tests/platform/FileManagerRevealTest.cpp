#include "platform/FileManagerReveal.h"

#include "support/EventLoop.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A private session bus with no file manager on it: ShowItems and ShowFolders
// fail, and the folder is opened through the desktop's handler instead.
TEST(FileManagerReveal, FallsBackToOpeningTheParentFolderWhenNoFileManagerAnswers) {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    ASSERT_FALSE(daemon.isEmpty()) << "dbus-daemon is not installed (package dbus, listed in scripts/packages.txt)";
    QProcess bus;
    bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!bus.waitForStarted(3000) || !waitUntil([&] { return bus.canReadLine(); }, 30000))
        GTEST_SKIP() << "could not start a private session bus";
    const QByteArray address = bus.readLine().trimmed();
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    QStringList opened;
    FileManagerReveal::setFolderOpenerForTesting([&](const QString& folder) { opened << folder; });
    QTemporaryDir dir;
    FileManagerReveal::showItems({dir.filePath(QStringLiteral("DCIM"))});
    EXPECT_TRUE(waitUntil([&] { return !opened.isEmpty(); }, 30000));
    EXPECT_EQ(opened, QStringList{dir.path()});

    // A whole folder: the folder itself is opened when no file manager answers.
    FileManagerReveal::showFolder(dir.filePath(QStringLiteral("CARD")));
    EXPECT_TRUE(waitUntil([&] { return opened.size() == 2; }, 30000));
    EXPECT_EQ(opened.value(1), dir.filePath(QStringLiteral("CARD")));

    FileManagerReveal::openFolder(dir.path());
    EXPECT_EQ(opened.size(), 3);
    FileManagerReveal::setFolderOpenerForTesting({});
    if (saved.isEmpty())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
    bus.kill();
    bus.waitForFinished(2000);
}

}  // namespace
