#pragma once

#include "model/RewrittenPart.h"

#include "engine/EngineClock.h"
#include "engine/EngineError.h"
#include "engine/IoThrottle.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <sys/types.h>
#include <time.h>

// The byte-moving primitives of the copy engine, on raw file descriptors:
// sources are opened without following links, every copy is written to a
// part file (target + ".Dazovoda") created exclusively, flushed to the medium
// (its cached pages dropped where verification will read it back), and only
// then renamed to its final name, so a crash never leaves a partial file under
// the final name.
namespace FileTransfer {

inline const QString kPartSuffix = QStringLiteral(".Dazovoda");
// The most a copy writes between two looks at the cancel flag and at its
// destination: at the pace of a slow drive or share, a fraction of a second.
inline constexpr qint64 kCancelPieceBytes = 4 * 1024 * 1024;
// The part file of `target`: its name with kPartSuffix, the name cut where
// the two together would pass the destination's name limit (see NameLimit).
// The same target always gives the same part file, so a resumed copy finds
// its bytes. Asks the file system for long names: never on the GUI thread.
QString partPathFor(const QString& target);

// What the primitives need from around them.
struct Environment {
    EngineClock* clock = &EngineClock::system();
    IoThrottle* throttle = nullptr;
    // Every byte written to the destination, added as each write goes out
    // (not once a file is done): what a copy's speed is read from.
    std::atomic<qint64>* bytesWritten = nullptr;
    // Raised by cancel: back-off and throttle waits end early, and a large
    // file being written stops within a piece of it (see kCancelPieceBytes).
    const std::atomic<bool>* cancel = nullptr;
    // The reason the destination can no longer be written (its drive went),
    // or nothing: a file stops within a piece, and no attempt follows.
    // `lookAgain`: asked after a failure, so the answer of a moment ago will
    // not do.
    std::function<EngineStatus(bool lookAgain)> destinationGone;
    // The same for the card the files are read from (pulled or unmounted):
    // a file stops within a piece, and no attempt or wait follows.
    std::function<EngineStatus(bool lookAgain)> sourceGone;
    // Flushes a finished part file's data to the medium (fdatasync when
    // empty); returns 0 or -1 with errno set. Tests put a failing one here.
    std::function<int(int fd)> syncFile;
    // Set by the first flushed file whose cached pages were checked after the
    // drop; a caller shares one flag between the files of a run so the check
    // (and `cacheHintIgnored`) happens once per run.
    std::atomic<bool>* cacheHintChecked = nullptr;
    // Called when the destination's file system kept the pages of a flushed
    // file cached although asked to drop them (tmpfs does).
    std::function<void()> cacheHintIgnored;
    // Called with a copy in place whose modification time the destination
    // shows other than the card file's even after setting it by path.
    std::function<void(const QString& target)> timesNotKept;
    // Opens a part file that exists, to continue it (::open when empty).
    // Tests stand in for a share that refuses some modes: GVfs refuses
    // O_RDWR for a file that exists, and takes only reading and appending.
    std::function<int(const QByteArray& path, int flags)> openExistingPart;
    // Engine-log line (repeated network errors).
    std::function<void(const QString&)> log;
    // Called with a part file an earlier run left that is not continued but
    // emptied or removed, the file written again from its first byte, and why.
    std::function<void(const QString& part, RewrittenPart::Reason reason)> partWrittenAgain;
    // Tests only: may change bytes on their way to the destination (after the
    // source digest has seen them), to prove verification catches it.
    std::function<void(const QString& target, qint64 offset, char* data, qint64 length)> writeFault;
    // Tests only: called when a copy that may replace nothing has settled
    // that the name is its to take and is about to rename onto it (or, on a
    // drive whose rename takes no flags, has just created it exclusively and
    // is about to write into it), with the target: a file made there now
    // must stay.
    std::function<void(const QString& target)> beforeTakingName;
};

// Receives the bytes read off the source, in order from its first byte.
// `complete` is set once every byte of the file went through `feed` in one
// unbroken run; otherwise the caller must hash the source itself.
struct SourceSink {
    std::function<void()> reset;
    std::function<void(const char* data, qint64 length)> feed;
    bool complete = false;
};

// Copies a file in one go (files up to the large-file limit): part file, the
// source's permission bits, flush with cached pages dropped, rename, the
// source's times (keepSourceTimes). Tries `attemptLimit`
// times with waits of 2^k seconds, unless waiting cannot help (see
// RetrySchedule::waitingMayHelp): then it fails at the first. A source that ends before `expectedSize`
// is a failed attempt. Nothing is left at the part path on failure.
EngineStatus copySmallFile(const QString& source, const QString& target, qint64 expectedSize, int attemptLimit,
                           const Environment& env, SourceSink* sink = nullptr);

// A small file written whole to its part file (open, owned here), with its
// writeback started but not yet flushed or renamed into place.
struct WrittenPart {
    int fd = -1;
    QString part;
    QString target;
    qint64 size = 0;
    quint64 openedOrder = 0;  // parts opened earlier have lower numbers
    int attempt = 0;          // the attempt (from 0) that wrote it
    // False: the copy takes its final name only where nothing stands at it
    // (whatever stood there was not meant to be replaced): a file that
    // arrived there meanwhile makes the placement fail with EEXIST.
    bool mayReplace = true;
    // The source's access and modification times, for the copy in place.
    struct timespec sourceTimes[2] = {};

    WrittenPart() = default;
    ~WrittenPart();
    WrittenPart(WrittenPart&& other) noexcept;
    WrittenPart& operator=(WrittenPart&& other) noexcept;
    WrittenPart(const WrittenPart&) = delete;
    WrittenPart& operator=(const WrittenPart&) = delete;
};

// What a copy of many files into one folder looks up once for all of them.
struct FolderFacts {
    bool known = false;  // false: the folder could not be looked at
    dev_t device = 0;
    // ext2/3/4: copy_file_range there always writes blocks of the copy's own.
    bool neverClones = false;
    // The bits a file created there loses (the umask), when known and no
    // default ACL decides them instead.
    std::optional<mode_t> creationMask;
};
FolderFacts lookAtFolder(const QString& folder);

// The first half of copySmallFile, for callers that flush many files
// together: writes the part file (with the same attempts and waits) and
// leaves it open in `written`. The sink is complete once this returns.
// `folder`: the facts of the target's folder, when the caller keeps them.
EngineStatus writeSmallFilePart(const QString& source, const QString& target, qint64 expectedSize, int attemptLimit,
                                const Environment& env, SourceSink* sink, WrittenPart* written,
                                const FolderFacts* folder = nullptr);

// The second half: flushes the part file to the medium, with `dropCache`
// drops its cached pages, renames it to its final name and sees that it
// shows the source's times there (keepSourceTimes). The caller has looked at
// the target before the part was written (or knows it was absent) and
// refused a link there: neither name is looked at again (on a share each
// look is a round trip). A part that may not replace what it finds
// (`mayReplace` false) fails with EEXIST where a file stands. On failure the
// part file is removed and nothing carries the final name. With
// `fileSystemFlushed` the caller has already flushed the whole file system
// after the part was written and that flush reported no write error since
// the part was opened (flushFileSystemOf): the file's data is on the medium,
// and it is only renamed.
EngineStatus placeWrittenPart(WrittenPart& written, const Environment& env, bool fileSystemFlushed = false,
                              bool dropCache = true);

// Closes a written part that will not be put in place and removes it.
void discardWrittenPart(WrittenPart& written);

// Renames `partLeaf` to `targetLeaf` in the open folder `folder`; without
// `mayReplace` only where nothing stands at the target (else EEXIST), also
// on a file system whose rename takes no flags (exfat-fuse, NFS): there no
// rename goes onto the name at all. The name is created exclusively, the
// part's bytes are written into that very file and flushed (fsync), and the
// part file is removed only then; a file another program made at the name
// meanwhile keeps it (EEXIST). errno on false. `beforeTakingName`: as
// Environment's, called there once the name is created and still empty.
// `stop`, asked between pieces of that writing: once true, the file made at
// the name is taken back and the call fails with ECANCELED, the part kept.
bool renameIntoPlaceIn(int folder, const QByteArray& partLeaf, const QByteArray& targetLeaf, bool mayReplace,
                       const std::function<void()>& beforeTakingName = {}, const std::function<bool()>& stop = {});

// The flush and the rename belong to a small file's attempts: when placing
// the part written by attempt `failedAttempt` (WrittenPart::attempt) ended in
// `failure`, waits as after that attempt and copies the file
// whole again (written, flushed and renamed by each further attempt) up to
// `attemptLimit` attempts in all. Returns `failure` itself when no attempt is
// left, it was a cancel or waiting cannot help. `mayReplace` as the failed
// attempt's (WrittenPart).
EngineStatus retrySmallFile(const QString& source, const QString& target, qint64 expectedSize, int attemptLimit,
                            int failedAttempt, const EngineStatus& failure, const Environment& env,
                            SourceSink* sink = nullptr, bool mayReplace = true);

// Gives the copy at `target`, just renamed into place, the source's times
// `times` (access, modification) and reads back the modification time its
// file system then reports (the answer to setting them, or the file system
// asked again where they were set on the open file earlier). A share that stamps a file when it closes it (GVfs) or a FAT driver that
// stamps it at the rename (fusefat) loses times set on the open part file,
// so they are set by path; with `setOnOpenFile` they were set on the part
// file already and are set again only where they did not last. A copy that
// shows another time all the same, beyond the coarsest step a drive keeps
// times in (FAT's two seconds), is reported through `timesNotKept`; the copy
// stands either way. Returns the modification time shown, when it could be read.
std::optional<struct timespec> keepSourceTimes(const QString& target, const struct timespec times[2],
                                               const Environment& env, bool setOnOpenFile);

// One flush (syncfs) of the file system that holds the open file `fd`: every
// part written before it reaches the medium in one journal commit and one
// device flush, where a flush per file costs one each. It fails when a write
// to that file system failed since `fd` was opened (the kernel keeps that per
// file system), so given the part opened first it answers for a whole batch.
// It fails at once on a FUSE file system with no block device beneath (a
// share through GVfs or sshfs, fusefat over an image): syncfs asks its server
// for nothing there, and only each file's own flush reaches the medium.
EngineStatus flushFileSystemOf(int fd, const QString& path);

// The manifest's partial-file record, as the large copy keeps it.
struct PartialRecord {
    std::function<void(qint64 bytes)> save;  // set and write to disk
    std::function<void()> clear;             // clear in memory
};

struct LargeCopyOptions {
    bool networkMode = false;
    int attemptLimit = 3;
    qint64 chunkSize = 16 * 1024 * 1024;
    qint64 checkpointBytes = 64 * 1024 * 1024;
    // Whether a part file left by an earlier run may be continued (once its
    // bytes are proven the source's); without, a fresh part file is begun.
    bool resume = true;
    // False: the copy takes its final name only where nothing stands at it
    // (whatever stood there when the caller looked was not meant to be
    // replaced): a file that arrived there meanwhile fails it with EEXIST,
    // the part file kept whole. As a small file's (WrittenPart::mayReplace).
    bool mayReplace = true;
    // Whether a target already at the file's size may be taken as copied.
    // The overwrite policy clears it: the file standing there can be another
    // one of the same size, so the copy is written anew and renamed over it.
    bool keepWholeTarget = true;
};

// The bytes of a large file's copy to `target` that the part file there
// already holds and that the resumable copy goes on from: the part file's
// length, when it is a regular file no longer than `size`; else 0. The copy
// proves those bytes before it keeps them, and a part file that fails the
// proof is emptied before it is written again, so either way the copy needs
// room only for `size` less this. The room checks count with it.
qint64 continuableBytes(const QString& target, qint64 size);

// The room on its drive a large file's copy to `target` still needs: `size`
// less what the part file there holds, whatever the copy does with it. One it
// continues, or empties and writes again, needs room only for the rest; one
// longer than `size` (left by another file) is removed before the copy writes
// and frees at least what the copy takes, so it needs none. `size` when no
// part file is there.
qint64 roomStillNeeded(const QString& target, qint64 size);

// Copies a large file in chunks into its part file, continuing from the part
// file's length once its bytes are proven to be the source's (compared with
// the source, read back from the medium; a part file that differs is copied
// again from the start, with a console and an engine-log line),
// checkpointing the partial-file record, retrying after waits (longer for
// network errors in network mode; none for an error waiting cannot help), then flushing and renaming it into place.
// A source shorter than `size` is a failed attempt; a part file longer than
// `size` is discarded. A part file its file system will not open for reading
// and writing (GVfs) is continued by appending to it, or written again from
// its start where even that is refused. On failure the part file keeps its bytes.
// `continued`, on success: the bytes of the file that a part file left by an
// earlier run held and that were kept (proven, not written again); onChunk
// reports only what this call wrote.
EngineStatus copyLargeFileResumable(const QString& source, const QString& target, qint64 size,
                                    const LargeCopyOptions& options, const Environment& env,
                                    PartialRecord* partial = nullptr, SourceSink* sink = nullptr,
                                    const std::function<void(qint64)>& onChunk = {}, qint64* continued = nullptr);

// Reads a whole file (no links followed) through `feed`; for source digests of
// bytes that this run did not copy. Drops its cached pages afterwards when
// `dropCache` is set.
EngineStatus readWholeFile(const QString& path, const std::function<void(const char*, qint64)>& feed,
                           bool dropCache = false, qint64 limit = -1);

// A copy that took its name by writing into the file it created there (see
// renameIntoPlaceIn) and was cut off (a crash, a drive pulled) leaves at the
// name a file shorter than the card file, its part file still whole beside
// it. Such a file is finished when every byte at the name and in the part
// file is proven the source's (read back and compared): the rest is written
// into it and flushed, and the part file goes. `*finished` false: nothing
// of the kind stands there, and nothing was changed; the file there is
// judged as any other. `heldBefore`: the bytes the name held already. The
// source's bytes go to `sink` as they are read.
EngineStatus finishInterruptedPlacement(const QString& source, const QString& target, qint64 size,
                                        const Environment& env, SourceSink* sink, qint64* heldBefore, bool* finished);

// Whether the file at `copy` holds the very bytes of `source` (both `size`
// long): read through from both, the copy from its medium (its cached pages
// dropped first), stopping at the first difference. `*same` is false when the
// bytes differ, or the copy is gone, of another kind or another size. A copy
// that cannot be opened or read is an error (its drive's, never "another
// file"), as are a source that cannot be read (or ends early) and a cancel. The source bytes go to `sink` as
// they are read; it is complete only when they are the same.
EngineStatus compareWithSource(const QString& source, const QString& copy, qint64 size, const Environment& env,
                               SourceSink* sink, bool* same);

// Drops the cached pages of a file so the next read comes from the medium.
// Returns false when pages stay resident afterwards (the file system ignores
// the hint, as tmpfs does).
bool dropCachedPages(int fd, qint64 size);

// Flushes the whole file system that holds `root` to its medium (syncfs), or
// through `syncFileSystem` when one is given (tests make it fail).
EngineStatus flushFileSystem(const QString& root, const std::function<int(int fd)>& syncFileSystem = {});

}  // namespace FileTransfer
