// Opens the real main window with two fake camera cards selected and a
// destination chosen, and saves a picture of the whole window.
// Usage: ScreenshotDriver <en|zh> <output folder>  (writes window-<en|zh>.png)
// scripts/screenshots runs it under a virtual X server for both languages.
#include "app/Application.h"
#include "app/ContentView.h"
#include "l10n/L10n.h"
#include "model/CameraPosition.h"
#include "model/DestinationPreset.h"

#include "support/EventLoop.h"
#include "support/MountFixture.h"
#include "support/ScreenshotRun.h"
#include "support/WindowFakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

void writeFile(const QString& path, qint64 size) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QByteArray(static_cast<int>(size), 'x'));
}

// A few clips and stills, so the media statistics have something to show.
void fillCard(const QString& root, const QString& prefix, int clips, int stills) {
    for (int i = 1; i <= clips; ++i)
        writeFile(QStringLiteral("%1/PRIVATE/M4ROOT/CLIP/%2%3.MP4").arg(root, prefix).arg(i, 4, 10, QLatin1Char('0')), 4096);
    for (int i = 1; i <= stills; ++i)
        writeFile(QStringLiteral("%1/DCIM/100MSDCF/%2%3.JPG").arg(root, prefix).arg(i, 4, 10, QLatin1Char('0')), 2048);
}


}  // namespace

int main(int argc, char** argv) {
    ScreenshotRun run("ScreenshotDriver", argc, argv);
    if (!run.ready()) return run.failed();

    MountFixture fx;
    fx.addSysfsPartition(QStringLiteral("pci0000:00/usb1/1-1/block/sdb"), QStringLiteral("sdb1"), QStringLiteral("8:17"),
                         true);
    fx.addSysfsPartition(QStringLiteral("pci0000:00/usb1/1-2/block/sdc"), QStringLiteral("sdc1"), QStringLiteral("8:33"),
                         true);
    const QString a = fx.makeMountPoint(QStringLiteral("A001"));
    const QString b = fx.makeMountPoint(QStringLiteral("B002"));
    fillCard(a, QStringLiteral("C"), 6, 12);
    fillCard(b, QStringLiteral("D"), 3, 0);
    fx.addMount(a, QStringLiteral("exfat"), QStringLiteral("/dev/sdb1"), QStringLiteral("8:17"));
    fx.addMount(b, QStringLiteral("exfat"), QStringLiteral("/dev/sdc1"), QStringLiteral("8:33"));
    fx.writeTable();

    QTemporaryDir destinationRoot;
    const QString destination = destinationRoot.filePath(QStringLiteral("Shoot_01"));
    QDir().mkpath(destination);
    // Saved as a quick target, so the destination picker shows its chip row.
    DestinationPreset::saveAll({DestinationPreset(QStringLiteral("Shoot_01"), destination, {}, {}, true)});

    auto volumes = std::make_unique<FixtureScannerSource>(fx.options());
    VolumeScanner* scanner = volumes->scanner();
    auto* content = new ContentView(std::make_unique<IdleEngine>(), std::move(volumes), nullptr);
    ImageVoviCopierApp window(content);
    window.retranslate();
    window.show();
    if (!waitUntil([&] { return scanner->volumes().size() == 2 && !scanner->isScanning(); }, 10000))
        return run.fail("the two fake cards did not appear");

    const QList<VolumeInfo> cards = scanner->volumes();
    const QList<CameraPosition> cameras = CameraPosition::builtIn();
    if (!cameras.isEmpty()) scanner->setCameraPosition(cards.at(0), cameras.at(0));
    content->state().setBatchSelectedVolumes({cards.at(0).id, cards.at(1).id});
    content->state().setDestinationURL(destination);
    content->state().setBatchCardNames({{cards.at(0).id, QStringLiteral("Crew A")}});

    // The media statistics arrive from a worker; then let layouts settle.
    waitUntil([&] { return scanner->mediaInfoMap().size() == 2 && scanner->scanningMediaVolumes().isEmpty(); }, 10000);
    if (!run.save(window, QStringLiteral("window"), 300)) return run.fail("could not save the picture");
    return 0;
}
