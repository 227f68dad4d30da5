/*
 * Hands the fully encoded address to XdgOpen and, if that reports failure, writes a console line
 * before calling the caller's failed.
 */
#include "platform/WebPageOpener.h"

#include "platform/Console.h"
#include "platform/XdgOpen.h"

namespace WebPageOpener {

void open(const QUrl& url, QObject* context, std::function<void()> failed) {
    XdgOpen::start(url.toString(QUrl::FullyEncoded), context, [url, failed = std::move(failed)] {
        Console::line(QStringLiteral("⚠️ [WebPage] no browser opened %1").arg(url.toString()));
        if (failed) failed();
    });
}

}  // namespace WebPageOpener
