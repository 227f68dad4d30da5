/*
 * Describes why files of a copy failed: it maps system error numbers to reasons, words them for
 * display, and stores and reads them as JSON. Reasons are stored by a fixed raw name and worded
 * only when shown, so a stored report does not depend on the language. failureLines builds the
 * list the user sees from the failures with reasons, the bare paths of failed files and the total
 * count, grouping files that one link kept out.
 */
#include "model/FileFailure.h"

#include "l10n/OutcomeTexts.h"
#include "model/JsonRead.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>

#include <cerrno>

namespace {

struct ReasonName {
    FileFailure::Reason reason;
    const char* raw;
};

// Used in both directions, so raw names must stay unique and unchanged for stored reports to be
// read back. A reason without a row here would be stored as "other" and come back as otherCause.
constexpr ReasonName kReasonNames[] = {
    {FileFailure::Reason::nameTooLong, "nameTooLong"},
    {FileFailure::Reason::noSpace, "noSpace"},
    {FileFailure::Reason::permissionDenied, "permissionDenied"},
    {FileFailure::Reason::readOnly, "readOnly"},
    {FileFailure::Reason::notFound, "notFound"},
    {FileFailure::Reason::folderBlocked, "folderBlocked"},
    {FileFailure::Reason::readWriteError, "readWriteError"},
    {FileFailure::Reason::missingAtDestination, "missingAtDestination"},
    {FileFailure::Reason::sizeDiffers, "sizeDiffers"},
    {FileFailure::Reason::contentDiffers, "contentDiffers"},
    {FileFailure::Reason::unreadable, "unreadable"},
    {FileFailure::Reason::destinationDisconnected, "destinationDisconnected"},
    {FileFailure::Reason::linkInTheWay, "linkInTheWay"},
    {FileFailure::Reason::cardDisconnected, "cardDisconnected"},
    {FileFailure::Reason::otherCause, "other"},
};

}  // namespace

QString toRawValue(FileFailure::Reason reason) {
    for (const ReasonName& name : kReasonNames)
        if (name.reason == reason) return QString::fromLatin1(name.raw);
    return QStringLiteral("other");
}

FileFailure::Reason failureReasonFromRawValue(const QString& raw) {
    for (const ReasonName& name : kReasonNames)
        if (raw == QLatin1String(name.raw)) return name.reason;
    return FileFailure::Reason::otherCause;
}

FileFailure::Reason FileFailure::reasonOfErrno(int code) {
    // The verification kinds and the two disconnection kinds are not produced here, since no error
    // number is mapped to them. ENOTDIR means a part of the path that should be a folder is
    // something else, and ELOOP is how the system reports a link it would not or could not follow.
    switch (code) {
    case ENAMETOOLONG: return Reason::nameTooLong;
    case ENOSPC:
    case EDQUOT: return Reason::noSpace;
    case EACCES:
    case EPERM: return Reason::permissionDenied;
    case EROFS: return Reason::readOnly;
    case ENOENT: return Reason::notFound;
    case ENOTDIR: return Reason::folderBlocked;
    case EIO: return Reason::readWriteError;
    case ELOOP: return Reason::linkInTheWay;
    default: return Reason::otherCause;
    }
}

QString FileFailure::reasonText() const {
    // There is no default case, so a compiler that checks enum switches can point out a reason
    // added without a text. otherCause leaves the switch and shows the raw detail.
    switch (reason) {
    case Reason::nameTooLong: return OutcomeTexts::reasonNameTooLong();
    case Reason::noSpace: return OutcomeTexts::reasonNoSpace();
    case Reason::permissionDenied: return OutcomeTexts::reasonPermissionDenied();
    case Reason::readOnly: return OutcomeTexts::reasonReadOnly();
    case Reason::notFound: return OutcomeTexts::reasonNotFound();
    case Reason::folderBlocked: return OutcomeTexts::reasonFolderBlocked();
    case Reason::readWriteError: return OutcomeTexts::reasonReadWriteError();
    case Reason::missingAtDestination: return OutcomeTexts::reasonMissingAtDestination();
    case Reason::sizeDiffers: return OutcomeTexts::reasonSizeDiffers();
    case Reason::contentDiffers: return OutcomeTexts::reasonContentDiffers();
    case Reason::unreadable: return OutcomeTexts::reasonUnreadable();
    case Reason::destinationDisconnected: return OutcomeTexts::reasonDestinationDisconnected();
    case Reason::linkInTheWay: return OutcomeTexts::reasonLinkInTheWay(detail);
    case Reason::cardDisconnected: return OutcomeTexts::reasonCardDisconnected();
    case Reason::otherCause: break;
    }
    return detail;
}

QString FileFailure::line() const { return OutcomeTexts::fileWithReason(path, reasonText()); }

bool FileFailure::failedVerification() const {
    // A reason added to the enum counts as a failure to copy unless it is listed here.
    switch (reason) {
    case Reason::missingAtDestination:
    case Reason::sizeDiffers:
    case Reason::contentDiffers:
    case Reason::unreadable: return true;
    default: return false;
    }
}

QJsonValue FileFailure::toJson() const {
    QJsonObject object{{QStringLiteral("path"), path}, {QStringLiteral("reason"), toRawValue(reason)}};
    if (!detail.isEmpty()) object.insert(QStringLiteral("detail"), detail);
    return object;
}

std::optional<FileFailure> FileFailure::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    FileFailure failure;
    QString reason;
    // Path and reason must both be there, but a reason of unknown name does not reject the record;
    // it becomes otherCause. The detail is optional, and one that is not a string is ignored.
    if (!JsonRead::string(object, "path", &failure.path) || !JsonRead::string(object, "reason", &reason))
        return std::nullopt;
    failure.reason = failureReasonFromRawValue(reason);
    const QJsonValue detail = object.value(QLatin1String("detail"));
    if (detail.isString()) failure.detail = detail.toString();
    return failure;
}

namespace {

// The links that kept files out of the copy, each with how many it kept out,
// in the order they were first met.
QList<std::pair<QString, qint64>> linksInTheWay(const QList<FileFailure>& failures) {
    QList<std::pair<QString, qint64>> links;
    // Maps each link to its position in the list, which keeps first-met order without a search per
    // failure. Failures by links A, B, A give A with 2 and B with 1.
    QHash<QString, qsizetype> indexOf;
    for (const FileFailure& failure : failures) {
        // Without a detail the link is unknown, so such a failure cannot be grouped and is left to
        // be named by its own path.
        if (failure.reason != FileFailure::Reason::linkInTheWay || failure.detail.isEmpty()) continue;
        const auto found = indexOf.constFind(failure.detail);
        if (found != indexOf.cend()) {
            ++links[*found].second;
            continue;
        }
        indexOf.insert(failure.detail, links.size());
        links.append({failure.detail, 1});
    }
    return links;
}

}  // namespace

QStringList failureLines(const QList<FileFailure>& failures, const QStringList& failedFiles, qint64 failedCount,
                         qsizetype atMost) {
    QStringList lines;
    QSet<QString> named;
    // Counts files, not lines: a link's line adds all the files it stands for. The difference from
    // the total is what the last line reports.
    qint64 accountedFor = 0;
    // A link where a folder goes keeps every file below it out: it is named
    // once, with their count, since it is the link the user removes. A link
    // in the place of one file is named with that file, as other failures are.
    QSet<QString> grouped;
    for (const auto& [link, count] : linksInTheWay(failures)) {
        if (count < 2) continue;
        // Marked as grouped even when no line is left for it. Its files are then not named one by
        // one, and since they were not added to accountedFor they appear in the closing count.
        grouped.insert(link);
        if (lines.size() >= atMost) continue;
        lines << OutcomeTexts::linkKeptFilesOut(link, count);
        accountedFor += count;
    }
    // Done before the next loop, so files a link line covers are skipped there and again among the
    // bare paths.
    for (const FileFailure& failure : failures)
        if (failure.reason == FileFailure::Reason::linkInTheWay && grouped.contains(failure.detail))
            named.insert(failure.path);
    for (const FileFailure& failure : failures) {
        if (lines.size() >= atMost) break;
        // A path met twice gets one line, from its first failure.
        if (named.contains(failure.path)) continue;
        lines << failure.line();
        named.insert(failure.path);
        ++accountedFor;
    }
    // Failed files without a reason take the lines still free; those already named above are
    // passed over.
    for (const QString& path : failedFiles) {
        if (lines.size() >= atMost) break;
        if (!named.contains(path)) {
            lines << path;
            named.insert(path);
            ++accountedFor;
        }
    }
    // The largest of the three is taken because either list may be incomplete and the count may be
    // smaller than a list, which keeps the rest from being understated.
    const qint64 total = std::max<qint64>({failedCount, failedFiles.size(), failures.size()});
    // This line comes on top of atMost. With atMost 10 and 25 failures, 12 of them behind one
    // link, the link's line and 9 single files account for 21, and an eleventh line reports 4
    // more.
    if (total > accountedFor) lines << OutcomeTexts::andMoreFiles(total - accountedFor);
    return lines;
}
