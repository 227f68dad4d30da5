// The parallel copy driver and the single-file copy with its conflict policy.

#include "engine/FileCopier.h"

#include "engine/DestinationChecks.h"
#include "engine/EngineSettings.h"
#include "engine/FileCopier_Digests.h"
#include "engine/FileCopier_p.h"
#include "engine/FileTransfer.h"
#include "l10n/L10n.h"
#include "model/CopyManifestState.h"
#include "model/MediaCategory.h"
#include "platform/Console.h"
#include "platform/PathSafety.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using FileCopierDetail::onMain;

namespace {

// Recomputes a job's copy speed every 250 ms from its published byte count:
// the newest five rates, newest weighted most.
class SpeedSampler {
public:
    explicit SpeedSampler(FileCopier::JobPtr job)
        : m_job(std::move(job)), m_ticker(std::chrono::milliseconds(250), [this] { sample(); }) {}
    void stop() { m_ticker.stop(); }

private:
    void sample() {
        const qint64 current = onMain([this] { return m_job->copiedBytes(); });
        const auto now = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(now - m_lastTime).count();
        if (elapsed < 0.25) return;
        m_window << double(std::max<qint64>(0, current - m_lastBytes)) / elapsed;
        if (m_window.size() > 5) m_window.removeFirst();
        double weighted = 0;
        double weights = 0;
        for (qsizetype i = 0; i < m_window.size(); ++i) {
            weighted += m_window[i] * double(i + 1);
            weights += double(i + 1);
        }
        m_lastTime = now;
        m_lastBytes = current;
        MainThread::post([job = m_job, speed = weighted / weights] { job->setSpeed(speed); });
    }

    FileCopier::JobPtr m_job;
    std::chrono::steady_clock::time_point m_lastTime = std::chrono::steady_clock::now();
    qint64 m_lastBytes = 0;
    QList<double> m_window;
    // Last: its thread starts sampling once the state above exists, and it
    // is stopped and joined before that state goes away.
    FileCopierDetail::Ticker m_ticker;
};

QString partialCopyMessage(const QStringList& failed) {
    QString message = L10n::copierCopyFailedN(int(failed.size())) + QStringLiteral(": ") +
                      QStringList(failed.mid(0, 10)).join(QStringLiteral(", "));
    if (failed.size() > 10) message += QStringLiteral(" and %1 more files").arg(failed.size() - 10);
    return message;
}

// What stands at `path`, without following a link.
struct Existing {
    bool exists = false;
    bool regular = false;
    qint64 size = 0;
    std::optional<QDateTime> modified;
};

Existing lookAt(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return {};
    Existing existing{true, S_ISREG(info.st_mode), S_ISREG(info.st_mode) ? qint64(info.st_size) : 0, std::nullopt};
    existing.modified = QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 +
                                                       info.st_mtim.tv_nsec / 1'000'000);
    return existing;
}

}  // namespace

QString FileCopier::applyMediaTypeFolder(const FileEntry& entry, const QString& folder, bool mixed) {
    if (!mixed) return folder;
    switch (MediaCategory::category(entry.extension())) {
    case MediaCategory::image: return folder + QLatin1Char('/') + PathSafety::safeSegment(L10n::copierMediaFolderImage());
    case MediaCategory::video: return folder + QLatin1Char('/') + PathSafety::safeSegment(L10n::copierMediaFolderVideo());
    default: return folder;
    }
}

QString FileCopier::targetFolder(const FileEntry& entry, const QString& destinationRoot, const JobPtr& job,
                                 bool mixed) const {
    QString base = QDir::cleanPath(destinationRoot);
    if (!job->keepParentDir()) base += QLatin1Char('/') + PathSafety::safeSegment(job->effectiveFolderName());
    const QString sub = PathSafety::safeRelativePath(templateSubPath(entry, job));
    if (!sub.isEmpty()) base += QLatin1Char('/') + sub;
    return applyMediaTypeFolder(entry, base, mixed);
}

QString FileCopier::targetPath(const FileEntry& entry, const QString& destinationRoot, const JobPtr& job,
                               bool mixed) const {
    const QString folder = targetFolder(entry, destinationRoot, job, mixed);
    return folder + QLatin1Char('/') +
           (job->flatHierarchy() ? PathSafety::safeSegment(entry.fileName()) : entry.relativePath);
}

QString FileCopier::findAvailableName(const QString& target) const {
    const QFileInfo info(target);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot <= 0 ? name : name.left(dot);
    const QString extension = dot <= 0 ? QString() : name.mid(dot + 1);
    for (int n = 1; n <= 999; ++n) {
        const QString candidate = info.path() + QLatin1Char('/') + stem + QLatin1Char(' ') + QString::number(n) +
                                  (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
        if (!lookAt(candidate).exists) return candidate;
    }
    return {};
}

EngineStatus FileCopier::copyFilesParallel(const QList<FileEntry>& files, const QString& destinationRoot,
                                           const JobPtr& job, bool mixedMedia, CopyManifestState* manifest,
                                           SourceDigests* digests) {
    SpeedSampler sampler(job);
    std::mutex failedMutex;
    QStringList failedInCall;
    const qint64 flushThreshold = m_tuning.progressFlushBytes;

    auto worker = [&](const FileEntry& entry) {
        qint64 unreported = 0;
        const QString folder = targetFolder(entry, destinationRoot, job, mixedMedia);
        auto onBytes = [&](qint64 n) {
            unreported += n;
            if (unreported >= flushThreshold) {
                const qint64 taken = unreported;
                unreported = 0;
                onMain([&] {
                    job->setCopiedBytes(job->copiedBytes() + taken);
                    job->setCurrentFileName(entry.relativePath);
                });
            }
        };
        const EngineStatus error = copySingleFile(entry, folder, job->flatHierarchy(), manifest, digests, onBytes);
        // Outcomes are queued to the GUI thread without waiting for it: they
        // stay in order there, and the job thread's next hop runs after them.
        if (!error) {
            MainThread::post([job, bytes = unreported, path = entry.relativePath] {
                if (bytes > 0) job->setCopiedBytes(job->copiedBytes() + bytes);
                job->setCopiedFileCount(job->copiedFileCount() + 1);
                job->setCurrentFileName(path);
            });
            return;
        }
        Console::line(QStringLiteral("⚠️ Copy failed ") + entry.relativePath + QStringLiteral(": ") + error->description);
        std::lock_guard<std::mutex> lock(failedMutex);
        failedInCall << entry.relativePath;
        MainThread::post([job, path = entry.relativePath] { job->appendFailedFile(path); });
    };

    qsizetype next = 0;
    while (next < files.size() && !m_cancellationFlag) {
        m_throttle.setLimit(EngineSettings::ioThrottleBytesPerSecond(SettingsStore::standard()));
        const qsizetype end = std::min<qsizetype>(next + parallelCopiers(), files.size());
        if (end - next == 1) {
            worker(files[next]);
        } else {
            std::vector<std::thread> wave;
            for (qsizetype i = next; i < end; ++i) wave.emplace_back([&, i] { worker(files[i]); });
            for (std::thread& thread : wave) thread.join();
        }
        next = end;
    }
    sampler.stop();
    // Also waits for the queued outcomes: the job's counts are complete after this.
    onMain([&] { job->setSpeed(0); });
    if (failedInCall.isEmpty()) return std::nullopt;
    return EngineError{QStringLiteral("CopyPartial"), -2, partialCopyMessage(failedInCall)};
}

EngineStatus FileCopier::copySingleFile(const FileEntry& entry, const QString& folder, bool flatHierarchy,
                                        CopyManifestState* manifest, SourceDigests* digests,
                                        const std::function<void(qint64)>& onBytes) {
    QString target = folder + QLatin1Char('/') +
                     (flatHierarchy ? PathSafety::safeSegment(entry.fileName()) : entry.relativePath);
    if (!PathSafety::isUnderRoot(folder, target))
        return EngineError::posix(EINVAL, QStringLiteral("Refusing a target outside its folder:"), target);
    const QString parent = QFileInfo(target).path();
    if (!QDir().mkpath(parent)) return EngineError::posix(errno ? errno : EACCES, QStringLiteral("Cannot create"), parent);

    // Two entries of one wave may name one target (a flat copy of equal file
    // names): they take turns, so neither meets the other's half-written file.
    lockTarget(target);
    struct Unlock {
        FileCopier* copier;
        QString target;
        ~Unlock() { copier->unlockTarget(target); }
    } unlock{this, target};

    auto recordComplete = [&] {
        if (manifest)
            manifest->markFileComplete(entry.relativePath, entry.size,
                                       entry.modificationDate.value_or(QDateTime::currentDateTimeUtc()));
    };
    if (digests) digests->remove(entry.relativePath);

    // Recorded as complete by an earlier run and still in place: skip.
    if (manifest && manifest->isFileComplete(entry.relativePath, entry.size, entry.modificationDate)) {
        const Existing existing = lookAt(target);
        if (existing.regular && existing.size == entry.size) return std::nullopt;
    }

    const ConflictResolution policy =
        conflictResolutionFromRawValue(EngineSettings::conflictResolutionRaw(SettingsStore::standard()))
            .value_or(ConflictResolution::skip);
    const Existing existing = lookAt(target);
    if (existing.exists) {
        const bool sameSize = existing.size == entry.size;
        switch (policy) {
        case ConflictResolution::skip:
            if (sameSize) {
                recordComplete();
                return std::nullopt;
            }
            break;
        case ConflictResolution::overwriteIfNewer: {
            if (sameSize) {
                recordComplete();
                return std::nullopt;
            }
            const QDateTime earliest = QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min() / 2);
            const QDateTime sourceDate = entry.modificationDate.value_or(earliest);
            const QDateTime targetDate = existing.modified.value_or(earliest);
            if (!(sourceDate > targetDate)) {
                recordComplete();
                return std::nullopt;
            }
            break;
        }
        case ConflictResolution::alwaysOverwrite:
            // The new copy is renamed over the old file in one step.
            break;
        case ConflictResolution::rename:
            if (sameSize) {
                recordComplete();
                return std::nullopt;
            }
            target = findAvailableName(target);
            if (target.isEmpty())
                return EngineError::posix(EEXIST, QStringLiteral("No free name for"), entry.relativePath);
            break;
        }
    }

    DualHasher hasher;
    FileTransfer::SourceSink sink{[&] { hasher = DualHasher(); },
                                  [&](const char* data, qint64 length) { hasher.update(QByteArrayView(data, length)); }};
    FileTransfer::SourceSink* sinkPointer = digests ? &sink : nullptr;
    if (entry.size <= m_tuning.largeFileThreshold) {
        if (EngineStatus error = FileTransfer::copySmallFile(entry.sourceURL, target, entry.size, maxRetries,
                                                             transferEnvironment(), sinkPointer))
            return error;
        if (onBytes) onBytes(entry.size);
    } else {
        if (EngineStatus error = copyLargeFile(entry, target, manifest, sinkPointer, onBytes)) return error;
    }
    if (digests && sink.complete) digests->set(entry.relativePath, hasher.finalize());
    recordComplete();
    return std::nullopt;
}

FileTransfer::Environment FileCopier::transferEnvironment() {
    FileTransfer::Environment env;
    env.clock = m_tuning.clock;
    env.throttle = &m_throttle;
    env.cancel = &m_cancellationFlag;
    env.log = &FileCopier::appendLog;
    env.writeFault = m_tuning.writeFault;
    // The pipeline flushes the destination once after each copy stage.
    env.flushEachSmallFile = false;
    return env;
}

EngineStatus FileCopier::copyLargeFile(const FileEntry& entry, const QString& target, CopyManifestState* manifest,
                                       FileTransfer::SourceSink* sink, const std::function<void(qint64)>& onChunk) {
    auto isNetwork = [&](const QString& path) {
        return m_tuning.isNetworkVolume ? m_tuning.isNetworkVolume(path) : DestinationChecks::isNetworkVolume(path);
    };
    FileTransfer::LargeCopyOptions options;
    options.networkMode = isNetwork(entry.sourceURL) || isNetwork(target);
    options.attemptLimit = options.networkMode ? maxNetworkRetries : maxRetries;
    options.chunkSize = options.networkMode ? m_tuning.networkChunkSize : m_tuning.localChunkSize;
    options.checkpointBytes = m_tuning.checkpointBytes;
    FileTransfer::PartialRecord partial{[&](qint64 bytes) {
                                            manifest->setPartialFile(entry.relativePath, bytes);
                                            manifest->saveToDisk();
                                        },
                                        [&] { manifest->clearPartialFile(); }};
    return FileTransfer::copyLargeFileResumable(entry.sourceURL, target, entry.size, options, transferEnvironment(),
                                                manifest ? &partial : nullptr, sink, onChunk);
}
