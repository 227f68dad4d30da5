// The parallel copy driver and the single-file copy with its conflict policy.

#include "engine/FileCopier.h"

#include "engine/CopyRoom.h"
#include "engine/CopySpeedMeter.h"
#include "engine/DestinationChecks.h"
#include "engine/EngineSettings.h"
#include "engine/FileCopier_Digests.h"
#include "engine/FileCopier_p.h"
#include "engine/FileCopier_ReadBack.h"
#include "engine/FileTransfer.h"
#include "engine/FolderListing.h"
#include "engine/RetrySchedule.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "model/CopyManifestState.h"
#include "model/MediaCategory.h"
#include "platform/BeneathRoot.h"
#include "platform/Console.h"
#include "platform/NameLimit.h"
#include "platform/PathSafety.h"
#include "platform/PathText.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <numeric>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Shows a copy's speed every quarter second, from the bytes its own writers
// have written (counted by the call as each write goes out) and the card's
// own limit: each card's figure is its own and never above what it may write.
class SpeedSampler {
public:
    SpeedSampler(FileCopier::JobPtr job, EngineClock& clock, const std::atomic<qint64>& written,
                 const IoThrottle& throttle)
        : m_job(std::move(job)),
          m_clock(clock),
          m_written(written),
          m_throttle(throttle),
          m_meter(clock.nowMs()),
          m_ticker(std::chrono::milliseconds(CopySpeedMeter::kIntervalMs), [this] { sample(); }) {}
    void stop() { m_ticker.stop(); }

private:
    void sample() {
        const std::optional<double> speed =
            m_meter.sample(m_clock.nowMs(), m_written.load(std::memory_order_relaxed), m_throttle.limit());
        if (speed) MainThread::post([job = m_job, speed = *speed] { job->setSpeed(speed); });
    }

    FileCopier::JobPtr m_job;
    EngineClock& m_clock;
    const std::atomic<qint64>& m_written;
    const IoThrottle& m_throttle;
    CopySpeedMeter m_meter;
    // Last: its thread starts sampling once the state above exists, and it
    // is stopped and joined before that state goes away.
    FileCopierDetail::Ticker m_ticker;
};

// Files each worker of a copy wave takes before the wave ends.
constexpr qsizetype kFilesPerWorkerAndWave = 16;

// A copy that placed no file at all is no "completed" copy with failures.
QString partialCopyMessage(const QStringList& failed, qint64 placedInCall) {
    const QString firstPaths = QStringList(failed.mid(0, kNamedFilesAtMost)).join(QStringLiteral(", "));
    return OutcomeTexts::partialCopy(failed.size(), placedInCall, firstPaths,
                                     std::max<qint64>(0, failed.size() - kNamedFilesAtMost));
}

// The order in which the workers take the files: with several workers, one
// file of each target folder in turn (each folder's files in list order).
// Creating a file and renaming it into place hold its folder (the kernel
// locks a directory while one of its entries changes), which on a share is
// a round trip or more each time: workers at files of different folders do
// not wait for one another. One worker takes the list as it is.
std::vector<qsizetype> workOrder(const QStringList& targets, int width) {
    std::vector<qsizetype> order;
    order.reserve(size_t(targets.size()));
    if (width <= 1) {
        for (qsizetype i = 0; i < targets.size(); ++i) order.push_back(i);
        return order;
    }
    QHash<QString, size_t> folderOf;
    std::vector<std::vector<qsizetype>> byFolder;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const QString folder = targets[i].left(targets[i].lastIndexOf(QLatin1Char('/')));
        auto it = folderOf.constFind(folder);
        if (it == folderOf.cend()) {
            it = folderOf.insert(folder, byFolder.size());
            byFolder.emplace_back();
        }
        byFolder[*it].push_back(i);
    }
    for (size_t round = 0; order.size() < size_t(targets.size()); ++round)
        for (const std::vector<qsizetype>& folder : byFolder)
            if (round < folder.size()) order.push_back(folder[round]);
    return order;
}

// Once per run, when copies at the destination show another modification
// time than their card files' even after it was set again by path.
void logTimesNotKept(const QString& destinationRoot, const QString& firstCopy) {
    const QString line = QStringLiteral("The destination does not keep the card files' modification times: ") +
                         PathText::marked(destinationRoot) + QStringLiteral(" (first seen on ") +
                         PathText::marked(firstCopy) + QStringLiteral(")");
    Console::line(QStringLiteral("⚠️ [Copy] ") + line);
    FileCopier::appendLog(QStringLiteral("⚠ ") + line);
}

// Why a file's copy failed, for the surfaces that name it. Whatever a file
// met once its destination or its card went (an I/O error, a file not
// found, a connection gone), that going is its reason.
FileFailure failureOf(const QString& path, const EngineError& error, const BoundDestination& destination,
                      const BoundCard& card) {
    FileFailure::Reason reason = error.domain == EngineError::posixDomain ? FileFailure::reasonOfErrno(error.code)
                                                                          : FileFailure::Reason::otherCause;
    if (BoundDestination::isLostError(error))
        reason = FileFailure::Reason::destinationDisconnected;
    else if (BoundCard::isLostError(error) || card.isLost())
        reason = FileFailure::Reason::cardDisconnected;
    else if (destination.isLost())
        reason = FileFailure::Reason::destinationDisconnected;
    // A link in the way is named by the link itself: that is what the user removes.
    if (reason == FileFailure::Reason::linkInTheWay && !error.link.isEmpty()) return {path, reason, destination.shown(error.link)};
    return {path, reason, destination.shown(error.description)};
}

// What stands at `path`, without following a link.
struct Existing {
    bool exists = false;
    bool regular = false;
    qint64 size = 0;
    std::optional<qint64> modifiedMs;  // milliseconds since 1970
    // A link stands at the path or on the way to it (nothing is followed).
    bool link = false;
};

Existing lookAt(const QString& path) {
    struct stat info {};
    if (BeneathRoot::statPath(path, &info) != 0) {
        Existing nothing;
        nothing.link = errno == ELOOP;
        return nothing;
    }
    return {true, S_ISREG(info.st_mode), S_ISREG(info.st_mode) ? qint64(info.st_size) : 0,
            qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000};
}

// Puts written part files in place on threads of their own while the copy
// goes on: a batch of them is flushed to the medium with one flush of the file
// system, which also answers for their write errors, then each is renamed
// (its cached pages dropped first when verification reads it back). One flush
// per batch costs one journal commit and one device flush where a flush per
// file costs one each, which is most of the time of a card of small files.
class PlacementQueue {
public:
    // Places one written part; `flushed`: its file system was flushed after it was written.
    using Place = std::function<EngineStatus(FileTransfer::WrittenPart&, bool flushed)>;
    using Done = std::function<void(const EngineStatus&)>;

    explicit PlacementQueue(Place place)
        : m_place(std::move(place)), m_thread(MainThread::inheriting([this] { run(); })) {}
    ~PlacementQueue() { finish(); }
    PlacementQueue(const PlacementQueue&) = delete;
    PlacementQueue& operator=(const PlacementQueue&) = delete;

    // Queues a written file; `done` runs on a placing thread once it is in
    // place or has failed. Waits while too many files (open parts) queue.
    void add(FileTransfer::WrittenPart written, Done done) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_room.wait(lock, [this] { return m_items.size() < kMaxWaiting; });
        m_bytes += written.size;
        m_items.push_back({std::move(written), std::move(done)});
        if (m_items.size() >= kBatchFiles || m_bytes >= kBatchBytes) m_wake.notify_one();
    }

    // Returns once everything queued so far is placed and its `done` has
    // run; the queue takes more afterwards.
    void drain() {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_draining;
        m_wake.notify_one();
        m_idle.wait(lock, [this] { return m_items.empty() && !m_placing; });
        --m_draining;
    }

    // Places everything queued, then stops.
    void finish() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable()) m_thread.join();
    }

private:
    struct Item {
        FileTransfer::WrittenPart written;
        Done done;
    };
    static constexpr size_t kBatchFiles = 1024;
    static constexpr qint64 kBatchBytes = 256ll * 1024 * 1024;
    // Each waiting file holds an open descriptor (its own write errors are
    // read through it): one batch waits while the one before is placed. The
    // engine raises the process's descriptor limit for several jobs at once.
    static constexpr size_t kMaxWaiting = 2 * kBatchFiles;
    static constexpr int kPlacers = 4;
    // A batch waits this long for more files before its flush (each flush of
    // the file system costs a journal commit and a device flush).
    static constexpr std::chrono::milliseconds kLatency{50};

    void run() {
        for (;;) {
            std::vector<Item> batch;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // Someone draining waits for what is queued: no more is coming
                // for this batch, so it goes at once rather than at the latency.
                m_wake.wait_for(lock, kLatency, [this] {
                    return m_stopping || (m_draining > 0 && !m_items.empty()) || m_items.size() >= kBatchFiles ||
                           m_bytes >= kBatchBytes;
                });
                if (m_items.empty()) {
                    if (m_stopping) return;
                    continue;
                }
                batch.swap(m_items);
                m_bytes = 0;
                m_placing = true;
            }
            // One file-system flush for the batch (every part of it is open
            // and written), through the part opened first: it reports any
            // write error since then. A batch of one, or one whose flush
            // failed, takes each file's own flush, which tells whose it was.
            const auto first = std::min_element(batch.begin(), batch.end(), [](const Item& a, const Item& b) {
                return a.written.openedOrder < b.written.openedOrder;
            });
            const bool flushed = batch.size() > 1 && flushWholeFileSystem(*first);
            const int width = std::min<int>(kPlacers, int(batch.size()));
            m_pool.runWave(width, [&](int slice) {
                for (size_t i = size_t(slice); i < batch.size(); i += size_t(width))
                    batch[i].done(m_place(batch[i].written, flushed));
            });
            // Room again only once the batch's descriptors are closed.
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_placing = false;
            }
            m_room.notify_all();
            m_idle.notify_all();
        }
    }

    // One flush of the file system for the batch, unless its file system
    // has shown that such a flush does not reach its medium (a share's FUSE
    // server): it is not asked again each batch, as every question is a
    // round trip there. Each file is then flushed on its own.
    bool flushWholeFileSystem(const Item& first) {
        if (m_noWholeFlush) return false;
        const EngineStatus error = FileTransfer::flushFileSystemOf(first.written.fd, first.written.part);
        if (error && error->domain == EngineError::posixDomain && error->code == EOPNOTSUPP) m_noWholeFlush = true;
        return !error;
    }

    Place m_place;
    bool m_noWholeFlush = false;  // only the placing thread reads or writes it
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_room;
    std::condition_variable m_idle;
    std::vector<Item> m_items;
    bool m_placing = false;  // a batch taken from m_items is being placed
    qint64 m_bytes = 0;
    bool m_stopping = false;
    int m_draining = 0;  // callers of drain() waiting
    FileCopierDetail::WavePool m_pool;
    std::thread m_thread;  // last: starts once the state above exists
};

}  // namespace

QString FileCopier::targetPath(const FileEntry& entry, const QString& destinationRoot, const FilePlacement& rule,
                               MediaTypeFolder::Chooser& mediaFolders) {
    const QString root = QDir::cleanPath(destinationRoot);
    auto within = [&](const QString& relative) { return relative.isEmpty() ? root : root + QLatin1Char('/') + relative; };
    FilePlacement::Folder folder = rule.folderOf(entry, [&](const QString& above, MediaCategory::Kind kind) {
        return mediaFolders.nameIn(within(above), kind);
    });
    // The file's own folders on the card come with its leaf.
    folder.cardPath.clear();
    return within(folder.relative()) + QLatin1Char('/') + rule.leafOf(entry);
}

namespace {

// "clip.mov" with n = 2 gives "clip 2.mov"; a name without extension, "README 2".
// A name that would pass the destination's name limit has its stem cut.
QString numberedName(const QString& target, int n) {
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    const QString folder = target.left(slash + 1);
    const QString name = target.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot <= 0 ? name : name.left(dot);
    const QString extension = dot <= 0 ? QString() : name.mid(dot);
    return folder + NameLimit::fitInFolder(folder, stem, QLatin1Char(' ') + QString::number(n) + extension);
}

// A placement refused because a file stands at a target that was to take
// none: one arrived after the conflict policy judged the target.
bool arrivedMeanwhile(const EngineError& error, bool mayReplace) {
    return !mayReplace && error.domain == EngineError::posixDomain && error.code == EEXIST;
}

// Targets compare the way a case-insensitive destination (exFAT, SMB) sees them.
QString targetKey(const QString& path) { return path.toCaseFolded(); }

// The coarsest modification time the destinations keep: FAT's two seconds.
// The copy carries the card's time, so its own copy always lies within it.
constexpr qint64 kTimeToleranceMs = 2000;

// Whether the file standing at a target is still the copy that the card's own
// resume record lists: the same size and the same modification time, so it
// may be skipped unread. Size and time alone prove nothing (two cameras with
// reset clocks write clips of one name, size and time): only the card's own
// record or its content, read back, can tell.
bool looksLikeCopyOf(const Existing& existing, const FileEntry& entry) {
    if (!existing.regular || existing.size != entry.size || !existing.modifiedMs || !entry.modificationDate)
        return false;
    return std::llabs(*existing.modifiedMs - entry.modificationDate->toMSecsSinceEpoch()) < kTimeToleranceMs;
}

// Whether the file standing at a target is worth reading back to see if it
// holds the card file's bytes: a regular file of its size. Its time is no
// evidence either way (a copy touched since, or made by another tool, holds
// the same bytes under another time), so equal bytes are never copied twice.
bool mayHoldCopyOf(const Existing& existing, const FileEntry& entry) {
    return existing.regular && existing.size == entry.size;
}

}  // namespace

QStringList FileCopier::planTargets(const QList<FileEntry>& files, const QString& destinationRoot, const JobPtr& job,
                                    bool mixedMedia, bool logClashes, const BoundDestination* destination) const {
    QStringList targets;
    targets.reserve(files.size());
    MediaTypeFolder::Chooser mediaFolders;
    const FilePlacement rule(*job, mixedMedia);
    for (const FileEntry& entry : files) targets << targetPath(entry, destinationRoot, rule, mediaFolders);
    // In the order of the card's paths, so a later run of the same card
    // plans the same names whatever order its folder listing comes in.
    QList<qsizetype> order(files.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](qsizetype a, qsizetype b) { return files[a].relativePath < files[b].relativePath; });
    QSet<QString> taken;
    QList<qsizetype> clashes;
    for (qsizetype i : order) {
        const QString key = targetKey(targets[i]);
        if (taken.contains(key))
            clashes << i;
        else
            taken.insert(key);
    }
    for (qsizetype i : clashes) {
        const QString wanted = targets[i];
        for (int n = 1;; ++n) {
            const QString candidate = numberedName(wanted, n);
            if (taken.contains(targetKey(candidate))) continue;
            taken.insert(targetKey(candidate));
            targets[i] = candidate;
            break;
        }
        if (!logClashes) continue;
        const QString line = QStringLiteral("Another file of the card has the name of ") + files[i].relativePath +
                             QStringLiteral(" at the destination; it is copied as ") +
                             PathText::marked(destination ? destination->shown(targets[i]) : targets[i]);
        Console::line(QStringLiteral("⚠️ [Copy] ") + line);
        appendLog(QStringLiteral("⚠ ") + line);
    }
    return targets;
}

// What one call of the copy driver shares between its workers.
struct FileCopier::CopyCall {
    CopyManifestState* manifest = nullptr;
    SourceDigests* digests = nullptr;
    std::atomic<bool>* cacheHintChecked = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    // Where the files go: destinationRoot is its bound path.
    BoundDestination* destination = nullptr;
    // Where they come from.
    BoundCard* card = nullptr;
    QString destinationRoot;
    // Every target the plan gave this call's files: a free name never takes one.
    const QStringList* planned = nullptr;
    // Their keys, made when a name is first claimed: a card's copy rarely
    // needs one, and the keys of every file of a big card take megabytes.
    const QSet<QString>& plannedKeys() {
        std::call_once(m_plannedKeysMade, [this] {
            m_plannedKeys.reserve(planned->size());
            for (const QString& target : *planned) m_plannedKeys.insert(targetKey(target));
        });
        return m_plannedKeys;
    }
    // Full verification reads back each copy once it is flushed and in place.
    EarlyReadBack* readBack = nullptr;
    // Small files, once written, go here to be flushed and renamed.
    PlacementQueue* placements = nullptr;
    // What the byte-moving primitives need, made once for every file.
    const FileTransfer::Environment* environment = nullptr;
    // The card's copy-speed limit, shared by its destination and backup copies.
    IoThrottle* throttle = nullptr;
    // The bytes its writers have written so far, added as they go: its speed.
    std::atomic<qint64>* bytesWritten = nullptr;
    // A file's outcome for the job (from a worker or a placing thread).
    std::function<void(qsizetype index, const FileEntry& entry, const EngineStatus& error, qint64 bytes,
                       Placement how)>
        report;
    // Files the card's own resume record lists as complete, counted as done
    // before the copy starts (see countRecordedAhead); each slot is touched
    // only by whoever settles that file.
    std::vector<char> countedAhead;
    // The folder the resume record lies in: a copy placed beside another
    // file is recorded by its path from here.
    QString recordFolder;
    // Tests only: a copy is about to be read back to prove it is the card file's.
    std::function<void(const QString& copy)> beforeContentProof;
    // A large file finished from the part file an earlier run of the card
    // left: the bytes it held, which this call did not write, and the bytes
    // counted for it while it was continued, given back (any thread).
    std::function<void(qint64 bytes, qint64 counted)> continuedFromPart;
    // A part file taken up for continuing counts at once (negative: given back).
    std::function<void(qint64 bytes)> continuing;
    // A part file an earlier run left, written again from the start, as the
    // destination names it (any thread).
    std::function<void(const RewrittenPart& part)> partWrittenAgain;
    // The backup copy: its figures are the job's backup figures, never the
    // destination copy's.
    bool backup = false;
    // Set by the first file that found the destination full: the files
    // still to write there fail at once with that reason rather than each
    // trying to write into no room.
    std::atomic<bool> destinationFull{false};
    // Set by the first copy whose destination would not show the card
    // file's modification time: it is logged once per call.
    std::atomic<bool> timesNotKeptNoted{false};
    // The card files that stand whole at this call's root, and their bytes.
    std::atomic<qint64> placedFiles{0};
    std::atomic<qint64> placedBytes{0};
    std::atomic<qint64> placedAlreadyThere{0};

    // The names the destination's folders held when this call first came
    // to them: a small file's target that was absent then is not looked at
    // again, and its copy takes the name only where nothing stands. Made
    // with the call's cancel and drive, which stop a listing under way.
    std::optional<FolderListing> listing;
    // Files whose copy found a file arrived at its target after the
    // listing: copied again once the others are placed, their target looked
    // at first (`lookFirst`, by index, set only between those passes).
    std::mutex arrivedMutex;
    std::vector<qsizetype> arrivedAtTarget;
    std::vector<char> lookFirst;

    // Folders made (or found) by this call: each is created and looked at
    // once, not once per file.
    std::mutex folderMutex;
    QHash<QString, FileTransfer::FolderFacts> folders;

    // Completion records are kept in memory and written in batches: a crash
    // loses at most the records since the last save, and those files are
    // then met again at their final names (whole, since a copy only gets its
    // final name once flushed) and re-checked by the conflict policy and the
    // verification instead of being trusted from the record.
    std::atomic<int> unsavedRecords{0};
    std::chrono::steady_clock::time_point lastSave = std::chrono::steady_clock::now();

    EngineStatus ensureFolder(const QString& folder, FileTransfer::FolderFacts* facts) {
        {
            std::lock_guard<std::mutex> lock(folderMutex);
            const auto it = folders.constFind(folder);
            if (it != folders.cend()) {
                *facts = *it;
                return std::nullopt;
            }
        }
        // Never through a link: one planted where a folder goes would take
        // the copies wherever it points (ELOOP; a file there is ENOTDIR).
        // 0777: the umask decides, as for any folder the user makes.
        if (BeneathRoot::makeFoldersPath(folder, 0777) != 0) {
            const int code = errno == EEXIST ? ENOTDIR : (errno ? errno : EACCES);
            return EngineError::posix(code, QStringLiteral("Cannot create"), folder);
        }
        *facts = FileTransfer::lookAtFolder(folder);
        std::lock_guard<std::mutex> lock(folderMutex);
        folders.insert(folder, *facts);
        return std::nullopt;
    }
    // `beside`: the copy stands at `placed` instead of its planned target.
    void recordComplete(const FileEntry& entry, bool beside = false, const QString& placed = {}) {
        if (!manifest) return;
        // Kept in UTC: the record is encoded at every save, and a local-time
        // date would consult the time zone database each time.
        const QDateTime date = entry.modificationDate ? entry.modificationDate->toUTC() : QDateTime::currentDateTimeUtc();
        const QString placedAs = beside ? QDir(recordFolder).relativeFilePath(placed) : QString();
        manifest->noteFileComplete(entry.relativePath, entry.size, date, placedAs);
        ++unsavedRecords;
    }
    // Writes the records out once a second's worth has gathered, or at once when `now`.
    void saveRecords(bool now) {
        if (!manifest || unsavedRecords == 0) return;
        const auto time = std::chrono::steady_clock::now();
        if (!now && time - lastSave < saveInterval) return;
        unsavedRecords = 0;
        manifest->saveToDisk();
        lastSave = std::chrono::steady_clock::now();
        // The whole record is written each time, and the workers wait for it
        // between waves: on a card of 100,000 files one save takes about half
        // a second. Spacing the saves by ten times their own length keeps them
        // to a tenth of the copy, where a fixed second would let them take
        // over as the record grows.
        saveInterval = std::max<std::chrono::steady_clock::duration>(kRecordSaveInterval, (lastSave - time) * 10);
    }
    static constexpr std::chrono::milliseconds kRecordSaveInterval{1000};
    std::chrono::steady_clock::duration saveInterval = kRecordSaveInterval;

private:
    std::once_flag m_plannedKeysMade;
    QSet<QString> m_plannedKeys;
};

bool FileCopier::provenByContent(const FileEntry& entry, const QString& copy, CopyCall& call, EngineStatus* error) {
    if (call.beforeContentProof) call.beforeContentProof(call.destination->shown(copy));
    DualHasher hasher;
    FileTransfer::SourceSink sink{[&] { hasher = DualHasher(); },
                                  [&](const char* data, qint64 length) { hasher.update(QByteArrayView(data, length)); }};
    bool same = false;
    *error = FileTransfer::compareWithSource(entry.sourceURL, copy, entry.size, transferEnvironment(call),
                                             call.digests ? &sink : nullptr, &same);
    if (*error || !same) return false;
    // Full verification takes the card's digests from this very read.
    if (call.digests && sink.complete) call.digests->set(entry.relativePath, hasher.finalize());
    return true;
}

QString FileCopier::claimFreeName(const QString& target, const FileEntry& entry, CopyCall& call, bool* alreadyThere,
                                  EngineStatus* error) {
    *alreadyThere = false;
    for (int n = 1; n <= 999; ++n) {
        const QString candidate = numberedName(target, n);
        // Busy targets are kept by the path as chosen, whichever job writes them.
        const QString busyKey = call.destination->shown(candidate);
        {
            std::lock_guard<std::mutex> lock(m_targetMutex);
            if (m_busyTargets.contains(busyKey) || call.plannedKeys().contains(targetKey(candidate))) continue;
            const Existing existing = lookAt(candidate);
            // A link is no free name: the copy would take its place.
            if (!existing.exists && !existing.link) {
                m_busyTargets.insert(busyKey);
                return candidate;
            }
            if (!mayHoldCopyOf(existing, entry)) continue;
        }
        // An earlier run of this card may have put the file here already;
        // only its bytes can tell.
        lockTarget(*call.destination, candidate);
        if (provenByContent(entry, candidate, call, error)) {
            *alreadyThere = true;
            return candidate;
        }
        unlockTarget(*call.destination, candidate);
        if (*error) return {};
    }
    return {};
}

// A resumed card's files already recorded by its own resume record count as
// done from the start, files and bytes, so its progress starts where the
// last run left off rather than at 0% until the workers reach them. The
// record's word is settled per file when a worker looks at the file.
void FileCopier::countRecordedAhead(const QList<FileEntry>& files, const JobPtr& job, CopyCall& call) {
    call.countedAhead.assign(size_t(files.size()), char(0));
    if (!call.manifest) return;
    qint64 count = 0;
    qint64 bytes = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const FileEntry& entry = files[i];
        if (!call.manifest->completedPlacement(entry.relativePath, entry.size, entry.modificationDate)) continue;
        call.countedAhead[size_t(i)] = 1;
        ++count;
        bytes += entry.size;
    }
    if (count == 0) return;
    job->addCopied(count, 0);
    MainThread::post([job, count, bytes] {
        job->setAlreadyPresentByRecord(job->alreadyPresentByRecord() + count);
        job->setAlreadyPresentBytes(job->alreadyPresentBytes() + bytes);
        job->announceProgress();
    });
}

void FileCopier::takeBackAhead(const JobPtr& job, qint64 files, qint64 bytes) {
    job->addCopied(-files, 0);
    MainThread::post([job, files, bytes] {
        job->setAlreadyPresentByRecord(job->alreadyPresentByRecord() - files);
        job->setAlreadyPresentBytes(job->alreadyPresentBytes() - bytes);
    });
}

qint64 FileCopier::bytesStillToWrite(const QList<FileEntry>& files, const QString& writeRoot, const JobPtr& job,
                                     bool mixedMedia, const CopyManifestState* manifest,
                                     const std::function<bool(qint64)>& fitsUnread, const std::atomic<bool>& cancel,
                                     const std::function<bool()>& driveThere, std::atomic<qint64>* progress) {
    auto advance = [progress](qint64 step) {
        if (progress) progress->fetch_add(step, std::memory_order_relaxed);
    };
    const QStringList planned = planTargets(files, writeRoot, job, mixedMedia, false);
    const QString recordFolder = cardFolder(job, writeRoot);
    const ConflictResolution policy =
        conflictResolutionFromRawValue(EngineSettings::conflictResolutionRaw(SettingsStore::standard()))
            .value_or(ConflictResolution::skip);
    // What the drive will allocate for each file and for the folders made,
    // the figure the sheet and the window weigh too (see CopyRoom).
    CopyRoom certain(writeRoot, allocationUnitAt(writeRoot));
    qint64 unreadBytes = 0;
    QList<qsizetype> unread;  // files the copy proves by their content
    // Most targets of a new copy are in folders not made yet, or new in
    // theirs: one listing of each folder answers for them.
    FolderListing listing({FolderListing::nameBoundFor(files.size()), &cancel, driveThere});
    for (qsizetype i = 0; i < files.size(); ++i) {
        // What is counted so far will not be used: the caller ends the copy.
        if (cancel || (driveThere && !driveThere())) return certain.total() + unreadBytes;
        const FileEntry& entry = files[i];
        advance(1);
        const Existing existing = listing.surelyAbsent(planned[i]) ? Existing{} : lookAt(planned[i]);
        if (manifest) {
            if (const std::optional<QString> recorded =
                    manifest->completedPlacement(entry.relativePath, entry.size, entry.modificationDate)) {
                if (recorded->isEmpty() && looksLikeCopyOf(existing, entry)) continue;
                if (!recorded->isEmpty() && PathSafety::isSafeRelativePath(*recorded)) {
                    const QString beside = QDir::cleanPath(recordFolder + QLatin1Char('/') + *recorded);
                    if (PathSafety::isUnderRoot(recordFolder, beside) && looksLikeCopyOf(lookAt(beside), entry))
                        continue;
                }
            }
        }
        if (existing.exists) {
            if (mayHoldCopyOf(existing, entry) && policy != ConflictResolution::alwaysOverwrite) {
                unread << i;
                unreadBytes += certain.fileRoom(entry.size);
            } else {
                certain.add(planned[i], entry.size);
            }
            continue;
        }
        // Every part file at a large file's target is continued, emptied and
        // written again, or (longer than the file) removed, as the copy
        // reckons it: each needs room only for what it lacks, however many an
        // interrupted run left, and one removed needs none.
        const qint64 held = entry.size > m_tuning.largeFileThreshold
                                ? entry.size - FileTransfer::roomStillNeeded(planned[i], entry.size)
                                : 0;
        certain.add(planned[i], entry.size, held);
    }
    // Reading is worth it only where the room may be short: where the most
    // the copy can write fits, it goes ahead. Short even without the files
    // that stand, the copy is refused all the same, and what it is told it
    // still writes is what it would write, not the most it could: the files
    // standing are read for that too.
    if (unread.isEmpty() || !fitsUnread || fitsUnread(certain.total() + unreadBytes))
        return certain.total() + unreadBytes;
    // Tight on room: the files standing at their targets are read now, as
    // the copy will read them, and only those that differ need room. Each is
    // read no further than its card file's size, and the reading stops at
    // Cancel and when the drive goes.
    const QString line = QStringLiteral("Reading %1 files already at %2 to learn the room the copy needs")
                             .arg(unread.size())
                             .arg(writeRoot);
    Console::line(QStringLiteral("🔍 [Copy] ") + line);
    FileTransfer::Environment environment;
    environment.clock = m_tuning.clock;
    environment.throttle = &throttleOf(job.get());
    environment.cancel = &cancel;
    // Each piece read tells the caller the look is still under way.
    FileTransfer::SourceSink reading;
    reading.feed = [&advance](const char*, qint64 length) { advance(length); };
    qint64 differing = 0;
    for (const qsizetype i : std::as_const(unread)) {
        if (cancel || (driveThere && !driveThere())) break;
        bool same = false;
        const EngineStatus error = FileTransfer::compareWithSource(files[i].sourceURL, planned[i], files[i].size,
                                                                   environment, progress ? &reading : nullptr, &same);
        if (error || !same) differing += certain.fileRoom(files[i].size);
    }
    return certain.total() + differing;
}

// One call of the copy driver, stage by stage, on the job's thread: the call
// is bound to its drives, its speed limit and its resume record, the targets
// are planned, the job's counters wired, the files go out in waves of workers
// (small files handed to the placement queue, which flushes them in batches;
// large ones copied in chunks), the files that met a file arriving at their
// target go round again, and the outcome is gathered: the early counts
// settled, the places handed on, one error for the files that failed.
struct FileCopier::ParallelCopy {
    ParallelCopy(FileCopier& copier, const QList<FileEntry>& files, BoundDestination& destination, BoundCard& card,
            const JobPtr& job, bool mixedMedia, const std::atomic<bool>& cancel)
        : copier(copier),
          files(files),
          destination(destination),
          card(card),
          job(job),
          mixedMedia(mixedMedia),
          cancel(cancel),
          flushThreshold(copier.m_tuning.progressFlushBytes) {}

    FileCopier& copier;
    const QList<FileEntry>& files;
    BoundDestination& destination;
    BoundCard& card;
    const JobPtr& job;
    const bool mixedMedia;
    const std::atomic<bool>& cancel;
    const qint64 flushThreshold;
    std::mutex failedMutex;
    QStringList failedInCall;
    CopyCall call;
    QString destinationRoot;
    // Every byte this call's writers put out, as they go: what its speed is read from.
    std::atomic<qint64> written{0};
    QStringList planned;
    // Each worker writes only its own file's slot.
    std::vector<QString> placed;

    EngineStatus run(CopyManifestState* manifest, SourceDigests* digests, std::atomic<bool>* cacheHintChecked,
                     EarlyReadBack* readBack, bool backupCopy, QStringList* placedAt, PlacedTotals* placedTotals) {
        bindCall(manifest, digests, cacheHintChecked, readBack, backupCopy);
        SpeedSampler sampler(job, *copier.m_tuning.clock, written, *call.throttle);
        plan();
        wireJobCounters();
        copier.countRecordedAhead(files, job, call);
        call.report = [this](qsizetype index, const FileEntry& entry, const EngineStatus& error, qint64 bytes,
                             Placement how) { report(index, entry, error, bytes, how); };
        const FileTransfer::Environment environment = copier.transferEnvironment(call);
        call.environment = &environment;
        PlacementQueue placements(
            [this, &environment](FileTransfer::WrittenPart& part, bool flushed) -> EngineStatus {
                return place(part, environment, flushed);
            });
        call.placements = &placements;
        call.lookFirst.assign(size_t(files.size()), char(0));
        call.listing.emplace(FolderListing::Stops{FolderListing::nameBoundFor(files.size()), &cancel,
                                                  [this] { return destination.stillThere(); }});
        FileCopierDetail::WavePool pool;
        copyInWaves(pool);
        copyArrivedAgain(placements);
        placements.finish();
        call.saveRecords(true);
        sampler.stop();
        takeBackUnreached();
        // The job's counts and lists are complete, and announced once the
        // GUI thread comes to this.
        MainThread::post([job = job] {
            job->announceProgress();
            job->setSpeed(0);
        });
        handOnPlaces(placedAt, placedTotals);
        return outcome();
    }

    void bindCall(CopyManifestState* manifest, SourceDigests* digests, std::atomic<bool>* cacheHintChecked,
                  EarlyReadBack* readBack, bool backupCopy) {
        destinationRoot = destination.writePath();
        call.destination = &destination;
        call.backup = backupCopy;
        call.card = &card;
        call.manifest = manifest;
        call.digests = digests;
        call.cacheHintChecked = cacheHintChecked;
        call.cancel = &cancel;
        call.readBack = readBack;
        call.destinationRoot = destinationRoot;
        call.throttle = &copier.throttleOf(job.get());
        call.throttle->setLimit(EngineSettings::ioThrottleBytesPerSecond(SettingsStore::standard()));
        if (copier.m_tuning.copyThrottled) copier.m_tuning.copyThrottled(*job, backupCopy, *call.throttle);
        call.bytesWritten = &written;
    }

    void plan() {
        planned = copier.planTargets(files, destinationRoot, job, mixedMedia, true, &destination);
        call.planned = &planned;
        placed.resize(size_t(files.size()));
    }

    // Each outcome goes into the job at once, without a hop to the GUI
    // thread per file: the engine announces the job's progress at frame pace,
    // and the driver's last hop announces what is left. Only a file
    // kept or written beside another (rare in a card's copy) adds to a count
    // of the GUI thread's own.
    void wireJobCounters() {
        call.recordFolder = copier.cardFolder(job, destinationRoot);
        call.beforeContentProof = copier.m_tuning.beforeContentProof;
        // Counted beside what was written and what was already there, so the
        // three add up to the card; not for the backup, whose own counts
        // describe its copy. The bytes counted while the file was continued go
        // in the same step, so the figure never dips.
        if (!call.backup) {
            call.continuedFromPart = [job = job](qint64 bytes, qint64 counted) {
                MainThread::post([job, bytes, counted] {
                    if (bytes > 0) job->addContinuedFromPart(bytes);
                    job->addContinuing(-counted);
                });
            };
            call.continuing = [job = job](qint64 bytes) { job->addContinuing(bytes); };
        }
        // Both copies: a part file the backup wrote again is named by its own path.
        call.partWrittenAgain = [job = job](const RewrittenPart& part) {
            MainThread::post([job, part] { job->addRewrittenPart(part); });
        };
    }

    // A file's outcome for the job, from a worker or a placing thread.
    void report(qsizetype index, const FileEntry& entry, const EngineStatus& error, qint64 bytes, Placement how) {
        // A copy standing beside a different file of its name (written now,
        // or by an earlier run of this card) is named on every surface.
        const QString& placedAt = placed[size_t(index)];
        // The backup's own figures say how it went (see CopyRun::enterBackupStage).
        if (!error && !call.backup && !placedAt.isEmpty() && placedAt != planned.at(index))
            MainThread::post([job = job, placement = BesidePlacement{entry.relativePath,
                                                                     QDir(call.recordFolder).relativeFilePath(placedAt)}] {
                job->addBesidePlacement(placement);
            });
        // A file counted ahead on its record's word and found in place is
        // done already; any other outcome takes the early count back first.
        if (std::exchange(call.countedAhead[size_t(index)], char(0))) {
            if (!error && how == Placement::keptByRecord) {
                job->noteCurrentFile(entry.relativePath);
                return;
            }
            takeBackAhead(job, 1, entry.size);
        }
        if (error) return reportFailed(entry, *error);
        if (call.backup) return reportBackupPlaced(entry, bytes, how);
        reportPlaced(entry, bytes, how);
    }

    void reportBackupPlaced(const FileEntry& entry, qint64 bytes, Placement how) {
        call.placedFiles += 1;
        call.placedBytes += entry.size;
        // A file found there already is as done as one written.
        const bool kept = how == Placement::keptByRecord || how == Placement::keptByContent;
        if (kept) call.placedAlreadyThere += 1;
        job->addBackupCopied(1, kept ? entry.size : bytes);
        job->noteCurrentFile(entry.relativePath);
    }

    void reportPlaced(const FileEntry& entry, qint64 bytes, Placement how) {
        call.placedFiles += 1;
        call.placedBytes += entry.size;
        job->addCopied(1, bytes);
        job->noteCurrentFile(entry.relativePath);
        if (how == Placement::keptByRecord || how == Placement::keptByContent)
            MainThread::post([job = job, how, size = entry.size] {
                switch (how) {
                case Placement::written:
                case Placement::writtenBeside: break;
                case Placement::keptByRecord:
                    job->setAlreadyPresentByRecord(job->alreadyPresentByRecord() + 1);
                    job->setAlreadyPresentBytes(job->alreadyPresentBytes() + size);
                    break;
                case Placement::keptByContent:
                    job->setAlreadyPresentByContent(job->alreadyPresentByContent() + 1);
                    job->setAlreadyPresentBytes(job->alreadyPresentBytes() + size);
                    break;
                }
            });
    }

    void reportFailed(const FileEntry& entry, const EngineError& error) {
        // A file cut short by the cancel did not fail: the job ends cancelled.
        if (error.isCancellation() && cancel) return;
        if (RetrySchedule::destinationFull(error)) call.destinationFull = true;
        // A failure may be the first sign that the drive went: asked now,
        // the files still to copy do not try it in turn.
        if (!BoundDestination::isLostError(error)) destination.isThere();
        if (!BoundCard::isLostError(error)) card.isThere();
        const FileFailure failure = failureOf(entry.relativePath, error, destination, card);
        Console::line(QStringLiteral("⚠️ Copy failed ") + entry.relativePath + QStringLiteral(": ") + failure.detail);
        std::lock_guard<std::mutex> lock(failedMutex);
        failedInCall << entry.relativePath;
        // The backup's failures are named by its error, not listed as the
        // destination copy's.
        if (!call.backup) job->queueFailedFile(failure);
    }

    // Puts one written small file in place, on a placing thread.
    EngineStatus place(FileTransfer::WrittenPart& part, const FileTransfer::Environment& environment, bool flushed) {
        // Nothing more is put in place once the drive went: the file fails
        // with that reason like the files not yet written.
        if (!destination.stillThere()) {
            FileTransfer::discardWrittenPart(part);
            return destination.lostError();
        }
        // Their cached pages stay: full verification drops them as it reads the
        // copies back (it must find them on the medium, not in memory).
        const bool dropCache = false;
        return FileTransfer::placeWrittenPart(part, environment, flushed, dropCache);
    }

    // One file on a worker: its bytes reach the job each time enough have
    // gathered, and its outcome once its copy ends (a small file handed on
    // to be placed is reported by its placement).
    void copyOne(qsizetype index) {
        const FileEntry& entry = files[index];
        qint64 unreported = 0;
        auto onBytes = [&](qint64 n) {
            unreported += n;
            // Bytes given back (a copy begun again) leave the job at once.
            if (unreported >= flushThreshold || unreported < 0) {
                const qint64 taken = unreported;
                unreported = 0;
                if (call.backup)
                    job->addBackupCopied(0, taken);
                else
                    job->addCopied(0, taken);
                job->noteCurrentFile(entry.relativePath);
            }
        };
        bool handedOff = false;
        Placement how = Placement::written;
        const EngineStatus error = copier.copySingleFile(index, entry, planned.at(index), call, onBytes, &handedOff,
                                                         &placed[size_t(index)], &how);
        if (!handedOff) call.report(index, entry, error, unreported, how);
    }

    // The files go out in waves of `parallelCopiers` workers, each of which
    // takes the next file as soon as its last one is done: a wave ends only
    // after a run of files, so a card of small files never waits at a
    // barrier after every few of them. The width and the speed limit are read
    // afresh for every wave.
    void copyInWaves(FileCopierDetail::WavePool& pool) {
        const std::vector<qsizetype> order = workOrder(planned, copier.parallelCopiers());
        qsizetype next = 0;
        while (next < files.size() && !cancel) {
            call.throttle->setLimit(EngineSettings::ioThrottleBytesPerSecond(SettingsStore::standard()));
            const int width = copier.parallelCopiers();
            const qsizetype end = std::min<qsizetype>(next + qsizetype(width) * kFilesPerWorkerAndWave, files.size());
            std::atomic<qsizetype> taken{next};
            pool.runWave(int(std::min<qsizetype>(width, end - next)), [&](int) {
                for (qsizetype i = taken++; i < end && !cancel; i = taken++) copyOne(order[size_t(i)]);
            });
            next = end;
            call.saveRecords(false);
        }
    }

    // A file whose target filled after its folder was listed was not
    // placed: once every other file is, it is copied again on this thread,
    // its target looked at first and judged by the conflict policy.
    void copyArrivedAgain(PlacementQueue& placements) {
        for (;;) {
            placements.drain();
            std::vector<qsizetype> arrived;
            {
                std::lock_guard<std::mutex> lock(call.arrivedMutex);
                arrived.swap(call.arrivedAtTarget);
            }
            if (arrived.empty() || cancel) break;
            for (const qsizetype index : arrived) {
                call.lookFirst[size_t(index)] = 1;
                copyOne(index);
            }
        }
    }

    // Files counted ahead that no worker reached (a cancel) were never looked at.
    void takeBackUnreached() {
        qint64 unreachedFiles = 0;
        qint64 unreachedBytes = 0;
        for (qsizetype i = 0; i < files.size(); ++i) {
            if (!call.countedAhead[size_t(i)]) continue;
            ++unreachedFiles;
            unreachedBytes += files[i].size;
        }
        if (unreachedFiles > 0) takeBackAhead(job, unreachedFiles, unreachedBytes);
    }

    void handOnPlaces(QStringList* placedAt, PlacedTotals* placedTotals) {
        if (placedAt) {
            placedAt->clear();
            placedAt->reserve(files.size());
            for (qsizetype i = 0; i < files.size(); ++i)
                *placedAt << (placed[size_t(i)].isEmpty() ? planned.at(i) : placed[size_t(i)]);
        }
        if (placedTotals)
            *placedTotals = {call.placedFiles.load(), call.placedBytes.load(), call.placedAlreadyThere.load(),
                             failedInCall.size()};
    }

    EngineStatus outcome() {
        if (failedInCall.isEmpty()) return std::nullopt;
        // One reason for the whole copy: its drive went.
        if (destination.isLost()) {
            const EngineError lost = destination.lostError();
            return EngineError::described(lost.domain, lost.code, [&] {
                return OutcomeTexts::destinationDisconnected(destination.root(), failedInCall.size());
            });
        }
        if (card.isLost()) {
            const EngineError lost = card.lostError();
            return EngineError::described(lost.domain, lost.code,
                                          [&] { return OutcomeTexts::cardDisconnected(card.root(), failedInCall.size()); });
        }
        // Of the destination copy, the card's files in place count, those its
        // record vouched for included; of the backup copy, what it placed.
        const qint64 inPlace = call.manifest ? job->copiedFileCount() : call.placedFiles.load();
        return EngineError::described(QStringLiteral("CopyPartial"), -2,
                                      [&] { return partialCopyMessage(failedInCall, inPlace); });
    }
};

EngineStatus FileCopier::copyFilesParallel(const QList<FileEntry>& files, BoundDestination& destination,
                                           BoundCard& card, const JobPtr& job, bool mixedMedia,
                                           CopyManifestState* manifest, SourceDigests* digests,
                                           std::atomic<bool>* cacheHintChecked, const std::atomic<bool>& cancel,
                                           QStringList* placedAt, EarlyReadBack* readBack, PlacedTotals* placedTotals,
                                           bool backupCopy) {
    return ParallelCopy(*this, files, destination, card, job, mixedMedia, cancel)
        .run(manifest, digests, cacheHintChecked, readBack, backupCopy, placedAt, placedTotals);
}

// One card file put in its place at the destination, stage by stage, on a
// copy worker: its target checked and claimed, the card's own resume record
// asked, a copy an earlier run cut short finished, the conflict policy
// applied to what stands at the target, and the file written: a small one
// handed to the placement queue, which flushes it and gives it its name, a
// large one copied in chunks, continuing its part file.
struct FileCopier::SingleFileCopy {
    // How a stage left the file: settled (its outcome, an error or none), or
    // nothing for the next stage to go on.
    using Settled = std::optional<EngineStatus>;

    SingleFileCopy(FileCopier& copier, qsizetype index, const FileEntry& entry, const QString& plannedTarget,
                   CopyCall& call, const std::function<void(qint64)>& onBytes, bool* handedOff, QString* placedAt,
                   Placement* how)
        : copier(copier),
          index(index),
          entry(entry),
          plannedTarget(plannedTarget),
          call(call),
          onBytes(onBytes),
          handedOff(handedOff),
          placedAt(placedAt),
          how(how) {}
    SingleFileCopy(const SingleFileCopy&) = delete;
    SingleFileCopy& operator=(const SingleFileCopy&) = delete;

    FileCopier& copier;
    const qsizetype index;
    const FileEntry& entry;
    const QString& plannedTarget;
    CopyCall& call;
    const std::function<void(qint64)>& onBytes;
    bool* const handedOff;
    QString* const placedAt;
    Placement* const how;

    // Where the copy goes: the planned target, the place the card's record
    // names, or a free name beside another file.
    QString target = plannedTarget;
    FileTransfer::FolderFacts folder;
    // A target is written by one file at a time (another job of the batch may
    // aim at the same path): the conflict check below sees the other's file
    // whole, never half-written.
    struct Unlock {
        Unlock(FileCopier* copier, const BoundDestination* destination, const QString& target)
            : copier(copier), destination(destination), target(target) {}
        Unlock(const Unlock&) = delete;
        Unlock& operator=(const Unlock&) = delete;
        FileCopier* copier;
        const BoundDestination* destination;
        QString target;
        bool handedOn = false;  // the placement of the file releases it
        ~Unlock() {
            if (!handedOn) copier->unlockTarget(*destination, target);
        }
    };
    std::optional<Unlock> unlock;  // from the claim on
    bool small = false;
    Existing existing;
    // Whatever stands at the target is replaced by this copy.
    bool replacing = false;
    // Only full verification hashes the card's bytes on their way.
    std::optional<DualHasher> hasher;
    FileTransfer::SourceSink sink{[this] { hasher->reset(); },
                                  [this](const char* data, qint64 length) { hasher->update(QByteArrayView(data, length)); }};

    EngineStatus run() {
        if (EngineStatus error = checkTargetAndFolder()) return error;
        claimTarget();
        *how = Placement::written;
        if (call.digests) call.digests->remove(entry.relativePath);
        lookAtTarget();
        if (Settled kept = keptByRecord()) return *kept;
        if (Settled finished = finishedCutShort()) return *finished;
        if (Settled judged = judgeWhatStands()) return *judged;
        // Files already in place above need no room; this one would be written.
        if (call.destinationFull)
            return EngineError::posix(ENOSPC, QStringLiteral("Not copied, the destination is full:"), target);
        *placedAt = target;
        if (call.digests) hasher.emplace();
        return small ? writeSmallFile() : writeLargeFile();
    }

    FileTransfer::SourceSink* sinkOrNone() { return call.digests ? &sink : nullptr; }
    bool beside() const { return target != plannedTarget; }

    // The target lies below the root, both drives are still there, and its folder stands.
    EngineStatus checkTargetAndFolder() {
        if (!PathSafety::isUnderRoot(call.destinationRoot, target))
            return EngineError::posix(EINVAL, QStringLiteral("Refusing a target outside its folder:"), target);
        // A card that went fails every file still to copy at once: none of them
        // can be read, and trying each through its attempts would take hours.
        if (!call.card->stillThere()) return call.card->lostError();
        if (!call.destination->stillThere()) return call.destination->lostError();
        return call.ensureFolder(QFileInfo(target).path(), &folder);
    }

    void claimTarget() {
        copier.lockTarget(*call.destination, target);
        unlock.emplace(&copier, call.destination, target);
    }

    // The claim moves to `other`, whose lock the caller holds.
    void moveClaimTo(const QString& other) {
        copier.unlockTarget(*call.destination, target);
        target = other;
        unlock->target = other;
    }

    // A small file's target that its folder did not hold when listed is
    // not looked at: its copy takes the name only where nothing stands
    // (a file that arrives meanwhile sends it through here again).
    void lookAtTarget() {
        small = entry.size <= copier.m_tuning.largeFileThreshold;
        const bool absentWhenListed = small && !call.lookFirst[size_t(index)] && call.listing->surelyAbsent(target);
        existing = absentWhenListed ? Existing{} : lookAt(target);
    }

    // A large file sent round again because a file arrived at its target
    // while it was copied left its whole part file there: once the file is
    // kept or copied beside, that part file is no longer wanted.
    void dropPartLeftByArrival() {
        if (!call.lookFirst[size_t(index)] || entry.size <= copier.m_tuning.largeFileThreshold) return;
        const QString leftPart = FileTransfer::partPathFor(plannedTarget);
        struct stat left {};
        if (BeneathRoot::statPath(leftPart, &left) == 0 && S_ISREG(left.st_mode) && left.st_size <= entry.size)
            BeneathRoot::unlinkPath(leftPart);
    }

    EngineStatus keep(Placement kept, bool record) {
        dropPartLeftByArrival();
        *placedAt = target;
        *how = kept;
        if (record) call.recordComplete(entry, beside(), target);
        return std::nullopt;
    }

    // Listed by this card's own resume record and still in place where the
    // record says: skip, unread. (The record says where its copy went; the
    // file at the planned target may be another card's of the same name.)
    Settled keptByRecord() {
        if (!call.manifest) return std::nullopt;
        const std::optional<QString> recorded =
            call.manifest->completedPlacement(entry.relativePath, entry.size, entry.modificationDate);
        if (!recorded) return std::nullopt;
        if (recorded->isEmpty()) {
            if (looksLikeCopyOf(existing, entry)) return keep(Placement::keptByRecord, false);
            return std::nullopt;
        }
        if (!PathSafety::isSafeRelativePath(*recorded)) return std::nullopt;
        const QString besidePath = QDir::cleanPath(call.recordFolder + QLatin1Char('/') + *recorded);
        if (!PathSafety::isUnderRoot(call.recordFolder, besidePath) || besidePath == target) return std::nullopt;
        copier.lockTarget(*call.destination, besidePath);
        if (looksLikeCopyOf(lookAt(besidePath), entry)) {
            moveClaimTo(besidePath);
            return keep(Placement::keptByRecord, false);
        }
        copier.unlockTarget(*call.destination, besidePath);
        return std::nullopt;
    }

    // This card file's copy cut short while its bytes went into the file it
    // created at its name (where a rename cannot refuse to replace): it is
    // finished once every byte there is proven the card file's, never
    // counted on its size.
    Settled finishedCutShort() {
        if (!existing.regular || existing.size >= entry.size) return std::nullopt;
        std::optional<EngineStatus> outcome = copier.finishCutShortCopy(entry, target, call, onBytes);
        if (!outcome) return std::nullopt;
        if (!*outcome) return keep(Placement::written, true);
        return *outcome;
    }

    Settled judgeWhatStands() {
        const ConflictResolution policy =
            conflictResolutionFromRawValue(EngineSettings::conflictResolutionRaw(SettingsStore::standard()))
                .value_or(ConflictResolution::skip);
        if (!existing.exists) return std::nullopt;
        // The file standing there is this card's copy only when its bytes
        // are the card file's. Not asked under "always overwrite", which
        // writes the card's file over whatever is there.
        if (mayHoldCopyOf(existing, entry) && policy != ConflictResolution::alwaysOverwrite) {
            EngineStatus error;
            if (copier.provenByContent(entry, target, call, &error)) return keep(Placement::keptByContent, true);
            if (error) return error;
        }
        replacing = replacesWhatStands(policy);
        if (!replacing) return goBesideWhatStands();
        return std::nullopt;
    }

    bool replacesWhatStands(ConflictResolution policy) const {
        switch (policy) {
        case ConflictResolution::skip:
        case ConflictResolution::rename: break;
        case ConflictResolution::overwriteIfNewer: {
            const qint64 earliest = std::numeric_limits<qint64>::min();
            const qint64 sourceDate = entry.modificationDate ? entry.modificationDate->toMSecsSinceEpoch() : earliest;
            return sourceDate > existing.modifiedMs.value_or(earliest);
        }
        case ConflictResolution::alwaysOverwrite:
            // The new copy is renamed over the old file in one step.
            return true;
        }
        return false;
    }

    // Somebody's file (an earlier card of the same label, a clip of
    // the same name): it stays as it is, and the card's file goes
    // beside it under the next free name.
    Settled goBesideWhatStands() {
        bool alreadyThere = false;
        EngineStatus proofError;
        const QString free = copier.claimFreeName(target, entry, call, &alreadyThere, &proofError);
        if (proofError) return proofError;
        if (free.isEmpty()) return EngineError::posix(EEXIST, QStringLiteral("No free name beside"), target);
        const QString line = PathText::marked(call.destination->shown(target)) +
                             QStringLiteral(" already holds another file; ") + entry.relativePath +
                             (alreadyThere ? QStringLiteral(" is already copied as ")
                                           : QStringLiteral(" is copied beside it as ")) +
                             QFileInfo(free).fileName();
        Console::line(QStringLiteral("⚠️ [Copy] ") + line);
        appendLog(QStringLiteral("⚠ ") + line);
        moveClaimTo(free);
        if (alreadyThere) return keep(Placement::keptByContent, true);
        *how = Placement::writtenBeside;
        return std::nullopt;
    }

    // Written whole to its part file here; the placement queue flushes it
    // with a batch, gives it its name and reports it.
    EngineStatus writeSmallFile() {
        // The look above is the only one before the part is renamed into
        // place (each is a round trip on a share): a link found at the
        // target is neither followed nor replaced.
        if (existing.link && target == plannedTarget)
            return EngineError::posix(ELOOP, QStringLiteral("Cannot move into place"), target);
        FileTransfer::WrittenPart written;
        if (EngineStatus error = FileTransfer::writeSmallFilePart(entry.sourceURL, target, entry.size, maxRetries,
                                                                  *call.environment, sinkOrNone(), &written, &folder))
            return error;
        // Whatever stands at the target when the copy takes its name was
        // judged above to be replaced, or nothing stood there.
        written.mayReplace = replacing;
        std::optional<DualHash> digest;
        if (call.digests && sink.complete) digest = hasher->finalize();
        // The file counts as copied once it is flushed and in place; until
        // then no other copy may use its target.
        unlock->handedOn = true;
        *handedOff = true;
        handOnToPlacement(std::move(written), digest);
        return std::nullopt;
    }

    // Runs on a placing thread once the file is in place or has failed,
    // after this copy is gone: it holds only what outlives it.
    void handOnToPlacement(FileTransfer::WrittenPart&& written, const std::optional<DualHash>& digest) {
        const int attempt = written.attempt;
        call.placements->add(std::move(written), [copier = &copier, &call = call, index = index, entry = entry, digest,
                                                  beside = beside(), placement = *how, locked = unlock->target,
                                                  attempt, replacing = replacing](const EngineStatus& placed) {
            if (placed && arrivedMeanwhile(*placed, replacing) && !call.lookFirst[size_t(index)]) {
                // Not copied yet: the driver copies it again (and reports it).
                copier->unlockTarget(*call.destination, locked);
                std::lock_guard<std::mutex> lock(call.arrivedMutex);
                call.arrivedAtTarget.push_back(index);
                return;
            }
            std::optional<DualHash> digestOfCopy = digest;
            const EngineStatus error =
                placed ? copier->placeAgain(entry, locked, attempt, placed, call, &digestOfCopy, replacing) : placed;
            if (!error) {
                if (digestOfCopy) call.digests->set(entry.relativePath, *digestOfCopy);
                call.recordComplete(entry, beside, locked);
                if (digestOfCopy && call.readBack) call.readBack->add(index, locked);
            }
            copier->unlockTarget(*call.destination, locked);
            call.report(index, entry, error, error ? 0 : entry.size, placement);
        });
    }

    // A part file this copy may continue counts from the start, while its
    // bytes are compared with the card's; what the copy writes beyond the
    // rest of the file (a part file that proved not to be the card's) comes
    // out of that count, so the file never counts more than its size.
    qint64 countPartAhead() {
        qint64 counted = 0;
        if (call.manifest && call.continuing) {
            const Existing part = lookAt(FileTransfer::partPathFor(target));
            if (part.regular && part.size <= entry.size) counted = part.size;
            if (counted > 0) call.continuing(counted);
        }
        return counted;
    }

    // Copied in chunks through its part file, continued where an earlier
    // run left it once its bytes are proven the card file's.
    EngineStatus writeLargeFile() {
        qint64 continued = 0;
        qint64 reported = 0;
        qint64 counted = countPartAhead();
        auto countBytes = [&](qint64 n) {
            reported += n;
            if (const qint64 over = reported + counted - entry.size; over > 0 && counted > 0) {
                const qint64 back = std::min(over, counted);
                counted -= back;
                call.continuing(-back);
            }
            onBytes(n);
        };
        if (EngineStatus error =
                copier.copyLargeFile(entry, target, call, sinkOrNone(), countBytes, &continued, replacing))
            return largeCopyFailed(*error, counted, reported);
        if (beside()) dropPartLeftByArrival();
        if ((continued > 0 || counted > 0) && call.continuedFromPart) call.continuedFromPart(continued, counted);
        // An attempt that found its part file gone or cut short wrote those bytes
        // again: the file counts what it holds, the continued bytes apart, so
        // written, already there and continued still add up to the card.
        if (const qint64 written = entry.size - continued; reported != written) onBytes(written - reported);
        if (call.digests && sink.complete) {
            call.digests->set(entry.relativePath, hasher->finalize());
            if (call.readBack) call.readBack->add(index, target);
        }
        call.recordComplete(entry, beside(), target);
        return std::nullopt;
    }

    EngineStatus largeCopyFailed(const EngineError& error, qint64 counted, qint64 reported) {
        if (counted > 0) call.continuing(-counted);
        if (arrivedMeanwhile(error, replacing) && !call.lookFirst[size_t(index)]) {
            // A file arrived at the target while this one was copied: not
            // copied yet, the driver copies it again, its target looked at
            // first, and it reports it. The whole part file stays, to be
            // continued should the policy replace what arrived.
            if (reported > 0) onBytes(-reported);
            *handedOff = true;
            std::lock_guard<std::mutex> lock(call.arrivedMutex);
            call.arrivedAtTarget.push_back(index);
            return std::nullopt;
        }
        // A file that failed is no copied file: what it wrote before it
        // failed leaves the job's bytes, as a small file's never enter them.
        if (reported > 0) onBytes(-reported);
        return error;
    }
};

EngineStatus FileCopier::copySingleFile(qsizetype index, const FileEntry& entry, const QString& plannedTarget,
                                        CopyCall& call, const std::function<void(qint64)>& onBytes, bool* handedOff,
                                        QString* placedAt, Placement* how) {
    return SingleFileCopy(*this, index, entry, plannedTarget, call, onBytes, handedOff, placedAt, how).run();
}

std::optional<EngineStatus> FileCopier::finishCutShortCopy(const FileEntry& entry, const QString& target,
                                                           CopyCall& call, const std::function<void(qint64)>& onBytes) {
    std::optional<DualHasher> hasher;
    if (call.digests) hasher.emplace();
    FileTransfer::SourceSink sink{[&] { hasher->reset(); },
                                  [&](const char* data, qint64 length) { hasher->update(QByteArrayView(data, length)); }};
    qint64 heldBefore = 0;
    bool finished = false;
    const EngineStatus error =
        FileTransfer::finishInterruptedPlacement(entry.sourceURL, target, entry.size, *call.environment,
                                                 call.digests ? &sink : nullptr, &heldBefore, &finished);
    if (error) return error;
    if (!finished) return std::nullopt;
    // What the name held was written by the run cut short: written, already
    // there and continued still add up to the card.
    onBytes(entry.size - heldBefore);
    if (heldBefore > 0 && call.continuedFromPart) call.continuedFromPart(heldBefore, 0);
    if (call.digests && sink.complete) call.digests->set(entry.relativePath, hasher->finalize());
    return EngineStatus{};
}

EngineStatus FileCopier::placeAgain(const FileEntry& entry, const QString& target, int attempt,
                                    const EngineStatus& failure, CopyCall& call, std::optional<DualHash>* digest,
                                    bool mayReplace) {
    // Rare (a flush or rename that failed), so the placing thread does it
    // itself: the file is read off the card again, and full verification
    // takes the card's digests from that read.
    std::optional<DualHasher> hasher;
    if (call.digests) hasher.emplace();
    FileTransfer::SourceSink sink{[&] { hasher->reset(); },
                                  [&](const char* data, qint64 length) { hasher->update(QByteArrayView(data, length)); }};
    const EngineStatus error = FileTransfer::retrySmallFile(entry.sourceURL, target, entry.size, maxRetries, attempt,
                                                            failure, *call.environment,
                                                            call.digests ? &sink : nullptr, mayReplace);
    digest->reset();
    if (!error && hasher && sink.complete) *digest = hasher->finalize();
    return error;
}

FileTransfer::Environment FileCopier::transferEnvironment(CopyCall& call) {
    FileTransfer::Environment env;
    env.clock = m_tuning.clock;
    env.throttle = call.throttle;
    env.bytesWritten = call.bytesWritten;
    env.cancel = call.cancel;
    env.destinationGone = [destination = call.destination](bool lookAgain) -> EngineStatus {
        if (lookAgain ? destination->isThere() : destination->stillThere()) return std::nullopt;
        return destination->lostError();
    };
    env.sourceGone = [card = call.card](bool lookAgain) -> EngineStatus {
        if (lookAgain ? card->isThere() : card->stillThere()) return std::nullopt;
        return card->lostError();
    };
    env.log = [destination = call.destination](const QString& line) { appendLog(destination->shown(line)); };
    env.partWrittenAgain = [&call](const QString& part, RewrittenPart::Reason reason) {
        const QString shown = call.destination->shown(part);
        // Bytes of another file are logged where they are found.
        if (reason != RewrittenPart::Reason::otherBytes) {
            const QString line = QStringLiteral("Part file left by an earlier copy written again from the start (") +
                                 toRawValue(reason) + QStringLiteral("): ") + PathText::marked(shown);
            Console::line(QStringLiteral("⚠️ [Copy] ") + line);
            appendLog(QStringLiteral("⚠ ") + line);
        }
        if (call.partWrittenAgain) call.partWrittenAgain(RewrittenPart{shown, reason});
    };
    // The hooks of tests know the destination by the path they chose.
    if (m_tuning.writeFault)
        env.writeFault = [fault = m_tuning.writeFault, destination = call.destination](
                             const QString& target, qint64 offset, char* data, qint64 length) {
            fault(destination->shown(target), offset, data, length);
        };
    if (m_tuning.beforeTakingName)
        env.beforeTakingName = [hook = m_tuning.beforeTakingName, destination = call.destination](
                                   const QString& target) { hook(destination->shown(target)); };
    env.syncFile = m_tuning.syncFile;
    env.openExistingPart = m_tuning.openExistingPart;
    env.cacheHintChecked = call.cacheHintChecked;
    // The log names the destination as the user chose it, not by the bound path.
    env.cacheHintIgnored = [root = call.destination->shown(call.destinationRoot)] { logCacheHintIgnored(root); };
    env.timesNotKept = [&call](const QString& target) {
        // A destination that just went shows no times at all.
        if (!call.destination->isThere()) return;
        if (!call.timesNotKeptNoted.exchange(true))
            logTimesNotKept(call.destination->shown(call.destinationRoot), call.destination->shown(target));
    };
    return env;
}

void FileCopier::logCacheHintIgnored(const QString& destinationRoot) {
    const QString line = QStringLiteral("The destination file system keeps copied data cached; verification of ") +
                         PathText::marked(destinationRoot) + QStringLiteral(" may read from memory");
    Console::line(QStringLiteral("ℹ️ [Copy] ") + line);
    appendLog(QStringLiteral("ℹ ") + line);
}

EngineStatus FileCopier::copyLargeFile(const FileEntry& entry, const QString& target, CopyCall& call,
                                       FileTransfer::SourceSink* sink, const std::function<void(qint64)>& onChunk,
                                       qint64* continued, bool mayReplace) {
    auto isNetwork = [&](const QString& path) {
        return m_tuning.isNetworkVolume ? m_tuning.isNetworkVolume(path) : DestinationChecks::isNetworkVolume(path);
    };
    FileTransfer::LargeCopyOptions options;
    options.networkMode = isNetwork(entry.sourceURL) || isNetwork(target);
    options.attemptLimit = options.networkMode ? maxNetworkRetries : maxRetries;
    options.chunkSize = options.networkMode ? m_tuning.networkChunkSize : m_tuning.localChunkSize;
    options.checkpointBytes = m_tuning.checkpointBytes;
    CopyManifestState* manifest = call.manifest;
    // The backup copy keeps no resume record, but continues its own part
    // files like the destination copy: a part file is continued only once
    // its bytes are proven the card file's, whoever left it.
    options.resume = true;
    // Whatever stands at the target was judged by the conflict policy: it is
    // either replaced by this copy or this target is a free name, which a
    // file arriving meanwhile keeps.
    options.keepWholeTarget = false;
    options.mayReplace = mayReplace;
    FileTransfer::PartialRecord partial{[&](qint64 bytes) {
                                            manifest->setPartialFile(entry.relativePath, bytes);
                                            manifest->saveToDisk();
                                        },
                                        [&] { manifest->clearPartialFile(entry.relativePath); }};
    return FileTransfer::copyLargeFileResumable(entry.sourceURL, target, entry.size, options,
                                                transferEnvironment(call), manifest ? &partial : nullptr, sink,
                                                onChunk, continued);
}
