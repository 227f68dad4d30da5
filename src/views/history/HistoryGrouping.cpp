/*
 * Turns a flat list of copy reports into the titled periods of the history list. The reports are
 * sorted and searched first, then collected by local day, and the days are walked from newest to
 * oldest, each going to the first period whose limit it reaches. A week or month is held back
 * until the walk leaves it, since several days can feed one group. The newest-first order is what
 * makes one pending week and one pending month enough.
 */
#include "views/history/HistoryGrouping.h"

#include "l10n/L10n.h"
#include "model/VolumeInfo.h"

#include <QLocale>

#include <algorithm>
#include <optional>

namespace {

// Month and weekday names follow the system, whichever language is shown.
QString systemDate(const QDate& date, const QString& pattern) { return QLocale::system().toString(date, pattern); }

bool english() { return L10n::lang() == AppLanguage::english; }

// Periods follow the user's own calendar day: a copy made at 23:30 UTC on 4 May counts as 5 May in
// a zone two hours ahead.
QDate localDay(const QDateTime& time) { return time.toLocalTime().date(); }

}  // namespace

// A week is keyed by its first day, so the week from 4 May 2026 is "week-20260504" whichever of
// its days hold reports. A month group carries no date and is keyed by its label.
QString HistoryGroup::id() const {
    switch (groupType) {
    case HistoryGroupType::day:
        return QStringLiteral("day-") + date.toString(QStringLiteral("yyyyMMdd"));
    case HistoryGroupType::week:
        return QStringLiteral("week-") + date.toString(QStringLiteral("yyyyMMdd"));
    case HistoryGroupType::month:
        return QStringLiteral("month-") + label;
    case HistoryGroupType::today:
        return QStringLiteral("today");
    case HistoryGroupType::yesterday:
        return QStringLiteral("yesterday");
    }
    return {};
}

// Week and month labels were made when the group was built, so a month's heading changes language
// only after a rebuild; the other headings are worked out on each call.
QString HistoryGroup::title() const {
    switch (groupType) {
    case HistoryGroupType::today:
        return L10n::logToday();
    case HistoryGroupType::yesterday:
        return L10n::logYesterday();
    case HistoryGroupType::day:
        return systemDate(date, english() ? QStringLiteral("MMMM d dddd") : QStringLiteral("M月d日 dddd"));
    case HistoryGroupType::week:
    case HistoryGroupType::month:
        return label;
    }
    return {};
}

namespace HistoryGrouping {

// Sorts a copy, so the caller's list keeps its order. Reports with equal times stay in the order
// they came in, because the sort is stable.
QList<CopyReport> filterReports(const QList<CopyReport>& reports, const QString& searchText) {
    QList<CopyReport> sorted = reports;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CopyReport& a, const CopyReport& b) { return a.createdAt > b.createdAt; });
    if (searchText.isEmpty()) return sorted;
    const QString needle = searchText.toLower();
    QList<CopyReport> kept;
    for (const CopyReport& report : sorted) {
        // The source name is tried both as stored and in its shown form, so either finds the
        // report where the two differ.
        if (report.sourceName.toLower().contains(needle) ||
            VolumeInfo::shownLabel(report.sourceName).toLower().contains(needle) ||
            report.destinationPath.toLower().contains(needle))
            kept.append(report);
    }
    return kept;
}

// Six days on is the last day, as the first one counts too: 28 December gives "12/28–1/3".
QString weekLabel(const QDate& start) {
    const QString pattern = QStringLiteral("M/d");
    return start.toString(pattern) + QChar(0x2013) + start.addDays(6).toString(pattern);
}

QString monthLabel(const QDate& date) {
    return systemDate(date, english() ? QStringLiteral("MMMM yyyy") : QStringLiteral("yyyy年M月"));
}

// Qt numbers Monday 1 to Sunday 7, and adding 7 keeps the remainder from going negative. With
// weeks starting on Sunday, a Wednesday gives (3 - 7 + 7) % 7 = 3 days back; with Monday first, a
// Sunday gives 6.
QDate weekStart(const QDate& date) {
    const int first = static_cast<int>(QLocale::system().firstDayOfWeek());
    const int back = (date.dayOfWeek() - first + 7) % 7;
    return date.addDays(-back);
}

// With today at 15 March, 14 March is yesterday, 8 to 13 March are single days, 15 February to 7
// March fall into weeks, and anything older into months. So 20 February sits in a week group while
// 10 February sits in the February group.
QList<HistoryGroup> buildGroups(const QList<CopyReport>& reports, const QString& searchText, const QDate& today) {
    const QList<CopyReport> sorted = filterReports(reports, searchText);
    if (sorted.isEmpty()) return {};
    const QDate yesterday = today.addDays(-1);
    const QDate sevenDaysBack = today.addDays(-7);
    const QDate oneMonthBack = today.addMonths(-1);

    // Day buckets, newest day first, each newest report first.
    struct Bucket {
        QDate day;
        QList<CopyReport> reports;
    };
    QList<Bucket> buckets;
    for (const CopyReport& report : sorted) {
        const QDate day = localDay(report.createdAt);
        // A new day is appended at the end, so the buckets take over the newest-first order of the
        // sorted reports.
        auto it = std::find_if(buckets.begin(), buckets.end(), [&](const Bucket& b) { return b.day == day; });
        if (it != buckets.end())
            it->reports.append(report);
        else
            buckets.append({day, {report}});
    }

    QList<HistoryGroup> groups;
    std::optional<HistoryGroup> pendingWeek;
    std::optional<HistoryGroup> pendingMonth;
    // The reset matters as much as the append: without it the same week would be added again by
    // the next call.
    auto emitWeek = [&] {
        if (pendingWeek && !pendingWeek->reports.isEmpty()) groups.append(*pendingWeek);
        pendingWeek.reset();
    };
    for (const Bucket& bucket : buckets) {
        const QDate d = bucket.day;
        if (d >= today) {
            // A report dated after today (the clock was set back since) joins
            // the one Today group, newest first, rather than open a second one.
            if (!groups.isEmpty() && groups.last().groupType == HistoryGroupType::today)
                groups.last().reports.append(bucket.reports);
            else
                groups.append({HistoryGroupType::today, {}, {}, bucket.reports});
        } else if (d >= yesterday) {
            groups.append({HistoryGroupType::yesterday, {}, {}, bucket.reports});
        } else if (d >= sevenDaysBack) {
            groups.append({HistoryGroupType::day, d, {}, bucket.reports});
        } else if (d >= oneMonthBack) {
            const QDate start = weekStart(d);
            // Days of one week follow each other in the walk, so comparing with the pending week
            // alone is enough to join them.
            if (pendingWeek && pendingWeek->date == start) {
                pendingWeek->reports.append(bucket.reports);
            } else {
                emitWeek();
                pendingWeek = HistoryGroup{HistoryGroupType::week, start, weekLabel(start), bucket.reports};
            }
        } else {
            // Every week group comes before the month groups.
            emitWeek();
            const QString label = monthLabel(d);
            if (pendingMonth && pendingMonth->label == label) {
                pendingMonth->reports.append(bucket.reports);
            } else {
                // The finished month must be added before the next line overwrites it.
                if (pendingMonth && !pendingMonth->reports.isEmpty()) groups.append(*pendingMonth);
                pendingMonth = HistoryGroup{HistoryGroupType::month, {}, label, bucket.reports};
            }
        }
    }
    // Whatever is still pending when the days run out is added here, the week first to keep newest
    // before oldest.
    emitWeek();
    if (pendingMonth && !pendingMonth->reports.isEmpty()) groups.append(*pendingMonth);
    return groups;
}

}  // namespace HistoryGrouping
