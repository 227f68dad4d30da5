// The window's shell at its default size of 1200 × 640: the completion card
// of a clean one-card copy and of a two-card batch with checksum errors, the
// bottom bar's live progress of one card and of a batch, the free-space check
// under way, and the pre-copy confirmation (the foot of it with a backup folder
// and the preview notice too), the completion card of a copy onto a share
// whose lock could not be written, and the alert refusing a copy onto a share
// another machine holds with a lock of many lines.
// Usage: ShellScreenshotDriver <en|zh> <output folder>
// Also the completion card of a copy whose report and records could not be
// saved, and the set-aside strip naming a report set aside and settings that
// cannot be saved.
// Writes completion-clean, completion-keys (its buttons walked by Tab), completion-records-unkept, setaside-strip,
// completion-batch-errors, completion-share-unguarded, alert-lock-refused, bottombar-single,
// bottombar-batch, bottombar-checking, precopy-confirm, precopy-network and
// precopy-notice, each -<en|zh>.png.
#include "app/CompletionOverlay.h"
#include "app/ContentView.h"
#include "app/PreCopyConfirmView.h"
#include "engine/NASConcurrencyGuard.h"
#include "l10n/BatchTexts.h"
#include "l10n/L10n.h"
#include "model/CameraPosition.h"
#include "platform/JsonDates.h"
#include "platform/SetAsideNotices.h"

#include "support/EventLoop.h"
#include "support/HungFolders.h"
#include "support/ScreenshotRun.h"
#include "support/TabKeys.h"
#include "support/WindowFakes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using JobPtr = std::shared_ptr<CopyJob>;

VolumeInfo card(const QString& name, qint64 size) {
    return VolumeInfo(QStringLiteral("/media/u/") + name, name, size, size / 3, true, true, false, QStringLiteral("exfat"),
                      std::nullopt);
}

void save(const ScreenshotRun& run, QWidget* widget, const QString& name) {
    QCoreApplication::processEvents();
    run.save(*widget, name);
}

void pose(const JobPtr& job, CopyJobStatus status, qint64 files, qint64 copied, qint64 bytes, qint64 copiedBytes, double speed) {
    job->setTotalFileCount(files);
    job->setCopiedFileCount(copied);
    job->setTotalBytes(bytes);
    job->setCopiedBytes(copiedBytes);
    job->setSpeed(speed);
    job->setStatus(status);
}

}  // namespace

int main(int argc, char** argv) {
    ScreenshotRun run("ShellScreenshotDriver", argc, argv);
    if (!run.ready()) return run.failed();
    QTemporaryDir destinationRoot;
    const QString destination = destinationRoot.filePath(QStringLiteral("Shoot_01"));
    QDir().mkpath(destination);

    auto engine = std::make_unique<PosedEngine>();
    PosedEngine* posed = engine.get();
    auto volumes = std::make_unique<FixedVolumeSource>();
    VolumeInfo a = card(QStringLiteral("A001"), 128'000'000'000);
    a.cameraPosition = CameraPosition::builtIn().value(0);
    const VolumeInfo b = card(QStringLiteral("B002"), 64'000'000'000);
    volumes->setVolumes({a, b});
    ContentView view(std::move(engine), std::move(volumes), nullptr);
    view.resize(1200, 640);
    view.show();
    view.state().setDestinationURL(destination);
    view.state().setBatchCardNames({{a.id, QStringLiteral("A Cam")}});
    // The cards are posed as large ones: their space is not checked here.
    view.setCapacityProbe([](const QString&) -> std::optional<qint64> { return std::nullopt; });
    auto* overlay = view.findChild<CompletionOverlay*>(QStringLiteral("completionOverlay"));

    // One card copying.
    view.state().setBatchSelectedVolumes({a.id});
    view.startBatchCopy(destination);
    if (!waitUntil([&] { return posed->jobs.size() == 1; }, 5000)) return run.fail("the batch did not start");
    pose(posed->jobs[0], CopyJobStatus::copying, 3000, 1516, 61'700'000'000, 31'200'000'000, 412'000'000);
    posed->publish();
    waitUntil([&] { return false; }, 400);
    save(run, &view, QStringLiteral("bottombar-single"));

    // Done, clean: the completion card.
    pose(posed->jobs[0], CopyJobStatus::completed, 3000, 3000, 61'700'000'000, 61'700'000'000, 0);
    posed->jobs[0]->setValidatedFileCount(3000);
    posed->finish();
    waitUntil([&] { return overlay->cardOpacity() == 1.0 && overlay->contentOpacity() == 1.0; }, 5000);
    save(run, &view, QStringLiteral("completion-clean"));
    // By keys: Tab walks the card's buttons, the focused one ringed. A
    // virtual X server has no window manager to make the window active.
    view.activateWindow();
    waitUntil([&] { return view.isActiveWindow(); }, 3000);
    TabKeys::press(&view, 3);
    waitUntil([&] { return false; }, 300);
    save(run, &view, QStringLiteral("completion-keys"));
    view.dismissCelebration();
    waitUntil([&] { return !overlay->isVisible(); }, 5000);

    // Done, but its report and records could not be saved.
    posed->jobs.clear();
    view.startBatchCopy(destination);
    if (!waitUntil([&] { return posed->jobs.size() == 1; }, 5000)) return run.fail("the batch did not start");
    pose(posed->jobs[0], CopyJobStatus::completed, 3000, 3000, 61'700'000'000, 61'700'000'000, 0);
    posed->jobs[0]->setValidatedFileCount(3000);
    posed->jobs[0]->setUnkeptRecords({QStringLiteral("Read-only file system"), QStringLiteral("Read-only file system"),
                                      std::nullopt});
    posed->finish();
    waitUntil([&] { return overlay->cardOpacity() == 1.0 && overlay->contentOpacity() == 1.0; }, 5000);
    save(run, &view, QStringLiteral("completion-records-unkept"));
    view.dismissCelebration();
    waitUntil([&] { return !overlay->isVisible(); }, 5000);

    // The strip: a report that could not be read, settings that cannot be saved.
    SetAsideNotices::noteReport(QStringLiteral("1750000000.0.json"),
                                QStringLiteral("/home/ana/.local/share/VoviZudurOrodod/Reports/"
                                               "1750000000.0.json.corrupt-20260301-081500"));
    SetAsideNotices::noteCannotSave(QStringLiteral("settings.json"),
                                    QStringLiteral("/home/ana/.config/VoviZudurOrodod/settings.json"),
                                    QStringLiteral("Read-only file system"));
    waitUntil([&] { return false; }, 300);
    save(run, &view, QStringLiteral("setaside-strip"));
    // Closed again, so the pictures below show the window as it usually is.
    if (auto* close = view.findChild<QPushButton*>(QStringLiteral("setAsideCloseButton"))) close->click();

    // Two cards: the batch panel, then the card of a batch whose second card
    // had checksum errors.
    view.state().setBatchSelectedVolumes({a.id, b.id});
    posed->jobs.clear();
    view.startBatchCopy(destination);
    if (!waitUntil([&] { return posed->jobs.size() == 2; }, 5000)) return run.fail("the batch did not start");
    pose(posed->jobs[0], CopyJobStatus::completed, 1200, 1200, 20'000'000'000, 20'000'000'000, 0);
    pose(posed->jobs[1], CopyJobStatus::verifying, 800, 800, 30'000'000'000, 30'000'000'000, 380'000'000);
    posed->publish();
    waitUntil([&] { return false; }, 400);
    save(run, &view, QStringLiteral("bottombar-batch"));
    posed->jobs[0]->setValidatedFileCount(1200);
    posed->jobs[1]->setValidatedFileCount(800);
    posed->jobs[1]->setChecksumErrors(3);
    posed->jobs[1]->setStatus(CopyJobStatus::completed);
    posed->finish();
    waitUntil([&] { return overlay->cardOpacity() == 1.0 && overlay->contentOpacity() == 1.0; }, 5000);
    save(run, &view, QStringLiteral("completion-batch-errors"));
    view.dismissCelebration();
    waitUntil([&] { return !overlay->isVisible(); }, 5000);

    // One card onto a share through GVfs, copied without its lock: the card
    // names the share and its server, and says the destination was not guarded.
    const QString share =
        destinationRoot.filePath(QStringLiteral("gvfs/smb-share:port=4451,server=127.0.0.1,share=footage/DAY04"));
    QDir().mkpath(share);
    view.state().setDestinationURL(share);
    view.state().setBatchSelectedVolumes({a.id});
    posed->jobs.clear();
    view.startBatchCopy(share);
    if (!waitUntil([&] { return posed->jobs.size() == 1; }, 5000)) return run.fail("the share's batch did not start");
    pose(posed->jobs[0], CopyJobStatus::completed, 3000, 3000, 61'700'000'000, 61'700'000'000, 0);
    posed->jobs[0]->setValidatedFileCount(3000);
    posed->jobs[0]->setUnguardedReason(QStringLiteral("File exists"));
    posed->finish();
    waitUntil([&] { return overlay->cardOpacity() == 1.0 && overlay->contentOpacity() == 1.0; }, 5000);
    save(run, &view, QStringLiteral("completion-share-unguarded"));
    view.dismissCelebration();
    waitUntil([&] { return !overlay->isVisible(); }, 5000);

    // Refused: another machine holds the share with a lock whose host name
    // runs over 400 lines; the alert shows it on one line, cut.
    {
        QStringList lines;
        for (int i = 0; i < 400; ++i) lines << QStringLiteral("Lock file: /home/editor/Projects/FINAL_GRADE.mov");
        NASConcurrencyGuard::LockInfo lock{lines.join(QLatin1Char('\n')), 4242, QStringLiteral("A001"),
                                           JsonDates::toReferenceSeconds(QDateTime::currentDateTimeUtc()) - 60,
                                           QStringLiteral("1.7.0"), QStringLiteral("0123456789abcdef")};
        QFile file(share + QStringLiteral("/.Vovi_dit_lock"));
        if (file.open(QIODevice::WriteOnly)) file.write(lock.encode());
        file.close();
        NASConcurrencyGuard guard(share);
        const QString refusal = guard.acquireLock(QStringLiteral("A001")).localizedDescription();
        posed->jobs.clear();
        view.startBatchCopy(share);
        if (!waitUntil([&] { return posed->jobs.size() == 1; }, 5000)) return run.fail("the refused batch did not start");
        posed->jobs[0]->setErrorMessage(refusal);
        posed->jobs[0]->setStatus(CopyJobStatus::failed);
        posed->finish();
        waitUntil([&] { return false; }, 400);
        QWidget* alert = view.findChild<QWidget*>(QStringLiteral("copyErrorAlert"));
        if (!alert) return run.fail("no alert for the refused copy");
        save(run, alert, QStringLiteral("alert-lock-refused"));
        alert->close();
        waitUntil([&] { return !view.findChild<QWidget*>(QStringLiteral("copyErrorAlert")); }, 5000);
        view.state().setDestinationURL(destination);
    }

    // The free-space check waiting on a destination that does not answer.
    ReleaseAtEnd guard;
    const std::shared_ptr<HungFolders> silent = guard.make({destination});
    silent->answer = std::nullopt;
    view.setCapacityProbe(HungFolders::probe(silent));
    view.startBatchCopy(destination);
    waitUntil([&] { return false; }, 300);
    save(run, &view, QStringLiteral("bottombar-checking"));
    silent->release();
    // The check answers and the batch starts; it is cancelled at once.
    waitUntil([&] { return !view.state().isCheckingSpace() && view.state().isCopying() && posed->jobs.size() == 2; }, 5000);
    for (const JobPtr& job : posed->jobs) job->setStatus(CopyJobStatus::cancelled);
    posed->finish();
    waitUntil([&] { return !view.state().isCopying(); }, 5000);

    // The pre-copy confirmation.
    view.requestStartCopy();
    waitUntil([&] { return !view.isCheckingPlace(); }, 5000);
    auto* sheet = view.findChild<PreCopyConfirmView*>(QStringLiteral("preCopyConfirmView"));
    if (!sheet) return run.fail("no confirmation sheet");
    waitUntil([&] { return sheet->isVisible(); }, 2000);
    waitUntil([&] { return false; }, 200);
    save(run, sheet, QStringLiteral("precopy-confirm"));
    sheet->cancel();

    // Both cards into one network destination: they copy one after another.
    PreCopyConfirmView::Content network;
    network.selectedVolumes = {a, b};
    network.destinationURL = QStringLiteral("/mnt/nas/Shoot_01");
    network.folderTemplateKey = QStringLiteral("flat");
    network.isNetworkFolder = [](const QString&) { return true; };
    PreCopyConfirmView networkSheet(network, [] {}, [] {}, &view);
    networkSheet.open();
    auto* line = networkSheet.findChild<QLabel*>(QStringLiteral("copyStrategyLine"));
    if (!line || !waitUntil([&] { return line->text() == BatchTexts::cardsOneAfterAnother(); }, 2000))
        return run.fail("the sheet never said the cards copy one after another");
    networkSheet.findChild<QScrollArea*>()->ensureWidgetVisible(line);
    waitUntil([&] { return false; }, 200);
    save(run, &networkSheet, QStringLiteral("precopy-network"));

    // The foot of the sheet with a backup folder and media files only: the
    // verification with its backup line, the strategy and the preview notice.
    PreCopyConfirmView::Content mediaOnly;
    mediaOnly.selectedVolumes = {a};
    mediaOnly.destinationURL = destination;
    mediaOnly.verificationMode = VerificationMode::full;
    mediaOnly.backupURL = QStringLiteral("/mnt/backup/Shoot_01");
    mediaOnly.mediaOnlyCopy = true;
    mediaOnly.folderTemplateKey = QStringLiteral("flat");
    PreCopyConfirmView noticeSheet(mediaOnly, [] {}, [] {}, &view);
    noticeSheet.open();
    auto* notice = noticeSheet.findChild<QWidget*>(QStringLiteral("previewWarning"));
    if (!notice) return run.fail("no preview notice");
    waitUntil([&] { return false; }, 200);
    noticeSheet.findChild<QScrollArea*>()->ensureWidgetVisible(notice);
    waitUntil([&] { return false; }, 200);
    save(run, &noticeSheet, QStringLiteral("precopy-notice"));
    return 0;
}
