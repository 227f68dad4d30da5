// Opens the real main window with two fake camera cards selected and a
// destination chosen, and saves a picture of the whole window.
// Usage: ScreenshotDriver <en|zh> <output folder>  (writes window-<en|zh>.png, and
// window-keys-<en|zh>.png after three presses of Tab)
// scripts/screenshots runs it under a virtual X server for both languages.
#include "app/Application.h"
#include "app/ContentView.h"
#include "l10n/L10n.h"
#include "model/CameraPosition.h"
#include "model/DestinationPreset.h"

#include "support/CardFiles.h"
#include "support/EventLoop.h"
#include "support/MountFixture.h"
#include "support/ScreenshotRun.h"
#include "support/TabKeys.h"
#include "support/WindowFakes.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTemporaryDir>

#include <memory>

namespace {


}  // namespace

int main(int argc, char** argv) {
    ScreenshotRun run("ScreenshotDriver", argc, argv);
    if (!run.ready()) return run.failed();

    MountFixture fx;
    const QString a = fx.addCard(QStringLiteral("A001"), 0);
    const QString b = fx.addCard(QStringLiteral("B002"), 1);
    CardFiles::fill(a, QStringLiteral("C"), 6, 12, 4096, 2048);
    CardFiles::fill(b, QStringLiteral("D"), 3, 0, 4096, 2048);
    fx.mountCard(a, 0);
    fx.mountCard(b, 1);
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
    // By keys: three presses of Tab from the top, the control reached ringed. A
    // virtual X server has no window manager to make the window active.
    window.activateWindow();
    waitUntil([&] { return window.isActiveWindow(); }, 3000);
    TabKeys::press(&window, 3);
    if (!run.save(window, QStringLiteral("window-keys"), 300)) return run.fail("could not save the picture");
    return 0;
}
