#pragma once

#include <QObject>
#include <QUrl>

#include <functional>

// Opens web pages in the desktop's browser.
namespace WebPageOpener {

// Starts `xdg-open` (by absolute path, the address as its one argument) and
// returns at once. `failed` runs on the event loop, while `context` lives,
// when no browser took the page: there is no xdg-open, it could not start,
// or it ended in failure (no browser known). The child is not ended with
// the window: it may have become the browser itself.
void open(const QUrl& url, QObject* context, std::function<void()> failed);

}  // namespace WebPageOpener
