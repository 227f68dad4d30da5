// Texts: names a screen reader speaks for controls that show no words of their own.
#include "l10n/L10n.h"

// Supplies spoken names for controls, so that a screen reader can announce menus, lists and
// options. Fixed names come from localized, while names that include a value go through filled,
// which takes a Chinese pattern, an English pattern and the values for the numbered places. Only
// the pattern is translated here, so callers must pass values that are already in the language to
// be spoken.
QString L10n::a11yMoreMenu() {
    return localized(QStringLiteral("更多"),
                     QStringLiteral("More"));
}

QString L10n::a11yHistoryMenu() {
    return localized(QStringLiteral("历史记录选项"),
                     QStringLiteral("History options"));
}

QString L10n::a11yVerificationMethod(const QString& method) {
    return filled(QStringLiteral("校验方式：{1}"),
                  QStringLiteral("Verification method: {1}"),
                  {method});
}

// The first value is the name and the second its setting, so "Camera" and "A" give "Camera: A".
// The colon belongs to the pattern because Chinese uses a full-width one without a space.
QString L10n::a11yNamedValue(const QString& name, const QString& value) {
    return filled(QStringLiteral("{1}：{2}"),
                  QStringLiteral("{1}: {2}"),
                  {name, value});
}

QString L10n::a11yConfirmPhrase() {
    return localized(QStringLiteral("确认短语"),
                     QStringLiteral("Confirmation phrase"));
}

QString L10n::a11yChooseCard(const QString& card) {
    return filled(QStringLiteral("选择 {1}"),
                  QStringLiteral("Choose {1}"),
                  {card});
}

QString L10n::a11yFeedbackDescription() {
    return localized(QStringLiteral("详细描述"),
                     QStringLiteral("Description"));
}

// Option and state are spoken as one phrase. The caller picks this method or a11yOptionOff from
// the current state, and must ask again when the option is switched.
QString L10n::a11yOptionOn(const QString& option) {
    return filled(QStringLiteral("{1}：开"),
                  QStringLiteral("{1}: on"),
                  {option});
}

QString L10n::a11yOptionOff(const QString& option) {
    return filled(QStringLiteral("{1}：关"),
                  QStringLiteral("{1}: off"),
                  {option});
}

QString L10n::a11yCleanupCardList() {
    return localized(QStringLiteral("可清理的卡片"),
                     QStringLiteral("Cards to clean"));
}

QString L10n::a11yCleanupFolderLists() {
    return localized(QStringLiteral("卡上的文件夹"),
                     QStringLiteral("Folders on the cards"));
}

QString L10n::a11yCleanupConfirmList() {
    return localized(QStringLiteral("将要删除的内容"),
                     QStringLiteral("What will be deleted"));
}

QString L10n::a11yCleanupResultList() {
    return localized(QStringLiteral("清理结果"),
                     QStringLiteral("Cleanup result"));
}

QString L10n::a11yHelpTopics() {
    return localized(QStringLiteral("帮助主题"),
                     QStringLiteral("Help topics"));
}
