/*
 * Turns a naming rule, a card name, a project text and a date into one folder name. A table holds
 * each rule's stored name, icon and flags, while switches give its label and its pattern, so a new
 * rule needs an entry in all three. resolveFolderName() prepares the user's input and passes it to
 * resolve(), which picks the local day, builds the name and runs it through
 * PathSafety::safeSegment.
 */
#include "model/NamingRule.h"

#include "l10n/L10n.h"
#include "platform/PathSafety.h"
#include "platform/TextUtil.h"

namespace {

struct RuleInfo {
    NamingRule rule;
    const char* raw;
    const char* icon;
    bool requiresCustomName;
    bool includesCardName;
};

// The row order is the order allNamingRules() returns. The second column is what toRawValue()
// writes and namingRuleFromRawValue() looks for; it can differ from the enumerator, as "custom"
// does for customName.
constexpr RuleInfo kRules[] = {
    {NamingRule::cardName, "cardName", "memorychip", false, true},
    {NamingRule::customName, "custom", "pencil", true, false},
    {NamingRule::projectDate, "projectDate", "folder.badge.gearshape", true, false},
    {NamingRule::dateProject, "dateProject", "calendar.badge.clock", true, false},
    {NamingRule::cardNameDate, "cardNameDate", "memorychip.fill", false, true},
    {NamingRule::dateCardName, "dateCardName", "calendar.badge.plus", false, true},
    {NamingRule::projectOnly, "projectOnly", "gearshape", true, false},
    {NamingRule::dateOnly, "dateOnly", "calendar", true, false},
    {NamingRule::monthDay, "monthDay", "calendar.day.timeline.left", true, true},
    {NamingRule::monthDayCompact, "monthDayCompact", "calendar", true, true},
};

const RuleInfo& info(NamingRule rule) {
    for (const RuleInfo& entry : kRules)
        if (entry.rule == rule) return entry;
    // A rule without a row is treated as cardName.
    return kRules[0];
}

// Replaces the separators one for one, so a name cannot split into several folders: "A/B:C"
// becomes "A_B_C".
QString safeName(QString name) {
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char(':'), QLatin1Char('_'));
    return name;
}

// Leaves out the underscore when there is no project, so a date alone does not end in one.
QString withProject(const QString& head, const QString& project) {
    return project.isEmpty() ? head : head + QLatin1Char('_') + project;
}

}  // namespace

QString toRawValue(NamingRule rule) { return QString::fromLatin1(info(rule).raw); }

// Matches case exactly; an unknown name gives no rule, and the choice of a default is left to the
// caller.
std::optional<NamingRule> namingRuleFromRawValue(const QString& raw) {
    for (const RuleInfo& entry : kRules)
        if (raw == QLatin1String(entry.raw)) return entry.rule;
    return std::nullopt;
}

QList<NamingRule> allNamingRules() {
    QList<NamingRule> rules;
    for (const RuleInfo& entry : kRules) rules << entry.rule;
    return rules;
}

QString label(NamingRule rule) {
    switch (rule) {
    case NamingRule::cardName: return L10n::namingRuleCardName();
    case NamingRule::customName: return L10n::namingRuleCustom();
    case NamingRule::projectDate: return L10n::namingRuleProjectDate();
    case NamingRule::dateProject: return L10n::namingRuleDateProject();
    case NamingRule::cardNameDate: return L10n::namingRuleCardNameDate();
    case NamingRule::dateCardName: return L10n::namingRuleDateCardName();
    case NamingRule::projectOnly: return L10n::namingRuleProjectOnly();
    case NamingRule::dateOnly: return L10n::namingRuleDateOnly();
    case NamingRule::monthDay: return L10n::namingRuleMonthDay();
    case NamingRule::monthDayCompact: return L10n::namingRuleMonthDayCompact();
    }
    return {};
}

QString icon(NamingRule rule) { return QString::fromLatin1(info(rule).icon); }
bool requiresCustomName(NamingRule rule) { return info(rule).requiresCustomName; }
bool inherentlyIncludesCardName(NamingRule rule) { return info(rule).includesCardName; }

namespace NamingRules {
namespace {

// Builds the bare pattern; resolve() still has to pass the result through safeSegment. For card
// "A001", project "Film" and 7 March 2024, projectDate gives "Film_20240307" and cardNameDate
// "A001_20240307".
QString unsafeResolve(NamingRule rule, const QString& cardName, const QString& projectName, const QDate& day) {
    const QString d = day.toString(QStringLiteral("yyyyMMdd"));
    const QString card = safeName(cardName);
    const QString project = safeName(projectName);
    switch (rule) {
    case NamingRule::cardName: return card;
    // Takes the text as it was passed, without safeName(); resolveFolderName() has already applied
    // that to any input it hands over.
    case NamingRule::customName: return projectName;
    case NamingRule::projectDate: return project.isEmpty() ? d : project + QLatin1Char('_') + d;
    case NamingRule::dateProject:
    case NamingRule::dateOnly: return withProject(d, project);
    case NamingRule::cardNameDate: return card + QLatin1Char('_') + d;
    case NamingRule::dateCardName: return d + QLatin1Char('_') + card;
    // Falls back to the card name, as the result would otherwise be empty.
    case NamingRule::projectOnly: return project.isEmpty() ? card : project;
    case NamingRule::monthDay:
        // No zero padding here: 7 March gives "3-7", where monthDayCompact gives "0307".
        return withProject(QString::number(day.month()) + QLatin1Char('-') + QString::number(day.day()), project);
    case NamingRule::monthDayCompact: return withProject(day.toString(QStringLiteral("MMdd")), project);
    }
    return card;
}

}  // namespace

QString resolve(NamingRule rule, const QString& cardName, const QString& projectName, const QDateTime& date) {
    // The day is taken after converting to local time, so 23:30 UTC already counts as the next day
    // in a zone two hours ahead.
    const QString name = unsafeResolve(rule, cardName, projectName, date.toLocalTime().date());
    return PathSafety::safeSegment(name, L10n::templateUntitled());
}

QString resolveFolderName(NamingRule rule, const QString& cardName, const std::optional<QString>& projectInput,
                          const QDateTime& date) {
    const QString input = TextUtil::trimSpacesAndTabs(projectInput.value_or(QString()));
    // Without input the card name takes the project's place: dateOnly then gives "20240307_A001"
    // instead of a bare date that two cards would share.
    if (input.isEmpty()) return resolve(rule, cardName, cardName, date);
    const QString safeInput = safeName(input);
    // unsafeResolve() ignores the project for this rule, so the input is joined on here: "A001"
    // with "Day1" gives "A001_Day1". The cardNameDate and dateCardName rules do not use the input
    // at all.
    if (rule == NamingRule::cardName)
        return PathSafety::safeSegment(safeName(cardName) + QLatin1Char('_') + safeInput, L10n::templateUntitled());
    return resolve(rule, cardName, safeInput, date);
}

}  // namespace NamingRules
