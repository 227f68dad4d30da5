/*
 * Unmounts a volume and, where possible, ejects or powers off its drive, with one detached thread
 * per asynchronous request. The request is counted, the worker picks a route from the mount table
 * (gio, UDisks2 or the umount tool), posts the result to the main thread and counts itself out.
 * Object and workers jointly own one state block, so a worker can outlast the object. Its stop
 * flag is polled during the long waits, and its mutex guards the job count. The tool lists are
 * read without that mutex, so programs must be set before the first eject.
 */
#include "platform/VolumeEjector.h"

#include "platform/MainThread.h"
#include "platform/MountTable.h"
#include "platform/PathText.h"
#include "platform/VolumeLister.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace {

constexpr int kToolTimeoutMs = 60000;
// How long the destructor waits for the ejects it told to stop.
constexpr int kStopWaitMs = 3000;
// Upper bound on how late a waiting loop notices a raised stop flag.
constexpr int kPollMs = 50;

QString firstExisting(const QStringList& candidates) {
    // The first executable candidate wins; an empty result becomes "not found" in runTool.
    for (const QString& path : candidates)
        if (QFileInfo(path).isExecutable()) return path;
    return {};
}

bool looksBusy(const QString& text) {
    return text.contains(QLatin1String("busy"), Qt::CaseInsensitive);
}

bool stopped(const std::atomic<bool>* stop) { return stop && stop->load(); }

const EjectResult kStopped{false, false, QStringLiteral("stopped: the application is quitting")};

// Runs `call` (a UDisks2 call that blocks for up to its time-out) on a thread
// of its own and waits for its answer unless `stop` is raised first; the
// call then finishes on its own, holding only what it captured.
template <typename Result>
std::optional<Result> answerUnlessStopped(std::function<Result()> call, const std::atomic<bool>* stop) {
    // With no flag to watch there is nothing to interrupt, so the call runs directly on the
    // caller's thread.
    if (!stop) return call();
    struct Slot {
        std::mutex mutex;
        std::condition_variable ready;
        std::optional<Result> answer;
    };
    // Owned by both sides: if the waiter leaves early, the thread still has a live slot to write
    // its answer to.
    auto slot = std::make_shared<Slot>();
    std::thread([slot, call = std::move(call)] {
        // Runs before the lock is taken; holding the mutex here would keep the waiter from
        // checking the flag until the call returned.
        Result answer = call();
        std::lock_guard<std::mutex> lock(slot->mutex);
        slot->answer = std::move(answer);
        slot->ready.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(slot->mutex);
    // The answer is tested before the flag, so one that has already arrived is returned even if a
    // stop was raised meanwhile. An empty return means the outcome is unknown, not that the call
    // failed.
    while (!slot->answer) {
        if (stopped(stop)) return std::nullopt;
        slot->ready.wait_for(lock, std::chrono::milliseconds(kPollMs));
    }
    return slot->answer;
}

}  // namespace

struct VolumeEjector::Shared {
    VolumeLayerOptions options;
    QStringList unmountTools{QStringLiteral("/usr/bin/umount"), QStringLiteral("/bin/umount")};
    QStringList gvfsTools{QStringLiteral("/usr/bin/gio"), QStringLiteral("/bin/gio")};
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
};

VolumeEjector::VolumeEjector(VolumeLayerOptions options, QObject* parent)
    : QObject(parent), m_shared(std::make_shared<Shared>()) {
    m_shared->options = std::move(options);
}

VolumeEjector::~VolumeEjector() {
    // Raised before the wait, so workers can leave their polling loops within it. Any still busy
    // after the limit carry on with their own share of the state.
    m_shared->stopping = true;
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    m_shared->idle.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [this] { return m_shared->running == 0; });
}

VolumeEjector& VolumeEjector::shared() {
    // Never deleted, so the destructor and its wait do not run for this instance at exit.
    static VolumeEjector* ejector = new VolumeEjector();
    return *ejector;
}

void VolumeEjector::setPrograms(const QStringList& unmountTools, const QStringList& gvfsTools) {
    m_shared->unmountTools = unmountTools;
    m_shared->gvfsTools = gvfsTools;
}

void VolumeEjector::eject(const QString& mountPoint, std::function<void(const EjectResult&)> done) {
    {
        // Counted before the thread starts; otherwise a waitForIdle() right after eject() could
        // see zero and return too soon.
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        ++m_shared->running;
    }
    // The worker holds the shared state, never this object: it may outlive it.
    QPointer<VolumeEjector> self(this);
    std::thread([shared = m_shared, self, mountPoint, done = std::move(done)] {
        const EjectResult result = ejectWith(*shared, mountPoint, &shared->stopping);
        // An eject stopped because its owner went away reports to nobody.
        if (!shared->stopping) {
            // The guarded pointer is tested after `done`, so the signal is skipped if the ejector
            // is gone by then, even if `done` itself deleted it.
            MainThread::post([self, mountPoint, result, done] {
                if (done) done(result);
                if (self) emit self->finished(mountPoint, result);
            });
        }
        // Counted out after posting, so an idle ejector has handed over its results, though the
        // callbacks may not have run yet.
        std::lock_guard<std::mutex> lock(shared->mutex);
        --shared->running;
        shared->idle.notify_all();
    }).detach();
}

void VolumeEjector::waitForIdle() {
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    m_shared->idle.wait(lock, [this] { return m_shared->running == 0; });
}

// Only the caller's own flag ends this call: it is not included in the running count, and the
// destructor neither stops it nor waits for it.
EjectResult VolumeEjector::ejectNow(const QString& mountPoint, const std::atomic<bool>* stop) const {
    return ejectWith(*m_shared, mountPoint, stop);
}

EjectResult VolumeEjector::ejectWith(const Shared& shared, const QString& mountPoint, const std::atomic<bool>* stop) {
    const VolumeLayerOptions& options = shared.options;
    const QString target = PathText::withoutTrailingSlash(mountPoint);
    // Refuses the root and any empty or relative path. The leading slash also keeps umount from
    // reading the target as an option.
    if (!target.startsWith(QLatin1Char('/')) || target == QLatin1String("/"))
        return {false, false, QStringLiteral("not a volume: ") + mountPoint};
    if (stopped(stop)) return kStopped;
    const QList<MountEntry> table = MountTable::read(options.mountInfoPath);
    const MountEntry* entry = MountTable::visibleAt(table, target);
    // For example, with GVfs mounted at /run/user/1000/gvfs, the target /run/user/1000/gvfs/share
    // has no entry of its own but lies below that mount, so gio unmounts it.
    if (!entry) {
        // A GVfs share is a folder inside the GVfs mount, not a mount of its own.
        for (const MountEntry& candidate : table)
            if (MountTable::isGvfsFileSystem(candidate.fsType) && MountTable::isAtOrBelow(target, candidate.mountPoint) &&
                target != candidate.mountPoint)
                return runTool(shared.gvfsTools, {QStringLiteral("mount"), QStringLiteral("-u"), QStringLiteral("--"), target},
                               QStringLiteral("gio"), stop);
        return {true, false, {}};  // already gone
    }

    const std::shared_ptr<UDisks2Client> udisks = options.udisks;
    // Sources outside /dev, such as network shares, skip UDisks2 and go to umount at the end.
    if (udisks && entry->source.startsWith(QLatin1String("/dev/"))) {
        if (const auto block = udisks->blockForDevice(entry->source)) {
            // The lambda holds its own reference to the client and a copy of the path, since an
            // abandoned call may go on after this function has returned.
            const std::optional<UDisks2Client::CallResult> answer = answerUnlessStopped<UDisks2Client::CallResult>(
                [udisks, path = block->objectPath] { return udisks->unmount(path); }, stop);
            if (!answer) return kStopped;
            const UDisks2Client::CallResult& unmounted = *answer;
            if (unmounted.ok) {
                // The unmount has already succeeded, so a stop here only skips the eject and the
                // result stays ok.
                if (stopped(stop)) return {true, false, {}};
                // Eject or power off only when no other volume of the same disk is still mounted.
                const BlockDeviceFacts disk = VolumeFacts::blockDevice(options.sysfsRoot, entry->device);
                bool siblingMounted = false;
                if (disk.known) {
                    // Read afresh, because the earlier table predates the unmount.
                    for (const MountEntry& other : MountTable::read(options.mountInfoPath)) {
                        // Skips only the entry just unmounted; the same device at another mount
                        // point still counts. If sdb1 was unmounted while sdb2 is mounted and both
                        // report disk sdb, the drive is left alone.
                        if (other.device == entry->device && other.mountPoint == entry->mountPoint) continue;
                        const BlockDeviceFacts otherDisk = VolumeFacts::blockDevice(options.sysfsRoot, other.device);
                        if (otherDisk.known && otherDisk.diskName == disk.diskName) siblingMounted = true;
                    }
                }
                if (!siblingMounted) {
                    if (const auto drive = udisks->drive(block->drivePath)) {
                        // The volume is already safe to pull; a refused eject changes nothing for the user.
                        const QString drivePath = block->drivePath;
                        // Eject is preferred to power-off, which also needs a named connection
                        // bus, so a drive reporting none is not powered off. Both answers are
                        // dropped.
                        if (drive->ejectable)
                            answerUnlessStopped<UDisks2Client::CallResult>(
                                [udisks, drivePath] { return udisks->eject(drivePath); }, stop);
                        else if (drive->canPowerOff && !drive->connectionBus.isEmpty())
                            answerUnlessStopped<UDisks2Client::CallResult>(
                                [udisks, drivePath] { return udisks->powerOff(drivePath); }, stop);
                    }
                }
                return {true, false, {}};
            }
            // A busy volume is reported straight away, without trying the tool.
            if (unmounted.isBusy()) return {false, true, unmounted.message};
            // Any other refusal (not authorised, not managed): the tool may still manage.
            EjectResult fallback = runTool(shared.unmountTools, {target}, QStringLiteral("umount"), stop);
            // The tool's own words take precedence; those of UDisks2 fill in only when it failed
            // silently.
            if (!fallback.ok && fallback.reason.isEmpty()) fallback.reason = unmounted.message;
            return fallback;
        }
    }
    // Reached when the source is not a device node, no client is set, or UDisks2 could not resolve
    // the device.
    return runTool(shared.unmountTools, {target}, QStringLiteral("umount"), stop);
}

// Runs the first usable program and turns its exit into a result. Blocks until the program ends,
// the time limit passes or the flag is raised; in the last two cases the child is killed.
EjectResult VolumeEjector::runTool(const QStringList& candidates, const QStringList& arguments, const QString& toolName,
                                   const std::atomic<bool>* stop) {
    const QString program = firstExisting(candidates);
    if (program.isEmpty()) return {false, false, toolName + QStringLiteral(" not found")};
    if (stopped(stop)) return kStopped;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.start();
    if (!process.waitForStarted(5000)) return {false, false, process.errorString()};
    // Waited for in short steps, so that a stop is seen while it runs.
    const QDeadlineTimer deadline(kToolTimeoutMs);
    bool ended = false;
    while (!(ended = process.waitForFinished(kPollMs))) {
        // waitForFinished() also returns false when the process has already ended. Without this
        // check, a tool that finished early would be polled until the deadline and reported as
        // unfinished.
        if (process.state() == QProcess::NotRunning) {
            ended = true;
            break;
        }
        if (stopped(stop) || deadline.hasExpired()) break;
    }
    if (!ended) {
        process.kill();
        process.waitForFinished(2000);
        // If both the flag and the deadline ended the loop, the stop is what gets reported.
        return stopped(stop) ? kStopped : EjectResult{false, false, toolName + QStringLiteral(" did not finish")};
    }
    // The exit code means something only after a normal exit, so a crashed tool counts as a
    // failure whatever its code.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return {true, false, {}};
    const QString message = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // Busy is judged from the error text: "target is busy" sets it, while an empty message leaves
    // it false and gives an empty reason.
    return {false, looksBusy(message), message};
}
