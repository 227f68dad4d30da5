#include "model/VerifiedCopyCheck.h"

#include "model/ChecksumVerifier.h"
#include "model/DualHasher.h"
#include "platform/BeneathRoot.h"
#include "platform/MountInstance.h"
#include "platform/MountTable.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Identity = CopyPlaceRecord::VerifiedCopy::Identity;

// A copy read again and found to hold its verified bytes under another
// identity (a delivery locked read-only: its change time moved). While it
// keeps that identity, it is not read again.
struct Confirmed {
    CopyPlaceRecord::VerifiedCopy seen;
    QByteArray sha256;
};

class ConfirmedCopies {
public:
    bool holds(const QString& path, const CopyPlaceRecord::VerifiedCopy& seen, const QByteArray& sha256) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_copies.constFind(path);
        return found != m_copies.cend() && found->seen == seen && found->sha256 == sha256;
    }
    void note(const QString& path, const CopyPlaceRecord::VerifiedCopy& seen, const QByteArray& sha256) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_copies.insert(path, {seen, sha256});
    }

private:
    std::mutex m_mutex;
    QHash<QString, Confirmed> m_copies;
};

ConfirmedCopies& confirmedCopies() {
    static ConfirmedCopies copies;
    return copies;
}

// Opens `relative` below the folder `dirFd` for its status only, never
// through a link and never above the folder; -1 with errno set otherwise.
int openBeneath(int dirFd, const QString& relative) {
    return BeneathRoot::open(dirFd, QFile::encodeName(relative), O_PATH);
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

std::optional<VerifiedCopyCheck::FileId> idOf(int fd) {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) return std::nullopt;
    return VerifiedCopyCheck::FileId{quint64(info.st_dev), quint64(info.st_ino)};
}

// Whether the folder `dirFd` is `folder` or lies below it.
bool liesWithin(int dirFd, const VerifiedCopyCheck::FileId& folder) {
    std::optional<VerifiedCopyCheck::FileId> at = idOf(dirFd);
    int current = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    // A tree deeper than this is no destination anyone chose.
    for (int depth = 0; at && depth < 4096; ++depth) {
        if (*at == folder) {
            ::close(current);
            return true;
        }
        const int up = ::openat(current, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(current);
        current = up;
        const std::optional<VerifiedCopyCheck::FileId> parent = idOf(current);
        if (!parent || *parent == *at) break;  // the top of the tree
        at = parent;
    }
    if (current >= 0) ::close(current);
    return false;
}

// A copy read again before its card file goes is read in pieces of this
// size: a stop is seen within one.
constexpr qsizetype kReadPiece = 4 * 1024 * 1024;

// Of two misses, the one that says more: changed, then no copy at all,
// then missing, then gone with its destination.
VerifiedCopyCheck::State nearer(VerifiedCopyCheck::State state, VerifiedCopyCheck::State nearest) {
    using State = VerifiedCopyCheck::State;
    const auto rank = [](State s) {
        // Every state named: a state added later must be ranked here.
        switch (s) {
        case State::cardFileChanged: return 4;
        case State::changed: return 3;
        case State::notACopy: return 2;
        case State::missing: return 1;
        case State::destinationGone: return 0;
        case State::standing: return 0;
        }
        return 0;
    };
    return rank(state) > rank(nearest) ? state : nearest;
}

}  // namespace

VerifiedCopyCheck::VerifiedCopyCheck(const QStringList& roots, const QString& mountTablePath)
    : m_mounts(MountTable::read(mountTablePath)) {
    for (const QString& rootPath : roots) {
        if (m_roots.contains(rootPath)) continue;
        Root root;
        struct stat info {};
        // The root itself as the user named it; below it, no link is followed.
        if (!rootPath.isEmpty())
            root.fd = ::open(QFile::encodeName(rootPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        root.there = root.fd >= 0 && ::fstat(root.fd, &info) == 0 && S_ISDIR(info.st_mode);
        // What the drive can show is asked of the folder as opened: a root
        // reached through a link lies on the drive the link leads to,
        // whatever its path's text says.
        if (root.there) {
            if (const MountEntry* mount = MountTable::holdingOpen(m_mounts, root.fd))
                root.fields = identityFieldsOf(mount->fsType);
            root.mounting = MountInstance::idOf(root.fd);
        }
        m_roots.insert(rootPath, root);
    }
}

VerifiedCopyCheck::~VerifiedCopyCheck() {
    for (const Root& root : std::as_const(m_roots))
        if (root.fd >= 0) ::close(root.fd);
    if (m_card.fd >= 0) ::close(m_card.fd);
}

void VerifiedCopyCheck::setCard(const QString& cardRoot) {
    m_card.known = true;
    m_card.fd = ::open(QFile::encodeName(cardRoot).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::optional<FileId> folder = idOf(m_card.fd);
    if (!folder) return;
    m_card.folder = *folder;
    const Fd parent(::openat(m_card.fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    const std::optional<FileId> above = idOf(parent.get());
    m_card.wholeFileSystem = !above || above->device != folder->device || *above == *folder;
    if (const MountEntry* mount = MountTable::holdingOpen(m_mounts, m_card.fd))
        m_card.fields = identityFieldsOf(mount->fsType);
    m_card.mounting = MountInstance::idOf(m_card.fd);
    for (Root& root : m_roots)
        if (root.there) root.onTheCard = liesWithin(root.fd, m_card.folder);
}

std::optional<VerifiedCopyCheck::FileId> VerifiedCopyCheck::cardFile(const QString& relativePath) const {
    if (m_card.fd < 0) return std::nullopt;
    const Fd file(openBeneath(m_card.fd, relativePath));
    return idOf(file.get());
}

std::optional<struct stat> VerifiedCopyCheck::cardFileStatus(const QString& relativePath) const {
    if (m_card.fd < 0) return std::nullopt;
    const Fd file(openBeneath(m_card.fd, relativePath));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0) return std::nullopt;
    return info;
}

bool VerifiedCopyCheck::cardFileChangedUnread(const VerifiedCopyPlace& copy, const struct stat& cardFileNow) const {
    return cardFileStandsAsRecorded(copy, nullptr) && !cardFileStandsAsRecorded(copy, &cardFileNow);
}

bool VerifiedCopyCheck::seesChangesKeepingTime(const QString& root) const {
    const auto found = m_roots.constFind(root);
    return found == m_roots.cend() || found->fields.changeTimeOfItsOwn;
}

bool VerifiedCopyCheck::isOnTheCard(const struct stat& copy, const std::optional<FileId>& cardFile) const {
    if (!m_card.known) return false;
    if (m_card.fd < 0) return true;
    const FileId id{quint64(copy.st_dev), quint64(copy.st_ino)};
    if (cardFile && id == *cardFile) return true;
    return m_card.wholeFileSystem && id.device == m_card.folder.device;
}

VerifiedCopyCheck::IdentityFields VerifiedCopyCheck::identityFieldsOf(const QString& fsType) {
    // FUSE file systems number their files per mount unless told otherwise
    // (GVfs renumbers a share's files at each mount); FAT and exFAT make a
    // file's inode number up each time it is loaded, and keep no change time
    // on the medium.
    static const QStringList kMadeUpPerMount = {QStringLiteral("vfat"), QStringLiteral("msdos"), QStringLiteral("exfat"),
                                                QStringLiteral("fuseblk"), QStringLiteral("fuse")};
    if (kMadeUpPerMount.contains(fsType) || fsType.startsWith(QLatin1String("fuse.")))
        return {.inode = false, .changeTimeOfItsOwn = false};
    return {};
}

bool VerifiedCopyCheck::sameIdentity(const Identity& verified, const Identity& now, qint64 nowModifiedNs,
                                     IdentityFields fields) {
    // The device is not held against it: a drive plugged in again may get
    // another number, its files the same. While the drive stays mounted,
    // even a made-up inode number stays the file's: another file renamed
    // over the copy has another.
    const bool sameMounting = verified.mountId != 0 && verified.mountId == now.mountId;
    if ((fields.inode || sameMounting) && now.inode != verified.inode) return false;
    if (fields.changeTimeOfItsOwn) return now.changedNs == verified.changedNs;
    return now.changedNs == nowModifiedNs || now.changedNs == verified.changedNs;
}

VerifiedCopyCheck::State VerifiedCopyCheck::check(const VerifiedCopyPlace& copy,
                                                  std::optional<CopyPlaceRecord::VerifiedCopy>* confirmedAs,
                                                  const std::optional<FileId>& cardFile) const {
    const auto root = m_roots.constFind(copy.root);
    if (root == m_roots.cend() || !root->there) return State::destinationGone;
    // A copy onto the card itself goes with the card.
    if (root->onTheCard) return State::notACopy;
    return checkOne(copy, *root, confirmedAs, cardFile);
}

VerifiedCopyCheck::State VerifiedCopyCheck::checkAny(const QList<VerifiedCopyPlace>& copies, qsizetype* standing,
                                                     std::optional<CopyPlaceRecord::VerifiedCopy>* confirmedAs,
                                                     const std::optional<FileId>& cardFile) const {
    State nearest = State::destinationGone;
    for (qsizetype i = 0; i < copies.size(); ++i) {
        const State state = check(copies[i], confirmedAs, cardFile);
        if (state == State::standing) {
            if (standing) *standing = i;
            return state;
        }
        nearest = nearer(state, nearest);
    }
    return nearest;
}

bool VerifiedCopyCheck::stayedMounted(const VerifiedCopyPlace& copy, const Root& root) const {
    // Only a unique number tells this mounting from a later one: a plain
    // mount id is given again once its mounting is gone.
    if (!copy.verified || !copy.verified->identity) return false;
    const quint64 then = copy.verified->identity->mountId;
    return then != 0 && then == root.mounting && !MountInstance::isReusable(then);
}

bool VerifiedCopyCheck::cardShowsEveryChange() const { return m_card.fd >= 0 && m_card.fields.changeTimeOfItsOwn; }

bool VerifiedCopyCheck::mustReadAgain(const VerifiedCopyPlace& copy) const {
    const auto root = m_roots.constFind(copy.root);
    if (root == m_roots.cend() || !root->there) return false;  // nothing there to read
    return !root->fields.changeTimeOfItsOwn || !stayedMounted(copy, *root);
}

bool VerifiedCopyCheck::cardFileStandsAsRecorded(const VerifiedCopyPlace& copy, const struct stat* cardFileNow) const {
    // A tool that rewrites a photo in place and puts its time back keeps its
    // size and modification time as they were: only a change time of the
    // file system's own, on the mounting the copy's scan saw, tells.
    if (m_card.fd < 0 || !m_card.fields.changeTimeOfItsOwn || !m_card.fields.inode || !copy.cardFile) return false;
    const CardFileIdentity& then = *copy.cardFile;
    if (then.mounting == 0 || then.mounting != m_card.mounting || MountInstance::isReusable(then.mounting)) return false;
    return !cardFileNow || CardFileIdentity::of(*cardFileNow, m_card.mounting) == then;
}

VerifiedCopyCheck::ReadBeforeDeletion VerifiedCopyCheck::readsBeforeDeletion(const VerifiedCopyPlace& copy,
                                                                              const struct stat* cardFileNow) const {
    ReadBeforeDeletion reads;
    reads.copy = mustReadAgain(copy);
    reads.cardFile = !cardFileStandsAsRecorded(copy, cardFileNow);
    // Without a digest the copy's verification kept, card file and copy are
    // held against each other.
    const bool digestKept = copy.verified && copy.verified->identity && !copy.verified->identity->sha256.isEmpty();
    if (!digestKept) reads.copy = reads.cardFile = true;
    return reads;
}

VerifiedCopyCheck::State VerifiedCopyCheck::checkBeforeDeletion(const QList<VerifiedCopyPlace>& copies, int cardFileFd,
                                                                ReadProgress* progress) const {
    const std::optional<FileId> cardFile = idOf(cardFileFd);
    State nearest = State::destinationGone;
    for (const VerifiedCopyPlace& copy : copies) {
        State state = check(copy, nullptr, cardFile);
        if (state == State::standing) {
            struct stat cardNow {};
            const bool cardSeen = ::fstat(cardFileFd, &cardNow) == 0;
            ReadBeforeDeletion reads = readsBeforeDeletion(copy, cardSeen ? &cardNow : nullptr);
            if (!cardSeen) reads.cardFile = true;
            // Where its identity shows the card file changed, it stays, as
            // the figures before the deletion said.
            if (cardSeen && cardFileChangedUnread(copy, cardNow))
                state = State::cardFileChanged;
            else if (reads.any())
                state = readBeforeDeletion(copy, *m_roots.constFind(copy.root), cardFileFd, reads, progress);
        }
        if (state == State::standing) return state;
        nearest = nearer(state, nearest);
    }
    return nearest;
}

namespace {

// Reused by each read on a thread: a card of small photos would otherwise
// take and give back two pieces per file.
char* pieceBuffer(int which, qsizetype size) {
    thread_local std::vector<char> buffers[2];
    std::vector<char>& buffer = buffers[which];
    if (qsizetype(buffer.size()) < size) buffer.resize(size_t(size));
    return buffer.data();
}

// Reads [offset, offset + length) of `fd` whole; false on an error or an
// early end.
bool readPiece(int fd, char* into, qint64 length, qint64 offset) {
    qint64 got = 0;
    while (got < length) {
        const ssize_t n = ::pread(fd, into + got, size_t(length - got), offset + got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += n;
    }
    return true;
}

// Card file and copy differ: the card file is the one rewritten when it no
// longer holds the bytes the copy's verification recorded (rare, so it is
// read once more to tell); without a digest, the copy is taken for it.
VerifiedCopyCheck::State whichDiffers(int cardFileFd, qint64 size, const QByteArray& sha256) {
    if (sha256.isEmpty()) return VerifiedCopyCheck::State::changed;
    DualHasher hasher;
    const qint64 piece = std::min<qint64>(std::max<qint64>(size, 1), kReadPiece);
    char* const buffer = pieceBuffer(1, piece);
    for (qint64 offset = 0; offset < size; offset += piece) {
        const qint64 length = std::min(piece, size - offset);
        if (!readPiece(cardFileFd, buffer, length, offset)) return VerifiedCopyCheck::State::cardFileChanged;
        hasher.updateSHA256(QByteArrayView(buffer, length));
    }
    return hasher.finalize().sha256.toLatin1() == sha256 ? VerifiedCopyCheck::State::changed
                                                         : VerifiedCopyCheck::State::cardFileChanged;
}

bool sameContentTimes(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

VerifiedCopyCheck::State VerifiedCopyCheck::readBeforeDeletion(const VerifiedCopyPlace& copy, const Root& root,
                                                               int cardFileFd, ReadBeforeDeletion reads,
                                                               ReadProgress* progress) const {
    const qint64 size = copy.verified ? copy.verified->size : copy.cardFileSize;
    const QByteArray sha256 = copy.verified && copy.verified->identity ? copy.verified->identity->sha256 : QByteArray();
    struct stat copyBefore {};
    struct stat cardBefore {};
    const Fd file(reads.copy ? BeneathRoot::open(root.fd, QFile::encodeName(copy.target), O_RDONLY) : -1);
    if (reads.copy) {
        if (file.get() < 0 || ::fstat(file.get(), &copyBefore) != 0 || !S_ISREG(copyBefore.st_mode))
            return State::missing;
        if (qint64(copyBefore.st_size) != size) return State::changed;
        ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    // A card file not of the size its copy was made from is not that file.
    if (reads.cardFile) {
        if (::fstat(cardFileFd, &cardBefore) != 0 || qint64(cardBefore.st_size) != copy.cardFileSize ||
            copy.cardFileSize != size)
            return State::cardFileChanged;
        ::posix_fadvise(cardFileFd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    const qint64 piece = std::min<qint64>(std::max<qint64>(size, 1), kReadPiece);
    char* const copyPiece = reads.copy ? pieceBuffer(0, piece) : nullptr;
    char* const cardPiece = reads.cardFile ? pieceBuffer(1, piece) : nullptr;
    DualHasher hasher;
    for (qint64 offset = 0; offset < size;) {
        if (m_stop && m_stop->load()) return State::changed;
        const qint64 length = std::min(piece, size - offset);
        // The card file's piece is asked for first, so that its drive reads
        // it while the copy's drive reads the copy's: the two drives work at
        // once, and a card of small photos is not two waits a file.
        if (reads.copy && reads.cardFile) ::posix_fadvise(cardFileFd, offset, length, POSIX_FADV_WILLNEED);
        if (reads.copy && !readPiece(file.get(), copyPiece, length, offset)) return State::changed;
        if (reads.cardFile && !readPiece(cardFileFd, cardPiece, length, offset)) return State::cardFileChanged;
        if (reads.copy && reads.cardFile) {
            // The card file as it is now stands in the copy, byte for byte.
            if (std::memcmp(copyPiece, cardPiece, size_t(length)) != 0)
                return whichDiffers(cardFileFd, size, sha256);
        } else {
            hasher.updateSHA256(QByteArrayView(reads.copy ? copyPiece : cardPiece, length));
        }
        offset += length;
        if (progress) progress->bytes += length * ((reads.copy ? 1 : 0) + (reads.cardFile ? 1 : 0));
    }
    // Written while it was read: what was read is not the file that stands.
    struct stat after {};
    if (reads.copy && (::fstat(file.get(), &after) != 0 || !sameContentTimes(after, copyBefore))) return State::changed;
    if (reads.cardFile && (::fstat(cardFileFd, &after) != 0 || !sameContentTimes(after, cardBefore)))
        return State::cardFileChanged;
    if (!(reads.copy && reads.cardFile) && hasher.finalize().sha256.toLatin1() != sha256)
        return reads.copy ? State::changed : State::cardFileChanged;
    if (progress) ++progress->files;
    return State::standing;
}

VerifiedCopyCheck::State VerifiedCopyCheck::checkOne(const VerifiedCopyPlace& copy, const Root& root,
                                                     std::optional<CopyPlaceRecord::VerifiedCopy>* confirmedAs,
                                                     const std::optional<FileId>& cardFile) const {
    const QString path = copy.path();
    // Reached from its root without following a link: a link in place of
    // the copy, or of any folder above it, is no copy.
    const Fd file(openBeneath(root.fd, copy.target));
    struct stat info {};
    if (file.get() < 0) return errno == ELOOP || errno == EXDEV ? State::notACopy : State::missing;
    if (::fstat(file.get(), &info) != 0) return State::missing;
    if (!S_ISREG(info.st_mode) || isOnTheCard(info, cardFile)) return State::notACopy;
    if (!copy.verified) return qint64(info.st_size) == copy.cardFileSize ? State::standing : State::changed;

    const CopyPlaceRecord::VerifiedCopy now = CopyPlaceRecord::VerifiedCopy::of(info, MountInstance::idOf(file.get()));
    const CopyPlaceRecord::VerifiedCopy& verified = *copy.verified;
    // Bytes written over in place, or another file put in its place, most
    // often give the copy another size or modification time.
    if (now.size != verified.size || now.modifiedNs != verified.modifiedNs) return State::changed;
    if (!verified.identity) return State::standing;
    if (sameIdentity(*verified.identity, *now.identity, now.modifiedNs, root.fields)) {
        // Found standing on a later mounting of a drive that makes its inode
        // numbers up: the record takes the numbers this mounting gave, so
        // that while it lasts another file renamed over the copy is read.
        if (confirmedAs && !root.fields.inode && now.identity->mountId != 0 &&
            now.identity->mountId != verified.identity->mountId) {
            *confirmedAs = now;
            (*confirmedAs)->identity->sha256 = verified.identity->sha256;
        }
        return State::standing;
    }

    // Its time put back, or another file of its size and time renamed over
    // it: only its bytes can tell.
    const QByteArray& sha256 = verified.identity->sha256;
    const auto confirmed = [&] {
        if (confirmedAs) {
            *confirmedAs = now;
            (*confirmedAs)->identity->sha256 = sha256;
        }
        return State::standing;
    };
    if (confirmedCopies().holds(path, now, sha256)) return confirmed();
    // The very file looked at, read through its open handle.
    const std::optional<QString> digest = ChecksumVerifier(ChecksumAlgorithm::sha256)
                                              .computeChecksum(QStringLiteral("/proc/self/fd/%1").arg(file.get()), nullptr, m_stop);
    struct stat after {};
    const Fd again(openBeneath(root.fd, copy.target));
    // Written while it was read, or another file in its place by now: what
    // was read is not the copy that stands.
    if (!digest || ::fstat(again.get(), &after) != 0 ||
        CopyPlaceRecord::VerifiedCopy::of(after, MountInstance::idOf(again.get())) != now)
        return State::changed;
    if (digest->toLatin1() != sha256) return State::changed;
    confirmedCopies().note(path, now, sha256);
    return confirmed();
}
