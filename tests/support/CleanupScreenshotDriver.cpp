// Opens the cleanup pane over two fake camera cards and saves a picture of
// each step that has content: card choice, folder choice, confirmation and
// the result.
// Usage: CleanupScreenshotDriver <en|zh> <output folder>
// (writes cleanup-<step>-<en|zh>.png; scripts/screenshots runs it on a virtual X server)
#include "engine/CleanupService.h"
#include "l10n/L10n.h"
#include "model/VolumeScanner.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupView.h"

#include "support/EventLoop.h"
#include "support/MountFixture.h"
#include "support/ScreenshotRun.h"

#include <QDir>
#include <QFile>

namespace {

void writeFile(const QString& path, qint64 size) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QByteArray(static_cast<int>(size), 'x'));
}

void fillCard(const QString& root, const QString& prefix, int clips, int stills, bool extras) {
    for (int i = 1; i <= clips; ++i)
        writeFile(QStringLiteral("%1/PRIVATE/M4ROOT/CLIP/%2%3.MP4").arg(root, prefix).arg(i, 4, 10, QLatin1Char('0')), 40960);
    for (int i = 1; i <= stills; ++i)
        writeFile(QStringLiteral("%1/DCIM/100MSDCF/%2%3.JPG").arg(root, prefix).arg(i, 4, 10, QLatin1Char('0')), 20480);
    QDir().mkpath(root + QStringLiteral("/DCIM/101MSDCF"));
    if (!extras) return;
    writeFile(root + QStringLiteral("/Exports/still_01.JPG"), 30000);
    writeFile(root + QStringLiteral("/.Trashes/501/old_take.MP4"), 120000);
}

bool save(const ScreenshotRun& run, CleanupView& view, const QString& step) {
    return run.save(view, QStringLiteral("cleanup-") + step, 300);
}

}  // namespace

int main(int argc, char** argv) {
    ScreenshotRun run("CleanupScreenshotDriver", argc, argv);
    if (!run.ready()) return run.failed();

    MountFixture fx;
    fx.addSysfsPartition(QStringLiteral("pci0000:00/usb1/1-1/block/sdb"), QStringLiteral("sdb1"), QStringLiteral("8:17"),
                         true);
    fx.addSysfsPartition(QStringLiteral("pci0000:00/usb1/1-2/block/sdc"), QStringLiteral("sdc1"), QStringLiteral("8:33"),
                         true);
    const QString a = fx.makeMountPoint(QStringLiteral("A001"));
    const QString b = fx.makeMountPoint(QStringLiteral("B002"));
    fillCard(a, QStringLiteral("C"), 6, 12, true);
    fillCard(b, QStringLiteral("D"), 3, 0, false);
    fx.addMount(a, QStringLiteral("exfat"), QStringLiteral("/dev/sdb1"), QStringLiteral("8:17"));
    fx.writeTable();

    // One card mounted: the quick clean is offered.
    VolumeScanner scanner(fx.options());
    if (!waitUntil([&] { return scanner.volumes().size() == 1 && !scanner.isScanning(); }, 10000))
        return run.fail("the fake card did not appear");
    CleanupView view(&scanner, nullptr);
    view.resize(400, 780);
    view.show();
    CleanupFlow* flow = view.flow();
    waitUntil([&] { return scanner.mediaInfo(scanner.volumes().first()).has_value(); }, 10000);
    if (!save(run, view, QStringLiteral("quick"))) return run.fail("could not save the quick clean");

    fx.addMount(b, QStringLiteral("exfat"), QStringLiteral("/dev/sdc1"), QStringLiteral("8:33"));
    fx.writeTable();
    scanner.scanVolumes();
    if (!waitUntil([&] { return scanner.volumes().size() == 2 && !scanner.isScanning(); }, 10000))
        return run.fail("the second fake card did not appear");

    flow->toggleVolumeChecked(scanner.volumes().first().id);
    if (!save(run, view, QStringLiteral("cards"))) return run.fail("could not save the card step");

    flow->selectAllVolumes(view.localVolumes());
    if (!flow->startScan(view.selectedVolumes())) return run.fail("the scan did not start");
    if (!waitUntil([&] { return flow->step() == CleanupStep::selectFolders; }, 10000)) return run.fail("the scan did not end");
    if (!save(run, view, QStringLiteral("folders"))) return run.fail("could not save the folder step");

    flow->continueToConfirm();
    waitUntil([] { return false; }, 100);
    flow->setRiskAcknowledged(true);
    flow->setConfirmText(flow->confirmPhrase());
    if (!save(run, view, QStringLiteral("confirm"))) return run.fail("could not save the confirm step");

    flow->requestDelete();
    if (view.finalAlert()) view.finalAlert()->hide();
    if (!flow->confirmDeletion()) return run.fail("the deletion did not start");
    if (!waitUntil([&] { return flow->step() == CleanupStep::done; }, 10000)) return run.fail("the deletion did not end");
    if (!save(run, view, QStringLiteral("done"))) return run.fail("could not save the done step");
    return 0;
}
