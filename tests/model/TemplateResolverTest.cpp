/*
 * Table-driven checks of how a folder template becomes a relative path. Each row runs a pattern,
 * project, camera, date format and upper-case flag through resolve at one fixed moment and
 * compares the whole string. The fallback name for an empty project is translated, so the fixture
 * sets English before each test and the last test switches to Chinese itself.
 */
#include "model/TemplateResolver.h"

#include "l10n/L10n.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

// Month and day are single digits, so the expected 03 and 07 also show the zero padding.
const QDateTime kMarch7 = QDateTime(QDate(2025, 3, 7), QTime(12, 0));  // local time

class TemplateResolverTest : public ::testing::Test {
protected:
    void SetUp() override { L10n::setCurrent(AppLanguage::english); }
    TempHome m_home;
};

}  // namespace

TEST_F(TemplateResolverTest, ResolvesPatterns) {
    const struct {
        QString pattern, project, camera, dateFormat;
        bool upper;
        // A slash in a project is replaced ("Day 1/2" gives "Day 1_2"), while one in the date
        // format still separates folders. {project} is filled in before {year}, so "A{year}"
        // becomes "A2025". Lower-case yyyy and dd are not tokens: "yyyy-MM-dd" gives "yyyy-03-dd",
        // which the flag then upper-cases.
        QString expected;
    } cases[] = {
        {"{project}/{date}/{camera}", "Wedding", "A-CAM", "YYYY-MM-DD", false, "Wedding/2025-03-07/A-CAM"},
        {"{project}/{date}/{camera}", "Wedding", "A-CAM", "YYYYMMDD", true, "WEDDING/20250307/A-CAM"},
        {"{project}/{date}/{camera}", "Day 1/2", "A-CAM", "YYYY-MM-DD", false, "Day 1_2/2025-03-07/A-CAM"},
        {"{project}/{date}/{camera}", "", "A-CAM", "YYYY-MM-DD", false, "Untitled/2025-03-07/A-CAM"},
        {"{year}/{month}/{day}", "P", "C", "YYYY-MM-DD", false, "2025/03/07"},
        {"", "P", "C", "YYYY-MM-DD", false, ""},
        {"{date}", "P", "C", "YYMMDD", false, "250307"},
        {"{date}", "P", "C", "YYYY/MM/DD", false, "2025/03/07"},
        {"{date}", "P", "C", "YYYY年MM月DD日", false, "2025年03月07日"},
        {"{date}", "P", "C", "no tokens", false, "no tokens"},
        {"Plain/Folder", "P", "C", "YYYY-MM-DD", true, "PLAIN/FOLDER"},
        {"{project}", "A{year}", "C", "YYYY-MM-DD", false, "A2025"},
        {"{project}-{unknown}", "   ", "C", "YYYY-MM-DD", false, "Untitled-{unknown}"},
        {"{project}", "?", "C", "YYYY-MM-DD", false, "_"},
        {"{camera}", "P", " a:b*c ", "YYYY-MM-DD", false, "a_b_c"},
        {"x/{date}", "P", "C", "yyyy-MM-dd", true, "X/YYYY-03-DD"},
        {"a//b/", "P", "C", "YYYY-MM-DD", false, "a//b/"},
        // Nothing from outside can climb above the destination.
        {"{project}/{camera}", "..", ".", "YYYY-MM-DD", false, "Untitled/Untitled"},
        {"../{project}", "P", "C", "YYYY-MM-DD", false, "_/P"},
        {"{date}", "P", "C", "../YYYY", false, "_/2025"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TemplateResolver::resolve(c.pattern, c.project, c.camera, kMarch7, c.dateFormat, c.upper),
                  c.expected)
            << c.pattern.toStdString() << " / " << c.project.toStdString();
}

TEST_F(TemplateResolverTest, PreviewUsesTodayAndTheSampleNames) {
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    EXPECT_EQ(TemplateResolver::previewPath("{project}/{camera}/{date}"), "MyProject/A-CAM/" + today);
    // With the pattern alone, resolve falls back to the current date in year-month-day form.
    EXPECT_EQ(TemplateResolver::resolve("{date}"), today);
}

TEST_F(TemplateResolverTest, UntitledFollowsTheLanguage) {
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_EQ(TemplateResolver::sanitize(""), L10n::templateUntitled());
    // Without this, the check above would also hold if both sides had stayed English.
    EXPECT_NE(L10n::templateUntitled(), QStringLiteral("Untitled"));
}
