#pragma once

#include <QString>

// Shows a folder in the user's file manager without waiting: the
// freedesktop FileManager1 service where it answers, else xdg-open (by
// absolute path, with the folder as its one argument).
namespace FolderOpener {

void openFolder(const QString& path);

}  // namespace FolderOpener
