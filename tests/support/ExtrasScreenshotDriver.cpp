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
#include "support/ScreenshotRun.h"

#include <QMainWindow>
#include <QPainter>

namespace {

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
    ScreenshotRun run("ExtrasScreenshotDriver", argc, argv);
    if (!run.ready()) return run.failed();

    MenuBarController controller(SettingsStore::standard());
    bool ok = true;
    {
        MenuBarMiniPanel idle(&controller);
        ok = run.save(settle(&idle), QStringLiteral("minipanel-idle")) && ok;
    }
    controller.setActiveJobCount(2);
    controller.setCopyProgress(0.426);
    controller.setCurrentSpeed(186400000);
    {
        MenuBarMiniPanel copying(&controller);
        ok = run.save(settle(&copying), QStringLiteral("minipanel-copying")) && ok;
    }
    ok = run.save(ringSheet(), QStringLiteral("trayring-thresholds")) && ok;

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
    ok = run.save(settle(provider.touchBar()), QStringLiteral("controlstrip-copying")) && ok;

    return ok ? 0 : run.fail("could not write a picture");
}
