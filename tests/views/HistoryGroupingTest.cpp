/*
 * Checks how copy reports are sorted into dated groups for the history list, and how a search
 * narrows them first. Reports with fixed times and a fixed today go through HistoryGrouping, and
 * the groups are compared by id, title and the cards they hold, in display order. Words follow the
 * language set in L10n, while month names, weekday names and the first day of the week come from
 * the system locale, so expected values that depend on the locale are computed from it.
 */
#include "views/history/HistoryGrouping.h"

#include "support/HistoryFixture.h"
#include "l10n/L10n.h"
#include "support/TempHome.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using namespace HistoryFixture;

// The language is global, so it is set to English before each test and given back to the system
// afterwards, also when an assertion ends the test early. A fixed today keeps the period
// boundaries independent of the day the tests run.
class HistoryGroupingTest : public ::testing::Test {
protected:
    void SetUp() override { L10n::setCurrent(AppLanguage::english); }
    void TearDown() override { L10n::setCurrent(AppLanguage::system); }
    // Wednesday 18 March 2026.
    const QDate today{2026, 3, 18};
};

// The order is kept, so comparing with a list of ids checks the order of the groups as well as
// which ones exist.
QStringList ids(const QList<HistoryGroup>& groups) {
    QStringList out;
    for (const HistoryGroup& g : groups) out << g.id();
    return out;
}

// Source names in the order the group holds them, which lets one comparison check both membership
// and sorting.
QStringList cards(const HistoryGroup& group) {
    QStringList out;
    for (const CopyReport& r : group.reports) out << r.sourceName;
    return out;
}

// One table over the period boundaries: the future, today, yesterday, the
// seventh and eighth day back, one week, the day exactly one month back and
// the day before it (the calendar week across the month line is split), and
// three months beyond.
TEST_F(HistoryGroupingTest, BucketsReportsByPeriodInDisplayOrder) {
    // The input is out of order, with the January report first, so sorting is tested too. D at
    // 23:59 and E at 00:01 show that calendar days count, not spans of 24 hours. 11 March is seven
    // days back and keeps its own day; 10 March is eight back and falls into a week. 18 February
    // is one month back and still a week, while 17 February, though next to it, goes to the month.
    const QList<CopyReport> reports = {
        report("K", at(2026, 1, 31)),       report("B", at(2026, 3, 18, 9)),  report("A", at(2026, 3, 20)),
        report("C", at(2026, 3, 18, 8)),    report("D", at(2026, 3, 17, 23, 59)), report("E", at(2026, 3, 16, 0, 1)),
        report("F", at(2026, 3, 11)),       report("G", at(2026, 3, 10)),     report("H", at(2026, 3, 9)),
        report("I", at(2026, 2, 18)),       report("J", at(2026, 2, 17)),     report("L", at(2025, 12, 1)),
    };
    const QList<HistoryGroup> groups = HistoryGrouping::buildGroups(reports, {}, today);
    // Stops the test on any other count, since the groups are indexed up to 8 below. The message
    // lists the ids that were found.
    ASSERT_EQ(groups.size(), 9) << ids(groups).join(' ').toStdString();

    const QString feb = QLocale::system().monthName(2) + QStringLiteral(" 2026");
    const QString jan = QLocale::system().monthName(1) + QStringLiteral(" 2026");
    const QString dec = QLocale::system().monthName(12) + QStringLiteral(" 2025");
    // The two week ids are built from the groups' own dates because the first day of a week
    // depends on the locale. This comparison checks only their form and place; the dates
    // themselves are checked in the loop at the end.
    const QStringList expectedIds = {
        "today", "yesterday", "day-20260316", "day-20260311",
        "week-" + groups[4].date.toString("yyyyMMdd"), "week-" + groups[5].date.toString("yyyyMMdd"),
        "month-" + feb, "month-" + jan, "month-" + dec};
    EXPECT_EQ(ids(groups), expectedIds);

    // A report from the future stands first in the one Today group.
    EXPECT_EQ(cards(groups[0]), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(groups[0].title(), L10n::logToday());
    EXPECT_EQ(cards(groups[1]), QStringList{"D"});
    EXPECT_EQ(groups[1].title(), L10n::logYesterday());
    EXPECT_EQ(cards(groups[2]), QStringList{"E"});
    EXPECT_EQ(cards(groups[3]), QStringList{"F"});
    // The eighth day back and its neighbour share one calendar week.
    EXPECT_EQ(cards(groups[4]), (QStringList{"G", "H"}));
    EXPECT_EQ(cards(groups[5]), QStringList{"I"});
    EXPECT_EQ(cards(groups[6]), QStringList{"J"});
    EXPECT_EQ(groups[6].title(), feb);
    EXPECT_EQ(cards(groups[7]), QStringList{"K"});
    EXPECT_EQ(cards(groups[8]), QStringList{"L"});
    for (const HistoryGroup& g : groups) EXPECT_FALSE(g.isExpanded);

    // Weeks start on the locale's first day and span the whole calendar week.
    for (int i : {4, 5}) {
        const HistoryGroup& week = groups[i];
        EXPECT_EQ(week.date.dayOfWeek(), int(QLocale::system().firstDayOfWeek()));
        const QDate reportDay = week.reports.first().createdAt.date();
        // The range is half open: the start day belongs to the week, and the day seven later
        // already starts the next one. The title names the last day inside, the start plus six.
        EXPECT_TRUE(week.date <= reportDay && reportDay < week.date.addDays(7));
        EXPECT_EQ(week.title(), week.date.toString("M/d") + QChar(0x2013) + week.date.addDays(6).toString("M/d"));
    }
}

// The label runs from the given day to six days later, whatever weekday that is: 29 January 2026
// is a Thursday and gives 2/4. In the leap year 2024 the week from 26 February includes the 29th
// and so ends on 3/3, not 3/4.
TEST_F(HistoryGroupingTest, WeekLabelCrossesMonthEnds) {
    EXPECT_EQ(HistoryGrouping::weekLabel(QDate(2025, 12, 1)), QStringLiteral("12/1–12/7"));
    EXPECT_EQ(HistoryGrouping::weekLabel(QDate(2026, 1, 29)), QStringLiteral("1/29–2/4"));
    EXPECT_EQ(HistoryGrouping::weekLabel(QDate(2024, 2, 26)), QStringLiteral("2/26–3/3"));
}

// 16 March is two days back and gets a day group, 5 January a month group. The month's id contains
// its title, so the same reports give another id once the language changes; code that remembers
// groups by id has to expect that.
TEST_F(HistoryGroupingTest, ChineseLabelsAndIdsFollowTheLanguage) {
    const QList<CopyReport> reports = {report("A", at(2026, 3, 16)), report("B", at(2026, 1, 5))};
    L10n::setCurrent(AppLanguage::chinese);
    const QList<HistoryGroup> groups = HistoryGrouping::buildGroups(reports, {}, today);
    ASSERT_EQ(groups.size(), 2);
    // 16 March 2026 is a Monday, day 1 in Qt. The date is written in the chosen language, but the
    // weekday's name comes from the system locale.
    EXPECT_EQ(groups[0].title(), QStringLiteral("3月16日 ") + QLocale::system().dayName(1));
    EXPECT_EQ(groups[1].title(), QStringLiteral("2026年1月"));
    EXPECT_EQ(groups[1].id(), QStringLiteral("month-2026年1月"));
    L10n::setCurrent(AppLanguage::english);
    EXPECT_NE(HistoryGrouping::buildGroups(reports, {}, today)[1].id(), QStringLiteral("month-2026年1月"));
}

TEST_F(HistoryGroupingTest, MonthEndArithmeticKeepsTheCalendarDay) {
    // One month before 31 March is 28 February (no 31st): that day is still
    // in the week range, the 27th is not.
    const QDate endOfMarch(2026, 3, 31);
    const QList<HistoryGroup> groups = HistoryGrouping::buildGroups(
        {report("in", at(2026, 2, 28)), report("out", at(2026, 2, 27))}, {}, endOfMarch);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].groupType, HistoryGroupType::week);
    EXPECT_EQ(groups[1].groupType, HistoryGroupType::month);
}

TEST_F(HistoryGroupingTest, SearchMatchesCardNameOrDestinationIgnoringCase) {
    CopyReport byName = report("A001_CAM", at(2026, 3, 18, 10));
    CopyReport byPath = report("B002", at(2026, 3, 18, 9));
    byPath.destinationPath = "/srv/Wedding_Ceremony";
    CopyReport neither = report("C003", at(2026, 3, 18, 8));
    // The file name would match the search "a001_c" used below, so finding this report there would
    // show that failed files are searched too.
    neither.failedFiles = {"a001_cam.mov"};  // other fields are not searched
    // Given oldest first, so the newest-first order of the result cannot simply be the order of
    // the input.
    const QList<CopyReport> all = {neither, byPath, byName};

    // An empty text means no filter and returns every report, unlike the single blank further
    // down, which is looked for literally and found in none.
    EXPECT_EQ(HistoryGrouping::filterReports(all, {}).size(), 3);
    EXPECT_EQ(HistoryGrouping::filterReports(all, {}).first().sourceName, "A001_CAM");  // newest first
    auto names = [&](const QString& text) {
        QStringList out;
        for (const CopyReport& r : HistoryGrouping::filterReports(all, text)) out << r.sourceName;
        return out;
    };
    EXPECT_EQ(names("a001_c"), QStringList{"A001_CAM"});
    EXPECT_EQ(names("WEDDING"), QStringList{"B002"});
    EXPECT_TRUE(names("nothing here").isEmpty());
    EXPECT_TRUE(names(" ").isEmpty());  // blanks are a real search
    // With no reports left there are no groups either, so the list never holds an empty period;
    // the same goes for an empty history.
    EXPECT_TRUE(HistoryGrouping::buildGroups(all, "nothing here", today).isEmpty());
    EXPECT_TRUE(HistoryGrouping::buildGroups({}, {}, today).isEmpty());
}

}  // namespace
