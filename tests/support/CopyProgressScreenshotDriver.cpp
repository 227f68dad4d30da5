// Pictures of the copy progress view: a real copy of a temporary card in the
// middle and at the end, and a batch with a card under verification.
// Usage: CopyProgressScreenshotDriver <en|zh> <output folder>
// writes copyprogress-{copying,completed,batch}-<en|zh>.png.
#include "l10n/L10n.h"
#include "model/SpeedHistoryRecorder.h"
#include "platform/SettingsStore.h"

#include "support/CopyProgressHost.h"
#include "support/EventLoop.h"
#include "support/ScreenshotRun.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// At the width of the window's column, as tall as the view asks; then lets
// layouts settle and the bar's dot glide.
bool save(const ScreenshotRun& run, QWidget& widget, const QString& name) {
    widget.resize(460, 100);
    widget.resize(460, widget.heightForWidth(460) > 0 ? widget.heightForWidth(460) : widget.minimumSizeHint().height());
    return run.save(widget, QStringLiteral("copyprogress-") + name, 200);
}

// Earlier sessions, so the chart has a baseline to compare with.
void storeEarlierSessions() {
    QJsonArray sessions;
    for (double speed : {1.2e6, 0.9e6, 1.1e6}) {
        SpeedSessionRecord record;
        record.date = QDateTime::currentDateTimeUtc().addDays(-1);
        record.sourceName = QStringLiteral("B002");
        record.totalBytes = 4'000'000;
        record.totalFiles = 40;
        record.duration = 4;
        record.averageCopySpeed = speed;
        record.peakCopySpeed = speed * 1.3;
        record.verificationMode = QStringLiteral("full");
        sessions.append(*record.toJson());
    }
    SettingsStore::standard().setData(SpeedHistoryRecorder::baselineKey,
                                      QJsonDocument(sessions).toJson(QJsonDocument::Compact));
}

std::shared_ptr<CopyJob> batchJob(const QString& name, CopyJobStatus status, qint64 copied, qint64 total) {
    auto job = std::make_shared<CopyJob>(CopyRequest{
        .source = VolumeInfo(QStringLiteral("/media/u/") + name, name, 0, 0, true, true, false, std::nullopt,
                             std::nullopt),
        .destination = QStringLiteral("/dest")});
    job->setTotalBytes(total);
    job->setCopiedBytes(copied);
    job->setStatus(status);
    return job;
}

// A batch of four cards, the observed one under verification with an error.
bool saveBatch(const ScreenshotRun& run) {
    auto verifying = batchJob(QStringLiteral("A001_FX6_Main_Camera_Card_With_A_Long_Name"), CopyJobStatus::copying,
                              0, 64'000'000'000);
    auto copying = batchJob(QStringLiteral("B002"), CopyJobStatus::copying, 21'000'000'000, 32'000'000'000);
    auto done = batchJob(QStringLiteral("C003"), CopyJobStatus::completed, 8'000'000'000, 8'000'000'000);
    auto waiting = batchJob(QStringLiteral("D004"), CopyJobStatus::pending, 0, 0);
    CopyProgressView view(verifying, [] {}, {verifying, copying, done, waiting}, true);
    view.show();
    verifying->setTotalFileCount(412);
    verifying->setCopiedFileCount(412);
    verifying->setCopiedBytes(64'000'000'000);
    verifying->setStatus(CopyJobStatus::verifying);
    for (double rate : {6.5, 7.25, 7.0, 8.5, 8.0}) verifying->setVerifySpeed(rate);
    verifying->setValidatedFileCount(173);
    verifying->setChecksumErrors(1);
    verifying->setCurrentFileName(QStringLiteral("PRIVATE/M4ROOT/CLIP/20260314_A001C0173_FX6_LONG_TAKE.MP4"));
    verifying->setCurrentSourceHash(QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"));
    verifying->setCurrentTargetHash(QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"));
    verifying->appendFailedFile(QStringLiteral("PRIVATE/M4ROOT/CLIP/20260314_A001C0088.MP4"));
    view.refreshNow();
    return save(run, view, QStringLiteral("batch"));
}

}  // namespace

int main(int argc, char** argv) {
    ScreenshotRun run("CopyProgressScreenshotDriver", argc, argv);
    if (!run.ready()) return run.failed();
    SettingsStore::standard().setInt(QStringLiteral("copyParallelism"), 2);
    storeEarlierSessions();

    // Slow enough for the speed figures, taken every quarter second, to
    // fill the chart before the copy is half way.
    CopyProgressHost host(std::chrono::milliseconds(150));
    host.fillCard(48, 48 * 1024);
    host.start();
    // Mid-copy: once the chart has a few speeds and the bar is well along.
    if (!waitUntil([&] {
            return host.view && host.view->speedRecorder().samples().size() >= 4 &&
                   host.view->job()->copyProgress() > 0.45;
        }, 60000))
        return run.fail("the copy never reached the middle with measured speeds");
    host.view->refreshNow();
    if (!save(run, *host.view, QStringLiteral("copying"))) return run.fail("could not save the copying picture");
    if (!waitUntil([&] { return host.finished; }, 60000)) return run.fail("the copy did not finish");
    host.view->refreshNow();
    if (!save(run, *host.view, QStringLiteral("completed")))
        return run.fail("could not save the completed picture");
    if (!saveBatch(run)) return run.fail("could not save the batch picture");
    return 0;
}
