#include "model/VerifiedCopyCheck.h"

#include "platform/MountInstance.h"
#include "support/FakeMountLine.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using State = VerifiedCopyCheck::State;

void writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(data), data.size());
}

struct stat statOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

// Puts the file's modification time back to `info`'s, as `touch -d` does.
void putTimeBack(const QString& path, const struct stat& info) {
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// A copy at the destination as its verification recorded it.
class VerifiedCopyCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = dest.path() + QStringLiteral("/Day1");
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/A001/DCIM")));
    }
    // Writes the copy with an old time, as the copy engine leaves it, and
    // records it as verified.
    VerifiedCopyPlace verifiedCopy(const QString& name, const QByteArray& bytes) {
        const QString target = QStringLiteral("A001/DCIM/") + name;
        writeFile(root + QLatin1Char('/') + target, bytes);
        struct stat info = statOf(root + QLatin1Char('/') + target);
        info.st_mtim = {1'700'000'000, 123'456'789};
        putTimeBack(root + QLatin1Char('/') + target, info);
        CopyPlaceRecord::VerifiedCopy verified = CopyPlaceRecord::VerifiedCopy::of(statOf(root + QLatin1Char('/') + target));
        verified.identity->sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
        return {root, target, verified, bytes.size(), {}, {}};
    }
    State check(const VerifiedCopyPlace& copy) const { return VerifiedCopyCheck({root}).check(copy); }

    QTemporaryDir dest;
    QString root;
};

// What was written over a copy, with its size and time as they were, or put
// in its place by rename, is no proof; a copy only locked read-only still is.
TEST_F(VerifiedCopyCheckTest, ACopyWrittenOverWithItsTimePutBackOrReplacedIsNoProofAndALockedOneIs) {
    const VerifiedCopyPlace kept = verifiedCopy(QStringLiteral("KEPT.JPG"), QByteArray(4000, 'k'));
    const VerifiedCopyPlace overwritten = verifiedCopy(QStringLiteral("OVER.JPG"), QByteArray(4000, 'o'));
    const VerifiedCopyPlace replaced = verifiedCopy(QStringLiteral("REPL.JPG"), QByteArray(4000, 'r'));
    const VerifiedCopyPlace locked = verifiedCopy(QStringLiteral("LOCK.JPG"), QByteArray(4000, 'l'));
    const VerifiedCopyPlace gone = verifiedCopy(QStringLiteral("GONE.JPG"), QByteArray(4000, 'g'));

    {
        const struct stat before = statOf(overwritten.path());
        QFile file(overwritten.path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(100);
        file.write("other bytes");
        file.close();
        putTimeBack(overwritten.path(), before);
    }
    {
        const struct stat before = statOf(replaced.path());
        const QString stranger = root + QStringLiteral("/stranger.JPG");
        writeFile(stranger, QByteArray(4000, 'S'));
        putTimeBack(stranger, before);
        ASSERT_EQ(::rename(QFile::encodeName(stranger).constData(), QFile::encodeName(replaced.path()).constData()), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(locked.path()).constData(), 0444), 0);
    ASSERT_TRUE(QFile::remove(gone.path()));

    EXPECT_EQ(check(kept), State::standing);
    EXPECT_EQ(CopyPlaceRecord::VerifiedCopy::of(statOf(overwritten.path())).modifiedNs, overwritten.verified->modifiedNs);
    EXPECT_EQ(check(overwritten), State::changed);
    EXPECT_EQ(CopyPlaceRecord::VerifiedCopy::of(statOf(replaced.path())).modifiedNs, replaced.verified->modifiedNs);
    EXPECT_EQ(check(replaced), State::changed);
    EXPECT_EQ(check(locked), State::standing);
    EXPECT_EQ(check(locked), State::standing);  // and again, from what the read found
    EXPECT_EQ(check(gone), State::missing);
    EXPECT_EQ(VerifiedCopyCheck({root}).checkAny({gone, overwritten, kept}), State::standing);
    EXPECT_EQ(VerifiedCopyCheck({root}).checkAny({gone, overwritten}), State::changed);

    // A new time is no proof without any read.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(kept.path()).constData(), nullptr, 0), 0);
    EXPECT_EQ(check(kept), State::changed);

    ASSERT_TRUE(QDir(root).removeRecursively());
    EXPECT_EQ(check(locked), State::destinationGone);
}

// A copy keeps its identity: it is not read at all (the digest it is held
// against here is not even its own). Once its change time moves, it is.
TEST_F(VerifiedCopyCheckTest, OnlyACopyWhoseIdentityMovedIsReadAgain) {
    VerifiedCopyPlace copy = verifiedCopy(QStringLiteral("C0001.MP4"), QByteArray(3000, 'c'));
    copy.verified->identity->sha256 = QByteArray(64, '0');
    EXPECT_EQ(check(copy), State::standing);
    ASSERT_EQ(::chmod(QFile::encodeName(copy.path()).constData(), 0400), 0);
    EXPECT_EQ(check(copy), State::changed);
}

// A read again that is told to stop (its owner is going) proves nothing;
// the same read let run proves the copy.
TEST_F(VerifiedCopyCheckTest, AReadAgainThatIsStoppedProvesNothing) {
    const VerifiedCopyPlace copy = verifiedCopy(QStringLiteral("STOP.MP4"), QByteArray(3000, 's'));
    ASSERT_EQ(::chmod(QFile::encodeName(copy.path()).constData(), 0400), 0);  // its change time moves
    std::atomic<bool> stop{true};
    VerifiedCopyCheck check({root});
    check.setStop(&stop);
    EXPECT_EQ(check.check(copy), State::changed);
    stop = false;
    EXPECT_EQ(check.check(copy), State::standing);
}

// Records written before the identity was kept prove as they did: by size
// and time, or, older still, by the card file's size alone.
TEST_F(VerifiedCopyCheckTest, RecordsWithoutTheIdentityProveAsBefore) {
    VerifiedCopyPlace timed = verifiedCopy(QStringLiteral("TIMED.JPG"), QByteArray(4000, 't'));
    timed.verified->identity.reset();
    VerifiedCopyPlace sized = verifiedCopy(QStringLiteral("SIZED.JPG"), QByteArray(4000, 's'));
    sized.verified.reset();
    for (const VerifiedCopyPlace& copy : {timed, sized}) {
        const struct stat before = statOf(copy.path());
        writeFile(copy.path(), QByteArray(4000, 'X'));
        putTimeBack(copy.path(), before);
        EXPECT_EQ(check(copy), State::standing) << copy.target.toStdString();
    }
    writeFile(sized.path(), QByteArray(10, 'X'));
    EXPECT_EQ(check(sized), State::changed);
}

// Through GVfs a share's files get new inode numbers at each mount and a
// change time always equal to their modification time: those are left out,
// so a share mounted again is not read copy by copy. Elsewhere the same
// difference means a read.
TEST_F(VerifiedCopyCheckTest, AShareThroughGvfsIsJudgedWithoutTheInodeAndChangeTimeItDoesNotKeep) {
    // As GVfs shows a copy after the share was mounted again: written afresh
    // here, so that its change time is its modification time.
    const QString path = root + QStringLiteral("/A001/DCIM/GVFS.JPG");
    writeFile(path, QByteArray(2000, 'v'));
    const struct stat now = statOf(path);
    ASSERT_EQ(now.st_ctim.tv_sec, now.st_mtim.tv_sec);
    ASSERT_EQ(now.st_ctim.tv_nsec, now.st_mtim.tv_nsec);
    CopyPlaceRecord::VerifiedCopy verified = CopyPlaceRecord::VerifiedCopy::of(now);
    verified.identity->inode += 2;           // renumbered since
    verified.identity->changedNs -= 60'000;  // and its change time as GVfs gave it then
    verified.identity->sha256 = QByteArray(64, '0');  // a read would find the bytes differ
    const VerifiedCopyPlace copy{root, QStringLiteral("A001/DCIM/GVFS.JPG"), verified, 2000, {}, {}};

    const QString table = dest.path() + QStringLiteral("/mountinfo");
    writeFile(table, QByteArray("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n") +
                         fakeMountLineFor(root, "fuse.gvfsd-fuse"));
    EXPECT_EQ(VerifiedCopyCheck({root}, table).check(copy), State::standing);
    EXPECT_EQ(VerifiedCopyCheck({root}).check(copy), State::changed);

    // Neither FAT nor exFAT keeps either; the disks copies usually go to keep both.
    for (const char* type : {"fuse.gvfsd-fuse", "vfat", "exfat", "fuseblk"})
        EXPECT_EQ(VerifiedCopyCheck::identityFieldsOf(QString::fromLatin1(type)),
                  (VerifiedCopyCheck::IdentityFields{false, false})) << type;
    for (const char* type : {"ext4", "xfs", "btrfs", "cifs", "nfs4", "tmpfs"})
        EXPECT_EQ(VerifiedCopyCheck::identityFieldsOf(QString::fromLatin1(type)), VerifiedCopyCheck::IdentityFields{})
            << type;

    // On such a file system a change time of its own, seen while the file
    // stayed loaded, still counts: bytes written over with the time put back.
    CopyPlaceRecord::VerifiedCopy::Identity seen = *CopyPlaceRecord::VerifiedCopy::of(now).identity;
    const VerifiedCopyCheck::IdentityFields noneKept{false, false};
    CopyPlaceRecord::VerifiedCopy::Identity changed = seen;
    changed.changedNs += 5'000'000'000;
    EXPECT_FALSE(VerifiedCopyCheck::sameIdentity(seen, changed, CopyPlaceRecord::VerifiedCopy::of(now).modifiedNs, noneKept));
}

// Where the file system makes its inode numbers up, the inode of a copy
// still counts while the drive stays mounted: another file renamed over the
// copy is read, and found out. Mounted again, it is left out as before; and
// a change that keeps size and time is said to go unseen there.
TEST_F(VerifiedCopyCheckTest, OnADriveThatStayedMountedAChangedInodeIsReadAgain) {
    const QString path = root + QStringLiteral("/A001/DCIM/FAT.JPG");
    writeFile(path, QByteArray(2000, 'f'));
    const struct stat now = statOf(path);
    const quint64 mounting = MountInstance::idOfPath(path);
    ASSERT_NE(mounting, 0u);
    CopyPlaceRecord::VerifiedCopy verified = CopyPlaceRecord::VerifiedCopy::of(now, mounting);
    verified.identity->inode += 11;                   // another file renamed over it since
    verified.identity->sha256 = QByteArray(64, '0');  // whose bytes a read finds other
    const VerifiedCopyPlace copy{root, QStringLiteral("A001/DCIM/FAT.JPG"), verified, 2000, {}, {}};
    VerifiedCopyPlace remounted = copy;
    remounted.verified->identity->mountId = mounting + 1;

    const QString table = dest.path() + QStringLiteral("/mountinfo");
    writeFile(table, QByteArray("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n") +
                         fakeMountLineFor(root, "vfat"));
    const VerifiedCopyCheck onFat({root}, table);
    EXPECT_EQ(onFat.check(copy), State::changed);
    EXPECT_EQ(onFat.check(remounted), State::standing);
    // The record takes this mounting's numbers, as found now.
    std::optional<CopyPlaceRecord::VerifiedCopy> taken;
    EXPECT_EQ(onFat.check(remounted, &taken), State::standing);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->identity->mountId, mounting);
    EXPECT_EQ(taken->identity->inode, quint64(now.st_ino));
    EXPECT_EQ(taken->identity->sha256, remounted.verified->identity->sha256);
    VerifiedCopyPlace retaken = remounted;
    retaken.verified = taken;
    EXPECT_EQ(onFat.check(retaken), State::standing);
    EXPECT_FALSE(onFat.seesChangesKeepingTime(root));
    EXPECT_TRUE(VerifiedCopyCheck({root}).seesChangesKeepingTime(root));
}

// A copy is reached from its root without following links; one that is the
// card file, or lies on the card, is none.
TEST_F(VerifiedCopyCheckTest, ACopyBehindALinkOrOnTheCardIsNoCopy) {
    QTemporaryDir cardDir;
    const QString card = cardDir.path();
    ASSERT_TRUE(QDir().mkpath(card + QStringLiteral("/DCIM")));
    const QByteArray bytes(3000, 'c');
    writeFile(card + QStringLiteral("/DCIM/C0001.JPG"), bytes);
    // Verified as it stood; then its folder is swapped for a link to the card.
    VerifiedCopyPlace copy = verifiedCopy(QStringLiteral("C0001.JPG"), bytes);
    // The card file has the copy's size and time, as a copy leaves them.
    struct stat cardInfo = statOf(card + QStringLiteral("/DCIM/C0001.JPG"));
    cardInfo.st_mtim = {1'700'000'000, 123'456'789};
    putTimeBack(card + QStringLiteral("/DCIM/C0001.JPG"), cardInfo);
    EXPECT_EQ(check(copy), State::standing);
    ASSERT_TRUE(QDir(root + QStringLiteral("/A001")).removeRecursively());
    ASSERT_EQ(::symlink(QFile::encodeName(card).constData(), QFile::encodeName(root + QStringLiteral("/A001")).constData()), 0);
    EXPECT_EQ(check(copy), State::notACopy);
    copy.target = QStringLiteral("../Day1/A001/DCIM/C0001.JPG");
    EXPECT_EQ(check(copy), State::notACopy);

    // The card file itself, reached without a link (a hard link of it)...
    ASSERT_EQ(::unlink(QFile::encodeName(root + QStringLiteral("/A001")).constData()), 0);
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/A001/DCIM")));
    ASSERT_EQ(::link(QFile::encodeName(card + QStringLiteral("/DCIM/C0001.JPG")).constData(),
                     QFile::encodeName(root + QStringLiteral("/A001/DCIM/C0001.JPG")).constData()), 0);
    copy.target = QStringLiteral("A001/DCIM/C0001.JPG");
    VerifiedCopyCheck forCard({root});
    forCard.setCard(card);
    const std::optional<VerifiedCopyCheck::FileId> cardFile = forCard.cardFile(QStringLiteral("DCIM/C0001.JPG"));
    ASSERT_TRUE(cardFile);
    EXPECT_EQ(forCard.check(copy, nullptr, cardFile), State::notACopy);

    // ...and a copy below the card's own folder.
    const QString backup = card + QStringLiteral("/BACKUP");
    ASSERT_TRUE(QDir().mkpath(backup + QStringLiteral("/A001/DCIM")));
    writeFile(backup + QStringLiteral("/A001/DCIM/C0001.JPG"), bytes);
    putTimeBack(backup + QStringLiteral("/A001/DCIM/C0001.JPG"), cardInfo);
    CopyPlaceRecord::VerifiedCopy onCard =
        CopyPlaceRecord::VerifiedCopy::of(statOf(backup + QStringLiteral("/A001/DCIM/C0001.JPG")));
    onCard.identity->sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    const VerifiedCopyPlace backedUp{backup, QStringLiteral("A001/DCIM/C0001.JPG"), onCard, bytes.size(), {}, {}};
    EXPECT_EQ(VerifiedCopyCheck({backup}).check(backedUp), State::standing);
    VerifiedCopyCheck backupForCard({backup});
    backupForCard.setCard(card);
    EXPECT_EQ(backupForCard.check(backedUp), State::notACopy);
}

}  // namespace

namespace {

// Right before a card file goes, the card file is read whole, and so is a
// copy on a drive that keeps no change time of its own or that was
// unmounted since its verification: read together, card file and copy are
// held against each other byte for byte; the card file alone against the
// digest kept. A card file rewritten in place with its size and time kept
// proves nothing, nor does a copy written over so. A stop ends the read,
// and the copy then proves nothing.
TEST_F(VerifiedCopyCheckTest, BeforeADeletionTheCardFileAndABlindOrRemountedCopyAreReadWhole) {
    const QString table = dest.path() + QStringLiteral("/mountinfo");
    writeFile(table, QByteArray("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n") +
                         fakeMountLineFor(root, "vfat"));
    QTemporaryDir cardDir;
    const QByteArray bytes(3 * 1024 * 1024 + 5, 'v');
    writeFile(cardDir.filePath(QStringLiteral("C.JPG")), bytes);
    const int cardFile = ::open(QFile::encodeName(cardDir.filePath(QStringLiteral("C.JPG"))).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(cardFile, 0);
    VerifiedCopyCheck check({root}, table);
    check.setCard(cardDir.path());

    const VerifiedCopyPlace sound = verifiedCopy(QStringLiteral("SOUND.JPG"), bytes);
    // Written over in place, its size and time kept: the stat cannot tell.
    VerifiedCopyPlace overwritten = verifiedCopy(QStringLiteral("OVER.JPG"), bytes);
    {
        const struct stat before = statOf(overwritten.path());
        QFile file(overwritten.path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(bytes.size() - 1);
        file.write("x");
        file.close();
        putTimeBack(overwritten.path(), before);
        // What a drive without change times shows: the identity as it was.
        overwritten.verified = CopyPlaceRecord::VerifiedCopy::of(statOf(overwritten.path()));
        overwritten.verified->identity->sha256 = sound.verified->identity->sha256;
    }
    EXPECT_EQ(check.check(overwritten), State::standing) << "the stat alone sees nothing";
    // Records that kept no digest: held against the card file.
    VerifiedCopyPlace noDigest = overwritten;
    noDigest.verified->identity->sha256.clear();
    VerifiedCopyPlace soundNoDigest = sound;
    soundNoDigest.verified->identity->sha256.clear();
    VerifiedCopyPlace sizeOnly = sound;
    sizeOnly.verified.reset();

    const struct {
        const char* name;
        const VerifiedCopyPlace& copy;
        State state;
    } cases[] = {
        {"sound, by its digest", sound, State::standing},
        {"written over, by its digest", overwritten, State::changed},
        {"sound, by the card file", soundNoDigest, State::standing},
        {"written over, by the card file", noDigest, State::changed},
        {"a record of its size alone, by the card file", sizeOnly, State::standing},
    };
    for (const auto& c : cases) {
        VerifiedCopyCheck::ReadProgress progress;
        EXPECT_EQ(check.checkBeforeDeletion({c.copy}, cardFile, &progress), c.state) << c.name;
        // Card file and copy that prove were each read whole, once; ones
        // that differ stop at the first piece that differs.
        if (c.state == State::standing) {
            EXPECT_EQ(progress.bytes, 2 * bytes.size()) << c.name;
        }
        EXPECT_EQ(progress.files, c.state == State::standing ? 1 : 0) << c.name;
    }

    // On a drive that keeps change times and stayed mounted since the copy
    // was verified, the copy's stat speaks; the card file is read against
    // the digest. Mounted again since, the copy is read too.
    VerifiedCopyCheck seeing({root});
    seeing.setCard(cardDir.path());
    VerifiedCopyPlace stayed = sound;
    stayed.verified->identity->mountId = MountInstance::idOfPath(sound.path());
    ASSERT_NE(stayed.verified->identity->mountId, 0u);
    VerifiedCopyPlace remounted = stayed;
    remounted.verified->identity->mountId += 1;
    const QString rewrittenCard = cardDir.filePath(QStringLiteral("R.JPG"));
    {
        QByteArray other = bytes;
        other[0] = 'o';
        writeFile(rewrittenCard, other);
    }
    const int rewrittenFd = ::open(QFile::encodeName(rewrittenCard).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(rewrittenFd, 0);
    const struct {
        const char* name;
        const VerifiedCopyPlace& copy;
        int cardFd;
        State state;
        qint64 read;  // bytes read when it proves
    } seen[] = {
        {"stayed mounted: the card file alone", stayed, cardFile, State::standing, bytes.size()},
        {"mounted again: both", remounted, cardFile, State::standing, 2 * bytes.size()},
        {"the card file rewritten, its copy as verified", stayed, rewrittenFd, State::cardFileChanged, 0},
        {"the card file rewritten, read with its copy", remounted, rewrittenFd, State::cardFileChanged, 0},
    };
    for (const auto& c : seen) {
        VerifiedCopyCheck::ReadProgress progress;
        EXPECT_EQ(seeing.checkBeforeDeletion({c.copy}, c.cardFd, &progress), c.state) << c.name;
        if (c.state == State::standing) {
            EXPECT_EQ(progress.bytes, c.read) << c.name;
        }
    }
    ::close(rewrittenFd);

    std::atomic<bool> stop{true};
    check.setStop(&stop);
    VerifiedCopyCheck::ReadProgress stopped;
    EXPECT_EQ(check.checkBeforeDeletion({sound}, cardFile, &stopped), State::changed);
    EXPECT_EQ(stopped.bytes, 0);
    ::close(cardFile);
}

}  // namespace
