#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <optional>

// The keys the application's window binds to its own actions: the "Copy"
// menu's items, Quit, the history's Export and the help sheet. The window builds those
// actions from here, and the start-copy shortcut the user chooses leaves
// every one of them to the window: the picker says such a key is in use,
// and a start key stored on one before is not bound (two shortcuts on one
// key would leave both silent, and the window's own would be lost).
namespace WindowKeys {

QKeySequence startCopy();      // Ctrl+K
QKeySequence batchCopy();      // Ctrl+B
QKeySequence cancelCopy();     // Ctrl+.
// Ctrl+Q first, then any further keys the desktop names for quitting.
QList<QKeySequence> quit();
QKeySequence exportHistory();  // Ctrl+E
QKeySequence help();           // F1, the desktop's key for an application's help

// The name of the window's action bound to `keys` as its menu reads, in the
// current language ("Quit"), or none when the window binds nothing there.
std::optional<QString> actionFor(const QKeySequence& keys);

}  // namespace WindowKeys
