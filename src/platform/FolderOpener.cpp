/*
 * Opens a folder in the file manager over D-Bus without waiting for the reply, and falls back to
 * xdg-open when the call fails. Without a session bus or an application object the call is
 * skipped, and xdg-open is tried straight away.
 */
#include "platform/FolderOpener.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace FolderOpener {

namespace {

void openWithTool(const QString& path) {
    // The first executable candidate wins and ends the search; when neither exists, nothing is
    // opened.
    for (const QString& program : {QStringLiteral("/usr/bin/xdg-open"), QStringLiteral("/bin/xdg-open")}) {
        if (QFileInfo(program).isExecutable()) {
            QProcess::startDetached(program, {QUrl::fromLocalFile(path).toString()});
            return;
        }
    }
}

}  // namespace

void openFolder(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !QCoreApplication::instance()) {
        openWithTool(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowFolders"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // The application owns the watcher in case no reply arrives before exit; normally it deletes
    // itself after the reply or the 5000 ms timeout.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, path] {
        if (watcher->isError()) openWithTool(path);
        watcher->deleteLater();
    });
}

}  // namespace FolderOpener
