/*
 * Builds the folder path of a file in two steps: the template's pattern is joined with prefix and
 * suffix, then the resolver fills in its placeholders. The longer overloads work from their
 * arguments alone, while the short ones fetch the template and separator from the catalogue and
 * settings and pass them on. The verification functions at the end take no part in this path
 * building.
 */
#include "engine/FolderPattern.h"

#include "engine/EngineSettings.h"
#include "model/CopyJob.h"
#include "model/TemplateResolver.h"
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
    // This holds for the custom key too: its pattern was chosen above, but a found flat template
    // still keeps the affixes off.
    if (found && found->isFlat) return base;

    QString head = TextUtil::trimSpacesAndTabs(prefix);
    QString tail = TextUtil::trimSpacesAndTabs(suffix);
    if (!separator.isEmpty()) {
        // Only an affix that is present brings its separator, so a missing one leaves no stray
        // separator at the edge.
        if (!head.isEmpty()) head += separator;
        if (!tail.isEmpty()) tail.prepend(separator);
    }
    if (head.isEmpty() && tail.isEmpty()) return base;
    if (base.isEmpty()) return head + tail;
    // The affixes join the whole pattern, not each level: with "_", "A" and "B",
    // {project}/{camera} becomes A_{project}/{camera}_B.
    return head + base + tail;
}

namespace {

std::optional<TemplateFacts> factsOf(const std::optional<FolderStructureTemplate>& found) {
    if (!found) return std::nullopt;
    return TemplateFacts{found->pattern, found->isFlat};
}

}  // namespace

QString effectivePattern(const QString& templateKey, const QString& customPattern, const QString& prefix,
                         const QString& suffix) {
    return effectivePattern(templateKey, customPattern, prefix, suffix,
                            factsOf(FolderStructureTemplate::find(templateKey)),
                            EngineSettings::affixSeparator(SettingsStore::standard()));
}

Request requestFor(const CopyJob& job) {
    // Filled by position, and every field is a QString, so a swapped pair would still compile;
    // keep the order of Request's fields.
    return {job.folderTemplateKey(), job.customFolderPattern(), job.folderPrefix(),
            job.folderSuffix(),      job.templateProjectName(), job.templateCameraName()};
}

QString templateSubPath(const Request& request, const std::optional<QDateTime>& fileDate,
                        const std::optional<FolderStructureTemplate>& found, const FolderStructureTemplate& fallback,
                        const QString& separator) {
    const QString pattern = effectivePattern(request.templateKey, request.customPattern, request.prefix,
                                             request.suffix, factsOf(found), separator);
    if (pattern.isEmpty()) return {};
    // A key without a template can still have a pattern here, from custom text or an affix; the
    // fallback lends it only the date format and upper-case flag, not its own pattern.
    const FolderStructureTemplate& layout = found ? *found : fallback;
    return TemplateResolver::resolve(pattern, request.projectName, request.cameraName, fileDate, layout.dateFormat,
                                     layout.uppercaseOutput);
}

QString templateSubPath(const Request& request, const std::optional<QDateTime>& fileDate) {
    // One lookup serves both the pattern and the date format, so the two come from the same
    // template.
    return templateSubPath(request, fileDate, FolderStructureTemplate::find(request.templateKey),
                           FolderStructureTemplate::firstBuiltIn(), EngineSettings::affixSeparator(SettingsStore::standard()));
}

FullVerifyAlgorithm fullVerifyAlgorithm(const QString& storedText) {
    return FullVerifyAlgorithmSetting::chosenBy(storedText);
}

FullVerifyAlgorithm currentFullVerifyAlgorithm(const SettingsStore& settings) {
    return FullVerifyAlgorithmSetting::current(settings);
}

FullVerifyAlgorithm currentFullVerifyAlgorithm() { return currentFullVerifyAlgorithm(SettingsStore::standard()); }

// The argument is fixed and doesn't follow the stored setting, which callers get separately from
// currentFullVerifyAlgorithm.
ChecksumVerifier makeVerifier() { return ChecksumVerifier(ChecksumAlgorithm::sha256); }

}  // namespace FolderPattern
