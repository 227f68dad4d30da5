/*
 * Describes part files that were written again: each has a path and a reason, kept as JSON and
 * shown as a line of text. The stored names and the shown words are separate mappings of the same
 * enum, so the wording can change without touching stored data. rewrittenPartLines joins the
 * single lines into a capped list under a heading.
 */
#include "model/RewrittenPart.h"

#include "l10n/ContinuedCopyTexts.h"
#include "l10n/OutcomeTexts.h"
#include "model/FileFailure.h"
#include "model/JsonRead.h"

#include <QJsonObject>

#include <algorithm>

namespace {

QString reasonText(RewrittenPart::Reason reason) {
    switch (reason) {
    case RewrittenPart::Reason::otherBytes: return ContinuedCopyTexts::partHeldOtherBytes();
    case RewrittenPart::Reason::longerThanFile: return ContinuedCopyTexts::partLongerThanFile();
    case RewrittenPart::Reason::unreadable: return ContinuedCopyTexts::partUnreadable();
    case RewrittenPart::Reason::recordOutdated: return ContinuedCopyTexts::partOfOutdatedRecord();
    }
    // A value outside the enum reads as otherBytes, matching the fallback of toRawValue and
    // fromJson.
    return ContinuedCopyTexts::partHeldOtherBytes();
}

}  // namespace

QString toRawValue(RewrittenPart::Reason reason) {
    switch (reason) {
    case RewrittenPart::Reason::otherBytes: return QStringLiteral("otherBytes");
    case RewrittenPart::Reason::longerThanFile: return QStringLiteral("longerThanFile");
    case RewrittenPart::Reason::unreadable: return QStringLiteral("unreadable");
    case RewrittenPart::Reason::recordOutdated: return QStringLiteral("recordOutdated");
    }
    return QStringLiteral("otherBytes");
}

std::optional<RewrittenPart::Reason> rewrittenPartReasonFromRawValue(const QString& raw) {
    // A new reason must be listed here as well as in both switches, or its stored name is not
    // recognised.
    for (const RewrittenPart::Reason reason : {RewrittenPart::Reason::otherBytes, RewrittenPart::Reason::longerThanFile,
                                               RewrittenPart::Reason::unreadable, RewrittenPart::Reason::recordOutdated})
        if (toRawValue(reason) == raw) return reason;
    return std::nullopt;
}

QString RewrittenPart::line() const { return path + QStringLiteral(": ") + reasonText(reason); }

QJsonValue RewrittenPart::toJson() const {
    return QJsonObject{{QStringLiteral("path"), path}, {QStringLiteral("reason"), toRawValue(reason)}};
}

std::optional<RewrittenPart> RewrittenPart::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    RewrittenPart part;
    QString reason;
    // Both members must read as strings; an entry lacking either gives none.
    if (!JsonRead::string(object, "path", &part.path) || !JsonRead::string(object, "reason", &reason)) return std::nullopt;
    // A reason a later version added still names the part file; what it
    // held is then told as the commonest reason.
    part.reason = rewrittenPartReasonFromRawValue(reason).value_or(Reason::otherBytes);
    return part;
}

// The count is the full number and may exceed the parts listed. With 3 parts and a count of 5, and
// a limit of at least 3, the heading says 5, three lines follow, and the last one tells of 2 more.
QStringList rewrittenPartLines(const QList<RewrittenPart>& parts, qint64 count) {
    if (count <= 0) return {};
    QStringList lines{ContinuedCopyTexts::partsWrittenAgainHeading(count)};
    for (qsizetype i = 0; i < parts.size() && i < kNamedFilesAtMost; ++i) lines << parts[i].line();
    // The same bound as the loop above, so the remainder matches the lines really written.
    const qint64 named = std::min<qint64>(parts.size(), kNamedFilesAtMost);
    if (count > named) lines << OutcomeTexts::andMoreFiles(count - named);
    return lines;
}
