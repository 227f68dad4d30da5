// The cleanup pane at a card of many files, driven through its own widgets.
//
//   CleanupPaneBench [--files N] [--per-folder F[,F...]] [--dir PATH]
//
// Makes a card of N small photos (205,000 by default) in folders of F photos
// (by default both shapes cards come in: 1,000 a folder as a camera numbers
// them, and 100 a folder, 2,050 folders, as cards of one folder per clip or
// per hundred frames come; each shape in a process of its own) on a mount of a
// fake mount table, copies it with the stored settings' defaults (full
// verification) through the real copy engine, then opens the cleanup pane
// (offscreen, at the width the window gives it at 1200 × 640) on the real
// volume scanner and, as a user would: chooses the card, scans it, ticks a
// folder, presses Select All and Deselect All, has the proof worked out
// again, goes on to the confirm step, back and on again, ticks the risk box,
// types the phrase a character at a time, asks for the final alert, confirms
// it, waits for the deletion and presses "Got it". Prints, against the goals
// the pane is held to:
//   scan and proof of the card, until the folder step: within 5 s;
//   opening the first folder's file list (1,000 photos at the camera's
//   shape), closing it and opening it again: the time until its rows show;
//   at every step, the longest the window was held (a timer's largest gap,
//   until the pane has drawn the step and filled its rows): within 100 ms,
//   with how much of it the window's thread ran and waited for a processor;
//   the same while the pane rests once started over (the heap given back);
//   each input on the confirm step, until the pane has drawn it: within 50 ms;
//   the deletion's time;
//   resident memory before the pane was used, at its peak, and once it has
//   started over: within 64 MB of where it was before.

#include "engine/FileCopier.h"
#include "model/VolumeScanner.h"
#include "platform/SettingsStore.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupRowList.h"
#include "views/cleanup/CleanupView.h"
#include "views/cleanup/CleanupWidgets.h"

#include "support/MountFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>

namespace {

// Resident memory now (VmRSS) or at its peak (VmHWM), in MB.
double statusMB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith(prefix)) continue;
        return line.mid(prefix.size()).simplified().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}
double residentMB() { return statusMB("VmRSS"); }
double heapInUseMB() { return double(mallinfo2().uordblks + mallinfo2().hblkhd) / (1024.0 * 1024.0); }

void idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Until the pane has handled an input: its posted refresh run and the
// window painted (the offscreen platform paints on the update requests
// these turns deliver).
void drain() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// This thread's time on a processor and waiting for one, in ms, as the
// scheduler counts it: on a shared machine a hold may be the window's thread
// ready to run while others have every processor.
struct ThreadTimes {
    double runMs = 0;
    double waitMs = 0;
};
ThreadTimes threadTimes() {
    QFile schedstat(QStringLiteral("/proc/thread-self/schedstat"));
    if (!schedstat.open(QIODevice::ReadOnly)) return {};
    const QList<QByteArray> fields = schedstat.readAll().simplified().split(' ');
    return {fields.value(0).toDouble() / 1e6, fields.value(1).toDouble() / 1e6};
}

// The longest the event loop went without turning, sampled by a timer, and
// how much of it the thread ran and how much it waited for a processor (the
// rest it slept: a lock, the disk).
class StallWatch : public QObject {
public:
    StallWatch() {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.elapsed();
            const ThreadTimes times = threadTimes();
            if (now - m_last > m_longest) {
                m_longest = now - m_last;
                m_longestTimes = {times.runMs - m_lastTimes.runMs, times.waitMs - m_lastTimes.waitMs};
            }
            m_last = now;
            m_lastTimes = times;
            m_peakMB = std::max(m_peakMB, residentMB());
        });
        m_clock.start();
        m_timer.start();
    }
    void restart() {
        m_last = m_clock.elapsed();
        m_lastTimes = threadTimes();
        m_longest = 0;
        m_longestTimes = {};
    }
    qint64 longestMs() const { return m_longest; }
    ThreadTimes longestTimes() const { return m_longestTimes; }
    double peakMB() const { return m_peakMB; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    ThreadTimes m_lastTimes;
    qint64 m_longest = 0;
    ThreadTimes m_longestTimes;
    double m_peakMB = 0;
};

void makeCard(const QString& root, int files, int perFolder) {
    const QByteArray data(64, 'x');
    for (int i = 0; i < files; ++i) {
        const QString folder = QStringLiteral("%1/DCIM/%2MSDCF").arg(root).arg(100 + i / perFolder);
        if (i % perFolder == 0) QDir().mkpath(folder);
        QFile file(QStringLiteral("%1/DSC%2.JPG").arg(folder).arg(i, 6, 10, QLatin1Char('0')));
        // Each photo its own bytes.
        QByteArray bytes = data;
        bytes.replace(0, 8, QByteArray::number(i).rightJustified(8, '0'));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write the card");
    }
}

void copyCard(FileCopier& copier, const QString& root, const QString& destination) {
    bool ended = false;
    bool completed = false;
    const auto connection = QObject::connect(&copier, &FileCopier::copyFinished, &copier, [&](FileCopier::JobPtr job) {
        ended = true;
        completed = job->status() == CopyJobStatus::completed && job->checksumErrors() == 0;
    });
    copier.startCopy({.source = VolumeInfo(root, QStringLiteral("A001"), 0, 0, true, true, false, std::nullopt, std::nullopt),
                      .destination = destination,
                      .verificationMode = VerificationMode::full});
    if (!waitFor([&] { return ended; }, 3'600'000) || !completed) qFatal("the copy did not complete cleanly");
    QObject::disconnect(connection);
}

const char* verdict(bool ok) { return ok ? "ok" : "OVER"; }

}  // namespace

// Each shape in a process of its own: the memory figures of one are not the
// leftovers of the other.
int runShapes(const QStringList& shapes, const QCommandLineParser& parser, const QCommandLineOption& files,
              const QCommandLineOption& dir) {
    int failed = 0;
    for (const QString& shape : shapes) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--files"), parser.value(files), QStringLiteral("--per-folder"), shape,
                     QStringLiteral("--dir"), parser.value(dir)});
        if (!child.waitForStarted() || !child.waitForFinished(-1) || child.exitCode() != 0) ++failed;
        std::printf("\n");
        std::fflush(stdout);
    }
    return failed == 0 ? 0 : 1;
}

// Waits until the pane is still: its rows filled and drawn. The watch goes
// on meanwhile, so what a late fill holds the window for is counted.
void settle() { idle(600); }

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption filesOption("files", "photos on the card", "N", "205000");
    const QCommandLineOption perFolderOption("per-folder", "photos a folder (a list runs each shape)", "F", "1000,100");
    const QCommandLineOption dirOption("dir", "working folder (the copy's destination)", "PATH", QDir::tempPath());
    parser.addOptions({filesOption, perFolderOption, dirOption});
    parser.process(app);
    const QStringList shapes = parser.value(perFolderOption).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (shapes.size() > 1) return runShapes(shapes, parser, filesOption, dirOption);
    const int files = std::max(1, parser.value(filesOption).toInt());
    const int perFolder = std::clamp(shapes.value(0).toInt(), 1, 9999);

    QTemporaryDir work(parser.value(dirOption) + "/CleanupPaneBench-XXXXXX");
    // The benchmark never touches the user's settings or reports.
    qputenv("HOME", QFile::encodeName(work.filePath("home")));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(work.filePath(QStringLiteral("home/") + name)));
    SettingsStore::resetStandard();

    MountFixture fx;
    fx.addSysfsPartition(QStringLiteral("pci0000:00/usb1/1-1/block/sdb"), QStringLiteral("sdb1"), QStringLiteral("8:17"), true);
    const QString root = fx.makeMountPoint(QStringLiteral("A001"));
    fx.addMount(root, QStringLiteral("exfat"), QStringLiteral("/dev/sdb1"), QStringLiteral("8:17"));
    QElapsedTimer timer;
    timer.start();
    makeCard(root, files, perFolder);
    std::printf("card of %d photos in folders of %d made in %.1f s\n", files, perFolder, double(timer.elapsed()) / 1000.0);
    std::fflush(stdout);

    FileCopier copier;
    const QString destination = work.filePath(QStringLiteral("copy"));
    QDir().mkpath(destination);
    timer.restart();
    copyCard(copier, root, destination);
    std::printf("copied and verified in %.1f s\n", double(timer.elapsed()) / 1000.0);
    std::fflush(stdout);

    fx.writeTable();
    VolumeScanner scanner(fx.options());
    if (!waitFor([&] { return scanner.volumes().size() == 1 && !scanner.isScanning(); }, 60'000)) qFatal("no card listed");
    idle(1000);

    CleanupView view(&scanner, &copier);
    // The left pane's width in a window of 1200 × 640.
    view.resize(420, 560);
    view.show();
    idle(1000);
    const double before = residentMB();
    std::printf("resident before the pane is used: %8.1f MB (heap in use %.1f MB)\n", before, heapInUseMB());

    StallWatch stalls;
    CleanupFlow* flow = view.flow();
    CleanupService* service = view.service();
    qint64 heldAtMost = 0;
    // The longest the window was held since `stalls.restart()`, as one line.
    const auto held = [&](const char* what) {
        const qint64 longest = stalls.longestMs();
        const ThreadTimes times = stalls.longestTimes();
        heldAtMost = std::max(heldAtMost, longest);
        std::printf("  %-44s window held at most %5lld ms (goal 100 ms) %-4s (ran %3.0f, waited for a processor %3.0f)\n",
                    what, static_cast<long long>(longest), verdict(longest <= 100), times.runMs, times.waitMs);
        std::fflush(stdout);
    };
    // Presses `button` (found by object name) and waits for the pane to settle.
    const auto press = [&](const char* name, const char* what) {
        auto* button = view.findChild<QAbstractButton*>(QString::fromLatin1(name));
        if (!button) qFatal("no %s", name);
        stalls.restart();
        button->click();
        settle();
        held(what);
    };
    qint64 scanMs = -1;
    QElapsedTimer step;
    const QMetaObject::Connection scanned =
        QObject::connect(service, &CleanupService::scanFinished, &view, [&] { scanMs = step.elapsed(); });
    flow->selectAllVolumes(view.localVolumes());
    step.start();
    stalls.restart();
    if (!flow->startScan(view.selectedVolumes())) qFatal("the scan did not start");
    if (!waitFor([&] { return flow->step() == CleanupStep::selectFolders; }, 600'000)) qFatal("no folder step");
    drain();
    const qint64 toFolders = step.elapsed();
    QObject::disconnect(scanned);
    const bool scanOk = toFolders <= 5000;
    settle();
    std::printf("scan %.2f s, then the proof, until the folder step: %.2f s (goal 5 s) %s\n", double(scanMs) / 1000.0,
                double(toFolders) / 1000.0, verdict(scanOk));
    std::printf("  %d files in %d folders offered, %d ticked\n", service->totalFileCount(),
                int(service->allFolders().size()), service->selectedFileCount());
    held("scan, proof and the folder step:");

    press("folderTick", "a folder unticked:");
    press("folderTick", "the folder ticked again:");
    press("headerDeselectAllButton", "Deselect All:");
    press("headerSelectAllButton", "Select All:");

    // The first folder's file list, opened, closed and opened again, as a
    // user looks into a folder of `perFolder` photos before deleting it.
    // The same folder each time: a row made anew stands last among the pane's children.
    const QString firstFolder = service->allFolders().value(0).id.toString(QUuid::WithoutBraces);
    const auto firstChevron = [&]() -> QAbstractButton* {
        for (QAbstractButton* chevron : view.findChildren<QAbstractButton*>(QStringLiteral("folderChevron")))
            if (chevron->isVisible() && chevron->property("cleanupItemId").toString() == firstFolder) return chevron;
        return nullptr;
    };
    const auto fileRowsShown = [&] {
        for (CleanupRowList* rows : view.findChildren<CleanupRowList*>(QStringLiteral("folderFileRows")))
            if (rows->isVisible() && rows->rowCount() > 0 && rows->pendingCount() == 0) return rows->rowCount();
        return 0;
    };
    const auto toggleList = [&](bool opening, const char* what) {
        QAbstractButton* chevron = firstChevron();
        if (!chevron) qFatal("no folder chevron");
        step.restart();
        stalls.restart();
        chevron->click();
        if (opening && !waitFor([&] { return fileRowsShown() > 0; }, 60'000)) qFatal("the file list did not show");
        if (!opening && !waitFor([&] { return fileRowsShown() == 0; }, 60'000)) qFatal("the file list did not close");
        const qint64 shownMs = step.elapsed();
        settle();
        std::printf("  %s %lld ms until %s\n", what, static_cast<long long>(shownMs),
                    opening ? "its rows showed" : "it was gone");
        held(what);
    };
    toggleList(true, "a folder's file list opened:");
    std::printf("  (%d files listed)\n", fileRowsShown());
    toggleList(false, "the file list closed:");
    toggleList(true, "the file list opened again:");
    toggleList(false, "closed again:");

    stalls.restart();
    // Nothing else changes the pane meanwhile: its next change is the new proof.
    bool reproved = false;
    const QMetaObject::Connection proved = QObject::connect(flow, &CleanupFlow::changed, &view, [&] { reproved = true; });
    if (!flow->reprove()) qFatal("the proof did not start again");
    if (!waitFor([&] { return reproved; }, 120'000)) std::printf("  (the new proof changed nothing on the pane)\n");
    QObject::disconnect(proved);
    settle();
    held("the proof worked out again:");

    press("folderDeleteButton", "Delete Selected, to the confirm step:");
    if (flow->step() != CleanupStep::confirm) qFatal("no confirm step");
    press("confirmBackButton", "Back, to the folder step:");
    press("folderDeleteButton", "Delete Selected again:");

    auto* risk = view.findChild<QCheckBox*>(QStringLiteral("riskCheckBox"));
    auto* phrase = view.findChild<QLineEdit*>(QStringLiteral("confirmPhraseField"));
    if (!risk || !phrase) qFatal("the gate's widgets are missing");
    qint64 slowest = 0;
    qint64 total = 0;
    int inputs = 0;
    const auto timed = [&](const std::function<void()>& input) {
        QElapsedTimer one;
        one.start();
        input();
        drain();
        slowest = std::max(slowest, one.elapsed());
        total += one.elapsed();
        ++inputs;
    };
    stalls.restart();
    for (int i = 0; i < 3; ++i) timed([&] { risk->click(); });
    for (const QChar c : flow->confirmPhrase()) timed([&] { phrase->insert(QString(c)); });
    if (!flow->deleteGateOpen()) qFatal("the gate did not open");
    const bool inputsOk = slowest <= 50;
    std::printf("  %d inputs on the confirm step: slowest %lld ms, mean %.1f ms (goal 50 ms) %s\n", inputs,
                static_cast<long long>(slowest), double(total) / inputs, verdict(inputsOk));
    held("the gate's inputs:");

    step.restart();
    stalls.restart();
    if (!flow->requestDelete()) qFatal("the delete button did not open the alert");
    drain();
    const bool checkingShown = [&] {
        for (QWidget* busy : view.findChildren<QWidget*>(QStringLiteral("alertProofChecking")))
            if (busy->isVisible()) return true;
        return false;
    }();
    if (!waitFor([&] { return view.finalAlert() != nullptr; }, 600'000)) qFatal("no final alert");
    drain();
    std::printf("  final alert shown in %lld ms (its proof said to be under way meanwhile: %s)\n",
                static_cast<long long>(step.elapsed()), checkingShown ? "yes" : "no");
    held("Permanently Delete, to the final alert:");

    step.restart();
    stalls.restart();
    if (!flow->confirmDeletion()) qFatal("the deletion did not start");
    if (!waitFor([&] { return flow->step() == CleanupStep::done && !service->isDeleting(); }, 3'600'000))
        qFatal("the deletion did not end");
    drain();
    settle();
    std::printf("  deletion of %d files: %.1f s\n", service->deletedCount(), double(step.elapsed()) / 1000.0);
    held("the deletion, to the done step:");

    stalls.restart();
    if (!flow->startOver()) qFatal("Got it did not start the pane over");
    settle();
    held("Got it, back to the card step:");
    // The heap is given back once the pane is still: the window is watched
    // meanwhile too.
    stalls.restart();
    idle(1400);
    held("at rest on the card step, heap given back:");
    const double after = residentMB();
    const bool memoryOk = after - before <= 64;
    std::printf("longest the window was held at any step: %lld ms (goal 100 ms) %s\n",
                static_cast<long long>(heldAtMost), verdict(heldAtMost <= 100));
    std::printf("resident peak while used: %8.1f MB (%+.1f MB)\n", stalls.peakMB(), stalls.peakMB() - before);
    std::printf("resident once started over: %8.1f MB (%+.1f MB; heap in use %.1f MB; ceiling +64 MB) %s\n", after,
                after - before, heapInUseMB(), verdict(memoryOk));
    std::fflush(stdout);
    return 0;
}
