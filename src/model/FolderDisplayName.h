#pragma once

#include <QString>
#include <QStringList>

// How a destination folder is named for people. A folder goes by its own
// name, except a folder GVfs makes for an SMB share
// ("smb-share:server=127.0.0.1,share=footage,user=anna") and every folder in
// it, which go by the share, the folders below it and the server:
// "footage on 127.0.0.1", "footage/Day 1 on 127.0.0.1" (Chinese
// "127.0.0.1 上的 footage/Day 1"), in the current language. Pure text work:
// safe on any thread, nothing is looked up on disk.
namespace FolderDisplayName {

// The name of the folder at `path`; "/" for the root.
QString of(const QString& path);

// `path` itself, or, when it lies in a GVfs share, the share's name for it
// as of() gives it. Any other path stays as it is.
QString ofPath(const QString& path);

// `text` (an error, a note) with every path in it that lies in a GVfs share
// named as ofPath() names it. A path ends at a line break, the text's end or
// a separator (": ", ", ", a closing bracket or quote, a Chinese comma).
QString inText(const QString& text);
// The same, with the share's folder on this machine after each name, in
// brackets: "footage/DAY04 on 127.0.0.1 [/run/user/1000/gvfs/smb-share:…]",
// for a record that names the share as the user knows it and still leads
// to the folder.
QString inText(const QString& text, bool withFolder);
// The same as inText(text), each share's path named adding its raw form to
// `sharePaths` (once), for a record that names them apart.
QString inText(const QString& text, QStringList* sharePaths);

// Whether `path` lies in a GVfs share (the share's folder or below it).
bool isInGvfsShare(const QString& path);

// The server of the GVfs share `path` lies in, as its folder names it; empty
// when the path lies in none.
QString gvfsServer(const QString& path);

// The name a volume mounted at `mountPoint` goes by in a list of volumes:
// a GVfs share by its share and server ("footage on 127.0.0.1"), where its
// volume name is the share alone; any other volume by `name`.
QString ofVolume(const QString& name, const QString& mountPoint);

// A name stored for the folder at `path` (a preset's): the folder's own raw
// name, and a share's name as of(path) gave it in either language, read as
// of(path) gives it now; any other name stays as the user gave it.
QString named(const QString& name, const QString& path);

}  // namespace FolderDisplayName
