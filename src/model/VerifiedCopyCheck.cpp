#include "model/VerifiedCopyCheck.h"

#include "model/ChecksumVerifier.h"
#include "platform/MountTable.h"

#include <QDir>
#include <QFile>

#include <mutex>

#include <sys/stat.h>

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

}  // namespace

VerifiedCopyCheck::VerifiedCopyCheck(const QStringList& roots, const QString& mountTablePath) {
    const QList<MountEntry> mounts = MountTable::read(mountTablePath);
    for (const QString& rootPath : roots) {
        if (m_roots.contains(rootPath)) continue;
        Root root;
        struct stat info {};
        root.there = !rootPath.isEmpty() && ::stat(QFile::encodeName(rootPath).constData(), &info) == 0 &&
                     S_ISDIR(info.st_mode);
        if (const MountEntry* mount = MountTable::holding(mounts, QDir::cleanPath(rootPath))) root.fields = identityFieldsOf(mount->fsType);
        m_roots.insert(rootPath, root);
    }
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
    // another number, its files the same.
    if (fields.inode && now.inode != verified.inode) return false;
    if (fields.changeTimeOfItsOwn) return now.changedNs == verified.changedNs;
    return now.changedNs == nowModifiedNs || now.changedNs == verified.changedNs;
}

VerifiedCopyCheck::State VerifiedCopyCheck::check(const VerifiedCopyPlace& copy,
                                                  std::optional<CopyPlaceRecord::VerifiedCopy>* confirmedAs) const {
    const auto root = m_roots.constFind(copy.root);
    if (root == m_roots.cend() || !root->there) return State::destinationGone;
    return checkOne(copy, *root, confirmedAs);
}

VerifiedCopyCheck::State VerifiedCopyCheck::checkAny(const QList<VerifiedCopyPlace>& copies, qsizetype* standing,
                                                     std::optional<CopyPlaceRecord::VerifiedCopy>* confirmedAs) const {
    State nearest = State::destinationGone;
    for (qsizetype i = 0; i < copies.size(); ++i) {
        const State state = check(copies[i], confirmedAs);
        if (state == State::standing) {
            if (standing) *standing = i;
            return state;
        }
        if (state == State::changed || (state == State::missing && nearest == State::destinationGone)) nearest = state;
    }
    return nearest;
}

VerifiedCopyCheck::State VerifiedCopyCheck::checkOne(const VerifiedCopyPlace& copy, const Root& root,
                                                     std::optional<CopyPlaceRecord::VerifiedCopy>* confirmedAs) const {
    const QString path = copy.path();
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode)) return State::missing;
    if (!copy.verified) return qint64(info.st_size) == copy.cardFileSize ? State::standing : State::changed;

    const CopyPlaceRecord::VerifiedCopy now = CopyPlaceRecord::VerifiedCopy::of(info);
    const CopyPlaceRecord::VerifiedCopy& verified = *copy.verified;
    // Bytes written over in place, or another file put in its place, most
    // often give the copy another size or modification time.
    if (now.size != verified.size || now.modifiedNs != verified.modifiedNs) return State::changed;
    if (!verified.identity) return State::standing;
    if (sameIdentity(*verified.identity, *now.identity, now.modifiedNs, root.fields)) return State::standing;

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
    const std::optional<QString> digest = ChecksumVerifier(ChecksumAlgorithm::sha256).computeChecksum(path);
    struct stat after {};
    // Written while it was read: what was read is not the copy that stands.
    if (!digest || ::lstat(native.constData(), &after) != 0 || CopyPlaceRecord::VerifiedCopy::of(after) != now)
        return State::changed;
    if (digest->toLatin1() != sha256) return State::changed;
    confirmedCopies().note(path, now, sha256);
    return confirmed();
}
