#pragma once

#include "model/CardFileIdentity.h"
#include "model/CopyPlaceRecord.h"
#include "platform/MountTable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <atomic>
#include <optional>

// One place a content-verified copy of a card file was put, and the copy as
// its verification left it.
struct VerifiedCopyPlace {
    QString root;    // the copy's destination root
    QString target;  // below the root, "/"-joined
    // None in records written before copies were described: then only the
    // size can be held against the card file's.
    std::optional<CopyPlaceRecord::VerifiedCopy> verified;
    qint64 cardFileSize = 0;
    QUuid jobId;  // the copy whose record keeps it
    // The card file as the copy's scan found it; none in records written
    // before it was kept.
    std::optional<CardFileIdentity> cardFile;

    QString path() const { return root + QLatin1Char('/') + target; }
    bool operator==(const VerifiedCopyPlace&) const = default;
};

// Whether a verified copy is still the file that was verified, by one rule
// for every place that relies on it (the proof offered before a folder is
// ticked, and the deletion right before it deletes each file):
// - a copy whose size or modification time differs is no proof;
// - one whose inode or change time differs may have been written over in
//   place with its time put back, or replaced by another file renamed over
//   it: it is read again, and proves only while its SHA-256 is still the one
//   its verification recorded (never one read back from the destination);
//   found so, it is not read again while it keeps that identity;
// - where the file system makes its inode numbers up at each mount (GVfs,
//   FAT, exFAT and other FUSE file systems), the inode is left out once the
//   drive was mounted again (while it stays mounted, it counts), and its
//   change time counts only while it is one of the file system's own: those
//   file systems give a file loaded afresh its modification time as change
//   time, so the copies are not all read again after each mount;
// - a copy is reached from its destination root without following any link
//   (a link put in place of the card's folder would make the card its own
//   copy), and one that is the card file itself, or lies on the card, is no
//   copy at all: it counts as missing;
// - a record written before the identity was kept proves as before: by its
//   size and modification time (or, older still, by size alone).
//
// Looks at destinations (a stat each, a read only for a changed identity):
// never on the GUI thread. check() may be called from any number of threads.
class VerifiedCopyCheck {
public:
    // notACopy: what stands there is reached through a link, is no regular
    // file, or lies on the card: no copy at all. cardFileChanged: the copy
    // stands, but the card file read before it goes is no longer the file
    // the copy was made of (rewritten in place with its size and time kept).
    enum class State { standing, destinationGone, missing, changed, notACopy, cardFileChanged };

    // The roots are looked at once here (present or not, and which file
    // system holds each as opened, as `mountTablePath` lists the mounts: a
    // root reached through a link is judged as the drive it leads to).
    explicit VerifiedCopyCheck(const QStringList& roots,
                               const QString& mountTablePath = QStringLiteral("/proc/self/mountinfo"));
    ~VerifiedCopyCheck();
    VerifiedCopyCheck(const VerifiedCopyCheck&) = delete;
    VerifiedCopyCheck& operator=(const VerifiedCopyCheck&) = delete;

    // The card whose files the copies stand for. Set before any check: a
    // copy on the card's own file system (when the card is one), below the
    // card's folder, or the very card file, proves nothing. A card that
    // cannot be opened lets no copy prove.
    void setCard(const QString& cardRoot);

    // A file by its device and inode.
    struct FileId {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const FileId&) const = default;
    };
    // The card file at `relativePath` below the card, links not followed;
    // none when it is not there.
    std::optional<FileId> cardFile(const QString& relativePath) const;
    // The same card file's status, for what its identity tells.
    std::optional<struct stat> cardFileStatus(const QString& relativePath) const;
    // Whether the card file's identity alone shows it is no longer the file
    // the copy read: its card's file system gives every change a new change
    // time, the copy's scan recorded it on the mounting the card is on now,
    // and it differs. Such a file stays; no read could make it go.
    bool cardFileChangedUnread(const VerifiedCopyPlace& copy, const struct stat& cardFileNow) const;

    // Whether the card's file system gives every change of a file a new
    // change time of its own: where it does not (FAT, exFAT, any FUSE card),
    // a file rewritten in place with its time put back looks as it did, and
    // only its bytes tell.
    bool cardShowsEveryChange() const;

    // Whether, at that root, a copy written over with its size and
    // modification time kept can be told from the verified one without
    // reading it: not where the file system keeps no change time of its own.
    bool seesChangesKeepingTime(const QString& root) const;

    // A copy found standing only by a read (or by an earlier read of it as
    // it is now) gives its status as it stands in `confirmedAs`, its
    // verified digest kept: the app's record may take it, so that the copy
    // is not read again at the next look. So does one found standing on a
    // later mounting of a drive that makes its inode numbers up, so that its
    // inode counts while that mounting lasts.
    // `cardFile`: the card file the copy stands for, when known.
    State check(const VerifiedCopyPlace& copy, std::optional<CopyPlaceRecord::VerifiedCopy>* confirmedAs = nullptr,
                const std::optional<FileId>& cardFile = std::nullopt) const;
    // Standing when any one of the copies stands; else the nearest miss
    // (changed, then missing, then gone with its destination). `standing`,
    // if given, gets the index of the copy that stood.
    State checkAny(const QList<VerifiedCopyPlace>& copies, qsizetype* standing = nullptr,
                   std::optional<CopyPlaceRecord::VerifiedCopy>* confirmedAs = nullptr,
                   const std::optional<FileId>& cardFile = std::nullopt) const;

    // How far the reads before card files go have come (card files and
    // copies alike): written by the checking thread, read from any thread.
    struct ReadProgress {
        std::atomic<int> files{0};
        std::atomic<qint64> bytes{0};
    };
    // What must be read right before a card file goes, so that the card file,
    // as it is then, is known to stand in the copy.
    struct ReadBeforeDeletion {
        // The copy: its drive cannot show a change that kept its size and
        // time, or it was unmounted since the copy was verified (while a
        // drive is away anything can change it unseen).
        bool copy = false;
        // The card file: its file system does not give every change a new
        // change time (FAT, exFAT, any FUSE card), the card was unmounted
        // since, or its identity is not the one the copy's scan recorded
        // (or none was recorded).
        bool cardFile = false;
        bool any() const { return copy || cardFile; }
        bool operator==(const ReadBeforeDeletion&) const = default;
    };
    // `cardFileNow`: the card file's status right before it goes; none
    // gives what is to be read while the card file is as the scan found it.
    ReadBeforeDeletion readsBeforeDeletion(const VerifiedCopyPlace& copy,
                                           const struct stat* cardFileNow = nullptr) const;
    // Whether the copy must be read again before its card file goes (see
    // ReadBeforeDeletion::copy).
    bool mustReadAgain(const VerifiedCopyPlace& copy) const;
    // For a deletion, right before the card file open as `cardFileFd` goes:
    // as checkAny(), and then what readsBeforeDeletion() names is read whole,
    // in one pass: card file and copy together are held against each other
    // byte for byte; one of them alone against the digest the copy's
    // verification recorded (where none was recorded, both are read). Each
    // piece read is counted into `progress` (when given); a raised stop ends
    // the read within a piece, and the copy then proves nothing.
    State checkBeforeDeletion(const QList<VerifiedCopyPlace>& copies, int cardFileFd,
                              ReadProgress* progress = nullptr) const;

    // Which parts of a copy's identity a file system of that type keeps.
    struct IdentityFields {
        bool inode = true;
        // False: the change time counts only while it differs from the
        // modification time (a change seen while the file stayed loaded).
        bool changeTimeOfItsOwn = true;
        bool operator==(const IdentityFields&) const = default;
    };
    static IdentityFields identityFieldsOf(const QString& fsType);

    // A copy read again stops within a piece once `stop` is raised, and then
    // stands for nothing (it counts as changed). Null: never stopped.
    void setStop(const std::atomic<bool>* stop) { m_stop = stop; }

    // Whether the file's status (as `now` gives it) is the verified copy's
    // without a read, under the file system's fields (the inode counts also
    // where they leave it out, while the copy is on the mounting it was
    // verified on). A size or time that differs is handled before: here only
    // the identity speaks.
    static bool sameIdentity(const CopyPlaceRecord::VerifiedCopy::Identity& verified,
                             const CopyPlaceRecord::VerifiedCopy::Identity& now, qint64 nowModifiedNs,
                             IdentityFields fields);

private:
    struct Root {
        bool there = false;
        IdentityFields fields;
        quint64 mounting = 0;    // MountInstance::idOf the root as opened; 0 unknown
        int fd = -1;             // the root folder, open: copies are reached from it
        bool onTheCard = false;  // the root is the card's folder or lies below it
    };
    struct Card {
        bool known = false;  // setCard() was called
        int fd = -1;         // -1: the card could not be opened
        FileId folder;
        // The card's folder is the root of its file system: every file on
        // that device is on the card.
        bool wholeFileSystem = false;
        IdentityFields fields;  // of the card's file system, as opened
        quint64 mounting = 0;   // MountInstance::idOf the card as opened
    };
    bool cardFileStandsAsRecorded(const VerifiedCopyPlace& copy, const struct stat* cardFileNow) const;
    State checkOne(const VerifiedCopyPlace& copy, const Root& root, std::optional<CopyPlaceRecord::VerifiedCopy>* confirmedAs,
                   const std::optional<FileId>& cardFile) const;
    bool isOnTheCard(const struct stat& copy, const std::optional<FileId>& cardFile) const;
    State readBeforeDeletion(const VerifiedCopyPlace& copy, const Root& root, int cardFileFd,
                             ReadBeforeDeletion reads, ReadProgress* progress) const;
    bool stayedMounted(const VerifiedCopyPlace& copy, const Root& root) const;
    QList<MountEntry> m_mounts;
    QHash<QString, Root> m_roots;
    Card m_card;
    const std::atomic<bool>* m_stop = nullptr;
};
