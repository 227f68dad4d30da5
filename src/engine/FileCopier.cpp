#include "engine/FileCopier.h"

#include "engine/DestinationChecks.h"
#include "engine/EngineLog.h"
#include "engine/EngineSettings.h"
#include "engine/FileCopier_p.h"
#include "l10n/OutcomeTexts.h"
#include "l10n/RecordedText.h"
#include "platform/Console.h"
#include "platform/HeapRelease.h"
#include "platform/NameLimit.h"
#include "platform/PathSafety.h"
#include "platform/PathText.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSignalBlocker>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <sys/resource.h>

using FileCopierDetail::onMain;

namespace {

// How long the engine's end waits for the sweeps still walking and the looks
// at the room still running: each stops at its next entry, so only one that
// waits in a call that does not return takes this long. The window closes
// within seconds all the same.
constexpr int kSweepsEndWaitMs = 1000;

// Written small files wait for their flush with their descriptors open, a few
// hundred per job and several jobs at once: more than the usual soft limit of
// 1,024 descriptors allows. The hard limit is the system's to give.
void raiseDescriptorLimit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    const rlim_t wanted = std::min<rlim_t>(limit.rlim_max, 16384);
    if (limit.rlim_cur >= wanted) return;
    limit.rlim_cur = wanted;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

FileCopier::FileCopier(QObject* parent) : QObject(parent) {
    HeapRelease::configure();
    raiseDescriptorLimit();
    connect(&m_reportStore, &ReportStore::reportsChanged, this, &FileCopier::reportsChanged);
    m_reportStore.setWritingRoots(m_writingRoots);
    m_progressTimer.setInterval(kProgressAnnounceMs);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] {
        for (const auto& [job, thread] : m_jobThreads) job->announceProgress();
    });
    m_answerWatch.setInterval(100);
    connect(&m_answerWatch, &QTimer::timeout, this, [this] { letGoOfUnanswering(); });
}

FileCopier::~FileCopier() { shutDown(); }

bool FileCopier::shutDown() {
    if (m_shutDownDone) return m_shutDownClean;
    m_shutDownDone = true;
    // The window asked about a running copy before it went; now nothing new
    // starts (no queued card, no eject, no sweep goes on): stop the running
    // jobs and let their last posts run. A job whose thread waits in a call
    // that does not return is ended without it, as at a cancel.
    m_shutdown = true;
    *m_sweepStop = true;
    // What goes is not redrawn: the reports saved from here are kept, and
    // shown at the next start.
    const QSignalBlocker quiet(&m_reportStore);
    cancelCopy();
    m_turns.stop();
    m_targetFree.notify_all();
    m_placeGiven.notify_all();
    while (!m_jobThreads.empty()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        letGoOfUnanswering();
        QThread::msleep(2);
    }
    // A sweep or a look at the room stops at its next entry, so it is waited
    // for: none goes on reading a drive behind a window that closed. Only one
    // whose call does not return outlasts the wait, and not the exit.
    QDeadlineTimer othersEnd(kSweepsEndWaitMs);
    while ((*m_sweepsRunning > 0 || m_roomLooks.load() > 0) && !othersEnd.hasExpired()) QThread::msleep(2);
    // A sweep holds nothing of the engine; a thread let go of or a look at
    // the room may still come back to it.
    m_shutDownClean = m_threadsLetGo == 0 && m_roomLooks.load() == 0;
    return m_shutDownClean;
}

void FileCopier::appendLog(const QString& message) { EngineLog::append(message); }

void FileCopier::loadReports() {
    EngineLog::pruneOld();
    m_reportStore.loadReports();
}

int FileCopier::parallelCopiers() const { return EngineSettings::copyParallelism(SettingsStore::standard()); }
int FileCopier::parallelVerifiers() const { return EngineSettings::verifyParallelism(SettingsStore::standard()); }
int FileCopier::maxConcurrentJobs() const { return EngineSettings::batchConcurrency(SettingsStore::standard()); }

void FileCopier::setCurrentJob(const JobPtr& job) {
    disconnect(m_currentConnection);
    m_currentJob = job;
    if (job) m_currentConnection = connect(job.get(), &CopyJob::changed, this, &FileCopier::changed, Qt::QueuedConnection);
    emit currentJobChanged();
}

void FileCopier::setBatchJobs(const QList<JobPtr>& jobs) {
    for (const auto& connection : std::as_const(m_batchConnections)) disconnect(connection);
    m_batchConnections.clear();
    m_batchJobs = jobs;
    for (const JobPtr& job : jobs)
        m_batchConnections << connect(job.get(), &CopyJob::changed, this, &FileCopier::changed, Qt::QueuedConnection);
    emit batchJobsChanged();
}

FileCopier::JobPtr FileCopier::makeJob(const CopyRequest& request) {
    // The job is a QObject of the GUI thread: whoever drops the last
    // reference, it is deleted there.
    return JobPtr(new CopyJob(request), [](CopyJob* job) { job->deleteLater(); });
}

void FileCopier::startBatchCopy(const BatchCopyRequest& request) {
    setBatchJobs({});
    QList<JobPtr> jobs;
    QStringList notes;
    for (const CopyRequest& card : FilePlacement::cardRequests(request, &notes)) jobs << makeJob(card);
    for (const QString& line : notes) {
        Console::line(QStringLiteral("⚠️ [Copy] ") + line);
        appendLog(QStringLiteral("⚠ ") + line);
    }
    for (const JobPtr& job : jobs) {
        QList<JobPtr> list = m_batchJobs;
        list << job;
        setBatchJobs(list);
    }
    m_batchActive = true;
    m_nextIndex = 0;
    m_windowRunning = 0;
    m_batchLive = 0;
    m_placeHolders.clear();
    m_placeWanted.clear();
    fillBatchWindow();
}

void FileCopier::fillBatchWindow() {
    // Once the engine is going away nothing new starts: a queued card would
    // run with a cancel flag of its own and hold the end for its whole copy.
    if (m_shutdown) return;
    // Cards that gave their place up while they waited for their turn started
    // before any queued card: they come back first.
    while (m_windowRunning < maxConcurrentJobs() && !m_placeWanted.isEmpty()) {
        CopyJob* job = m_placeWanted.takeFirst();
        ++m_windowRunning;
        m_placeHolders.insert(job);
        {
            std::lock_guard<std::mutex> lock(m_placeMutex);
            m_placesGiven.insert(job);
        }
        m_placeGiven.notify_all();
    }
    while (m_windowRunning < maxConcurrentJobs() && m_nextIndex < m_batchJobs.size()) {
        const JobPtr job = m_batchJobs.at(m_nextIndex++);
        ++m_windowRunning;
        ++m_batchLive;
        m_placeHolders.insert(job.get());
        runSingleJob(job, [this, key = job.get()] {
            if (m_placeHolders.remove(key)) --m_windowRunning;
            m_placeWanted.removeAll(key);
            --m_batchLive;
            fillBatchWindow();
        });
    }
    if (m_batchActive && m_batchLive < 1 && m_nextIndex >= m_batchJobs.size()) {
        m_batchActive = false;
        emit batchFinished();
        // Whoever took the batch's end has taken what it wanted of its
        // jobs; the rest of what the jobs freed goes back as well.
        HeapRelease::giveBack();
    }
}

bool FileCopier::giveUpBatchPlace(CopyJob* job) {
    bool gaveUp = false;
    MainThread::run([&] {
        if (!m_placeHolders.remove(job)) return;  // not a card of the batch window
        gaveUp = true;
        --m_windowRunning;
        // On a later turn: the job thread waits for this call to return.
        QMetaObject::invokeMethod(this, [this] { fillBatchWindow(); }, Qt::QueuedConnection);
    });
    return gaveUp;
}

bool FileCopier::takeBackBatchPlace(CopyJob* job, const std::atomic<bool>& cancel) {
    MainThread::run([&] {
        m_placeWanted << job;
        QMetaObject::invokeMethod(this, [this] { fillBatchWindow(); }, Qt::QueuedConnection);
    });
    std::unique_lock<std::mutex> lock(m_placeMutex);
    while (!m_placesGiven.contains(job)) {
        // The cancel flag has no way to wake this wait: it is looked at often.
        m_placeGiven.wait_for(lock, std::chrono::milliseconds(100));
        if (!m_placesGiven.contains(job) && (cancel || m_shutdown)) {
            lock.unlock();
            // Settled on the GUI thread, where places are handed out: either
            // one came meanwhile (the job keeps it until it ends) or the job
            // no longer asks for one.
            MainThread::run([&] { m_placeWanted.removeAll(job); });
            lock.lock();
            m_placesGiven.remove(job);
            return false;
        }
    }
    m_placesGiven.remove(job);
    return true;
}

bool FileCopier::runSingleJob(const JobPtr& job, std::function<void()> done) {
    if (job->status() == CopyJobStatus::cancelled) {
        // cancelAll() reached it while it waited for its turn.
        QMetaObject::invokeMethod(this, [done] { done(); }, Qt::QueuedConnection);
        return false;
    }
    setCurrentJob(job);
    startJobThread(job, std::move(done));
    return true;
}

void FileCopier::startJobThread(const JobPtr& job, std::function<void()> done) {
    const VerificationMode mode = job->request().verificationMode;
    ++m_runningJobs;
    job->setVerificationMode(mode);
    CopyJob* key = job.get();
    // Made here, on the GUI thread, before the job thread exists: a cancel
    // that comes after this line is seen by the job, and a later job's start
    // never clears it.
    const CancelFlag cancel = std::make_shared<std::atomic<bool>>(false);
    m_jobCancels[key] = cancel;
    {
        std::lock_guard<std::mutex> lock(m_throttleMutex);
        m_jobThrottles[key] = std::make_shared<IoThrottle>(*m_tuning.clock);
    }
    if (!m_progressTimer.isActive()) m_progressTimer.start();
    JobEnd& end = m_jobEnds[key];
    end.job = job;
    end.done = std::move(done);
    m_jobThreads[key] = std::thread([this, job, mode, cancel, letGo = end.letGo]() mutable {
        // Once let go, this thread and those it starts touch nothing more.
        MainThread::adoptLetGo(letGo);
        executeCopyFlow(job, mode, *cancel);
        // What the job held per file is free now: given back here, off the
        // GUI thread, or the process would keep it after every copy.
        HeapRelease::giveBack();
        MainThread::post([this, key = job.get(), held = job]() mutable {
            std::function<void()> done = std::move(m_jobEnds[key].done);
            // Nothing more is written for it: the job has ended.
            held->setFinishingStage(FinishingStage::none);
            onJobThreadEnded(key);
            if (done) done();
            held.reset();
        });
    });
}

void FileCopier::letGoOfUnanswering() {
    const auto reached = std::chrono::steady_clock::now() - std::chrono::milliseconds(kAnswerPatienceMs);
    QList<CopyJob*> unanswering;
    for (const auto& [key, end] : m_jobEnds)
        if (end.cancelledAt && *end.cancelledAt <= reached && m_jobThreads.count(key)) unanswering << key;
    for (CopyJob* key : std::as_const(unanswering)) letGoOf(key);
    if (m_jobEnds.empty()) m_answerWatch.stop();
}

void FileCopier::letGoOf(CopyJob* key) {
    JobEnd end = std::move(m_jobEnds[key]);
    // From here its thread asks the GUI thread for nothing more, and what it
    // asked already is not done (see MainThread): the job is this thread's.
    *end.letGo = true;
    end.job->seal();
    m_jobThreads[key].detach();
    ++m_threadsLetGo;
    const JobPtr& job = end.job;
    // The drive named is the one the job was writing to when it stopped: the
    // backup folder's once its copy began, so nobody suspects or ejects the
    // drive that still answers.
    const bool atBackup = job->status() == CopyJobStatus::syncingBackup && job->backupURL().has_value();
    const QString root = atBackup ? *job->backupURL() : job->destinationURL();
    const RecordedText why = RecordedText::made([&] {
        return atBackup ? OutcomeTexts::backupStoppedAnswering(root) : OutcomeTexts::destinationStoppedAnswering(root);
    });
    Console::line(QStringLiteral("⏹ [Copy] Ended without waiting for the ") +
                  (atBackup ? QStringLiteral("backup: ") : QStringLiteral("destination: ")) +
                  job->sourceVolume().name + QStringLiteral(" → ") + root);
    appendLog(QStringLiteral("⏹ Copy cancelled: ") + job->sourceVolume().shownName() +
              (atBackup ? QStringLiteral(" — the backup destination stopped answering")
                        : QStringLiteral(" — the destination stopped answering")) +
              QStringLiteral("; the call waited in is left to return on its own, and holds the card and the drive "
                             "until then: ") +
              PathText::marked(root));
    job->setStatus(CopyJobStatus::cancelled);
    job->setError(why);
    job->setFinishingStage(FinishingStage::none);
    job->setEndedAt(QDateTime::currentDateTimeUtc());
    noteBackupAsItStood(job, atBackup);
    // Said as far as the job got, as a plain Cancel says it: the
    // verification it was asked for once that began, with its digests; the
    // backup copy as far as it went. Nothing it was still to verify is claimed.
    const bool verified = job->verificationBegan() && job->verificationMode() != VerificationMode::none;
    const VerificationMode reportedMode = verified ? job->verificationMode() : VerificationMode::none;
    const std::optional<FullVerifyAlgorithm> algorithm =
        reportedMode == VerificationMode::full ? std::optional<FullVerifyAlgorithm>(job->request().fullVerifyAlgorithm)
                                               : std::nullopt;
    m_reportStore.saveReport(*job, reportedMode, algorithm, job->cardFolderName(), {}, std::nullopt, std::nullopt,
                             job->unkeptRecords());
    m_space.release(key);
    {
        std::lock_guard<std::mutex> lock(m_throttleMutex);
        if (const auto it = m_jobThrottles.find(key); it != m_jobThrottles.end()) m_throttlesLetGo.push_back(it->second);
    }
    onJobThreadEnded(key);
    if (end.done) end.done();
}

void FileCopier::noteBackupAsItStood(const JobPtr& job, bool atBackup) {
    if (!job->backupURL() || job->backupCopy()) return;
    BackupCopy backup;
    backup.totalFiles = job->totalFileCount();
    if (atBackup) {
        // Stopped where its call hung: the files standing whole there so far.
        backup.state = BackupCopy::State::stopped;
        backup.path = cardFolder(job, *job->backupURL());
        backup.files = job->backupCopiedFiles();
        backup.bytes = job->backupCopiedBytes();
    } else {
        backup.state = BackupCopy::State::notMade;
        backup.path = *job->backupURL();
    }
    job->setBackupCopy(backup);
    logBackup(backup);
}

void FileCopier::onJobThreadEnded(CopyJob* job) {
    job->announceProgress();
    m_jobCancels.erase(job);
    m_jobEnds.erase(job);
    const auto it = m_jobThreads.find(job);
    if (it != m_jobThreads.end()) {
        if (it->second.joinable()) it->second.join();
        m_jobThreads.erase(it);
    }
    {
        std::lock_guard<std::mutex> lock(m_throttleMutex);
        m_jobThrottles.erase(job);
    }
    --m_runningJobs;
    if (m_jobThreads.empty()) m_progressTimer.stop();
}

void FileCopier::startCopy(const CopyRequest& request) {
    Console::line(QStringLiteral("📋 [Copy] Starting copy: ") + request.source.name + QStringLiteral(" → ") +
                  request.destination);
    Console::line(QStringLiteral("   folderNameOverride=") + request.folderNameOverride.value_or(QStringLiteral("nil")) +
                  QStringLiteral(", projectName=") + request.projectNameOverride.value_or(QStringLiteral("nil")) +
                  QStringLiteral(", cameraRemark=") + request.cameraRemark.value_or(QStringLiteral("nil")) +
                  QStringLiteral(", template=") + request.folderTemplateKey);
    const JobPtr job = makeJob(request);
    setCurrentJob(job);
    startJobThread(job, [this, job] { emit copyFinished(job); });
}

void FileCopier::cancelCopy() {
    const auto now = std::chrono::steady_clock::now();
    for (const auto& [job, flag] : m_jobCancels) {
        *flag = true;
        JobEnd& end = m_jobEnds[job];
        if (!end.cancelledAt) end.cancelledAt = now;
    }
    if (!m_jobEnds.empty() && !m_answerWatch.isActive()) m_answerWatch.start();
}

void FileCopier::cancelAll() {
    cancelCopy();
    for (const JobPtr& job : std::as_const(m_batchJobs)) {
        const CopyJobStatus status = job->status();
        if (status != CopyJobStatus::completed && status != CopyJobStatus::failed && status != CopyJobStatus::cancelled)
            job->setStatus(CopyJobStatus::cancelled);
    }
}

IoThrottle& FileCopier::throttleOf(const CopyJob* job) {
    std::lock_guard<std::mutex> lock(m_throttleMutex);
    // Every running job has had its own since its start.
    std::shared_ptr<IoThrottle>& throttle = m_jobThrottles[job];
    if (!throttle) throttle = std::make_shared<IoThrottle>(*m_tuning.clock);
    return *throttle;
}

void FileCopier::lockTarget(const BoundDestination& destination, const QString& target) {
    const QString key = destination.shown(target);
    std::unique_lock<std::mutex> lock(m_targetMutex);
    m_targetFree.wait(lock, [&] { return !m_busyTargets.contains(key); });
    m_busyTargets.insert(key);
}

void FileCopier::unlockTarget(const BoundDestination& destination, const QString& target) {
    {
        std::lock_guard<std::mutex> lock(m_targetMutex);
        m_busyTargets.remove(destination.shown(target));
    }
    m_targetFree.notify_all();
}
