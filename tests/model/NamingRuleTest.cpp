#include "model/ConflictResolution.h"
#include "model/NamingRule.h"

#include "l10n/L10n.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {
const QDateTime kMarch7 = QDateTime(QDate(2025, 3, 7), QTime(12, 0));
}

TEST(NamingRule, WorkedResults) {
    const struct {
        NamingRule rule;
        QString empty, wedding;
    } cases[] = {
        {NamingRule::cardName, "A001", "A001_Wedding"},
        {NamingRule::customName, "A001", "Wedding"},
        {NamingRule::projectDate, "A001_20250307", "Wedding_20250307"},
        {NamingRule::dateProject, "20250307_A001", "20250307_Wedding"},
        {NamingRule::cardNameDate, "A001_20250307", "A001_20250307"},
        {NamingRule::dateCardName, "20250307_A001", "20250307_A001"},
        {NamingRule::projectOnly, "A001", "Wedding"},
        {NamingRule::dateOnly, "20250307_A001", "20250307_Wedding"},
        {NamingRule::monthDay, "3-7_A001", "3-7_Wedding"},
        {NamingRule::monthDayCompact, "0307_A001", "0307_Wedding"},
    };
    for (const auto& c : cases) {
        const std::string raw = toRawValue(c.rule).toStdString();
        EXPECT_EQ(NamingRules::resolveFolderName(c.rule, "A001", std::nullopt, kMarch7), c.empty) << raw;
        EXPECT_EQ(NamingRules::resolveFolderName(c.rule, "A001", QStringLiteral("  \t "), kMarch7), c.empty) << raw;
        EXPECT_EQ(NamingRules::resolveFolderName(c.rule, "A001", QStringLiteral(" Wedding\t"), kMarch7), c.wedding)
            << raw;
    }
}

TEST(NamingRule, InputsAndDates) {
    EXPECT_EQ(NamingRules::resolveFolderName(NamingRule::customName, "A001", QStringLiteral("Day 1/2: Main"), kMarch7),
              QStringLiteral("Day 1_2_ Main"));
    EXPECT_EQ(NamingRules::resolveFolderName(NamingRule::customName, "Card:1", std::nullopt, kMarch7),
              QStringLiteral("Card:1"));  // the card name stands in unchanged
    const QDateTime dec31(QDate(2025, 12, 31), QTime(9, 0));
    const QDateTime jan5(QDate(2025, 1, 5), QTime(9, 0));
    EXPECT_EQ(NamingRules::resolve(NamingRule::monthDay, "C", "", dec31), QStringLiteral("12-31"));
    EXPECT_EQ(NamingRules::resolve(NamingRule::monthDayCompact, "C", "", dec31), QStringLiteral("1231"));
    EXPECT_EQ(NamingRules::resolve(NamingRule::monthDay, "C", "", jan5), QStringLiteral("1-5"));
    EXPECT_EQ(NamingRules::resolve(NamingRule::monthDayCompact, "C", "", jan5), QStringLiteral("0105"));
}

TEST(NamingRule, HostileNamesStayOneFolderLevel) {
    TempHome home;
    for (NamingRule rule : allNamingRules()) {
        for (const QString& name : {QStringLiteral(".."), QStringLiteral("/"), QStringLiteral("."), QString()}) {
            const QString folder = NamingRules::resolveFolderName(rule, name, std::nullopt, kMarch7);
            EXPECT_FALSE(folder.isEmpty() || folder == "." || folder == ".." || folder.contains('/'))
                << toRawValue(rule).toStdString() << " [" << name.toStdString() << "] -> " << folder.toStdString();
        }
        const QString typed = NamingRules::resolve(rule, "A001", "../x", kMarch7);
        EXPECT_FALSE(typed.contains('/') || typed == "..") << toRawValue(rule).toStdString();
    }
}

TEST(NamingRule, RawValuesAndFlags) {
    EXPECT_EQ(namingRuleFromRawValue("custom"), NamingRule::customName);
    for (const char* bad : {"Custom", "customName", ""}) EXPECT_FALSE(namingRuleFromRawValue(bad)) << bad;
    for (NamingRule rule : allNamingRules()) EXPECT_EQ(namingRuleFromRawValue(toRawValue(rule)), rule);
    EXPECT_TRUE(requiresCustomName(NamingRule::monthDay) && inherentlyIncludesCardName(NamingRule::monthDay));
    EXPECT_FALSE(requiresCustomName(NamingRule::cardNameDate));
    EXPECT_EQ(allNamingRules().size(), 10);
    EXPECT_EQ(allNamingRules().first(), NamingRule::cardName);
}

TEST(ConflictResolution, OverwriteDecisions) {
    const QDateTime t(QDate(2025, 3, 7), QTime(12, 0), Qt::UTC);
    EXPECT_FALSE(shouldOverwrite(ConflictResolution::overwriteIfNewer, t, t));
    EXPECT_TRUE(shouldOverwrite(ConflictResolution::overwriteIfNewer, t.addSecs(1), t));
    EXPECT_TRUE(shouldOverwrite(ConflictResolution::overwriteIfNewer, t, QDateTime()));
    EXPECT_FALSE(shouldOverwrite(ConflictResolution::overwriteIfNewer, QDateTime(), t));
    EXPECT_TRUE(shouldOverwrite(ConflictResolution::alwaysOverwrite, t, t.addSecs(9)));
    EXPECT_FALSE(shouldOverwrite(ConflictResolution::skip, t.addSecs(9), t));
    EXPECT_FALSE(shouldOverwrite(ConflictResolution::rename, t.addSecs(9), t));
    EXPECT_EQ(conflictResolutionFromRawValue("overwriteIfNewer"), ConflictResolution::overwriteIfNewer);
    EXPECT_FALSE(conflictResolutionFromRawValue("Skip"));
}
