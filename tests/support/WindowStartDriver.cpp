// Starts the application's window as its own start does, on the offscreen
// platform, in the home the environment names; once the window shows it
// writes "WINDOW SHOWN" and each notice the window gives ("NOTICE <text>"),
// then closes. A start that blocks never writes the line: the test that
// runs this program stops it and fails.
// Usage: WindowStartDriver
#include "app/Application.h"
#include "app/QtTranslations.h"
#include "app/SetAsideBanner.h"
#include "engine/EngineLog.h"
#include "engine/EngineSettings.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Redoroz"));
    QApplication::setOrganizationName(QStringLiteral("Vovi"));
    EngineSettings::registerDefaults(SettingsStore::standard());
    QtTranslations::apply();
    ImageVoviCopierApp window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 60000)) return 3;
    // The window's start reads the history and logs its launch on its own
    // turns; a line logged here takes the same way to today's log.
    EngineLog::append(QStringLiteral("window start driver"));
    QTest::qWait(500);
    std::printf("WINDOW SHOWN\n");
    if (auto* banner = window.findChild<SetAsideBanner*>(QStringLiteral("setAsideBanner")))
        for (const QString& line : banner->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            std::printf("NOTICE %s\n", line.toUtf8().constData());
    std::fflush(stdout);
    window.close();
    return 0;
}
