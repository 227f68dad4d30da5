#pragma once

#include <QString>

// How a destination folder is named for people. A folder goes by its own
// name, except the folder GVfs makes for an SMB share
// ("smb-share:server=127.0.0.1,share=footage,user=anna"), which goes by its
// share and server ("footage on 127.0.0.1") in the current language. Pure
// text work: safe on any thread, nothing is looked up on disk.
namespace FolderDisplayName {

// The name of the folder at `path`; "/" for the root.
QString of(const QString& path);

// `path` with a GVfs share's folder, and everything above it, named as the
// share: "footage on 127.0.0.1/Day1". Any other path stays as it is.
QString ofPath(const QString& path);

// A name stored for the folder at `path` (a preset's): the folder's own raw
// name reads as of(path), any other name stays as the user gave it.
QString named(const QString& name, const QString& path);

}  // namespace FolderDisplayName
