// Pictures of the extras: the tray item's mini panel (ready and copying), the
// progress ring of the tray icon at its three colours, and the control strip.
// Usage: ExtrasScreenshotDriver <en|zh> <output folder>
// writes minipanel-idle-, minipanel-copying-, trayring-thresholds- and
// controlstrip-copying-<en|zh>.png.
#include "extras/MenuBarController.h"
#include "extras/MenuBarMiniPanel.h"
#include "extras/MenuBarStatus.h"
#include "extras/TouchBarProvider.h"
#include "l10n/L10n.h"
#include "platform/SettingsStore.h"

#include "support/EventLoop.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>

#include <cstdio>

namespace {

int fail(const char* message) {
    std::fprintf(stderr, "ExtrasScreenshotDriver: %s\n", message);
    return 1;
}

bool save(const QPixmap& picture, const QString& folder, const QString& name, const QString& language) {
    return picture.save(QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(name, language)));
}

QPixmap settle(QWidget* widget) {
    widget->show();
    waitUntil([] { return false; }, 150);
    return widget->grab();
}

// The ring at 0.3, 0.75 and 0.95, each drawn at four times its size, on a light bar.
QPixmap ringSheet() {
    const qreal scale = 4.0;
    const int side = int(MenuBarStatus::kRingSize * scale);
    QPixmap sheet(side * 3 + 40, side + 20);
    sheet.fill(QColor(236, 236, 236));
    QPainter painter(&sheet);
    const double steps[] = {0.3, 0.75, 0.95};
    for (int i = 0; i < 3; ++i) {
        QImage ring = MenuBarStatus::drawProgressRing(steps[i], Qt::white, scale);
        ring.setDevicePixelRatio(1.0);
        painter.drawImage(QPoint(10 + i * (side + 10), 10), ring);
    }
    return sheet;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: ExtrasScreenshotDriver <en|zh> <output folder>");
    const QString language = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    if (language != QLatin1String("en") && language != QLatin1String("zh")) return fail("language must be en or zh");

    TempHome home;
    QApplication app(argc, argv);
    L10n::setCurrent(language == QLatin1String("zh") ? AppLanguage::chinese : AppLanguage::english);

    MenuBarController controller(SettingsStore::standard());
    bool ok = true;
    {
        MenuBarMiniPanel idle(&controller);
        ok = save(settle(&idle), folder, QStringLiteral("minipanel-idle"), language) && ok;
    }
    controller.setActiveJobCount(2);
    controller.setCopyProgress(0.426);
    controller.setCurrentSpeed(186400000);
    {
        MenuBarMiniPanel copying(&controller);
        ok = save(settle(&copying), folder, QStringLiteral("minipanel-copying"), language) && ok;
    }
    ok = save(ringSheet(), folder, QStringLiteral("trayring-thresholds"), language) && ok;

    QMainWindow window;
    window.resize(900, 80);
    TouchBarProvider provider;
    window.addToolBar(provider.touchBar());
    provider.touchBar()->populate();
    provider.copyProgress = 0.63;
    provider.copyStatus = QStringLiteral("Copying");
    provider.isActive = true;
    provider.volumeName = QStringLiteral("A001");
    provider.volumeFiles = 248;
    provider.refreshStatus();
    ok = save(settle(provider.touchBar()), folder, QStringLiteral("controlstrip-copying"), language) && ok;

    return ok ? 0 : fail("could not write a picture");
}
