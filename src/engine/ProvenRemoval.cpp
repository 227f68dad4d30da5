#include "engine/ProvenRemoval.h"

#include "engine/CleanupFs.h"
#include "platform/BeneathRoot.h"

#include <QRandomGenerator>

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace ProvenRemoval {

namespace {

// "redoroz-aside-1a2b3c4d-IMG_0001.JPG": visible, so that a scan after a run
// that could not end shows the file, with its own name and extension still
// in it, so that it stays a media file and can be given its name back.
const QByteArray kPrefix = QByteArrayLiteral("redoroz-aside-");
constexpr int kTagLength = 8;
constexpr int kAttempts = 8;

QByteArray randomTag() {
    return QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(kTagLength, '0');
}

// The short form, for a name too long to carry: the tag and the extension.
QByteArray asideNameFor(const QByteArray& name, const QByteArray& tag, bool carryName) {
    if (carryName) return kPrefix + tag + '-' + name;
    const qsizetype dot = name.lastIndexOf('.');
    return kPrefix + tag + (dot > 0 ? name.mid(dot) : QByteArray());
}

// Whether anything (or what cannot be told: errno says) stands under `name`.
bool standsThere(int folderFd, const QByteArray& name) {
    struct stat info {};
    errno = 0;
    return ::fstatat(folderFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

// What stands under `name` against the item of `expected` (device, inode),
// looked at again after a step that failed: the folder's own listing
// decides whether the name is there at all, since a FUSE drive may answer a
// look-up from the kernel's cache for an entry it has already dropped.
enum class Standing { theItem, another, nothing };
Standing whatStands(int folderFd, const QByteArray& name, const struct stat& expected) {
    if (!CleanupFs::isListed(folderFd, name)) return Standing::nothing;
    struct stat info {};
    if (::fstatat(folderFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Standing::nothing : Standing::another;
    return info.st_dev == expected.st_dev && info.st_ino == expected.st_ino ? Standing::theItem : Standing::another;
}

// Moves `name` to a free set-aside name of its folder; 0 or the error
// number. A drive that cannot rename without replacing (exfat-fuse answers
// EINVAL) is given a plain rename to a name just seen free: a name of the
// cleanup's own, which no other program makes. `asideName` gets the name
// last tried, also when the rename failed: the item may stand there.
int setAside(int folderFd, const QByteArray& name, QByteArray* asideName) {
    // 255 bytes is the longest name most file systems keep.
    bool carryName = asideNameFor(name, randomTag(), true).size() <= NAME_MAX;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const QByteArray aside = asideNameFor(name, randomTag(), carryName);
        if (standsThere(folderFd, aside)) {
            if (errno == ENAMETOOLONG && carryName) carryName = false;
            continue;
        }
        *asideName = aside;
        int rc = BeneathRoot::rename(folderFd, name, aside, RENAME_NOREPLACE);
        if (rc != 0 && errno == EINVAL) rc = BeneathRoot::rename(folderFd, name, aside, 0);
        if (rc == 0) return 0;
        if (errno == EEXIST) continue;
        if (errno == ENAMETOOLONG && carryName) {
            carryName = false;
            continue;
        }
        return errno;
    }
    return EEXIST;
}

// Renames `from` to `to` without replacing what stands under `to`. A drive
// that refuses the flag (exfat-fuse, fusefat) is given a plain rename once
// the name is seen free right before it; 0 or the error number.
int renameNotOver(int folderFd, const QByteArray& from, const QByteArray& to) {
    if (BeneathRoot::rename(folderFd, from, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL) return errno;
    if (standsThere(folderFd, to)) return errno == 0 ? EEXIST : errno;
    return BeneathRoot::rename(folderFd, from, to, 0) == 0 ? 0 : errno;
}

// Gives the item of `item` (device, inode) under `asideName` the name `name`
// again, never over what stands under it now; where it cannot, it stays
// aside. When the rename fails, what stands under both names is looked at
// again and told.
Result putBack(int folderFd, const QByteArray& asideName, const QByteArray& name, const struct stat& item, int error,
               bool wasProvenItem) {
    Result result;
    result.error = error;
    result.wasProvenItem = wasProvenItem;
    const int renameError = renameNotOver(folderFd, asideName, name);
    if (renameError == 0) {
        result.outcome = Outcome::putBack;
        return result;
    }
    if (whatStands(folderFd, asideName, item) == Standing::theItem) {
        result.outcome = Outcome::leftAside;
        result.asideName = asideName;
        if (result.error == 0 && renameError != EEXIST) result.error = renameError;
        return result;
    }
    if (whatStands(folderFd, name, item) == Standing::theItem) {
        result.outcome = Outcome::putBack;
        return result;
    }
    // Under neither name: the drive lost it in the failed rename.
    result.outcome = Outcome::alreadyGone;
    result.error = renameError;
    return result;
}

bool sameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The held file as its proof recorded it: the same file, not written nor
// touched since. Looked at before any rename, so the times are the file's
// own; where a file system keeps no change time of its own, its change time
// follows the modification time and says nothing more.
bool asProven(const struct stat& now, const struct stat& proven) {
    return S_ISREG(now.st_mode) && now.st_dev == proven.st_dev && now.st_ino == proven.st_ino &&
           now.st_size == proven.st_size && sameTime(now.st_mtim, proven.st_mtim) &&
           sameTime(now.st_ctim, proven.st_ctim);
}

// A step that failed with `error` on the item under `name`: what stands on
// the card decides the outcome, looked at again.
Result afterFailedStep(int folderFd, const QByteArray& name, const struct stat& item, int error) {
    Result result;
    if (whatStands(folderFd, name, item) == Standing::nothing) {
        result.outcome = Outcome::alreadyGone;
        result.error = error;
        return result;
    }
    result.outcome = Outcome::failed;
    result.error = error;
    return result;
}

}  // namespace

bool isSetAsideName(const QByteArray& name) {
    if (!name.startsWith(kPrefix) || name.size() < kPrefix.size() + kTagLength) return false;
    for (qsizetype i = kPrefix.size(); i < kPrefix.size() + kTagLength; ++i) {
        const char c = name.at(i);
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    const qsizetype after = kPrefix.size() + kTagLength;
    return name.size() == after || name.at(after) == '-' || name.at(after) == '.';
}

QByteArray originalNameOf(const QByteArray& asideName) {
    if (!isSetAsideName(asideName)) return {};
    const qsizetype after = kPrefix.size() + kTagLength;
    if (asideName.size() <= after + 1 || asideName.at(after) != '-') return {};
    return asideName.mid(after + 1);
}

Result removeFile(int folderFd, const QByteArray& name, const struct stat& proven, int provenFd,
                  const SetAsideHook& hook, const AsideProof& proofAside) {
    Result result;
    // Right before the rename, on the held file itself (or, not held, on
    // what stands under the name).
    struct stat before {};
    const bool seen = provenFd >= 0 ? ::fstat(provenFd, &before) == 0
                                    : ::fstatat(folderFd, name.constData(), &before, AT_SYMLINK_NOFOLLOW) == 0;
    if (!seen && provenFd < 0 && errno == ENOENT) {
        result.outcome = Outcome::alreadyGone;
        return result;
    }
    if (!seen || !asProven(before, proven)) {
        // Renamed over, the held file changes too (its link count, its
        // change time): then what stands under the name is another item.
        struct stat standing {};
        if (::fstatat(folderFd, name.constData(), &standing, AT_SYMLINK_NOFOLLOW) != 0) {
            result.outcome = errno == ENOENT ? Outcome::alreadyGone : Outcome::changed;
            return result;
        }
        result.outcome = Outcome::changed;
        result.wasProvenItem = standing.st_dev == proven.st_dev && standing.st_ino == proven.st_ino;
        return result;
    }

    QByteArray aside;
    if (const int error = setAside(folderFd, name, &aside); error != 0) {
        if (error == ENOENT) {
            result.outcome = Outcome::alreadyGone;
            return result;
        }
        // A drive may drop the entry of a rename it then refuses (fusefat
        // with a full root folder): the file may stand under either name, or
        // under none.
        if (!aside.isEmpty() && whatStands(folderFd, aside, before) == Standing::theItem)
            return putBack(folderFd, aside, name, before, error, true);
        return afterFailedStep(folderFd, name, before, error);
    }
    if (hook) hook(aside);

    struct stat now {};
    if (::fstatat(folderFd, aside.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        // Taken away from under the name of our own by someone else: not ours to tell.
        result.outcome = Outcome::alreadyGone;
        return result;
    }
    // Only the identity speaks now: a rename may have rewritten the times.
    struct stat held = before;
    if (provenFd >= 0 && ::fstat(provenFd, &held) != 0) return putBack(folderFd, aside, name, now, 0, true);
    const bool sameFile = S_ISREG(now.st_mode) && now.st_dev == held.st_dev && now.st_ino == held.st_ino;
    if (!sameFile) return putBack(folderFd, aside, name, now, 0, false);
    if (proofAside && !proofAside()) return putBack(folderFd, aside, name, now, 0, true);

    if (::unlinkat(folderFd, aside.constData(), 0) != 0) {
        const int error = errno;
        if (whatStands(folderFd, aside, now) == Standing::nothing) {
            result.outcome = Outcome::alreadyGone;
            return result;
        }
        return putBack(folderFd, aside, name, now, error, true);
    }
    result.outcome = Outcome::removed;
    return result;
}

Result removeEmptyFolder(int parentFd, const QByteArray& name, int folderFd, const struct stat& proven,
                         const QList<QByteArray>& hiddenFiles, const SetAsideHook& hook) {
    Result result;
    QByteArray aside;
    if (const int error = setAside(parentFd, name, &aside); error != 0) {
        if (error == ENOENT) {
            result.outcome = Outcome::alreadyGone;
            return result;
        }
        if (!aside.isEmpty() && whatStands(parentFd, aside, proven) == Standing::theItem)
            return putBack(parentFd, aside, name, proven, error, true);
        return afterFailedStep(parentFd, name, proven, error);
    }
    if (hook) hook(aside);

    struct stat now {};
    if (::fstatat(parentFd, aside.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        result.outcome = Outcome::alreadyGone;
        return result;
    }
    if (!S_ISDIR(now.st_mode) || now.st_dev != proven.st_dev || now.st_ino != proven.st_ino)
        return putBack(parentFd, aside, name, now, 0, false);
    for (const QByteArray& hidden : hiddenFiles) {
        if (::unlinkat(folderFd, hidden.constData(), 0) != 0 && errno != ENOENT)
            return putBack(parentFd, aside, name, now, errno, true);
    }
    // Never a removal of what is inside: anything that came in since makes
    // this fail, and the folder goes back with it.
    if (::unlinkat(parentFd, aside.constData(), AT_REMOVEDIR) != 0) {
        const int error = errno == EEXIST ? ENOTEMPTY : errno;
        if (error == ENOENT || whatStands(parentFd, aside, now) == Standing::nothing) {
            result.outcome = Outcome::alreadyGone;
            return result;
        }
        return putBack(parentFd, aside, name, now, error, true);
    }
    result.outcome = Outcome::removed;
    return result;
}

Result removeFolderTree(int parentFd, const QByteArray& name, int folderFd, const struct stat& proven,
                        const std::atomic<bool>* stop, const SetAsideHook& hook) {
    int error = 0;
    if (!CleanupFs::removeContents(folderFd, proven.st_dev, &error, stop)) {
        Result result;
        result.error = error != 0 ? error : EIO;
        return result;
    }
    return removeEmptyFolder(parentFd, name, folderFd, proven, {}, hook);
}

Result restoreLeftover(int folderFd, const QByteArray& asideName) {
    const QByteArray name = originalNameOf(asideName);
    if (name.isEmpty()) {
        Result result;
        result.outcome = Outcome::leftAside;
        result.asideName = asideName;
        return result;
    }
    struct stat item {};
    if (::fstatat(folderFd, asideName.constData(), &item, AT_SYMLINK_NOFOLLOW) != 0) {
        Result result;
        result.outcome = errno == ENOENT ? Outcome::alreadyGone : Outcome::failed;
        result.error = errno == ENOENT ? 0 : errno;
        return result;
    }
    return putBack(folderFd, asideName, name, item, 0, true);
}

}  // namespace ProvenRemoval
