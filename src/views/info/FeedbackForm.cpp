/*
 * Holds the rules and texts behind the feedback form as free functions that keep no form state:
 * versions, times and field texts come in as arguments. canSubmit is the gate; makeEntry does not
 * repeat it, so callers check first. makeEntry writes the system facts into the description
 * through systemInfoBlock, in UTC, while systemInfoPreview shows the same facts with the time
 * formatted by mediumDateTime. After a submission, outcomeText turns the service's state into one
 * sentence.
 */
#include "views/info/FeedbackForm.h"

#include "services/FeedbackService.h"
#include "l10n/L10n.h"
#include "platform/TextUtil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>

#include <functional>

namespace FeedbackForm {

bool canSubmit(const QString& title, const QString& description) {
    return !TextUtil::trimSpacesAndTabs(title).isEmpty() && !TextUtil::trimSpacesAndTabs(description).isEmpty();
}

QString placeholder(FeedbackType type) {
    switch (type) {
    case FeedbackType::bug: return L10n::feedbackBugPlaceholder();
    case FeedbackType::feature: return L10n::feedbackFeaturePlaceholder();
    case FeedbackType::suggestion: return L10n::feedbackSuggestionPlaceholder();
    case FeedbackType::other: return L10n::feedbackOtherPlaceholder();
    }
    // Reached only by a value outside the four enumerators; the placeholder is then empty.
    return {};
}

QString systemInfoBlock(const QString& appVersion, const QString& systemVersion, const QDateTime& now) {
    // The Z in the format is a plain letter, so toUTC must come first; without it a local time
    // would be labelled as UTC.
    return QStringLiteral("\n\n--- ") + L10n::info() + QStringLiteral(" ---\n") + L10n::feedbackSystemInfoPreview() +
           QStringLiteral(": ") + L10n::appName() + QStringLiteral(" v") + appVersion + QLatin1Char('\n') +
           L10n::feedbackSystemVersion() + QStringLiteral(": ") + systemVersion + QLatin1Char('\n') +
           L10n::feedbackTime() + QStringLiteral(": ") + now.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

QStringList systemInfoPreview(const QString& appVersion, const QString& systemVersion, const QDateTime& now) {
    return {
        L10n::feedbackSystemInfoPreview() + QStringLiteral(": ") + L10n::appName() + QStringLiteral(" v") + appVersion,
        L10n::feedbackSystemVersion() + QStringLiteral(": ") + systemVersion,
        L10n::feedbackTime() + QStringLiteral(": ") + mediumDateTime(now, QLocale::system()),
    };
}

namespace {

// `format` with `edit` applied to the parts outside its quoted literals.
QString editUnquoted(const QString& format, const std::function<QString(QString)>& edit) {
    // Splitting at the quote marks leaves unquoted text at even indexes and literals at odd ones:
    // "d 'de' MMMM" gives "d ", "de", " MMMM", and only parts 0 and 2 are edited. The join puts
    // the quotes back, and trimming drops spaces left at the ends.
    QStringList parts = format.split(QLatin1Char('\''));
    for (qsizetype i = 0; i < parts.size(); i += 2) parts[i] = edit(parts[i]);
    return parts.join(QLatin1Char('\'')).trimmed();
}

}  // namespace

QString mediumDateTime(const QDateTime& when, const QLocale& locale) {
    // The locale's long forms, less what makes them long: the weekday and
    // the month's full name, the time zone.
    const QString date = editUnquoted(locale.dateFormat(QLocale::LongFormat), [](QString part) {
        // Takes the weekday with its comma, plain or full-width, at either end of a part: "dddd,
        // MMMM d, yyyy" becomes "MMMM d, yyyy", then "MMM d, yyyy" below.
        static const QRegularExpression weekday(QStringLiteral("^\\s*dddd[,\\x{FF0C}]?\\s*|[,\\x{FF0C}]?\\s*dddd\\s*$"));
        part.remove(weekday);
        return part.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    });
    const QString time = editUnquoted(locale.timeFormat(QLocale::LongFormat), [](QString part) {
        // A space replaces the zone so that neighbours on both sides stay apart; at the end of
        // "h:mm:ss AP t" the leftover space is trimmed by editUnquoted.
        static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
        return part.replace(zone, QStringLiteral(" "));
    });
    return locale.toString(when.date(), date) + QLatin1Char(' ') + locale.toString(when.time(), time);
}

FeedbackEntry makeEntry(FeedbackType type, const QString& title, const QString& description,
                        const QString& contact, bool includeSystemInfo, const QString& appVersion,
                        const QString& systemVersion, const QDateTime& now) {
    FeedbackEntry entry;
    entry.type = toRawValue(type);
    entry.title = TextUtil::trimSpacesAndTabs(title);
    // The description stays as typed, outer spaces included, unlike title and contact.
    entry.description = description + (includeSystemInfo ? systemInfoBlock(appVersion, systemVersion, now) : QString());
    entry.contactEmail = TextUtil::trimSpacesAndTabs(contact);
    entry.appVersion = appVersion;
    entry.macOSVersion = systemVersion;
    entry.createdAt = now;
    return entry;
}

QByteArray exportDocument(const QList<FeedbackEntry>& entries) {
    QJsonArray array;
    for (const FeedbackEntry& entry : entries) array.append(entry.toJsonObject());
    // An empty list gives "[]", still a valid document.
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QString systemVersion() {
    return QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + QLatin1Char(' ') +
           QSysInfo::kernelVersion() + QLatin1Char(')');
}

// The order matters: success first, then a failed post whose entry was queued, and last an entry
// that was not kept. Each optional message has a fallback, though a missing failure reason is
// passed on as an empty string.
QString outcomeText(const FeedbackService& service, bool ok) {
    if (ok) return service.lastSuccessMessage().value_or(L10n::feedbackSubmitted());
    if (service.lastEntryQueued()) return L10n::outcomeFeedbackKept(service.lastFailureReason().value_or(QString()));
    return service.lastError().value_or(L10n::feedbackSaveLocalFailed());
}

}  // namespace FeedbackForm
