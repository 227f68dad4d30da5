#include "engine/FileCopier.h"

#include "engine/DestinationChecks.h"
#include "engine/EngineLog.h"
#include "engine/EngineSettings.h"
#include "engine/FileCopier_p.h"
#include "platform/Console.h"
#include "platform/NameLimit.h"
#include "platform/PathSafety.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <algorithm>
#include <sys/resource.h>

using FileCopierDetail::onMain;

namespace {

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

FileCopier::FileCopier(QObject* parent) : QObject(parent), m_throttle(EngineClock::system()) {
    raiseDescriptorLimit();
    connect(&m_reportStore, &ReportStore::reportsChanged, this, &FileCopier::reportsChanged);
    m_progressTimer.setInterval(kProgressAnnounceMs);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] {
        for (const auto& [job, thread] : m_jobThreads) job->announceProgress();
    });
}

FileCopier::~FileCopier() {
    // Destruction cancels nothing that the user asked for, but no thread may
    // outlive the engine: stop them and let their last posts run.
    m_shutdown = true;
    for (const auto& [job, flag] : m_jobCancels) *flag = true;
    m_turns.stop();
    m_targetFree.notify_all();
    while (!m_jobThreads.empty()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

void FileCopier::appendLog(const QString& message) { EngineLog::append(message); }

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
    fillBatchWindow();
}

void FileCopier::fillBatchWindow() {
    while (m_windowRunning < maxConcurrentJobs() && m_nextIndex < m_batchJobs.size()) {
        const JobPtr job = m_batchJobs.at(m_nextIndex++);
        ++m_windowRunning;
        runSingleJob(job, [this] {
            --m_windowRunning;
            fillBatchWindow();
        });
    }
    if (m_batchActive && m_windowRunning < 1 && m_nextIndex >= m_batchJobs.size()) {
        m_batchActive = false;
        emit batchFinished();
    }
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
    if (!m_progressTimer.isActive()) m_progressTimer.start();
    m_jobThreads[key] = std::thread([this, job, mode, cancel, done = std::move(done)]() mutable {
        executeCopyFlow(job, mode, *cancel);
        MainThread::post([this, key = job.get(), done = std::move(done), held = job]() mutable {
            onJobThreadEnded(key);
            done();
            held.reset();
        });
    });
}

void FileCopier::onJobThreadEnded(CopyJob* job) {
    job->announceProgress();
    m_jobCancels.erase(job);
    const auto it = m_jobThreads.find(job);
    if (it != m_jobThreads.end()) {
        if (it->second.joinable()) it->second.join();
        m_jobThreads.erase(it);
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
    for (const auto& [job, flag] : m_jobCancels) *flag = true;
}

void FileCopier::cancelAll() {
    cancelCopy();
    for (const JobPtr& job : std::as_const(m_batchJobs)) {
        const CopyJobStatus status = job->status();
        if (status != CopyJobStatus::completed && status != CopyJobStatus::failed && status != CopyJobStatus::cancelled)
            job->setStatus(CopyJobStatus::cancelled);
    }
}

void FileCopier::lockTarget(const QString& target) {
    std::unique_lock<std::mutex> lock(m_targetMutex);
    m_targetFree.wait(lock, [&] { return !m_busyTargets.contains(target); });
    m_busyTargets.insert(target);
}

void FileCopier::unlockTarget(const QString& target) {
    {
        std::lock_guard<std::mutex> lock(m_targetMutex);
        m_busyTargets.remove(target);
    }
    m_targetFree.notify_all();
}
