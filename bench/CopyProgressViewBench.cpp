// Cost of one copy progress view update while a 2,000-file batch runs: the
// job's counters change, the view re-reads them and the window paints.
// Usage: CopyProgressViewBench [updates per stage (default 500)]
#include "l10n/L10n.h"
#include "model/CopyJob.h"
#include "views/progress/CopyProgressView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kCards = 4;
constexpr int kFilesPerCard = 500;
constexpr qint64 kFileBytes = 24'000'000;

std::shared_ptr<CopyJob> makeCard(int index) {
    const QString name = QStringLiteral("CARD_%1").arg(index);
    auto job = std::make_shared<CopyJob>(CopyRequest{
        .source = VolumeInfo(QStringLiteral("/media/bench/") + name, name, 0, 0, true, true, false, std::nullopt,
                             std::nullopt),
        .destination = QStringLiteral("/dest")});
    job->setTotalFileCount(kFilesPerCard);
    job->setTotalBytes(kFilesPerCard * kFileBytes);
    job->setStatus(CopyJobStatus::copying);
    return job;
}

FileVerifyResult result(int index) {
    FileVerifyResult r;
    r.relativePath = QStringLiteral("PRIVATE/M4ROOT/CLIP/C%1.MP4").arg(index, 4, 10, QLatin1Char('0'));
    r.sourceSHA256 = r.targetSHA256 = QString(64, QLatin1Char('a'));
    r.sourceMD5 = r.targetMD5 = QString(32, QLatin1Char('b'));
    r.sha256Passed = true;
    r.md5Passed = index % 97 != 0;
    return r;
}

// Mean and worst microseconds of `updates` calls of `step`, each followed by
// the view's refresh and the window's layout and paint of what changed. The
// chart is redrawn when its 250 ms have passed, as in a window, unless
// `chartEveryTime` asks for the cost of an update that redraws it too.
void measure(const char* stage, CopyProgressView& view, int updates, const std::function<void(int)>& step,
             bool chartEveryTime = false) {
    double total = 0;
    double worst = 0;
    double reading = 0;
    QElapsedTimer timer;
    for (int i = 0; i < updates; ++i) {
        timer.start();
        step(i);
        view.refreshNow(!chartEveryTime);
        reading += double(timer.nsecsElapsed()) / 1000.0;
        QApplication::processEvents();  // layout and paint of what changed
        const double us = double(timer.nsecsElapsed()) / 1000.0;
        total += us;
        worst = std::max(worst, us);
    }
    std::printf("%-34s mean %8.1f µs (view %6.1f µs, layout and paint the rest)   worst %8.1f µs   (%d updates)\n",
                stage, total / updates, reading / updates, worst, updates);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    L10n::setCurrent(AppLanguage::english);
    const int updates = argc > 1 ? std::max(1, atoi(argv[1])) : 500;

    QList<std::shared_ptr<CopyJob>> batch;
    for (int i = 0; i < kCards; ++i) batch.append(makeCard(i));
    auto observed = batch.first();
    CopyProgressView view(observed, [] {}, batch, true);
    view.resize(460, 900);
    view.show();
    QApplication::processEvents();
    std::printf("Batch of %d cards, %d files in all\n", kCards, kCards * kFilesPerCard);

    measure("copying (file ends, speed)", view, updates, [&](int i) {
        const int file = i % kFilesPerCard;
        observed->setCopiedFileCount(file + 1);
        observed->setCopiedBytes((file + 1) * kFileBytes);
        observed->setSpeed(180'000'000.0 + (i % 7) * 1'000'000.0);
        observed->setCurrentFileName(result(file).relativePath);
        batch.at(1 + i % (kCards - 1))->setCopiedBytes((file + 1) * kFileBytes / 2);
    });

    measure("copying, chart redrawn each time", view, updates, [&](int i) {
        observed->setCopiedBytes((i % kFilesPerCard + 1) * kFileBytes);
        observed->setSpeed(170'000'000.0 + (i % 11) * 1'000'000.0);
    }, true);

    observed->setStatus(CopyJobStatus::verifying);
    QList<FileVerifyResult> results;
    for (int i = 0; i < kCards * kFilesPerCard; ++i) results.append(result(i));
    measure("verifying (digests, rate)", view, updates, [&](int i) {
        observed->setValidatedFileCount(i % kFilesPerCard + 1);
        observed->setVerifySpeed(40.0 + i % 5);
        observed->setCurrentSourceHash(results.at(i % results.size()).sourceSHA256);
        observed->setCurrentTargetHash(results.at(i % results.size()).targetSHA256);
    });

    observed->setFileResults(results);
    for (int i = 0; i < 25; ++i) observed->appendFailedFile(results.at(i * 80).relativePath);
    observed->setStatus(CopyJobStatus::completed);
    measure("completed (2,000 results counted)", view, updates, [&](int i) {
        batch.at(1 + i % (kCards - 1))->setCopiedBytes(i * kFileBytes);
    });

    // How many redraws a burst of 2,000 file ends costs when the event loop
    // runs freely (the engine posts each change separately).
    observed->setStatus(CopyJobStatus::copying);
    QApplication::processEvents();
    QElapsedTimer burst;
    burst.start();
    for (int i = 0; i < kCards * kFilesPerCard; ++i) {
        observed->setCopiedFileCount(i % kFilesPerCard);
        observed->setCopiedBytes(qint64(i % kFilesPerCard) * kFileBytes);
    }
    QApplication::processEvents();
    std::printf("%-34s %8.1f ms for 4,000 changes noted (drawing waits for the %d ms refresh)\n",
                "burst of 2,000 file ends", double(burst.nsecsElapsed()) / 1e6, CopyProgressView::kRefreshIntervalMs);
    return 0;
}
