#include "engine/FolderPattern.h"

#include "engine/EngineSettings.h"
#include "platform/SettingsStore.h"
#include "platform/TextUtil.h"

namespace FolderPattern {

QString effectivePattern(const QString& templateKey, const QString& customPattern, const QString& prefix,
                         const QString& suffix, const std::optional<TemplateFacts>& found,
                         const QString& separator) {
    QString base;
    if (templateKey == QLatin1String("custom")) {
        base = TextUtil::trimSpacesAndTabs(customPattern);
        if (base.isEmpty()) base = QStringLiteral("{camera}");
    } else if (found) {
        base = found->pattern;
    }
    if (found && found->isFlat) return base;

    QString head = TextUtil::trimSpacesAndTabs(prefix);
    QString tail = TextUtil::trimSpacesAndTabs(suffix);
    if (!separator.isEmpty()) {
        if (!head.isEmpty()) head += separator;
        if (!tail.isEmpty()) tail.prepend(separator);
    }
    if (head.isEmpty() && tail.isEmpty()) return base;
    if (base.isEmpty()) return head + tail;
    return head + base + tail;
}

FullVerifyAlgorithm fullVerifyAlgorithm(const QString& storedText) {
    return fullVerifyAlgorithmFromRawValue(storedText).value_or(FullVerifyAlgorithm::both);
}

FullVerifyAlgorithm currentFullVerifyAlgorithm(const SettingsStore& settings) {
    return fullVerifyAlgorithm(EngineSettings::checksumAlgorithmRaw(settings));
}

FullVerifyAlgorithm currentFullVerifyAlgorithm() { return currentFullVerifyAlgorithm(SettingsStore::standard()); }

ChecksumVerifier makeVerifier() { return ChecksumVerifier(ChecksumAlgorithm::sha256); }

}  // namespace FolderPattern
