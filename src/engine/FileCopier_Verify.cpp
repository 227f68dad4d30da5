// Quick and full verification of a job's copies.

#include "engine/FileCopier.h"

#include "engine/FileCopier_Digests.h"
#include "engine/FileCopier_p.h"
#include "engine/FileCopier_ReadBack.h"
#include "engine/FileTransfer.h"
#include "engine/FolderPattern.h"
#include "l10n/L10n.h"
#include "model/ChecksumVerifier.h"
#include "platform/BeneathRoot.h"
#include "platform/Console.h"
#include "platform/MountInstance.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using FileCopierDetail::Ticker;

namespace {

const QString kDash = QString(QChar(0x2014));

// The size, modification time and identity of a regular file at `path`
// (links are not followed), with the mounting it is on, or nothing.
std::optional<CopyPlaceRecord::VerifiedCopy> regularFileState(const QString& path) {
    struct stat info {};
    if (BeneathRoot::statPath(path, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return CopyPlaceRecord::VerifiedCopy::of(info, MountInstance::idOfPath(path));
}

FileVerifyResult missingResult(const QString& path) {
    return {path, kDash, L10n::copierFileMissing(), kDash, L10n::copierFileMissing(), false, false};
}

FileVerifyResult errorResult(const QString& path) {
    const QString error = L10n::copierError();
    return {path, error, error, error, error, false, false};
}

// Full verification keeps this many results in the job (the first to finish);
// its counters and failed files cover every file.
constexpr qsizetype kKeptFullResults = 2000;

// Files each checker of a batch takes before the batch ends.
constexpr qsizetype kFilesPerCheckerAndBatch = 16;

// Runs `check` over the files in batches of `width()` checkers, each of which
// takes the next file as soon as its last one is checked: a batch ends after
// a run of files, so a card of small files never waits at a barrier after
// every few of them. The width is read before each batch; the cancel flag
// before each file.
void inBatches(qsizetype count, const std::function<int()>& width, const std::atomic<bool>& cancel,
               const std::function<void(qsizetype)>& check) {
    FileCopierDetail::WavePool pool;
    qsizetype next = 0;
    while (next < count) {
        if (cancel) return;
        const int checkers = width();
        const qsizetype end = std::min<qsizetype>(next + qsizetype(checkers) * kFilesPerCheckerAndBatch, count);
        std::atomic<qsizetype> taken{next};
        pool.runWave(int(std::min<qsizetype>(checkers, end - next)), [&](int) {
            for (qsizetype i = taken++; i < end && !cancel; i = taken++) check(i);
        });
        next = end;
    }
}

// What a test's hook learns of each piece of `relativePath`'s copy read back.
std::function<void(qint64)> readHook(const FileCopier::Tuning& tuning, const QString& relativePath) {
    if (!tuning.beforeVerifyRead) return {};
    return [&hook = tuning.beforeVerifyRead, relativePath](qint64 offset) { hook(relativePath, offset); };
}

// A copy that matches holds the card's digest text itself rather than an
// equal one of its own: a card's worth of results is kept until its
// manifests and records are written, and this halves what their digests take.
FileVerifyResult hashedResult(const QString& relativePath, const DualHash& source, const DualHash& copy) {
    const bool sha256Passed = source.sha256 == copy.sha256;
    const bool md5Passed = source.md5 == copy.md5;
    return {relativePath,
            source.sha256,
            sha256Passed ? source.sha256 : copy.sha256,
            source.md5,
            md5Passed ? source.md5 : copy.md5,
            sha256Passed,
            md5Passed};
}

// The card file as it was when copied, so a later look at the card can tell
// whether a file there is the one this result vouches for.
FileVerifyResult& describingCardFile(FileVerifyResult& result, const FileEntry& entry) {
    result.sourceSize = entry.size;
    if (entry.modificationDate) result.sourceModifiedAt = entry.modificationDate->toUTC();
    result.sourceIdentity = entry.identity;
    return result;
}

}  // namespace

void FileCopier::verifyFilesQuick(const QList<FileEntry>& files, const QStringList& targets, const JobPtr& job,
                                  const std::atomic<bool>& cancel) {
    inBatches(files.size(), [this] { return parallelVerifiers(); }, cancel, [&](qsizetype i) {
        const FileEntry& entry = files[i];
        const QString& target = targets[i];
        FileVerifyResult result;
        struct stat info {};
        FileFailure::Reason reason = FileFailure::Reason::sizeDiffers;
        if (BeneathRoot::statPath(target, &info) != 0) {
            result = missingResult(entry.relativePath);
            reason = FileFailure::Reason::missingAtDestination;
        } else {
            const bool same = S_ISREG(info.st_mode) && qint64(info.st_size) == entry.size;
            result = {entry.relativePath, kDash, kDash, kDash, kDash, same, same};
        }
        describingCardFile(result, entry);
        const bool failed = !result.sha256Passed || !result.md5Passed;
        // Into the job at once; the engine announces it at frame pace and the
        // hop at the end announces the rest.
        job->noteCurrentFile(QStringLiteral("Quick Verify: ") + entry.relativePath);
        if (failed) job->queueFailedFile(FileFailure{entry.relativePath, reason, {}});
        job->queueFileResult(result);
        job->addValidated(1, failed ? 1 : 0);
    });
    MainThread::post([job] { job->announceProgress(); });
}

// One full verification, stage by stage, on the job's thread and its
// checkers: each copy is looked at as it stands, read back from the medium
// (the copies a batch ahead fetched meanwhile) and hashed beside its card
// file's digest, and its verdict goes into the job and the results; a
// sampler shows the files checked per second.
struct FileCopier::FullVerifyRun {
    FullVerifyRun(FileCopier& copier, const QList<FileEntry>& files, const QStringList& targets,
                  const QString& destinationRoot, const JobPtr& job, FullVerifyAlgorithm algorithm,
                  SourceDigests* digests, QList<FileVerifyResult>* allResults,
                  std::vector<std::optional<CopyPlaceRecord::VerifiedCopy>>* verifiedCopies,
                  std::atomic<bool>* cacheHintChecked, const std::atomic<bool>& cancel,
                  const EarlyReadBack* readBack, BoundCard* card)
        : copier(copier),
          files(files),
          targets(targets),
          destinationRoot(destinationRoot),
          job(job),
          algorithm(algorithm),
          digests(digests),
          allResults(allResults),
          verifiedCopies(verifiedCopies),
          cacheHintChecked(cacheHintChecked),
          cancel(cancel),
          readBack(readBack),
          card(card),
          ticker(std::chrono::milliseconds(500), [this] { sampleSpeed(); }),
          verifier(FolderPattern::makeVerifier()),
          fetched(size_t(files.size())),
          width(copier.parallelVerifiers()) {}

    FileCopier& copier;
    const QList<FileEntry>& files;
    const QStringList& targets;
    const QString& destinationRoot;
    const JobPtr& job;
    const FullVerifyAlgorithm algorithm;
    SourceDigests* const digests;
    QList<FileVerifyResult>* const allResults;
    std::vector<std::optional<CopyPlaceRecord::VerifiedCopy>>* const verifiedCopies;
    std::atomic<bool>* const cacheHintChecked;
    const std::atomic<bool>& cancel;
    const EarlyReadBack* const readBack;
    BoundCard* const card;

    // The speed sampler's state, then the sampler (its thread starts once
    // that state exists).
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    QList<double> samples;
    qint64 lastCount = 0;
    Ticker ticker;
    const ChecksumVerifier verifier;
    std::mutex resultsMutex;
    // While a batch hashes, the copies of the next one are already being read
    // back: each is dropped from memory first, so its bytes still come from
    // the medium, only sooner. The medium and the hashing then overlap.
    std::vector<std::atomic<bool>> fetched;
    std::atomic<int> width;

    void run() {
        inBatches(files.size(), [this] { return width = copier.parallelVerifiers(); }, cancel,
                  [this](qsizetype i) { checkOne(i); });
        ticker.stop();
        MainThread::post([job = job] {
            job->announceProgress();
            job->setVerifySpeed(0);
        });
    }

    void sampleSpeed() {
        const qint64 count = job->validatedFileCount();
        if (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(500)) return;
        samples << double(std::max<qint64>(0, count - lastCount)) / 0.5;
        if (samples.size() > 8) samples.removeFirst();
        double weighted = 0;
        double weights = 0;
        for (qsizetype i = 0; i < samples.size(); ++i) {
            weighted += samples[i] * double(i + 1);
            weights += double(i + 1);
        }
        const double speed = weighted / weights;
        MainThread::post([job = job, speed] { job->setVerifySpeed(speed); });
        lastCount = count;
    }

    void fetchAhead(qsizetype k) {
        if (k >= files.size()) return;
        const QString& target = targets[k];
        const int fd = BeneathRoot::openPath(target, O_RDONLY);
        if (fd < 0) return;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && qint64(info.st_size) == files[k].size) {
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
            fetched[size_t(k)] = true;
        }
        ::close(fd);
    }

    void checkOne(qsizetype i) {
        const FileEntry& entry = files[i];
        const QString& target = targets[i];
        FileVerifyResult result;
        FileFailure::Reason reason = FileFailure::Reason::contentDiffers;
        // The copy as it stands before it is read: a write after this look
        // gives it another modification time than the one kept for it.
        EarlyReadBack::Identity earlyIdentity;
        const std::optional<FileVerifyResult> early = readBack ? readBack->take(i, target, &earlyIdentity) : std::nullopt;
        std::optional<CopyPlaceRecord::VerifiedCopy> state =
            early ? std::optional<CopyPlaceRecord::VerifiedCopy>(verifiedCopyOf(earlyIdentity, target))
                  : regularFileState(target);
        const std::optional<qint64> size = state ? std::optional<qint64>(state->size) : std::nullopt;
        if (early) {
            result = *early;
        } else if (!size) {
            result = missingResult(entry.relativePath);
            reason = FileFailure::Reason::missingAtDestination;
        } else if (*size != entry.size) {
            result = {entry.relativePath, kDash, L10n::copierSizeMismatchDetail(entry.size, *size), kDash,
                      L10n::copierSizeMismatch(), false, false};
            reason = FileFailure::Reason::sizeDiffers;
        } else if (!readBackAndHash(i, entry, target, *size, &result, &reason)) {
            return;
        }
        recordVerdict(i, entry, result, reason, state);
    }

    static CopyPlaceRecord::VerifiedCopy verifiedCopyOf(const EarlyReadBack::Identity& identity,
                                                        const QString& target) {
        return {identity.size, identity.modifiedNs,
                CopyPlaceRecord::VerifiedCopy::Identity{quint64(identity.device), quint64(identity.inode),
                                                        identity.changedNs, {}, MountInstance::idOfPath(target)}};
    }

    // Read the copy back from the medium, not from memory.
    // (The copy dropped the pages of what it wrote; this covers the
    // files it kept.) Whether the hint holds is looked at once per run.
    void dropCachedCopy(qsizetype i, const QString& target, qint64 size) {
        const int fd = fetched[size_t(i)] ? -1 : BeneathRoot::openPath(target, O_RDONLY);
        if (fd < 0) return;
        if (size > 0 && !cacheHintChecked->exchange(true)) {
            if (!FileTransfer::dropCachedPages(fd, size)) logCacheHintIgnored(destinationRoot);
        } else {
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        }
        ::close(fd);
    }

    // False when a cancel cut a hash short: the file stays unverified.
    bool readBackAndHash(qsizetype i, const FileEntry& entry, const QString& target, qint64 size,
                         FileVerifyResult* result, FileFailure::Reason* reason) {
        dropCachedCopy(i, target, size);
        fetchAhead(i + width.load());
        ChecksumError copyError;
        const std::optional<DualHash> copy = verifier.computeDualHash(
            target, &copyError, &cancel, readHook(copier.m_tuning, entry.relativePath));
        // The source digest comes from the bytes the copy read off the
        // card; a file this run did not read is hashed from the card now.
        std::optional<DualHash> source = digests ? digests->get(entry.relativePath) : std::nullopt;
        ChecksumError sourceError;
        // Once the card went, a file that needs it fails at once with that reason.
        bool cardGone = false;
        if (!source && copy) {
            cardGone = card && !card->stillThere();
            if (!cardGone) source = verifier.computeDualHash(entry.sourceURL, &sourceError, &cancel);
            if (!source && card && !cardGone) cardGone = !card->isThere();
        }
        // A hash cut short by a cancel proves nothing either way: the
        // file stays unverified, neither passed nor failed.
        if (copyError.code == ECANCELED || sourceError.code == ECANCELED) return false;
        if (!copy || !source) {
            *result = errorResult(entry.relativePath);
            *reason = cardGone ? FileFailure::Reason::cardDisconnected : FileFailure::Reason::unreadable;
        } else {
            *result = hashedResult(entry.relativePath, *source, *copy);
        }
        return true;
    }

    void recordVerdict(qsizetype i, const FileEntry& entry, FileVerifyResult& result, FileFailure::Reason reason,
                       std::optional<CopyPlaceRecord::VerifiedCopy>& state) {
        describingCardFile(result, entry);
        const bool failed = !result.passed(algorithm);
        if (!failed && verifiedCopies) {
            // The digest of the bytes read back, so that a copy whose
            // identity moves later can be read again and compared with it.
            if (state && state->identity) state->identity->sha256 = result.targetSHA256.toLatin1();
            (*verifiedCopies)[size_t(i)] = state;
        }
        {
            std::lock_guard<std::mutex> lock(resultsMutex);
            allResults->append(result);
        }
        // Into the job at once; the engine announces it at frame pace and the
        // hop at the end announces the rest.
        if (failed) job->queueFailedFile(FileFailure{entry.relativePath, reason, {}});
        job->queueFileResult(result, kKeptFullResults);
        job->addValidated(1, failed ? 1 : 0);
        job->noteCurrentFile(QStringLiteral("Verify: ") + entry.relativePath);
        job->noteCurrentHashes(result.sourceSHA256, result.targetSHA256);
    }
};

void FileCopier::verifyFilesParallel(const QList<FileEntry>& files, const QStringList& targets,
                                     const QString& destinationRoot, const JobPtr& job, FullVerifyAlgorithm algorithm,
                                     SourceDigests* digests, QList<FileVerifyResult>* allResults,
                                     std::vector<std::optional<CopyPlaceRecord::VerifiedCopy>>* verifiedCopies,
                                     std::atomic<bool>* cacheHintChecked, const std::atomic<bool>& cancel,
                                     const EarlyReadBack* readBack, BoundCard* card) {
    FullVerifyRun(*this, files, targets, destinationRoot, job, algorithm, digests, allResults, verifiedCopies,
                  cacheHintChecked, cancel, readBack, card)
        .run();
}

namespace {

// Copies up to this size are read back whole in one read, in batches; larger
// ones through the verifier's own read-ahead.
constexpr qint64 kWholeReadBytes = ChecksumVerifier::kChunkSize;
// Copies a reader takes from the queue at once.
constexpr size_t kReadBatchFiles = 32;

// Reads `length` bytes from the start of `fd`; false when it ends sooner or fails.
bool readWhole(int fd, char* buffer, qint64 length) {
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, buffer + done, size_t(length - done), off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

}  // namespace

FileCopier::EarlyReadBack::EarlyReadBack(const QList<FileEntry>& files, const SourceDigests& digests, int width,
                                         const std::atomic<bool>& cancel, std::atomic<bool>* cacheHintChecked,
                                         QString destinationRoot, const Tuning& tuning)
    : m_files(files),
      m_digests(digests),
      m_cancel(cancel),
      m_tuning(tuning),
      m_cacheHintChecked(cacheHintChecked),
      m_destinationRoot(std::move(destinationRoot)),
      m_checked(size_t(files.size())) {
    for (int i = 0; i < std::max(1, width); ++i) m_threads.emplace_back(MainThread::inheriting([this] { work(); }));
}

FileCopier::EarlyReadBack::~EarlyReadBack() { stop(); }

void FileCopier::EarlyReadBack::add(qsizetype index, const QString& target) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) return;
        m_queue.emplace_back(index, target);
    }
    m_wake.notify_one();
}

void FileCopier::EarlyReadBack::finish() {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_idle.wait(lock, [this] { return m_stopping || (m_queue.empty() && m_reading == 0); });
    }
    stop();
}

void FileCopier::EarlyReadBack::stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        if (thread.joinable()) thread.join();
}

std::optional<FileVerifyResult> FileCopier::EarlyReadBack::take(qsizetype index, const QString& target,
                                                                 Identity* identity) const {
    std::optional<Checked> checked;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        checked = m_checked[size_t(index)];
    }
    if (!checked || checked->target != target || identityOf(target) != checked->identity) return std::nullopt;
    if (identity) *identity = checked->identity;
    return checked->result;
}

FileCopier::EarlyReadBack::Identity FileCopier::EarlyReadBack::identityOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
            qint64(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec};
}

std::optional<FileCopier::EarlyReadBack::Identity> FileCopier::EarlyReadBack::identityOf(const QString& path) {
    struct stat info {};
    if (BeneathRoot::statPath(path, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return identityOf(info);
}

void FileCopier::EarlyReadBack::work() {
    const ChecksumVerifier verifier = FolderPattern::makeVerifier();
    std::unique_ptr<char[]> buffer;
    DualHasher hasher;
    for (;;) {
        std::vector<std::pair<qsizetype, QString>> batch;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping) return;
            const size_t count = std::min(kReadBatchFiles, m_queue.size());
            for (size_t i = 0; i < count; ++i) {
                batch.push_back(std::move(m_queue.front()));
                m_queue.pop_front();
            }
            ++m_reading;
        }
        if (!m_cancel) readBatch(batch, verifier, buffer, hasher);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_reading;
        }
        m_idle.notify_all();
    }
}

// A copy opened for reading back, its read asked of the medium.
struct FileCopier::EarlyReadBack::Opened {
    qsizetype index = 0;
    const QString* target = nullptr;
    int fd = -1;
    Identity identity;
    DualHash source;
};

void FileCopier::EarlyReadBack::readBatch(const std::vector<std::pair<qsizetype, QString>>& batch,
                                          const ChecksumVerifier& verifier, std::unique_ptr<char[]>& buffer,
                                          DualHasher& hasher) {
    // First every copy of the batch is opened, its cached pages dropped (its
    // bytes must come from the medium) and its read started, so the medium
    // serves them together; then each is read and hashed in turn.
    std::vector<Opened> opened;
    opened.reserve(batch.size());
    for (const auto& [index, target] : batch) {
        if (m_cancel) break;
        const FileEntry& entry = m_files[index];
        const std::optional<DualHash> source = m_digests.get(entry.relativePath);
        if (!source) continue;
        if (entry.size > kWholeReadBytes) {
            readLarge(index, target, *source, verifier);
            continue;
        }
        const int fd = BeneathRoot::openPath(target, O_RDONLY);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || qint64(info.st_size) != entry.size) {
            ::close(fd);
            continue;
        }
        if (info.st_size > 0) {
            // Whether the destination honours the drop is looked at once per run.
            if (!m_cacheHintChecked->exchange(true)) {
                if (!FileTransfer::dropCachedPages(fd, info.st_size)) logCacheHintIgnored(m_destinationRoot);
            } else {
                ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            }
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
        }
        opened.push_back({index, &target, fd, identityOf(info), *source});
    }
    if (!buffer && !opened.empty()) buffer.reset(new char[size_t(kWholeReadBytes)]);
    for (const Opened& file : opened) {
        // Each copy read is one piece at most: a cancel waits for no more.
        const bool cancelled = m_cancel;
        if (!cancelled && m_tuning.beforeVerifyRead) m_tuning.beforeVerifyRead(m_files[file.index].relativePath, 0);
        const bool read = !cancelled && readWhole(file.fd, buffer.get(), file.identity.size);
        ::close(file.fd);
        if (!read) continue;
        hasher.reset();
        hasher.update(QByteArrayView(buffer.get(), file.identity.size));
        // The identity was taken before the read: a copy written meanwhile
        // has another change time, and take() turns it down.
        record(file.index, *file.target, file.identity, file.source, hasher.finalize());
    }
}

void FileCopier::EarlyReadBack::readLarge(qsizetype index, const QString& target, const DualHash& source,
                                          const ChecksumVerifier& verifier) {
    // Its cached pages were dropped when it was put in place: what is read
    // now comes from the medium.
    const std::optional<Identity> before = identityOf(target);
    if (!before || before->size != m_files[index].size) return;
    const std::optional<DualHash> copy =
        verifier.computeDualHash(target, nullptr, &m_cancel, readHook(m_tuning, m_files[index].relativePath));
    // A copy that changed while it was read (or whose read a cancel cut
    // short) is left to the verification stage.
    if (!copy || identityOf(target) != before) return;
    record(index, target, *before, source, *copy);
}

void FileCopier::EarlyReadBack::record(qsizetype index, const QString& target, const Identity& identity,
                                       const DualHash& source, const DualHash& copy) {
    const FileVerifyResult result = hashedResult(m_files[index].relativePath, source, copy);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_checked[size_t(index)] = Checked{target, identity, result};
}
