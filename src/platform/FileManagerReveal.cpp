/*
 * Shows files and folders in the desktop's file manager, first by an asynchronous D-Bus call and,
 * if that fails, by opening a folder. Every fallback ends in openFolder, which hands the path to a
 * replacement opener when one is set and otherwise starts xdg-open. The replacement is shared,
 * process-wide state, and it does not intercept the D-Bus call itself.
 */
#include "platform/FileManagerReveal.h"

#include "platform/Console.h"
#include "platform/XdgOpen.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace FileManagerReveal {

namespace {

// Kept as a function-local static, so it is built on first use; an empty function means the
// default opener applies.
std::function<void(const QString&)>& folderOpener() {
    static std::function<void(const QString&)> opener;
    return opener;
}

void openWithDesktop(const QString& folder) {
    // Started by absolute path with the folder as one argument: the path can
    // hold any character without ever reaching a shell.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (tool.isEmpty() || !QFileInfo(tool).isAbsolute()) {
        Console::line(QStringLiteral("⚠️ [Reveal] no xdg-open to open %1").arg(folder));
        return;
    }
    if (!QProcess::startDetached(tool, {folder}))
        Console::line(QStringLiteral("⚠️ [Reveal] could not open %1").arg(folder));
}

// For "/media/a/clip.mov" this gives "/media/a"; the path is taken apart as text, so the file need
// not exist.
QString parentFolder(const QString& path) {
    const QFileInfo info(path);
    const QString parent = info.absolutePath();
    return parent.isEmpty() ? QDir::rootPath() : parent;
}

}  // namespace

void openFile(const QString& file) { openFolder(file); }

void openFolder(const QString& folder) {
    if (folder.isEmpty()) return;
    if (folderOpener())
        folderOpener()(folder);
    else
        openWithDesktop(folder);
}

// With a replacement opener set, `failed` is dropped without being called and `context` goes
// unused.
void openFolder(const QString& folder, QObject* context, std::function<void()> failed) {
    if (folder.isEmpty()) return;
    if (folderOpener()) {
        folderOpener()(folder);
        return;
    }
    XdgOpen::start(folder, context, [folder, failed = std::move(failed)] {
        Console::line(QStringLiteral("⚠️ [Reveal] no file manager opened %1").arg(folder));
        if (failed) failed();
    });
}

namespace {

// Asks the file manager over org.freedesktop.FileManager1; when none
// answers, `fallbackFolder` is opened instead.
void callFileManager(const QString& method, const QStringList& paths, const QString& fallbackFolder) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(fallbackFolder);
        return;
    }
    QStringList uris;
    for (const QString& path : paths) uris << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"), method);
    // The second argument is the startup notification id that both FileManager1 methods expect; it
    // is left empty.
    call << uris << QString();
    // The call gives up after 5000 ms, which counts as an error and so opens the fallback folder.
    // The watcher has no parent, so it must delete itself once finished.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, fallbackFolder] {
        if (watcher->isError()) openFolder(fallbackFolder);
        watcher->deleteLater();
    });
}

}  // namespace

void showItems(const QStringList& paths) {
    if (paths.isEmpty()) return;
    callFileManager(QStringLiteral("ShowItems"), paths, parentFolder(paths.first()));
}

void showFolder(const QString& folder) {
    if (folder.isEmpty()) return;
    callFileManager(QStringLiteral("ShowFolders"), {folder}, folder);
}

void setFolderOpenerForTesting(std::function<void(const QString&)> opener) { folderOpener() = std::move(opener); }

}  // namespace FileManagerReveal
