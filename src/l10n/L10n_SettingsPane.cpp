// Texts: outcomes the settings pane reports itself, and the start-copy
// shortcut picker, whose texts read the same in both languages.
#include "l10n/L10n.h"

// Supplies the wording for the settings pane's notification and template-list messages and for a
// shortcut picker. Texts that differ by language go through localized, or through filled when a
// value has to be put at {1}, with the Chinese wording first and the English second. The rest are
// plain literals that skip the language choice.
QString L10n::settingsNotificationSent() {
    return localized(QStringLiteral("测试通知已发送"),
                     QStringLiteral("Test notification sent"));
}

QString L10n::settingsNotificationUnavailable() {
    return localized(QStringLiteral("会话总线上没有通知服务应答，无法显示通知"),
                     QStringLiteral("No notification service answers on the session bus; notifications cannot be shown"));
}

// path lands at {1} in both wordings, so the user can find the kept contents.
QString L10n::templateManagerListRescued(const QString& path) {
    return filled(QStringLiteral("已保存的模板列表无法读取，其内容已另存到 {1}"),
                  QStringLiteral("The saved template list could not be read; its contents were kept in {1}"),
                  {path});
}

QString L10n::shortcutPickerTitle() { return QStringLiteral("Custom Shortcut"); }
QString L10n::shortcutPickerDone() { return QStringLiteral("Done"); }
QString L10n::shortcutPickerCurrent() { return QStringLiteral("Current Shortcut"); }
QString L10n::shortcutPickerStartCopy() { return QStringLiteral("→ Start Copy"); }
QString L10n::shortcutPickerInUse() { return QStringLiteral("This shortcut is already in use"); }
// The one picker text with two wordings, because a whole sentence surrounds the action put at {1}.
QString L10n::shortcutPickerWindowKey(const QString& action) {
    return filled(QStringLiteral("本窗口已将此快捷键用于“{1}”"),
                  QStringLiteral("This window already uses this shortcut for “{1}”"),
                  {action});
}
QString L10n::shortcutPickerSuggestions() { return QStringLiteral("Suggestions:"); }
QString L10n::shortcutPickerModifierKeys() { return QStringLiteral("Modifier Keys"); }
QString L10n::shortcutPickerKey() { return QStringLiteral("Key"); }
