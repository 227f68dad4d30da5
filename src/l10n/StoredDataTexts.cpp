/*
 * Words the notice about unreadable stored data in two steps: a naming function gives a phrase for
 * the item, and setAside puts that phrase and the original's path into one sentence. Each step
 * takes the language at its own call, so make the name right before the sentence, or the two may
 * differ in language.
 */
#include "l10n/StoredDataTexts.h"

#include "l10n/L10n.h"

namespace StoredDataTexts {

QString settingsFile() { return L10n::localized(QStringLiteral("设置"), QStringLiteral("the settings")); }

QString destinationPresets() {
    return L10n::localized(QStringLiteral("目标位置预设"), QStringLiteral("the destination presets"));
}

QString cameraPositionPresets() {
    return L10n::localized(QStringLiteral("机位预设"), QStringLiteral("the camera position presets"));
}

QString cardCameraPositions() {
    return L10n::localized(QStringLiteral("存储卡的机位标签"), QStringLiteral("the cards' camera positions"));
}

QString speedHistory() { return L10n::localized(QStringLiteral("速度历史记录"), QStringLiteral("the speed history")); }

QString folderTemplates() {
    return L10n::localized(QStringLiteral("文件夹模板"), QStringLiteral("the folder templates"));
}

QString hiddenBuiltInTemplates() {
    return L10n::localized(QStringLiteral("已隐藏的内置模板"), QStringLiteral("the hidden built-in templates"));
}

QString storedItem(const QString& name) {
    return L10n::filled(QStringLiteral("存储项「{1}」"), QStringLiteral("the stored item \"{1}\""), {name});
}

// `what` fills {1} and `originalPath` fills {2}, as in "Could not read the speed history; it was
// set aside …", which is why the English names start in lower case.
QString setAside(const QString& what, const QString& originalPath) {
    return L10n::filled(QStringLiteral("无法读取{1}，已将其移到一旁，应用在没有它的情况下继续运行。原始内容保存在：{2}"),
                        QStringLiteral("Could not read {1}; it was set aside and the app goes on without it. "
                                       "The original is kept at: {2}"),
                        {what, originalPath});
}

}  // namespace StoredDataTexts
