#include "app/ContentView.h"
#include "l10n/L10n.h"
#include "platform/BuildInfo.h"
#include "services/UpdateService.h"

#include "support/EventLoop.h"
#include "support/FixedCardWindow.h"
#include "support/TempHome.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// "Visit Website" on a desktop where no browser takes the page: the window
// says so, with the address to visit by hand, instead of doing nothing.
TEST(VisitWebsiteInWindow, WithoutABrowserTheWindowSaysSo) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir bin;
    const QString address = QUrl(UpdateService::productPageUrl(BuildInfo::serviceBaseUrl())).toString();
    for (const bool opener : {false, true}) {
        SCOPED_TRACE(opener ? "xdg-open knows no browser" : "no xdg-open");
        if (opener) {
            // xdg-open's own answer when no browser is known: exit status 3.
            QFile script(bin.filePath(QStringLiteral("xdg-open")));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nexit 3\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(bin.path()));
        FixedCardWindow fixture;
        auto* visit = fixture.window().findChild<QAction*>(QStringLiteral("visitWebsiteAction"));
        ASSERT_NE(visit, nullptr);
        visit->trigger();
        auto* toast = fixture.window().findChild<QLabel*>(QStringLiteral("toast"));
        ASSERT_NE(toast, nullptr);
        EXPECT_TRUE(waitUntil([&] { return toast->isVisible() && toast->text() == L10n::contentNoBrowser(address); },
                              30000))
            << toast->text().toStdString();
        qputenv("PATH", path);
    }
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
