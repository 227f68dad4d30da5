#pragma once

#include "model/CopyReport.h"

#include <QDate>
#include <QList>
#include <QString>

// The kind of one period group of the copy history.
enum class HistoryGroupType { day, week, month, today, yesterday };

// One period group of the history list: never empty, reports newest first.
struct HistoryGroup {
    HistoryGroupType groupType = HistoryGroupType::today;
    QDate date;     // day: that day; week: its first day; else unused
    QString label;  // week and month: the label shown; else unused
    QList<CopyReport> reports;
    // The expansion shown while the view holds no flag of its own for `id()`.
    bool isExpanded = false;

    // Stable across rebuilds while the period (and a month's label) stays.
    QString id() const;
    // The heading, in the language in force now.
    QString title() const;
    int count() const { return static_cast<int>(reports.size()); }
};

namespace HistoryGrouping {

// Newest first; with a search text, only reports whose source name or
// destination path holds it, case-insensitively. The text is not trimmed.
QList<CopyReport> filterReports(const QList<CopyReport>& reports, const QString& searchText);

// Today, yesterday, the single days of the last week, the calendar weeks of
// the last month, then calendar months, each newest first. `today` is the
// local date the periods count from.
QList<HistoryGroup> buildGroups(const QList<CopyReport>& reports, const QString& searchText, const QDate& today);

// "12/1–12/7": the whole calendar week that starts on `weekStart`.
QString weekLabel(const QDate& weekStart);
// "March 2026" or "2026年3月", with the system's month names.
QString monthLabel(const QDate& date);
// The first day of the calendar week holding `date`, by the system locale.
QDate weekStart(const QDate& date);

}  // namespace HistoryGrouping
