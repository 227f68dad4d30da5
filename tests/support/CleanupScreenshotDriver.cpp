// Opens the cleanup pane over two fake camera cards and saves a picture of
// each step that has content: card choice, folder choice, confirmation and
// the result, each in a tall pane and in one as short as the window's left
// column at its default size.
// Usage: CleanupScreenshotDriver <en|zh> <output folder>
// (writes cleanup-<step>-<en|zh>.png and cleanup-<step>-short-<en|zh>.png;
// scripts/screenshots runs it on a virtual X server)
#include "engine/CleanupService.h"
#include "l10n/L10n.h"
#include "model/VolumeScanner.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupView.h"

#include "support/CardFiles.h"
#include "support/EventLoop.h"
#include "support/MountFixture.h"
#include "support/ScreenshotRun.h"


namespace {

// The pane's size in the window at its default size, and a tall one.
const QSize kShortPane(300, 440);
const QSize kTallPane(400, 780);

bool save(const ScreenshotRun& run, CleanupView& view, const QString& step) {
    view.resize(kShortPane);
    if (!run.save(view, QStringLiteral("cleanup-%1-short").arg(step), 300)) return false;
    view.resize(kTallPane);
    return run.save(view, QStringLiteral("cleanup-") + step, 300);
}

}  // namespace

int main(int argc, char** argv) {
    ScreenshotRun run("CleanupScreenshotDriver", argc, argv);
    if (!run.ready()) return run.failed();

    MountFixture fx;
    const QString a = fx.addCard(QStringLiteral("A001"), 0);
    const QString b = fx.addCard(QStringLiteral("B002"), 1);
    CardFiles::fill(a, QStringLiteral("C"), 6, 12);
    CardFiles::addEmptyNumberedFolder(a);
    CardFiles::addStrayFiles(a);
    CardFiles::fill(b, QStringLiteral("D"), 3, 0);
    CardFiles::addEmptyNumberedFolder(b);
    fx.mountCard(a, 0);
    fx.writeTable();

    // One card mounted: the quick clean is offered.
    VolumeScanner scanner(fx.options());
    if (!waitUntil([&] { return scanner.volumes().size() == 1 && !scanner.isScanning(); }, 10000))
        return run.fail("the fake card did not appear");
    CleanupView view(&scanner, nullptr);
    view.resize(kTallPane);
    view.show();
    CleanupFlow* flow = view.flow();
    waitUntil([&] { return scanner.mediaInfo(scanner.volumes().first()).has_value(); }, 10000);
    if (!save(run, view, QStringLiteral("quick"))) return run.fail("could not save the quick clean");

    fx.mountCard(b, 1);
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
    waitUntil([&] { return flow->showDeleteConfirmAlert(); }, 10000);
    if (view.finalAlert()) view.finalAlert()->hide();
    if (!flow->confirmDeletion()) return run.fail("the deletion did not start");
    if (!waitUntil([&] { return flow->step() == CleanupStep::done; }, 10000)) return run.fail("the deletion did not end");
    if (!save(run, view, QStringLiteral("done"))) return run.fail("could not save the done step");
    return 0;
}
