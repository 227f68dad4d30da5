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

// Moves `name` to a free set-aside name of its folder; 0 or the error
// number. A drive that cannot rename without replacing (exfat-fuse answers
// EINVAL) is given a plain rename to a name just seen free: a name of the
// cleanup's own, which no other program makes.
int setAside(int folderFd, const QByteArray& name, QByteArray* asideName) {
    // 255 bytes is the longest name most file systems keep.
    bool carryName = asideNameFor(name, randomTag(), true).size() <= NAME_MAX;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const QByteArray aside = asideNameFor(name, randomTag(), carryName);
        if (standsThere(folderFd, aside)) {
            if (errno == ENAMETOOLONG && carryName) carryName = false;
            continue;
        }
        int rc = BeneathRoot::rename(folderFd, name, aside, RENAME_NOREPLACE);
        if (rc != 0 && errno == EINVAL) rc = BeneathRoot::rename(folderFd, name, aside, 0);
        if (rc == 0) {
            *asideName = aside;
            return 0;
        }
        if (errno == EEXIST) continue;
        if (errno == ENAMETOOLONG && carryName) {
            carryName = false;
            continue;
        }
        return errno;
    }
    return EEXIST;
}

// Gives the item under `asideName` the name `name` again, never over what
// stands under it now. Where the drive cannot rename so, it stays aside.
Result putBack(int folderFd, const QByteArray& asideName, const QByteArray& name, int error, bool wasProvenItem) {
    Result result;
    result.error = error;
    result.wasProvenItem = wasProvenItem;
    if (BeneathRoot::rename(folderFd, asideName, name, RENAME_NOREPLACE) == 0) {
        result.outcome = Outcome::putBack;
        return result;
    }
    result.outcome = Outcome::leftAside;
    result.asideName = asideName;
    return result;
}

bool sameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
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
                  const SetAsideHook& hook) {
    Result result;
    QByteArray aside;
    if (const int error = setAside(folderFd, name, &aside); error != 0) {
        result.outcome = error == ENOENT ? Outcome::alreadyGone : Outcome::failed;
        result.error = error == ENOENT ? 0 : error;
        return result;
    }
    if (hook) hook(aside);

    struct stat now {};
    if (::fstatat(folderFd, aside.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        // Taken away from under the name of our own by someone else: not ours to tell.
        result.outcome = Outcome::alreadyGone;
        return result;
    }
    const bool sameFile = S_ISREG(now.st_mode) && now.st_dev == proven.st_dev && now.st_ino == proven.st_ino;
    // The very file, as it was proven: neither written nor touched since
    // (the held descriptor shows its change time now, which a rename moves).
    struct stat held {};
    const bool unchanged = sameFile && now.st_size == proven.st_size && sameTime(now.st_mtim, proven.st_mtim) &&
                           (provenFd < 0 || (::fstat(provenFd, &held) == 0 && sameTime(held.st_ctim, now.st_ctim)));
    if (!unchanged) return putBack(folderFd, aside, name, 0, sameFile);

    if (::unlinkat(folderFd, aside.constData(), 0) != 0) {
        const int error = errno;
        if (error == ENOENT) {
            result.outcome = Outcome::alreadyGone;
            return result;
        }
        return putBack(folderFd, aside, name, error, true);
    }
    result.outcome = Outcome::removed;
    return result;
}

Result removeEmptyFolder(int parentFd, const QByteArray& name, int folderFd, const struct stat& proven,
                         const QList<QByteArray>& hiddenFiles, const SetAsideHook& hook) {
    Result result;
    QByteArray aside;
    if (const int error = setAside(parentFd, name, &aside); error != 0) {
        result.outcome = error == ENOENT ? Outcome::alreadyGone : Outcome::failed;
        result.error = error == ENOENT ? 0 : error;
        return result;
    }
    if (hook) hook(aside);

    struct stat now {};
    if (::fstatat(parentFd, aside.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        result.outcome = Outcome::alreadyGone;
        return result;
    }
    if (!S_ISDIR(now.st_mode) || now.st_dev != proven.st_dev || now.st_ino != proven.st_ino)
        return putBack(parentFd, aside, name, 0, false);
    for (const QByteArray& hidden : hiddenFiles) {
        if (::unlinkat(folderFd, hidden.constData(), 0) != 0 && errno != ENOENT)
            return putBack(parentFd, aside, name, errno, true);
    }
    // Never a removal of what is inside: anything that came in since makes
    // this fail, and the folder goes back with it.
    if (::unlinkat(parentFd, aside.constData(), AT_REMOVEDIR) != 0) {
        const int error = errno == EEXIST ? ENOTEMPTY : errno;
        if (error == ENOENT) {
            result.outcome = Outcome::alreadyGone;
            return result;
        }
        return putBack(parentFd, aside, name, error, true);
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
    return putBack(folderFd, asideName, name, 0, true);
}

}  // namespace ProvenRemoval
