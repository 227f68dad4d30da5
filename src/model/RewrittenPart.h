#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A part file an earlier run left at a large file's target that this copy
// did not continue: it was emptied or removed, and the file written again
// from its first byte. Every surface that tells of the copy names it, with
// why, since the copy wrote more than a continued copy would have.
struct RewrittenPart {
    enum class Reason {
        // Its bytes are not the card file's (another card's file of that
        // name, or bytes changed since).
        otherBytes,
        // Longer than the card file: no prefix of it.
        longerThanFile,
        // Its file system would not let it be read back, so its bytes could
        // not be proven.
        unreadable,
        // The card's resume record that named it no longer matches the card
        // (its files changed since): nothing it names is proven the card's.
        recordOutdated,
    };
    // The part file, as the destination names it.
    QString path;
    Reason reason = Reason::otherBytes;

    // "…/A/BIG.MOV.Dazovoda: its bytes are not the card file's".
    QString line() const;

    // Stored as an object in the report's "partFilesWrittenAgain" list; an
    // entry that is not a sound record is left out.
    QJsonValue toJson() const;
    static std::optional<RewrittenPart> fromJson(const QJsonValue& value);

    bool operator==(const RewrittenPart&) const = default;
};

QString toRawValue(RewrittenPart::Reason reason);
std::optional<RewrittenPart::Reason> rewrittenPartReasonFromRawValue(const QString& raw);

// The heading with the count, the first part files kept with why, then how
// many more of `count`; empty when `count` is 0.
QStringList rewrittenPartLines(const QList<RewrittenPart>& parts, qint64 count);
