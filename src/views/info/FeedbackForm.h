#pragma once

#include "services/FeedbackEntry.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

class FeedbackService;

// The logic of the feedback form, without widgets.
namespace FeedbackForm {

// Title and description each keep a character after spaces and tabs are
// trimmed (a description of line breaks only counts as written).
bool canSubmit(const QString& title, const QString& description);
QString placeholder(FeedbackType type);

// The block appended to the description: two line breaks, a heading, the
// application and system versions and the time in UTC (ISO 8601), with no
// line break at its end.
QString systemInfoBlock(const QString& appVersion, const QString& systemVersion, const QDateTime& now);
// The three lines of the preview panel (time in the user's locale).
QStringList systemInfoPreview(const QString& appVersion, const QString& systemVersion, const QDateTime& now);
// `when` in the medium date and time styles of `locale`: the month's short
// name, no weekday, the seconds, no time zone ("Mar 5, 2026 2:03:09 PM",
// "2026年3月5日 14:03:09").
QString mediumDateTime(const QDateTime& when, const QLocale& locale);

FeedbackEntry makeEntry(FeedbackType type, const QString& title, const QString& description,
                        const QString& contact, bool includeSystemInfo, const QString& appVersion,
                        const QString& systemVersion, const QDateTime& now);

// The queued entries as one compact JSON array, in the given order.
QByteArray exportDocument(const QList<FeedbackEntry>& entries);

// What the window says when a submission ended: sent, kept for later (with
// the reason the post failed), or lost to a queue that could not be written.
QString outcomeText(const FeedbackService& service, bool ok);

// The operating system as people name it, with its kernel.
QString systemVersion();

}  // namespace FeedbackForm
