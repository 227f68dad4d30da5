// Embeds the combined volume picker over two fake camera cards and a fixed
// disk, and saves it in single mode (a card chosen) and in batch mode (two
// cards ticked, one with its own folder).
// Usage: VolumePickerScreenshotDriver <en|zh> <output folder>
//   writes volumepicker-single-<en|zh>.png and volumepicker-batch-<en|zh>.png
#include "l10n/L10n.h"
#include "model/CameraPosition.h"
#include "model/DestinationPreset.h"
#include "model/VolumeScanner.h"
#include "views/volumepicker/VolumePicker.h"

#include "support/EventLoop.h"
#include "support/FakeVolumePickerHost.h"
#include "support/MountFixture.h"
#include "support/ScreenshotRun.h"

#include <QDir>

// Lets a real VolumeScanner read a fake mount table, then draws one picker twice; the host's
// fields are changed in between, and each refresh() comes after such a change.
int main(int argc, char** argv) {
    ScreenshotRun run("VolumePickerScreenshotDriver", argc, argv);
    if (!run.ready()) return run.failed();

    MountFixture fx;
    fx.mountCard(fx.addCard(QStringLiteral("A001"), 0), 0);
    fx.mountCard(fx.addCard(QStringLiteral("B002"), 1), 1);
    // The device number ties this partition to the mount added below, so both must match. On
    // Linux, sd disks have major 8 and 16 minors each: sdd is the fourth, so sdd1 is 3 * 16 + 1 =
    // 49.
    fx.addSysfsPartition(QStringLiteral("pci0000:00/ata1/block/sdd"), QStringLiteral("sdd1"), QStringLiteral("8:49"),
                         false);
    fx.addMount(fx.makeMountPoint(QStringLiteral("Archive")), QStringLiteral("ext4"), QStringLiteral("/dev/sdd1"),
                QStringLiteral("8:49"));
    fx.writeTable();

    const QString shoot = run.home().filePath(QStringLiteral("RAID/Shoot_01"));
    const QString backup = run.home().filePath(QStringLiteral("RAID/Backup"));
    QDir().mkpath(shoot);
    QDir().mkpath(backup);
    DestinationPreset::saveAll({DestinationPreset(QStringLiteral("Shoot_01"), shoot, {}, {}, true),
                                DestinationPreset(QStringLiteral("Backup"), backup)});

    VolumeScanner scanner(fx.options());
    // Three volumes are the two cards and Archive; waiting for the scan to end as well keeps the
    // list from being read while it may still change.
    if (!waitUntil([&] { return scanner.volumes().size() == 3 && !scanner.isScanning(); }, 10000))
        return run.fail("the fake volumes did not appear");
    const QList<CameraPosition> cameras = CameraPosition::builtIn();
    if (!cameras.isEmpty()) {
        // Counted before the position is set, so that a scan finishing quickly is still seen as a
        // new one.
        const int scans = scanner.completedScanCount();
        scanner.setCameraPosition(scanner.volumes().at(0), cameras.at(0));
        waitUntil([&] { return scanner.completedScanCount() > scans; }, 10000);
    }
    const QList<VolumeInfo> volumes = scanner.volumes();

    FakeVolumePickerHost host;
    host.destination = shoot;
    host.selected = volumes.at(0);
    VolumePicker picker(&scanner, host.bindings());
    picker.resize(520, 100);
    picker.show();
    picker.refresh();
    // The height of 100 was provisional: once refreshed, the picker is fitted to its content at
    // the same width of 520.
    picker.resize(520, picker.sizeHint().height());
    if (!run.save(picker, QStringLiteral("volumepicker-single"), 300))
        return run.fail("could not save the single-mode picture");

    picker.switchToBatchMode();
    host.ticked = {volumes.at(0).id, volumes.at(1).id};
    // Only the second card gets an entry, so the picture shows a card with its own folder beside
    // one without.
    host.cardDestinations = {{volumes.at(1).id, backup}};
    picker.refresh();
    // Batch mode has other content, so the height is worked out again.
    picker.resize(520, picker.sizeHint().height());
    if (!run.save(picker, QStringLiteral("volumepicker-batch"), 300))
        return run.fail("could not save the batch-mode picture");
    return 0;
}
