#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// How a card's folder at the destination is named. Stored by raw value under
// the settings key "namingRule"; readers turn an unknown value into `cardName`.
enum class NamingRule {
    cardName,
    customName,
    projectDate,
    dateProject,
    cardNameDate,
    dateCardName,
    projectOnly,
    dateOnly,
    monthDay,
    monthDayCompact,
};

QString toRawValue(NamingRule rule);
std::optional<NamingRule> namingRuleFromRawValue(const QString& raw);
QList<NamingRule> allNamingRules();
QString label(NamingRule rule);  // in the current language
QString icon(NamingRule rule);
bool requiresCustomName(NamingRule rule);
bool inherentlyIncludesCardName(NamingRule rule);

namespace NamingRules {

// The folder name of a card under `rule`. The result is always one safe
// folder level: a name that would hold "/" or read "", "." or ".." is made
// safe, so no card label or typed name can lead outside the destination.
QString resolve(NamingRule rule, const QString& cardName, const QString& projectName,
                const QDateTime& date = QDateTime::currentDateTime());

// The entry point: the typed project input, trimmed of spaces and tabs, with
// the card name standing in when it is empty.
QString resolveFolderName(NamingRule rule, const QString& cardName, const std::optional<QString>& projectInput,
                          const QDateTime& date = QDateTime::currentDateTime());

}  // namespace NamingRules
