#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Why one file of a copy failed, kept so that every surface can say it in the
// language in force when it is shown: the cause as a kind, with the system's
// own words for a cause of no known kind.
struct FileFailure {
    enum class Reason {
        nameTooLong,           // the destination's file system refuses a name this long
        noSpace,               // the destination is full (or over its quota)
        permissionDenied,
        readOnly,              // the destination's file system is mounted read-only
        notFound,              // the card's file or a folder on the way went away
        folderBlocked,         // a file at the destination stands where a folder of the copy must be
        readWriteError,        // the device reported an I/O error
        missingAtDestination,  // verification found no copy
        sizeDiffers,           // verification found a copy of another size
        contentDiffers,        // the copy's digest is not the card file's
        unreadable,            // the copy or the card's file could not be read to verify
        destinationDisconnected,  // the destination drive went away (or its share dropped) during the copy
        linkInTheWay,          // a link stands where a folder or file of the copy must be; `detail` names it
        cardDisconnected,      // the card was pulled or unmounted during the copy
        otherCause,            // `detail` says what
    };

    // The card file, as a path below the card's root.
    QString path;
    Reason reason = Reason::otherCause;
    // The engine's own message (untranslated system words), kept for a cause
    // of no known kind and for whoever reads the stored report.
    QString detail;

    // The kind of a system error number; otherCause for one of no known kind.
    static Reason reasonOfErrno(int code);
    // The reason in the language in force; `detail` for otherCause.
    QString reasonText() const;
    // "DCIM/IMG_0005.JPG — File name too long for the destination".
    QString line() const;
    // The file was copied but its verification failed (no copy found, or
    // one of another size or content, or none that could be read back),
    // rather than failing to copy.
    bool failedVerification() const;

    // Stored as an object in the report's "failureReasons" list; an entry
    // that is not a sound record is left out.
    QJsonValue toJson() const;
    static std::optional<FileFailure> fromJson(const QJsonValue& value);

    bool operator==(const FileFailure&) const = default;
};

QString toRawValue(FileFailure::Reason reason);
// An unknown raw value reads as otherCause.
FileFailure::Reason failureReasonFromRawValue(const QString& raw);

// How many failed files the window's surfaces name before they give the
// count of the rest (the delivery report names every one).
inline constexpr qsizetype kNamedFilesAtMost = 10;

// The lines naming the failed files with their reasons: the first `atMost`
// kept, then how many more of `failedCount` failed. The files a link kept out
// are named by the link, once, with their count. Failed files kept without
// a reason (a report from before reasons were kept) are named by path alone;
// `failedFiles` may be only the first of them, `failedCount` counts all.
QStringList failureLines(const QList<FileFailure>& failures, const QStringList& failedFiles, qint64 failedCount,
                         qsizetype atMost = kNamedFilesAtMost);
