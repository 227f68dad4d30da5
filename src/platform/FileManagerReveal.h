#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Shows files and folders in the desktop's file manager.
namespace FileManagerReveal {

// Asks the file manager (org.freedesktop.FileManager1.ShowItems on the
// session bus) to show `paths` selected in their folder. When no file manager
// answers, the folder holding the first path is opened instead. Returns at
// once; the answer is awaited on the event loop.
void showItems(const QStringList& paths);

// Asks the file manager to open `folder` (FileManager1.ShowFolders), opening
// it through the desktop's default handler when no file manager answers.
void showFolder(const QString& folder);

// Opens `folder` through the desktop's default handler.
void openFolder(const QString& folder);
// The same; `failed` runs on the event loop, while `context` lives, when no
// file manager took the folder (see XdgOpen::start).
void openFolder(const QString& folder, QObject* context, std::function<void()> failed);
// Opens `file` in the desktop's default application for its type, through
// the same opener as openFolder.
void openFile(const QString& file);

// Replaces how a folder is opened (tests); an empty function restores the
// default, which starts `xdg-open` by absolute path.
void setFolderOpenerForTesting(std::function<void(const QString&)> opener);

}  // namespace FileManagerReveal
