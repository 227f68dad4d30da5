/*
 * Converts the language choice to and from its stored text and settles "system" into Chinese or
 * English. resolved() asks preferredLanguages(), which answers from the override if one is set and
 * from the desktop otherwise. Nothing is cached here, so a new override counts from the next call
 * on.
 */
#include "l10n/AppLanguage.h"

#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex& overrideMutex() {
    static QMutex mutex;
    return mutex;
}

// Hands out a reference to shared state, so a caller holds overrideMutex() for as long as it uses
// it.
std::optional<QStringList>& preferredOverride() {
    static std::optional<QStringList> languages;
    return languages;
}

}  // namespace

QString toRawValue(AppLanguage language) {
    switch (language) {
    case AppLanguage::system: return QStringLiteral("system");
    case AppLanguage::chinese: return QStringLiteral("chinese");
    case AppLanguage::english: return QStringLiteral("english");
    }
    return QStringLiteral("system");
}

std::optional<AppLanguage> appLanguageFromRawValue(const QString& raw) {
    // Compares against toRawValue() itself, so reading and writing cannot drift apart.
    for (AppLanguage language : allAppLanguages()) {
        if (raw == toRawValue(language)) return language;
    }
    return std::nullopt;
}

QList<AppLanguage> allAppLanguages() {
    return {AppLanguage::system, AppLanguage::chinese, AppLanguage::english};
}

QString displayName(AppLanguage language) {
    switch (language) {
    case AppLanguage::system: return QStringLiteral("跟随系统");
    case AppLanguage::chinese: return QStringLiteral("中文");
    case AppLanguage::english: return QStringLiteral("English");
    }
    return QString();
}

AppLanguage resolved(AppLanguage language) {
    if (language != AppLanguage::system) return language;
    const QStringList preferred = AppLanguageSystem::preferredLanguages();
    // Only the first language decides: "de" before "zh-CN" gives English. An empty list counts as
    // "en".
    const QString first = preferred.isEmpty() ? QStringLiteral("en") : preferred.first();
    // Every Chinese variant (zh-Hans, zh-Hant, zh-HK…) reads the Chinese texts.
    return first.startsWith(QLatin1String("zh"), Qt::CaseSensitive) ? AppLanguage::chinese
                                                                    : AppLanguage::english;
}

namespace AppLanguageSystem {

QStringList preferredLanguages() {
    {
        QMutexLocker lock(&overrideMutex());
        // The list is copied while the lock is held. An override with an empty list still counts
        // as set; only std::nullopt leads on to the desktop's languages.
        if (preferredOverride()) return *preferredOverride();
    }
    return QLocale::system().uiLanguages();
}

void setPreferredLanguagesOverride(const std::optional<QStringList>& languages) {
    QMutexLocker lock(&overrideMutex());
    preferredOverride() = languages;
}

}  // namespace AppLanguageSystem
