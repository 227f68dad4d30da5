#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

// Size and source modification date of one file recorded as copied.
struct CompletedFileRecord {
    qint64 size = 0;
    QDateTime sourceModificationDate;
    // Where the copy stands, relative to the record's folder, when that is not
    // the file's planned target (it was written beside a different file that
    // held its name); empty for a copy at its planned target.
    QString placedAs;

    bool operator==(const CompletedFileRecord& other) const {
        return size == other.size && sourceModificationDate == other.sourceModificationDate &&
               placedAs == other.placedAs;
    }
};

// The resume record kept in a job's destination folder: which files of a card
// are already copied whole and which large file was half written.
//
// The keys of `completedFiles` and `partialFile` are read from a file on the
// destination, so they are data, not trusted paths: whoever turns them into a
// path checks them with PathSafety::isSafeRelativePath first.
struct CopyManifest {
    QUuid jobId;
    QString sourceName;
    QString destinationPath;
    qint64 totalFiles = 0;
    qint64 totalBytes = 0;
    QHash<QString, CompletedFileRecord> completedFiles;
    std::optional<QString> partialFile;
    qint64 partialBytes = 0;
    // Every large file being copied in chunks, with the bytes of each seen
    // written: the parallel workers leave one part file each, and a later
    // run continues all of them. `partialFile` names one of them (the latest
    // set) for readers that know only that field. Absent in records that
    // predate the list, which then read as naming `partialFile` alone.
    QList<std::pair<QString, qint64>> partialFiles;
    QDateTime createdAt;
    QDateTime updatedAt;
    // Which card wrote the record (see CardIdentity); empty in records that
    // predate it, which no card takes for its own.
    QString cardIdentity;
    // The card's folder below the destination root the record lies in ("" for
    // the root itself, with "keep parent folder"), so that a later run of the
    // card, whatever folder its naming would give it, continues where its
    // files are. Absent in records that predate it.
    std::optional<QString> cardFolder;

    bool isComplete() const { return completedFiles.size() >= totalFiles; }

    // Compact JSON; dates as seconds since 2001-01-01, the identifier in upper case.
    QByteArray encode() const;
    // Strict: every key but "partialFile" must be present with the right type.
    // Costs about the record's size beside it, whatever the record holds.
    static std::optional<CopyManifest> decode(const QByteArray& json);

    // The most a record is ever read at, whatever card it is for.
    static constexpr qint64 kMostStoredSize = 128LL * 1024 * 1024;
    // The most a record of a card of `files` files can hold, their paths
    // taking `escapedPathBytes` as JSON strings (see escapedSize).
    static qint64 mostEncodedSize(qint64 files, qint64 escapedPathBytes);
    // At most what `text` takes as a JSON string, quotes included.
    static qint64 escapedSize(const QString& text);

    bool operator==(const CopyManifest&) const = default;
};
