#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUuid>

#include <optional>

#include <sys/stat.h>

// Where a content-verified copy put each file of its card: the path of the
// copy below the report's destination, by the file's card-relative path. The
// copy's folder template, photo and video folders and names taken beside
// another file make it no plain function of the card path, so the copy writes
// it down. Cleanup reads it to find each copy again before it offers the
// card's files for deletion.
//
// It also keeps what each copy looked like when its verification read it
// back, so that a copy written over since (same size, other bytes) is never
// taken for the one that was verified.
//
// It lies beside the card's proof record in a file of its own, so that the
// proof record keeps the form every version reads. Stored form (UTF-8 text,
// one entry a line, "\n" line ends):
//   Redoroz copy places 1<TAB><job id><TAB><number of files>
//   <card-relative path><TAB><path below the destination>[<TAB><size><TAB><time>
//       [<TAB><device><TAB><inode><TAB><change time><TAB><SHA-256>[<TAB><mounting>]]]
// The size and time are those of the verified copy: its length in bytes and
// its modification time in nanoseconds since 1970 (UTC); then its device and
// inode numbers, its change time (nanoseconds since 1970) and the SHA-256 of
// the bytes verification read back, in lower-case hex; then the number of
// the mounting it was verified on (see MountInstance), where known. Records written
// before any of them were kept have none, those written before the identity
// was kept only the size and time. Escaped as the proof record's names are.
struct CopyPlaceRecord {
    // A copy as its verification found it.
    struct VerifiedCopy {
        qint64 size = 0;
        qint64 modifiedNs = 0;
        // What tells the verified copy from bytes written over it in place
        // with its time put back, or another file renamed over it: either
        // gives it another change time or inode. Its digest lets a copy
        // whose change time moved for another reason (a delivery locked
        // read-only) prove again once it is read and still holds those bytes.
        struct Identity {
            quint64 device = 0;
            quint64 inode = 0;
            qint64 changedNs = 0;
            QByteArray sha256;  // lower-case hex; empty until verification gives it
            // The mounting the copy was seen on (MountInstance::idOf), 0
            // when unknown: while it lasts, even a file system that makes
            // its inode numbers up keeps them.
            quint64 mountId = 0;
            bool operator==(const Identity&) const = default;
        };
        std::optional<Identity> identity;  // none in records written before it was kept

        // A file's status as this record keeps it (its digest still to come),
        // seen on the mounting `mountId`.
        static VerifiedCopy of(const struct stat& info, quint64 mountId = 0);
        bool operator==(const VerifiedCopy&) const = default;
    };

    QUuid jobId;
    QHash<QString, QString> targets;  // card-relative path → path below the destination, "/"-joined
    // Card-relative path → the copy as it was verified, for the copies that
    // passed (a subset of `targets`).
    QHash<QString, VerifiedCopy> verifiedCopies;

    QByteArray encode() const;
    // Strict, as the proof record: anything it cannot read makes it none.
    static std::optional<CopyPlaceRecord> decode(const QByteArray& bytes);

    // The job's id plus ".places", beside its "<id>.proof".
    static QString fileNameFor(const QUuid& jobId);
    static bool isRecordFileName(const QString& name);

    bool operator==(const CopyPlaceRecord&) const = default;
};
