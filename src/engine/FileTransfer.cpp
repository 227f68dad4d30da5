#include "engine/FileTransfer.h"

#include "engine/RetrySchedule.h"
#include "platform/BeneathRoot.h"
#include "platform/Console.h"
#include "platform/NameLimit.h"
#include "platform/NativeName.h"
#include "platform/PathText.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <utility>
#include <sys/mman.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace FileTransfer {

QString partPathFor(const QString& target) {
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    return target.left(slash + 1) + NameLimit::fitInFolder(target.left(slash + 1), target.mid(slash + 1), kPartSuffix);
}

namespace {


class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd) {
        close();
        m_fd = fd;
    }
    void close() {
        if (m_fd >= 0) ::close(m_fd);  // a close error never fails a copy
        m_fd = -1;
    }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd = -1;
};

// Opens a source for reading: never through a link, and only a regular file.
// `readAhead`: the file is read in several pieces, so the kernel may read
// further ahead (a small file is read in one).
EngineStatus openSource(const QString& path, Fd& fd, struct stat* info, bool readAhead = true) {
    int rootFd = -1;
    QByteArray relative;
    // A copy below a bound destination is read beneath it; a card's name
    // keeps its bytes, UTF-8 or not (see FileEntry::sourceURL).
    if (BeneathRoot::splitHeld(path, &rootFd, &relative))
        fd.reset(BeneathRoot::open(rootFd, relative, O_RDONLY));
    else
        fd.reset(::open(NativeName::encode(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) return EngineError::posix(errno, QStringLiteral("Cannot open"), path);
    if (::fstat(fd.get(), info) != 0) return EngineError::posix(errno, QStringLiteral("Cannot read"), path);
    if (!S_ISREG(info->st_mode)) return EngineError::posix(EINVAL, QStringLiteral("Not a regular file:"), path);
    if (readAhead) ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::nullopt;
}

// What stands at `path` without following a link: 0 nothing, 1 regular file,
// 2 other, 3 a link at it or on the way to it.
int lstatKind(const QString& path, struct stat* info) {
    if (BeneathRoot::statPath(path, info) != 0) return errno == ELOOP ? 3 : 0;
    return S_ISREG(info->st_mode) ? 1 : 2;
}

// Whether the copy may write into, finish or set the times of the file it
// looked at: a regular file no other name leads to. A second link (planted
// by anyone who can write the drive) is a file elsewhere that would take the
// writes; what has one stays as it is. (A count of 0 is what some FUSE
// drivers report for every file: no second name is shown.)
bool onlyNameOf(const struct stat& info) { return S_ISREG(info.st_mode) && info.st_nlink <= 1; }

// Removes a leftover part file; refuses anything that is not a regular file.
EngineStatus removeLeftoverPart(const QString& part) {
    struct stat info {};
    switch (lstatKind(part, &info)) {
    case 0: return std::nullopt;
    case 1:
        if (BeneathRoot::unlinkPath(part) != 0 && errno != ENOENT)
            return EngineError::posix(errno, QStringLiteral("Cannot remove"), part);
        return std::nullopt;
    case 3: return EngineError::linkInTheWay(QStringLiteral("Cannot remove"), part);
    default: return EngineError::posix(EEXIST, QStringLiteral("Not a regular file in the way:"), part);
    }
}

// Part files are opened for reading too: the check that their cached pages
// were dropped maps them.
EngineStatus createPart(const QString& part, Fd& fd, mode_t mode = 0644) {
    fd.reset(BeneathRoot::openPath(part, O_RDWR | O_CREAT | O_EXCL, mode));
    if (!fd.valid()) return EngineError::posix(errno, QStringLiteral("Cannot create"), part);
    return std::nullopt;
}

ssize_t preadFull(int fd, char* buffer, qint64 length, qint64 offset) {
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, buffer + done, size_t(length - done), off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += n;
    }
    return ssize_t(done);
}

// What a file being written stops for: a cancel, or a destination that went.
// A file of a piece or less is written whole however soon a cancel comes (it
// takes a moment at most); a large one keeps what it has in its part file.
enum class Stops { forCancel, onlyForLostDestination };

EngineStatus stopReason(const Environment& env, Stops stops) {
    if (stops == Stops::forCancel && env.cancel && env.cancel->load()) return EngineError::cancelled();
    if (env.sourceGone)
        if (EngineStatus gone = env.sourceGone(false)) return gone;
    if (env.destinationGone) return env.destinationGone(false);
    return std::nullopt;
}

// What stops the writing of a finished part's bytes into its name (see
// renameIntoPlaceIn): the destination going, and with `forCancel` a cancel.
// The card is read no more by then.
EngineStatus placingStop(const Environment& env, bool forCancel) {
    if (forCancel && env.cancel && env.cancel->load()) return EngineError::cancelled();
    if (env.destinationGone) return env.destinationGone(false);
    return std::nullopt;
}

void countWritten(const Environment& env, qint64 bytes) {
    if (env.bytesWritten && bytes > 0) env.bytesWritten->fetch_add(bytes, std::memory_order_relaxed);
}

// Writes `length` bytes at `offset`, paced by the speed limit, in pieces
// between which what `stops` names stops it.
EngineStatus writeAt(int fd, const QString& path, const char* data, qint64 length, qint64 offset,
                     const Environment& env, Stops stops) {
    const bool paced = env.throttle && env.throttle->limit() > 0;
    qint64 done = 0;
    while (done < length) {
        if (EngineStatus stop = stopReason(env, stops)) return stop;
        qint64 slice = std::min(length - done, kCancelPieceBytes);
        if (paced) {
            slice = std::min(slice, IoThrottle::kSliceBytes);
            if (!env.throttle->acquire(slice, env.cancel)) return EngineError::cancelled();
        }
        qint64 sliceDone = 0;
        while (sliceDone < slice) {
            const ssize_t n = ::pwrite(fd, data + done + sliceDone, size_t(slice - sliceDone),
                                       off_t(offset + done + sliceDone));
            if (n < 0) {
                if (errno == EINTR) continue;
                return EngineError::posix(errno, QStringLiteral("Cannot write"), path);
            }
            sliceDone += n;
            countWritten(env, n);
        }
        done += slice;
    }
    return std::nullopt;
}

// A copy buffer of at least `size` bytes, kept by the calling thread: the
// engine's worker threads live for a whole copy, and a fresh multi-megabyte
// buffer per file would be mapped and faulted in page by page every time.
char* threadBuffer(qint64 size) {
    thread_local std::unique_ptr<char[]> buffer;
    thread_local qint64 capacity = 0;
    if (capacity < size) {
        buffer.reset();
        buffer.reset(new char[size_t(size)]);
        capacity = size;
    }
    return buffer.get();
}

EngineError shortSource(const QString& path, qint64 got, qint64 expected) {
    return {QStringLiteral("CopyShortSource"), -3,
            QStringLiteral("Source ended after %1 of %2 bytes: %3")
                .arg(QString::number(got), QString::number(expected), path)};
}

// Flushes a finished part file to the medium, so a crash after the rename
// never finds the final name over data that was still in memory, and with
// `dropCache` drops its cached pages, so that verification reads back what
// the medium holds.
EngineStatus flushPart(int fd, const QString& part, qint64 size, const Environment& env,
                       bool fileSystemFlushed = false, bool dropCache = true) {
    // After a flush of the whole file system that reported no write error
    // since this file was opened, its data is on the medium whole: nothing is
    // left to wait for.
    const int result = env.syncFile ? env.syncFile(fd) : fileSystemFlushed ? 0 : ::fdatasync(fd);
    if (result != 0) return EngineError::posix(errno ? errno : EIO, QStringLiteral("Cannot flush"), part);
    if (!dropCache) return std::nullopt;
    // Whether the file system honours the drop is a property of the
    // destination: looked at once per run, not for every file.
    if (size > 0 && env.cacheHintChecked && !env.cacheHintChecked->exchange(true)) {
        if (!dropCachedPages(fd, size) && env.cacheHintIgnored) env.cacheHintIgnored();
    } else {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    }
    return std::nullopt;
}

EngineStatus renameIntoPlace(const QString& part, const QString& target) {
    if (BeneathRoot::renamePath(part, target) != 0)
        return EngineError::posix(errno, QStringLiteral("Cannot move into place"), target);
    return std::nullopt;
}

// Feeds `sink` the source bytes [from, to) read from `fd`; a cancel stops it.
EngineStatus feedRange(int fd, const QString& path, SourceSink* sink, qint64 from, qint64 to, char* buffer,
                       qint64 bufferSize, const Environment& env) {
    qint64 at = from;
    while (at < to) {
        if (env.cancel && env.cancel->load()) return EngineError::cancelled();
        const ssize_t n = preadFull(fd, buffer, std::min(bufferSize, to - at), at);
        if (n < 0) return EngineError::posix(errno, QStringLiteral("Cannot read"), path);
        if (n == 0) return shortSource(path, at, to);
        sink->feed(buffer, n);
        at += n;
    }
    return std::nullopt;
}

// No attempt of a file follows once its destination or its card went: it
// cannot pass. `failure` becomes the card's going where that was the cause.
bool destinationWent(const Environment& env) { return env.destinationGone && env.destinationGone(true).has_value(); }
bool sourceWent(const Environment& env, EngineStatus* failure) {
    if (!env.sourceGone) return false;
    EngineStatus gone = env.sourceGone(true);
    if (!gone) return false;
    if (failure && *failure && !(*failure)->isCancellation()) *failure = gone;
    return true;
}
bool neitherWent(const Environment& env, EngineStatus* failure) {
    return !sourceWent(env, failure) && !destinationWent(env);
}

bool waitBeforeRetry(const Environment& env, int attempt, bool networkError) {
    return env.clock->sleepFor(RetrySchedule::waitMilliseconds(attempt, networkError), env.cancel);
}

}  // namespace

bool dropCachedPages(int fd, qint64 size) {
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    if (size <= 0) return true;
    // Look at the first megabyte: pages still resident mean the hint was ignored.
    const qint64 probe = std::min<qint64>(size, 1 << 20);
    void* map = ::mmap(nullptr, size_t(probe), PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) return true;  // cannot tell; assume it worked
    const long page = ::sysconf(_SC_PAGESIZE);
    const size_t pages = size_t((probe + page - 1) / page);
    std::unique_ptr<unsigned char[]> residency(new unsigned char[pages]);
    bool dropped = true;
    if (::mincore(map, size_t(probe), residency.get()) == 0) {
        for (size_t i = 0; i < pages; ++i)
            if (residency[i] & 1) {
                dropped = false;
                break;
            }
    }
    ::munmap(map, size_t(probe));
    return dropped;
}

EngineStatus flushFileSystem(const QString& root, const std::function<int(int fd)>& syncFileSystem) {
    const int fd = BeneathRoot::openPath(root, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return EngineError::posix(errno, QStringLiteral("Cannot open"), root);
    const int result = syncFileSystem ? syncFileSystem(fd) : ::syncfs(fd);
    const int code = errno ? errno : EIO;
    ::close(fd);
    if (result != 0) return EngineError::posix(code, QStringLiteral("Cannot flush"), root);
    return std::nullopt;
}

EngineStatus readWholeFile(const QString& path, const std::function<void(const char*, qint64)>& feed,
                           bool dropCache, qint64 limit) {
    Fd fd;
    struct stat info {};
    if (EngineStatus error = openSource(path, fd, &info)) return error;
    if (dropCache) ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_DONTNEED);
    constexpr qint64 kBuffer = 8 * 1024 * 1024;
    char* const buffer = threadBuffer(kBuffer);
    qint64 at = 0;
    for (;;) {
        qint64 want = kBuffer;
        if (limit >= 0) want = std::min(want, limit - at);
        if (want <= 0) break;
        const ssize_t n = preadFull(fd.get(), buffer, want, at);
        if (n < 0) return EngineError::posix(errno, QStringLiteral("Cannot read"), path);
        if (n == 0) break;
        feed(buffer, n);
        at += n;
    }
    if (limit >= 0 && at < limit) return shortSource(path, at, limit);
    if (dropCache) ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_DONTNEED);
    return std::nullopt;
}

namespace {

// Whether the kernel may copy from `source` into the part file `out`. Not on
// one device of a file system that can clone: there copy_file_range may
// share the source's blocks instead of writing new ones, and a copy meant
// to survive its source must own its blocks.
bool mayCopyInKernel(const struct stat& source, int out) {
    struct stat target {};
    if (::fstat(out, &target) != 0) return false;
    if (source.st_dev != target.st_dev) return true;
    struct statfs fs {};
    return ::fstatfs(out, &fs) == 0 && fs.f_type == EXT4_SUPER_MAGIC;  // ext2/3/4 never clone
}

// The same answer from what is known of the target's folder.
bool mayCopyInKernel(const struct stat& source, const FolderFacts& folder) {
    return source.st_dev != folder.device || folder.neverClones;
}

// The process's file-creation mask, as the kernel shows it (reading it
// through umask() would change it for a moment under other threads).
std::optional<mode_t> processUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("Umask:")) continue;
        bool ok = false;
        const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
        if (ok) return mode_t(mask);
    }
    return std::nullopt;
}

// Whether the folder has a default ACL, which decides a new file's bits in
// place of the umask; nothing when that cannot be told.
std::optional<bool> hasDefaultAcl(int folderFd) {
    if (::fgetxattr(folderFd, "system.posix_acl_default", nullptr, 0) >= 0) return true;
    if (errno == ENODATA || errno == ENOTSUP) return false;
    return std::nullopt;
}

constexpr qint64 kEarlyWritebackBytes = 1 << 20;

// Orders the part files by their opening: a flush of the file system reports
// the write errors since the opening of the descriptor it is given.
std::atomic<quint64> partsOpened{0};

// One attempt at writing a small file whole into its part file: the source's
// bytes and permission bits, writeback started; its times go to
// `sourceTimes`. Leaves the part file open in `out`, neither flushed nor
// renamed. The source is read up to the size it has when opened, with no
// further read to find its end.
EngineStatus writeSmallPartOnce(const QString& source, const QString& part, const QString& target,
                                qint64 expectedSize, const Environment& env, SourceSink* sink, char* buffer,
                                qint64 bufferSize, const FolderFacts* folder, Fd& out, qint64* written,
                                quint64* openedOrder, struct timespec sourceTimes[2]) {
    if (sink) {
        sink->complete = false;
        if (sink->reset) sink->reset();
    }
    Fd in;
    struct stat info {};
    if (EngineStatus error = openSource(source, in, &info, false)) return error;
    // The part is created with the card file's permission bits; they need
    // setting again only where the folder would not give them as they are.
    const mode_t mode = (info.st_mode & 0777) | S_IRUSR | S_IWUSR;
    const bool modeAsCreated = folder && folder->creationMask && (mode & *folder->creationMask) == 0;
    // One that takes longer stops at a cancel, and is written again next time.
    const Stops stops = expectedSize > kCancelPieceBytes ? Stops::forCancel : Stops::onlyForLostDestination;
    // A part file is rarely in the way: create first, clear only on a clash.
    if (EngineStatus error = createPart(part, out, mode)) {
        if (error->code != EEXIST) return error;
        if (EngineStatus removal = removeLeftoverPart(part)) return removal;
        if (EngineStatus again = createPart(part, out, mode)) return again;
    }
    *openedOrder = ++partsOpened;
    const qint64 sourceSize = qint64(info.st_size);
    qint64 at = 0;
    bool inKernel = !sink && !env.writeFault && !(env.throttle && env.throttle->limit() > 0) &&
                    (folder ? mayCopyInKernel(info, *folder) : mayCopyInKernel(info, out.get()));
    while (inKernel && at < sourceSize) {
        if (EngineStatus stop = stopReason(env, stops)) return stop;
        // Nothing here needs to see the bytes: the kernel moves them without
        // a trip through this process.
        loff_t from = at;
        loff_t to = at;
        const ssize_t n = ::copy_file_range(in.get(), &from, out.get(), &to, size_t(kCancelPieceBytes), 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (at == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) break;
            return EngineError::posix(errno, QStringLiteral("Cannot copy"), source);
        }
        if (n == 0) break;
        at += n;
        countWritten(env, n);
    }
    if (!inKernel || at == 0) {
        while (at < sourceSize) {
            const ssize_t n = preadFull(in.get(), buffer, std::min(bufferSize, sourceSize - at), at);
            if (n < 0) return EngineError::posix(errno, QStringLiteral("Cannot read"), source);
            if (n == 0) break;
            if (sink) sink->feed(buffer, n);
            if (env.writeFault) env.writeFault(target, at, buffer, n);
            if (EngineStatus error = writeAt(out.get(), part, buffer, n, at, env, stops)) return error;
            at += n;
        }
    }
    if (at < expectedSize) return shortSource(source, at, expectedSize);
    if (!modeAsCreated) ::fchmod(out.get(), mode);
    // The times are set once the copy has its final name (keepSourceTimes):
    // set on the open part file, a share or a FAT driver would lose them.
    sourceTimes[0] = info.st_atim;
    sourceTimes[1] = info.st_mtim;
    // A file of some size heads for the medium now, so its flush later only
    // waits. Small files are left to the flush of their batch, which writes
    // them out together instead of one request (and one block allocation)
    // each.
    if (at >= kEarlyWritebackBytes) ::sync_file_range(out.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    if (sink) sink->complete = true;
    *written = at;
    return std::nullopt;
}

void removePartAfterFailure(const QString& part) {
    struct stat info {};
    if (lstatKind(part, &info) == 1) BeneathRoot::unlinkPath(part);
}

qint64 smallBufferSize(qint64 expectedSize) { return std::clamp<qint64>(expectedSize + 1, 64 * 1024, 8 * 1024 * 1024); }

// Runs `attempt(k)`, one write of a small file's part, for k from
// `firstAttempt` up to `attemptLimit` - 1. A failed attempt's part file is
// removed, so a retry starts from nothing; a cancel ends the attempts at once,
// and the back-off waits between them.
template <typename Attempt>
EngineStatus withSmallFileRetries(const QString& part, int attemptLimit, const Environment& env, Attempt attempt,
                                  int firstAttempt = 0) {
    EngineStatus last;
    for (int k = firstAttempt; k < attemptLimit; ++k) {
        last = attempt(k);
        if (!last) return std::nullopt;
        removePartAfterFailure(part);
        if (last->isCancellation() || !RetrySchedule::waitingMayHelp(*last) || !neitherWent(env, &last)) return last;
        if (k < attemptLimit - 1 && !waitBeforeRetry(env, k, false)) return EngineError::cancelled();
    }
    if (!last) return EngineError{QStringLiteral("CopyFailed"), -1, QStringLiteral("CopyFailed")};
    return last;
}

// Compares the part file's bytes [from, to) with the source's, in blocks of
// `block` bytes (the buffer holds two). The part file is flushed and its
// cached pages dropped first, so the comparison sees what the destination
// medium holds. `*matches` is false when the bytes differ or the part file
// cannot be read back: either way it cannot be continued. Only a source that
// cannot be read (or ends early) or a cancel is an error; the source bytes go
// to `sink` as they are read.
EngineStatus proveResumedPrefix(int sourceFd, const QString& source, int partFd, qint64 from, qint64 to,
                                char* buffer, qint64 block, const Environment& env, SourceSink* sink, bool* matches) {
    *matches = false;
    if (::fdatasync(partFd) != 0) return std::nullopt;
    ::posix_fadvise(partFd, off_t(from), off_t(to - from), POSIX_FADV_DONTNEED);
    char* const fromSource = buffer;
    char* const fromPart = buffer + block;
    for (qint64 at = from; at < to;) {
        if (env.cancel && env.cancel->load()) return EngineError::cancelled();
        const qint64 want = std::min(block, to - at);
        const ssize_t n = preadFull(sourceFd, fromSource, want, at);
        if (n < 0) return EngineError::posix(errno, QStringLiteral("Cannot read"), source);
        if (n < want) return shortSource(source, at + n, to);
        if (preadFull(partFd, fromPart, want, at) != want) return std::nullopt;
        if (std::memcmp(fromSource, fromPart, size_t(want)) != 0) return std::nullopt;
        if (sink) sink->feed(fromSource, want);
        at += want;
    }
    *matches = true;
    return std::nullopt;
}

// A refusal of the mode a file was opened in, not of the file: another mode
// may be taken (GVfs answers O_RDWR on a file that exists with EOPNOTSUPP).
bool refusesMode(int code) {
    return code == EOPNOTSUPP || code == ENOTSUP || code == EINVAL || code == EACCES || code == EPERM;
}

// Opens the part file an earlier attempt or run left, to go on writing it:
// read-write where its file system allows that, else for appending, with a
// descriptor of its own (`reader`, invalid when reading is refused too) to
// read back what it holds. `*appendOnly` says which.
EngineStatus openPartToContinue(const QString& part, const Environment& env, Fd& out, Fd& reader, bool* appendOnly) {
    auto openWith = [&](int flags) {
        // Reached beneath the bound destination root: no link on the way is followed.
        return env.openExistingPart ? env.openExistingPart(QFile::encodeName(part), flags)
                                    : BeneathRoot::openPath(part, flags);
    };
    *appendOnly = false;
    reader.close();
    out.reset(openWith(O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (out.valid()) return std::nullopt;
    if (!refusesMode(errno)) return EngineError::posix(errno, QStringLiteral("Cannot open"), part);
    out.reset(openWith(O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
    if (!out.valid()) return EngineError::posix(errno, QStringLiteral("Cannot open"), part);
    reader.reset(openWith(O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    *appendOnly = true;
    return std::nullopt;
}

}  // namespace

WrittenPart::~WrittenPart() {
    if (fd >= 0) ::close(fd);
}

WrittenPart::WrittenPart(WrittenPart&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      part(std::move(other.part)),
      target(std::move(other.target)),
      size(other.size),
      openedOrder(other.openedOrder),
      attempt(other.attempt),
      mayReplace(other.mayReplace) {
    std::copy(std::begin(other.sourceTimes), std::end(other.sourceTimes), sourceTimes);
}

WrittenPart& WrittenPart::operator=(WrittenPart&& other) noexcept {
    if (this != &other) {
        if (fd >= 0) ::close(fd);
        fd = std::exchange(other.fd, -1);
        part = std::move(other.part);
        target = std::move(other.target);
        size = other.size;
        openedOrder = other.openedOrder;
        attempt = other.attempt;
        mayReplace = other.mayReplace;
        std::copy(std::begin(other.sourceTimes), std::end(other.sourceTimes), sourceTimes);
    }
    return *this;
}

FolderFacts lookAtFolder(const QString& folder) {
    FolderFacts facts;
    Fd held(BeneathRoot::openPath(folder, O_RDONLY | O_DIRECTORY));
    struct stat info {};
    struct statfs fs {};
    if (!held.valid() || ::fstat(held.get(), &info) != 0 || ::fstatfs(held.get(), &fs) != 0) return facts;
    facts.device = info.st_dev;
    facts.neverClones = fs.f_type == EXT4_SUPER_MAGIC;
    if (hasDefaultAcl(held.get()) == std::optional<bool>(false)) facts.creationMask = processUmask();
    facts.known = true;
    return facts;
}

EngineStatus writeSmallFilePart(const QString& source, const QString& target, qint64 expectedSize, int attemptLimit,
                                const Environment& env, SourceSink* sink, WrittenPart* written,
                                const FolderFacts* folder) {
    if (folder && !folder->known) folder = nullptr;
    const QString part = partPathFor(target);
    const qint64 bufferSize = smallBufferSize(expectedSize);
    char* const buffer = threadBuffer(bufferSize);
    return withSmallFileRetries(part, attemptLimit, env, [&](int k) -> EngineStatus {
        Fd out;  // closed on a failure before the part file is removed
        qint64 size = 0;
        quint64 order = 0;
        if (EngineStatus error = writeSmallPartOnce(source, part, target, expectedSize, env, sink, buffer, bufferSize,
                                                    folder, out, &size, &order, written->sourceTimes))
            return error;
        written->fd = out.release();
        written->part = part;
        written->target = target;
        written->size = size;
        written->openedOrder = order;
        written->attempt = k;
        return std::nullopt;
    });
}

namespace {

// The coarsest step in which a destination keeps modification times: FAT's
// two seconds. A time the copy shows within it of the card's is the card's.
constexpr qint64 kCoarsestTimeStepNs = 2'000'000'000;

qint64 nanoseconds(const struct timespec& time) { return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec; }

// The modification time of the name `leaf` in the open folder `folder` (a
// link there is not followed) as its file system reports it; with
// `askAgain` a FUSE or network mount is asked rather than answered from the
// kernel's cache (which the answer to a change of times has just renewed).
std::optional<struct timespec> shownModifiedTime(int folder, const QByteArray& leaf, bool askAgain) {
    struct statx info {};
    const int flags = AT_SYMLINK_NOFOLLOW | (askAgain ? AT_STATX_FORCE_SYNC : AT_STATX_SYNC_AS_STAT);
    if (::statx(folder, leaf.constData(), flags, STATX_MTIME, &info) != 0 || !(info.stx_mask & STATX_MTIME))
        return std::nullopt;
    return timespec{info.stx_mtime.tv_sec, long(info.stx_mtime.tv_nsec)};
}

constexpr unsigned long kFuseMagic = 0x65735546;

// Whether a flush of the whole file system holding `fd` brings its files to
// the medium. Not on FUSE without a block device: the kernel passes syncfs to
// no FUSE server but a virtual machine's, so a share's server (or a FAT
// driver over an image file) keeps what it was sent wherever it keeps it. A
// FUSE drive on a block device (fuseblk: exFAT, NTFS) writes through that
// device, which syncfs flushes. An anonymous device has major number 0.
bool syncfsReachesMedium(int fd) {
    struct statfs fs {};
    struct stat info {};
    if (::fstatfs(fd, &fs) != 0 || ::fstat(fd, &info) != 0) return false;
    return static_cast<unsigned long>(fs.f_type) != kFuseMagic || major(info.st_dev) != 0;
}

}  // namespace

namespace {

// keepSourceTimes on the copy named `leaf` in the open folder `folder`.
std::optional<struct timespec> keepSourceTimesIn(int folder, const QByteArray& leaf, const QString& target,
                                                 const struct timespec times[2], const Environment& env,
                                                 bool setOnOpenFile) {
    std::optional<struct timespec> shown;
    if (setOnOpenFile) {
        // Closed and renamed since: what this mount remembers of the times
        // set on the open file may be what the share has already replaced.
        shown = shownModifiedTime(folder, leaf, true);
        if (shown && nanoseconds(*shown) == nanoseconds(times[1])) return shown;
    }
    // Now that the file is closed and has its final name, nothing stamps it
    // again: what is set by path stays. The copy was just renamed there by
    // this copy: the name is not looked at first (a link put there since
    // has its own times set, never those of what it points at). A file
    // another name leads to is not the one the copy put there: its times
    // stay.
    struct stat standing {};
    if (::fstatat(folder, leaf.constData(), &standing, AT_SYMLINK_NOFOLLOW) != 0 || !onlyNameOf(standing))
        return std::nullopt;
    const int setError = ::utimensat(folder, leaf.constData(), times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    // A share that drops (or a drive that goes) at this moment answers the
    // change or the look with a lost connection: that says nothing of the
    // times its files keep.
    const bool unreachable = setError != 0 && RetrySchedule::isNetworkError(EngineError::posix(setError, {}));
    shown = shownModifiedTime(folder, leaf, false);
    if (!shown || unreachable) return shown;
    if (std::llabs(nanoseconds(*shown) - nanoseconds(times[1])) >= kCoarsestTimeStepNs) {
        if (env.timesNotKept) env.timesNotKept(target);
    }
    return shown;
}

}  // namespace

std::optional<struct timespec> keepSourceTimes(const QString& target, const struct timespec times[2],
                                               const Environment& env, bool setOnOpenFile) {
    QByteArray leaf;
    Fd folder(BeneathRoot::openFolderOfPath(target, &leaf));
    if (!folder.valid()) return std::nullopt;
    return keepSourceTimesIn(folder.get(), leaf, target, times, env, setOnOpenFile);
}

EngineStatus flushFileSystemOf(int fd, const QString& path) {
    if (!syncfsReachesMedium(fd))
        return EngineError::posix(EOPNOTSUPP, QStringLiteral("No flush of the whole file system for"), path);
    if (::syncfs(fd) != 0) return EngineError::posix(errno ? errno : EIO, QStringLiteral("Cannot flush"), path);
    return std::nullopt;
}

namespace {

// Whether a file system refuses renameat2's flags (FUSE servers without
// them, NFS), rather than the rename.
bool refusesRenameFlags(int code) { return code == EINVAL || code == ENOSYS || code == EOPNOTSUPP; }

}  // namespace

namespace {

// Removes the file this copy made at a name and could not finish, only while
// the name still leads to it: another program's file made there meanwhile
// stays.
void withdrawOwnFile(int folder, const QByteArray& targetLeaf, const struct stat& made) {
    struct stat now {};
    if (::fstatat(folder, targetLeaf.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == made.st_dev &&
        now.st_ino == made.st_ino)
        ::unlinkat(folder, targetLeaf.constData(), 0);
}

// Writes the bytes [from, size) of the open file `in` into the open file
// `out` at the same offsets; errno on false, ECANCELED once `stop` says so
// (asked before each piece).
bool copyBetween(int in, int out, qint64 from, qint64 size, const std::function<bool()>& stop = {}) {
    constexpr qint64 kBlock = 1024 * 1024;
    std::unique_ptr<char[]> buffer(new char[size_t(std::min(kBlock, std::max<qint64>(size - from, 1)))]);
    for (qint64 at = from; at < size;) {
        if (stop && stop()) {
            errno = ECANCELED;
            return false;
        }
        const qint64 want = std::min(kBlock, size - at);
        const ssize_t n = preadFull(in, buffer.get(), want, at);
        if (n < 0) return false;
        if (n < want) {
            errno = EIO;  // the part file was cut short under the copy
            return false;
        }
        for (qint64 done = 0; done < n;) {
            const ssize_t w = ::pwrite(out, buffer.get() + done, size_t(n - done), off_t(at + done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += w;
        }
        at += n;
    }
    return true;
}

// Whether the name `leaf` in `folder` still leads to the file `made`.
bool nameLeadsTo(int folder, const QByteArray& leaf, const struct stat& made) {
    struct stat now {};
    return ::fstatat(folder, leaf.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == made.st_dev &&
           now.st_ino == made.st_ino;
}

// A name taken where the file system cannot be told to let a rename replace
// nothing (exfat-fuse, NFS): a look at the name and then a rename would
// replace a file that arrived in between, and no look can be close enough.
// So the copy never renames onto the name. The name is created exclusively
// (O_EXCL is decided under the folder's lock, on FUSE as on any drive) and
// the copy's bytes are written into that very file and flushed to the medium
// before it counts; the part file stays whole until then, and goes after. A
// program that removes the file meanwhile and makes its own there keeps the
// name: the bytes went into a file no name leads to, and the copy fails with
// EEXIST, to be judged again by the conflict policy.
bool writeIntoOwnName(int folder, const QByteArray& partLeaf, const QByteArray& targetLeaf,
                      const std::function<void()>& beforeTakingName, const std::function<bool()>& stop) {
    Fd part(::openat(folder, partLeaf.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat partInfo {};
    if (!part.valid() || ::fstat(part.get(), &partInfo) != 0) return false;
    Fd own(::openat(folder, targetLeaf.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    partInfo.st_mode & 0777));
    if (!own.valid()) return false;  // EEXIST: something stands there
    struct stat made {};
    // Without its identity the file cannot be told from one made in its
    // place: it is left, empty, rather than removed by its name.
    if (::fstat(own.get(), &made) != 0) return false;
    if (beforeTakingName) beforeTakingName();
    ::fchmod(own.get(), partInfo.st_mode & 07777);
    int code = copyBetween(part.get(), own.get(), 0, qint64(partInfo.st_size), stop) ? 0 : (errno ? errno : EIO);
    if (code == 0 && ::fsync(own.get()) != 0) code = errno ? errno : EIO;
    if (code == 0 && !nameLeadsTo(folder, targetLeaf, made)) {
        errno = EEXIST;
        return false;
    }
    if (code != 0) {
        own.close();
        withdrawOwnFile(folder, targetLeaf, made);
        errno = code;
        return false;
    }
    ::unlinkat(folder, partLeaf.constData(), 0);
    return true;
}

}  // namespace

bool renameIntoPlaceIn(int folder, const QByteArray& partLeaf, const QByteArray& targetLeaf, bool mayReplace,
                       const std::function<void()>& beforeTakingName, const std::function<bool()>& stop) {
    if (mayReplace) return ::renameat(folder, partLeaf.constData(), folder, targetLeaf.constData()) == 0;
    if (::renameat2(folder, partLeaf.constData(), folder, targetLeaf.constData(), RENAME_NOREPLACE) == 0) return true;
    if (!refusesRenameFlags(errno)) return false;
    return writeIntoOwnName(folder, partLeaf, targetLeaf, beforeTakingName, stop);
}

namespace {

// Renames a part into place only where nothing stands at the target, as a
// small file's part is (see renameIntoPlaceIn).
EngineStatus renameIntoPlaceAlone(const QString& part, const QString& target, const Environment& env) {
    QByteArray targetLeaf;
    Fd folder(BeneathRoot::openFolderOfPath(target, &targetLeaf));
    if (!folder.valid()) return EngineError::posix(errno, QStringLiteral("Cannot move into place"), target);
    const QByteArray partLeaf = QFile::encodeName(part.mid(part.lastIndexOf(QLatin1Char('/')) + 1));
    std::function<void()> beforeTakingName;
    if (env.beforeTakingName) beforeTakingName = [&] { env.beforeTakingName(target); };
    // Writing into the name takes as long as writing the file: it stops at a
    // cancel and when the drive goes, the part file kept whole.
    auto stop = [&env] { return placingStop(env, true).has_value(); };
    if (!renameIntoPlaceIn(folder.get(), partLeaf, targetLeaf, false, beforeTakingName, stop)) {
        int code = errno;
        if (code == ECANCELED)
            if (EngineStatus stopped = placingStop(env, true)) return stopped;
        // A link in the way is named as one, whichever way it was met.
        struct stat standing {};
        if (code == EEXIST && ::fstatat(folder.get(), targetLeaf.constData(), &standing, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(standing.st_mode))
            code = ELOOP;
        return EngineError::posix(code, QStringLiteral("Cannot move into place"), target);
    }
    return std::nullopt;
}

}  // namespace

EngineStatus placeWrittenPart(WrittenPart& written, const Environment& env, bool fileSystemFlushed, bool dropCache) {
    EngineStatus error = flushPart(written.fd, written.part, written.size, env, fileSystemFlushed, dropCache);
    ::close(written.fd);
    written.fd = -1;
    // The part and its target share a folder: it is reached once for the
    // rename and the times (each reach of it a look at every folder on the
    // way, on a share a round trip once the names it caches have lapsed).
    QByteArray targetLeaf;
    Fd folder;
    if (!error) {
        folder.reset(BeneathRoot::openFolderOfPath(written.target, &targetLeaf));
        if (!folder.valid()) error = EngineError::posix(errno, QStringLiteral("Cannot move into place"), written.target);
    }
    const QByteArray partLeaf = QFile::encodeName(written.part.mid(written.part.lastIndexOf(QLatin1Char('/')) + 1));
    std::function<void()> beforeTakingName;
    if (env.beforeTakingName) beforeTakingName = [&] { env.beforeTakingName(written.target); };
    // A small file is written whole however soon a cancel comes; it stops
    // only when its drive goes.
    auto stop = [&env] { return placingStop(env, false).has_value(); };
    if (!error && !renameIntoPlaceIn(folder.get(), partLeaf, targetLeaf, written.mayReplace, beforeTakingName, stop)) {
        const int code = errno;
        error = code == ECANCELED ? placingStop(env, false) : std::nullopt;
        if (!error) error = EngineError::posix(code, QStringLiteral("Cannot move into place"), written.target);
    }
    if (error) {
        removePartAfterFailure(written.part);
        return error;
    }
    keepSourceTimesIn(folder.get(), targetLeaf, written.target, written.sourceTimes, env, false);
    return std::nullopt;
}

void discardWrittenPart(WrittenPart& written) {
    if (written.fd >= 0) ::close(written.fd);
    written.fd = -1;
    removePartAfterFailure(written.part);
}

namespace {

// copySmallFile's attempts from `firstAttempt` on.
EngineStatus copySmallFileFrom(int firstAttempt, const QString& source, const QString& target, qint64 expectedSize,
                               int attemptLimit, const Environment& env, SourceSink* sink, bool mayReplace = true) {
    const QString part = partPathFor(target);
    const qint64 bufferSize = smallBufferSize(expectedSize);
    char* const buffer = threadBuffer(bufferSize);
    return withSmallFileRetries(part, attemptLimit, env, [&](int) -> EngineStatus {
        // The look placeWrittenPart leaves to its caller.
        struct stat targetInfo {};
        if (lstatKind(target, &targetInfo) == 3)
            return EngineError::posix(ELOOP, QStringLiteral("Cannot move into place"), target);
        WrittenPart written;
        EngineStatus error;
        {
            Fd out;
            error = writeSmallPartOnce(source, part, target, expectedSize, env, sink, buffer, bufferSize, nullptr, out,
                                       &written.size, &written.openedOrder, written.sourceTimes);
            if (!error) {
                written.fd = out.release();
                written.part = part;
                written.target = target;
                written.mayReplace = mayReplace;
            }
        }
        if (!error) error = placeWrittenPart(written, env);
        // The bytes fed so far were not those of a file that was placed.
        if (error && sink) sink->complete = false;
        return error;
    }, firstAttempt);
}

}  // namespace

EngineStatus copySmallFile(const QString& source, const QString& target, qint64 expectedSize, int attemptLimit,
                           const Environment& env, SourceSink* sink) {
    return copySmallFileFrom(0, source, target, expectedSize, attemptLimit, env, sink);
}

EngineStatus retrySmallFile(const QString& source, const QString& target, qint64 expectedSize, int attemptLimit,
                            int failedAttempt, const EngineStatus& failure, const Environment& env,
                            SourceSink* sink, bool mayReplace) {
    if (!failure || failure->isCancellation() || !RetrySchedule::waitingMayHelp(*failure) ||
        failedAttempt >= attemptLimit - 1)
        return failure;
    EngineStatus outcome = failure;
    if (!neitherWent(env, &outcome)) return outcome;
    if (!waitBeforeRetry(env, failedAttempt, false)) return EngineError::cancelled();
    return copySmallFileFrom(failedAttempt + 1, source, target, expectedSize, attemptLimit, env, sink, mayReplace);
}

qint64 continuableBytes(const QString& target, qint64 size) {
    struct stat info {};
    if (lstatKind(partPathFor(target), &info) != 1 || !onlyNameOf(info) || info.st_size > size) return 0;
    return info.st_size;
}

qint64 roomStillNeeded(const QString& target, qint64 size) {
    struct stat info {};
    if (lstatKind(partPathFor(target), &info) != 1 || !onlyNameOf(info)) return size;
    return size - std::min<qint64>(info.st_size, size);
}

namespace {

// One large file's resumable copy, stage by stage: what an earlier run left
// at the part file is weighed first; then each attempt opens the card file
// and the part file, proves the bytes it goes on from are this card file's,
// copies the rest, flushes it and gives it its final name and the card
// file's times. A failed attempt is tried again while waiting may help.
class ResumableCopy {
public:
    ResumableCopy(const QString& source, const QString& target, qint64 size, const LargeCopyOptions& options,
                  const Environment& env, PartialRecord* partial, SourceSink* sink,
                  const std::function<void(qint64)>& onChunk, qint64* continued)
        : source(source),
          target(target),
          size(size),
          options(options),
          env(env),
          partial(partial),
          sink(sink),
          onChunk(onChunk),
          continued(continued),
          part(partPathFor(target)) {}

    EngineStatus run() {
        if (continued) *continued = 0;
        if (sink) {
            sink->complete = false;
            if (sink->reset) sink->reset();
        }
        if (EngineStatus error = weighEarlierPart()) return error;
        chunk = std::max<qint64>(options.chunkSize, 1);
        compareBlock = std::max<qint64>(chunk / 2, 64 * 1024);
        buffer = threadBuffer(std::max(chunk, 2 * compareBlock));
        if (targetAlreadyWhole()) return std::nullopt;
        if (partial) partial->save(resumeOffset);
        return attemptUntilDone();
    }

private:
    // The files one attempt holds open.
    struct Open {
        Fd in;
        struct stat sourceInfo {};
        Fd out;
        // A part file that can only be appended to (see openPartToContinue)
        // is read back through `reader`.
        Fd reader;
        bool appendOnly = false;
    };

    const QString& source;
    const QString& target;
    const qint64 size;
    const LargeCopyOptions& options;
    const Environment& env;
    PartialRecord* const partial;
    SourceSink* const sink;
    const std::function<void(qint64)>& onChunk;
    qint64* const continued;
    const QString part;

    qint64 chunk = 0;
    qint64 compareBlock = 0;
    char* buffer = nullptr;
    // An earlier run's part file not continued is told once, whatever the
    // attempts that follow find.
    bool toldWrittenAgain = false;
    // Where the last run stopped: the part file's own length, and only once
    // its bytes are proven to be this source's (see proveResumedPrefix).
    qint64 resumeOffset = 0;
    qint64 hashedUpTo = 0;  // source bytes the sink has seen, from byte 0
    qint64 provenUpTo = 0;  // part-file bytes known to be this source's: written or compared by this call
    // Of those, the leading bytes an earlier run wrote and this call kept.
    qint64 keptFromEarlier = 0;

    void noteWrittenAgain(RewrittenPart::Reason reason) {
        if (toldWrittenAgain || !env.partWrittenAgain) return;
        toldWrittenAgain = true;
        env.partWrittenAgain(part, reason);
    }

    EngineStatus weighEarlierPart() {
        if (!options.resume) {
            // A copy that keeps no resume record (the backup copy) starts from a
            // fresh part file: whatever lies there was not written by this run.
            if (EngineStatus error = removeLeftoverPart(part)) return error;
        }
        resumeOffset = continuableBytes(target, size);
        struct stat info {};
        if (resumeOffset == 0 && lstatKind(part, &info) == 1 && info.st_size > size) {
            // Left by an earlier, larger file at this target: start over.
            if (BeneathRoot::unlinkPath(part) == 0) noteWrittenAgain(RewrittenPart::Reason::longerThanFile);
        }
        return std::nullopt;
    }

    // The target is already whole: nothing to copy. (A whole part file is
    // proven and moved into place by the attempt below instead.)
    bool targetAlreadyWhole() {
        struct stat targetInfo {};
        if (!options.keepWholeTarget || (resumeOffset == size && size > 0) || lstatKind(target, &targetInfo) != 1 ||
            targetInfo.st_size != size)
            return false;
        struct stat info {};
        if (lstatKind(part, &info) == 1) BeneathRoot::unlinkPath(part);
        if (partial) partial->clear();
        return true;
    }

    EngineStatus attemptUntilDone() {
        EngineStatus last;
        qint64 lastNetworkErrorMs = -1;
        for (int k = 0; k < options.attemptLimit; ++k) {
            last = attempt();
            if (!last) return std::nullopt;
            if (last->isCancellation() || !RetrySchedule::waitingMayHelp(*last) || !neitherWent(env, &last))
                return last;
            const bool networkError = options.networkMode && RetrySchedule::isNetworkError(*last);
            if (networkError) {
                const qint64 now = env.clock->nowMs();
                if (lastNetworkErrorMs >= 0 &&
                    double(now - lastNetworkErrorMs) < RetrySchedule::kRepeatedNetworkErrorWindowSeconds * 1000.0 &&
                    env.log) {
                    env.log(QStringLiteral("⚠️ NAS consecutive network errors: %1 (attempt %2/%3)")
                                .arg(last->description, QString::number(k + 1),
                                     QString::number(options.attemptLimit)));
                }
                lastNetworkErrorMs = now;
            }
            if (k < options.attemptLimit - 1 && !waitBeforeRetry(env, k, networkError))
                return EngineError::cancelled();
        }
        if (!last)
            return EngineError{QStringLiteral("CopyLargeFileResumableFailed"), -1,
                               QStringLiteral("CopyLargeFileResumableFailed")};
        return last;
    }

    EngineStatus attempt() {
        Open files;
        if (EngineStatus error = openSource(source, files.in, &files.sourceInfo)) return error;
        if (EngineStatus error = openPart(files)) return error;
        if (sink && hashedUpTo > resumeOffset) {
            sink->reset();
            hashedUpTo = 0;
        }
        provenUpTo = std::min(provenUpTo, resumeOffset);
        if (resumeOffset > provenUpTo)
            if (EngineStatus error = proveEarlierBytes(files)) return error;
        if (EngineStatus error = hashKeptPrefix(files)) return error;
        if (EngineStatus error = checkAppendingEnd(files)) return error;
        if (EngineStatus error = copyRest(files)) return error;
        return takeFinalName(files);
    }

    // A part file that cannot be continued in place is written again
    // from its start: never one that only a hand can free.
    EngineStatus startAfresh(Open& files) {
        files.out.close();
        files.reader.close();
        files.appendOnly = false;
        if (EngineStatus error = removeLeftoverPart(part)) return error;
        if (EngineStatus error = createPart(part, files.out)) return error;
        resumeOffset = 0;
        keptFromEarlier = 0;
        provenUpTo = 0;
        return std::nullopt;
    }

    EngineStatus truncateToStart(Open& files) {
        if (!files.appendOnly && ::ftruncate(files.out.get(), 0) == 0) return std::nullopt;
        return startAfresh(files);
    }

    // Creates the part file, or opens the one there to go on from its length.
    EngineStatus openPart(Open& files) {
        struct stat partInfo {};
        switch (lstatKind(part, &partInfo)) {
        case 0:
            if (EngineStatus error = createPart(part, files.out)) return error;
            resumeOffset = 0;
            keptFromEarlier = 0;
            return std::nullopt;
        case 1:
            if (EngineStatus error = openPartToContinue(part, env, files.out, files.reader, &files.appendOnly)) {
                if (!refusesMode(error->code)) return error;
                return startAfresh(files);
            }
            if (::fstat(files.out.get(), &partInfo) != 0)
                return EngineError::posix(errno, QStringLiteral("Cannot read"), part);
            // Another name leads to it: never written, cut or continued. Its
            // name goes (the file itself keeps every byte under its other
            // name) and the copy starts a part file of its own.
            if (!onlyNameOf(partInfo)) return startAfresh(files);
            // A write cut short earlier may have left the part file at another
            // length than the record says; its length is where we go on.
            resumeOffset = partInfo.st_size;
            if (resumeOffset > size || (files.appendOnly && !files.reader.valid() && resumeOffset > 0)) {
                // Longer than the file, or unreadable so unprovable: from the start.
                // Only bytes this call did not write itself were an earlier run's.
                if (provenUpTo == 0)
                    noteWrittenAgain(resumeOffset > size ? RewrittenPart::Reason::longerThanFile
                                                         : RewrittenPart::Reason::unreadable);
                if (EngineStatus error = truncateToStart(files)) return error;
                resumeOffset = 0;
            }
            keptFromEarlier = std::min(keptFromEarlier, resumeOffset);
            return std::nullopt;
        case 3: return EngineError::linkInTheWay(QStringLiteral("Cannot open"), part);
        default: return EngineError::posix(EEXIST, QStringLiteral("Not a regular file in the way:"), part);
        }
    }

    // Bytes this call did not write: a part file is found by its name
    // alone, and another card with the same folder and file names may
    // have left it. Continue only when they are this source's bytes.
    EngineStatus proveEarlierBytes(Open& files) {
        SourceSink* feedSink = sink && hashedUpTo == provenUpTo ? sink : nullptr;
        bool matches = false;
        const EngineStatus error =
            proveResumedPrefix(files.in.get(), source, files.appendOnly ? files.reader.get() : files.out.get(),
                               provenUpTo, resumeOffset, buffer, compareBlock, env, feedSink, &matches);
        if (feedSink && (error || !matches)) {
            // The sink saw part of a range that did not pass: start it over.
            sink->reset();
            hashedUpTo = 0;
        }
        if (error) return error;
        if (matches) {
            if (feedSink) hashedUpTo = resumeOffset;
            // Only the first attempt finds bytes it did not write at
            // the start of the part file: later ones find their own.
            if (provenUpTo == 0) keptFromEarlier = resumeOffset;
            provenUpTo = resumeOffset;
            return std::nullopt;
        }
        if (EngineStatus error = truncateToStart(files)) return error;
        const QString line =
            QStringLiteral("Part file does not hold this source's bytes, copying it again from the start: ") +
            PathText::marked(part);
        Console::line(QStringLiteral("⚠️ [Copy] ") + line);
        if (env.log) env.log(QStringLiteral("⚠ ") + line);
        noteWrittenAgain(RewrittenPart::Reason::otherBytes);
        if (sink && hashedUpTo > 0) sink->reset();
        hashedUpTo = 0;
        provenUpTo = 0;
        resumeOffset = 0;
        keptFromEarlier = 0;
        if (partial) partial->save(0);
        return std::nullopt;
    }

    // The prefix already in the part file was not read by this attempt:
    // hash it from the card so the source digest covers the whole file.
    EngineStatus hashKeptPrefix(Open& files) {
        if (!sink) return std::nullopt;
        if (EngineStatus error =
                feedRange(files.in.get(), source, sink, hashedUpTo, resumeOffset, buffer, chunk, env))
            return error;
        hashedUpTo = resumeOffset;
        return std::nullopt;
    }

    // Each write lands at the file's end whatever its offset: the
    // part file must end where the copy goes on.
    EngineStatus checkAppendingEnd(Open& files) {
        if (!files.appendOnly) return std::nullopt;
        struct stat now {};
        if (::fstat(files.out.get(), &now) != 0) return EngineError::posix(errno, QStringLiteral("Cannot read"), part);
        if (qint64(now.st_size) == resumeOffset) return std::nullopt;
        if (EngineStatus error = startAfresh(files)) return error;
        if (sink && hashedUpTo > 0) sink->reset();
        hashedUpTo = 0;
        if (partial) partial->save(0);
        return std::nullopt;
    }

    EngineStatus copyRest(Open& files) {
        qint64 sinceCheckpoint = 0;
        // copy_file_range refuses a file opened for appending.
        bool inKernel = !files.appendOnly && !sink && !env.writeFault && !(env.throttle && env.throttle->limit() > 0) &&
                        mayCopyInKernel(files.sourceInfo, files.out.get());
        while (resumeOffset < size) {
            // The part file keeps what is written so far: the next copy
            // continues from its length.
            if (EngineStatus stop = stopReason(env, Stops::forCancel)) return stop;
            const qint64 want = std::min(inKernel ? std::min(chunk, kCancelPieceBytes) : chunk, size - resumeOffset);
            ssize_t n = -1;
            if (inKernel) {
                loff_t from = resumeOffset;
                loff_t to = resumeOffset;
                n = ::copy_file_range(files.in.get(), &from, files.out.get(), &to, size_t(want), 0);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                    inKernel = false;  // not between these two: go through the buffer
                    continue;
                }
                if (n < 0) return EngineError::posix(errno, QStringLiteral("Cannot copy"), source);
                if (n == 0) return shortSource(source, resumeOffset, size);
                countWritten(env, n);
            } else {
                n = preadFull(files.in.get(), buffer, want, resumeOffset);
                if (n < 0) return EngineError::posix(errno, QStringLiteral("Cannot read"), source);
                if (n == 0) return shortSource(source, resumeOffset, size);
                if (sink) {
                    sink->feed(buffer, n);
                    hashedUpTo += n;
                }
                if (env.writeFault) env.writeFault(target, resumeOffset, buffer, n);
                if (EngineStatus error =
                        writeAt(files.out.get(), part, buffer, n, resumeOffset, env, Stops::forCancel))
                    return error;
            }
            // Each chunk heads for the medium at once, so the final flush
            // does not meet the whole file still in memory.
            ::sync_file_range(files.out.get(), resumeOffset, n, SYNC_FILE_RANGE_WRITE);
            resumeOffset += n;
            provenUpTo = resumeOffset;
            sinceCheckpoint += n;
            if (sinceCheckpoint >= options.checkpointBytes) {
                if (partial) partial->save(resumeOffset);
                sinceCheckpoint = 0;
            }
            if (onChunk) onChunk(n);
        }
        return std::nullopt;
    }

    EngineStatus takeFinalName(Open& files) {
        // Like a small copy, the copy carries the card's permission bits and
        // times: a later run recognises its own copy by size and time.
        ::fchmod(files.out.get(), (files.sourceInfo.st_mode & 0777) | S_IRUSR | S_IWUSR);
        const struct timespec times[2] = {files.sourceInfo.st_atim, files.sourceInfo.st_mtim};
        ::futimens(files.out.get(), times);
        if (EngineStatus error = flushPart(files.out.get(), part, size, env)) return error;
        if (partial) partial->save(resumeOffset);
        files.out.close();
        if (EngineStatus error =
                options.mayReplace ? renameIntoPlace(part, target) : renameIntoPlaceAlone(part, target, env))
            return error;
        // Set on the open file too: there they reach the medium with its
        // flush wherever the drive keeps them.
        keepSourceTimes(target, times, env, true);
        if (partial) partial->clear();
        if (sink) sink->complete = hashedUpTo == size;
        if (continued) *continued = keptFromEarlier;
        return std::nullopt;
    }
};

}  // namespace

EngineStatus copyLargeFileResumable(const QString& source, const QString& target, qint64 size,
                                    const LargeCopyOptions& options, const Environment& env, PartialRecord* partial,
                                    SourceSink* sink, const std::function<void(qint64)>& onChunk,
                                    qint64* continued) {
    return ResumableCopy(source, target, size, options, env, partial, sink, onChunk, continued).run();
}

EngineStatus finishInterruptedPlacement(const QString& source, const QString& target, qint64 size,
                                        const Environment& env, SourceSink* sink, qint64* heldBefore, bool* finished) {
    *finished = false;
    *heldBefore = 0;
    if (sink) {
        sink->complete = false;
        if (sink->reset) sink->reset();
    }
    const QString part = partPathFor(target);
    struct stat partInfo {};
    if (lstatKind(part, &partInfo) != 1 || qint64(partInfo.st_size) != size) return std::nullopt;
    Fd in;
    struct stat sourceInfo {};
    if (EngineStatus error = openSource(source, in, &sourceInfo)) return error;
    QByteArray leaf;
    Fd folder(BeneathRoot::openFolderOfPath(target, &leaf));
    if (!folder.valid()) return EngineError::posix(errno, QStringLiteral("Cannot open"), target);
    const QByteArray partLeaf = QFile::encodeName(part.mid(part.lastIndexOf(QLatin1Char('/')) + 1));
    Fd whole(::openat(folder.get(), partLeaf.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    // Reading and writing apart: a share may refuse a file that exists opened for both.
    Fd reader(::openat(folder.get(), leaf.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    Fd writer(::openat(folder.get(), leaf.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat held {};
    struct stat writing {};
    struct stat wholeInfo {};
    // Only a name of the copy's own and its own part file are finished: a
    // file with another name elsewhere (a hard link planted at the name or
    // at the part) is somebody's, left as it is; the copy goes beside it.
    if (!whole.valid() || !reader.valid() || !writer.valid() || ::fstat(whole.get(), &wholeInfo) != 0 ||
        ::fstat(reader.get(), &held) != 0 || ::fstat(writer.get(), &writing) != 0 || held.st_ino != writing.st_ino ||
        held.st_dev != writing.st_dev || !onlyNameOf(held) || !onlyNameOf(wholeInfo) ||
        qint64(held.st_size) >= size)
        return std::nullopt;
    const qint64 heldBytes = qint64(held.st_size);
    // What the media hold, not what the cache remembers.
    ::posix_fadvise(whole.get(), 0, 0, POSIX_FADV_DONTNEED);
    ::posix_fadvise(reader.get(), 0, 0, POSIX_FADV_DONTNEED);
    constexpr qint64 kBlock = 1024 * 1024;
    std::unique_ptr<char[]> buffer(new char[size_t(3 * kBlock)]);
    char* const fromSource = buffer.get();
    char* const fromPart = fromSource + kBlock;
    char* const fromName = fromPart + kBlock;
    for (qint64 at = 0; at < size;) {
        if (env.cancel && env.cancel->load()) return EngineError::cancelled();
        const qint64 want = std::min(kBlock, size - at);
        const ssize_t n = preadFull(in.get(), fromSource, want, at);
        if (n < 0) return EngineError::posix(errno, QStringLiteral("Cannot read"), source);
        if (n < want) return shortSource(source, at + n, size);
        const ssize_t p = preadFull(whole.get(), fromPart, want, at);
        if (p < 0) return EngineError::posix(errno, QStringLiteral("Cannot read"), part);
        if (p != want || std::memcmp(fromSource, fromPart, size_t(want)) != 0) return std::nullopt;
        if (at < heldBytes) {
            const qint64 named = std::min(want, heldBytes - at);
            const ssize_t h = preadFull(reader.get(), fromName, named, at);
            if (h < 0) return EngineError::posix(errno, QStringLiteral("Cannot read"), target);
            if (h != named || std::memcmp(fromSource, fromName, size_t(named)) != 0) return std::nullopt;
        }
        if (sink) sink->feed(fromSource, want);
        at += want;
    }
    // Every byte at the name is the card file's, its part file whole beside
    // it: the copy's own name, cut short while its bytes went in. The rest
    // goes in, and it counts once it is on the medium.
    auto stop = [&env] { return placingStop(env, true).has_value(); };
    if (!copyBetween(whole.get(), writer.get(), heldBytes, size, stop) || ::fsync(writer.get()) != 0) {
        if (errno == ECANCELED)
            if (EngineStatus stopped = placingStop(env, true)) return stopped;
        return EngineError::posix(errno ? errno : EIO, QStringLiteral("Cannot write"), target);
    }
    if (!nameLeadsTo(folder.get(), leaf, held)) return std::nullopt;
    ::fchmod(writer.get(), (sourceInfo.st_mode & 0777) | S_IRUSR | S_IWUSR);
    ::unlinkat(folder.get(), partLeaf.constData(), 0);
    const struct timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
    keepSourceTimesIn(folder.get(), leaf, target, times, env, false);
    *heldBefore = heldBytes;
    *finished = true;
    if (sink) sink->complete = true;
    return std::nullopt;
}

EngineStatus compareWithSource(const QString& source, const QString& copy, qint64 size, const Environment& env,
                               SourceSink* sink, bool* same) {
    *same = false;
    if (sink) {
        sink->complete = false;
        if (sink->reset) sink->reset();
    }
    Fd in;
    struct stat sourceInfo {};
    if (EngineStatus error = openSource(source, in, &sourceInfo)) return error;
    // What stands there could not be read: that says nothing of whose file
    // it is. Only a file gone meanwhile, or one that is plainly another
    // (another kind, another size), is no copy of this one.
    Fd other(BeneathRoot::openPath(copy, O_RDONLY));
    if (!other.valid()) {
        if (errno == ENOENT) return std::nullopt;
        return EngineError::posix(errno, QStringLiteral("Cannot open"), copy);
    }
    struct stat copyInfo {};
    if (::fstat(other.get(), &copyInfo) != 0) return EngineError::posix(errno, QStringLiteral("Cannot read"), copy);
    if (!S_ISREG(copyInfo.st_mode) || copyInfo.st_size != size) return std::nullopt;
    // The card's own file reached another way (a bind mount) is no copy of it.
    if (copyInfo.st_dev == sourceInfo.st_dev && copyInfo.st_ino == sourceInfo.st_ino) return std::nullopt;
    // What the destination medium holds, not what the cache remembers of it.
    ::posix_fadvise(other.get(), 0, 0, POSIX_FADV_DONTNEED);
    ::posix_fadvise(other.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    constexpr qint64 kBlock = 4 * 1024 * 1024;
    char* const buffer = threadBuffer(2 * kBlock);
    char* const fromSource = buffer;
    char* const fromCopy = buffer + kBlock;
    for (qint64 at = 0; at < size;) {
        if (env.cancel && env.cancel->load()) return EngineError::cancelled();
        const qint64 want = std::min(kBlock, size - at);
        const ssize_t n = preadFull(in.get(), fromSource, want, at);
        if (n < 0) return EngineError::posix(errno, QStringLiteral("Cannot read"), source);
        if (n < want) return shortSource(source, at + n, size);
        const ssize_t got = preadFull(other.get(), fromCopy, want, at);
        if (got < 0) return EngineError::posix(errno, QStringLiteral("Cannot read"), copy);
        if (got != want) return std::nullopt;  // cut short meanwhile: no longer the card file's size
        if (std::memcmp(fromSource, fromCopy, size_t(want)) != 0) return std::nullopt;
        if (sink) sink->feed(fromSource, want);
        at += want;
    }
    ::posix_fadvise(other.get(), 0, 0, POSIX_FADV_DONTNEED);
    *same = true;
    if (sink) sink->complete = true;
    return std::nullopt;
}

}  // namespace FileTransfer
