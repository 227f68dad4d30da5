/*
 * Checks how the interface language is chosen and that texts follow it. The choice is a raw value
 * under appLanguage in the standard settings store; if it is absent or unknown, the first of the
 * system's preferred languages decides between Chinese and English. The tests write the store
 * directly or through L10n::setCurrent, override the system's list, and then read the result
 * through L10n.
 */
#include "L10nFixture.h"

namespace {

TEST(AppLanguage, RawValuesRoundTripAndMatchExactly) {
    for (AppLanguage language : allAppLanguages())
        EXPECT_EQ(appLanguageFromRawValue(toRawValue(language)), language);
    EXPECT_EQ(allAppLanguages(), (QList<AppLanguage>{AppLanguage::system, AppLanguage::chinese, AppLanguage::english}));
    // Near misses in case, blanks or spelling give no value at all; turning them into "system" is
    // left to the reader of the setting.
    for (const char* raw : {"English", "CHINESE", "System", "en", "zh", " english", "english ", ""})
        EXPECT_FALSE(appLanguageFromRawValue(QString::fromUtf8(raw)).has_value()) << raw;
}

TEST(AppLanguage, DisplayNamesAreFixed) {
    EXPECT_EQ(displayName(AppLanguage::system), u8("跟随系统"));
    EXPECT_EQ(displayName(AppLanguage::chinese), u8("中文"));
    EXPECT_EQ(displayName(AppLanguage::english), u8("English"));
}

using LanguageResolution = L10nTest;

TEST_F(LanguageResolution, StoredChoiceAgainstSystemLanguages) {
    const QList<QStringList> chineseSystems = {
        {QStringLiteral("zh-Hans-CN")}, {QStringLiteral("zh-Hant")}, {QStringLiteral("zh-HK"), QStringLiteral("en")}, {QStringLiteral("zh")}};
    const QList<QStringList> englishSystems = {
        {QStringLiteral("en-GB")}, {QStringLiteral("ja")}, {QStringLiteral("de-DE")}, {},
        {QStringLiteral("en-US"), QStringLiteral("zh-CN")},  // only the first entry counts
        {QStringLiteral("ZH-cn")},                           // the prefix test is case-sensitive
    };
    // Stored values that are not a raw value count as "system".
    const std::optional<QString> followSystem[] = {std::nullopt, QStringLiteral("system"), QStringLiteral("English"),
                                                   QStringLiteral("en"), QStringLiteral("zh"), QStringLiteral("中文")};

    // Sets both inputs before reading, and removes the key for an unset choice so that no value
    // from the previous round remains. The OK text is read as well, to show that real texts use
    // the same resolution as lang().
    auto check = [](const std::optional<QString>& stored, const QStringList& system, AppLanguage expected) {
        if (stored)
            SettingsStore::standard().setString(QStringLiteral("appLanguage"), *stored);
        else
            SettingsStore::standard().remove(QStringLiteral("appLanguage"));
        AppLanguageSystem::setPreferredLanguagesOverride(system);
        EXPECT_EQ(L10n::lang(), expected) << stored.value_or(QStringLiteral("<unset>")).toStdString() << " / "
                                          << system.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(L10n::ok(), expected == AppLanguage::english ? u8("OK") : u8("确定"));
    };

    // Six stored values that mean "system" meet all ten system lists, so the list alone must
    // decide. An empty list gives English.
    for (const auto& stored : followSystem) {
        for (const auto& system : chineseSystems) check(stored, system, AppLanguage::chinese);
        for (const auto& system : englishSystems) check(stored, system, AppLanguage::english);
    }
    // An explicit choice wins over the system: "english" stays English even under zh-Hans-CN.
    for (const auto& system : chineseSystems + englishSystems) {
        check(QStringLiteral("chinese"), system, AppLanguage::chinese);
        check(QStringLiteral("english"), system, AppLanguage::english);
    }
}

TEST_F(LanguageResolution, CurrentReportsTheStoredChoiceAndFallsBackToSystem) {
    EXPECT_EQ(L10n::current(), AppLanguage::system);
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_EQ(SettingsStore::standard().stringValue(QStringLiteral("appLanguage")), QStringLiteral("chinese"));
    EXPECT_EQ(L10n::current(), AppLanguage::chinese);
    SettingsStore::standard().setString(QStringLiteral("appLanguage"), QStringLiteral("klingon"));
    EXPECT_EQ(L10n::current(), AppLanguage::system);
    // A value of the wrong type is no choice either.
    SettingsStore::standard().setInt(QStringLiteral("appLanguage"), 1);
    EXPECT_EQ(L10n::current(), AppLanguage::system);
    // current() may answer "system", but lang() must already be resolved to a language that has
    // texts.
    EXPECT_NE(L10n::lang(), AppLanguage::system);
}

TEST_F(LanguageResolution, ChangedChoiceShowsInTheNextText) {
    L10n::setCurrent(AppLanguage::english);
    EXPECT_EQ(L10n::copyStart(), u8("Start Copy"));
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_EQ(L10n::copyStart(), u8("开始拷贝"));
    // With no stored choice, a changed system list must show in the very next text too, so neither
    // input may be cached.
    SettingsStore::standard().remove(QStringLiteral("appLanguage"));
    AppLanguageSystem::setPreferredLanguagesOverride(QStringList{QStringLiteral("zh-Hant-TW")});
    EXPECT_EQ(L10n::cameraPresetDefaultName(QStringLiteral("a")), u8("A机"));
    AppLanguageSystem::setPreferredLanguagesOverride(QStringList{QStringLiteral("en-GB")});
    EXPECT_EQ(L10n::cameraPresetDefaultName(QStringLiteral("a")), u8("Camera A"));
}

}  // namespace
