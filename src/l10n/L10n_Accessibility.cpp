// Texts: names a screen reader speaks for controls that show no words of their own.
#include "l10n/L10n.h"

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
