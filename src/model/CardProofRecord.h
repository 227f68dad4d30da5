#pragma once

#include "model/CardFileIdentity.h"
#include "model/VerificationMode.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

struct FileVerifyResult;

// What a content-verified copy proved about every file of its card: the
// card-relative path, the size and modification time the file had on the
// card when it was copied, and whether its copy passed. A delivery report
// keeps the full results of only its first files; this record covers all of
// them, so that the card's cleanup can match every file now on the card with
// the one the copy verified. It lies in a file of its own beside the report,
// which the history never reads: only the proof of a card loads it.
//
// Stored form (UTF-8 text, one entry a line, "\n" line ends):
//   Redoroz card proof 1<TAB><job id><TAB><number of files>
//   /<folder>                           the folder below the card root ("/" alone: the root)
//   <name><TAB><size><TAB><time><TAB><1 passed | 0 failed>
//       [<TAB><device><TAB><inode><TAB><modification ns><TAB><change ns><TAB><mounting>]
// A folder line applies to the file lines below it, up to the next folder
// line. The time is the card file's modification time in whole milliseconds
// since 1970 (UTC), or "-" when the copy could not read it. The optional
// fields are the card file's identity as the copy's scan found it (see
// CardFileIdentity; times in nanoseconds since 1970); records written before
// it was kept have none. In names and
// folders, a backslash, tab, line feed and carriage return are written "\\",
// "\t", "\n" and "\r". Grouping the files by folder keeps a card of 100,000
// files near 4 MB.
struct CardProofRecord {
    struct File {
        QString relativePath;  // below the card root, "/"-joined
        qint64 size = 0;
        std::optional<qint64> modifiedMs;
        bool passed = false;
        std::optional<CardFileIdentity> identity;

        bool operator==(const File&) const = default;
    };

    QUuid jobId;        // the job whose report names this record
    QList<File> files;  // any order; stored folder by folder

    // Every result of a full verification, passed as `algorithm` judges it,
    // with the card file's size and time the result carries. Sorted by path.
    static CardProofRecord fromResults(const QUuid& jobId, const QList<FileVerifyResult>& results,
                                       FullVerifyAlgorithm algorithm);

    QByteArray encode() const;
    // Strict: a record that is cut short, names another form or holds a line
    // it cannot read is no record (none).
    static std::optional<CardProofRecord> decode(const QByteArray& bytes);

    // The record's file name in the reports folder: the job's id plus ".proof"
    // (no ".json", so the history's reading of the folder passes it by).
    static QString fileNameFor(const QUuid& jobId);
    static bool isRecordFileName(const QString& name);

    bool operator==(const CardProofRecord&) const = default;
};
