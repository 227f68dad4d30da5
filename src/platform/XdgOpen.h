#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Hands a file, folder or address to the desktop's default handler through
// xdg-open, started by absolute path with `target` as its one argument (never
// through a shell).
namespace XdgOpen {

// Returns at once. `failed` runs on the event loop, while `context` lives,
// when nothing took `target`: there is no xdg-open, it could not start, or it
// ended in failure (no handler known for it). The child is not ended with the
// window: it may have become the handler itself.
void start(const QString& target, QObject* context, std::function<void()> failed);

}  // namespace XdgOpen
