#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The stored choice of display language. "system" follows the desktop's
// preferred UI languages; the other two pin the language.
enum class AppLanguage { system, chinese, english };

// Raw values as stored under the "appLanguage" setting.
QString toRawValue(AppLanguage language);
// Exact, case-sensitive match of a raw value; anything else gives no value.
std::optional<AppLanguage> appLanguageFromRawValue(const QString& raw);
// All cases in declaration order.
QList<AppLanguage> allAppLanguages();
// A fixed name per case, the same whatever language is in force.
QString displayName(AppLanguage language);
// The language texts are shown in: always chinese or english, never system.
AppLanguage resolved(AppLanguage language);

namespace AppLanguageSystem {

// The desktop's preferred UI languages, most preferred first.
QStringList preferredLanguages();

// Lets tests stand in a list of preferred languages for the desktop's own;
// std::nullopt goes back to the real list.
void setPreferredLanguagesOverride(const std::optional<QStringList>& languages);

}  // namespace AppLanguageSystem
