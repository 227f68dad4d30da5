/*
 * Decides what the destination picker shows and what it asks the copy to do, from values passed in
 * by the caller and without keeping state between calls. Stored naming options are loaded into
 * PickerSettings, which feeds both the copy request and the folder preview; the preview builds a
 * CopyJob of its own so that its folder names come from the job. The preset functions change the
 * caller's preset list and DestinationChoice together, so a removed or moved folder does not
 * linger as a destination. Only autoAddPresetIfNew passes the list to DestinationPreset::saveAll;
 * after a delete or a move that is left to the caller. Of the functions given a SettingsStore,
 * only applyOnAppearCleanup writes to it.
 */
#include "views/destpicker/DestinationPickerLogic.h"

#include "engine/EngineSettings.h"
#include "engine/FolderPattern.h"
#include "engine/MediaTypeFolder.h"
#include "l10n/FinishingTexts.h"
#include "l10n/L10n.h"
#include "model/ConflictResolution.h"
#include "model/CopyJob.h"
#include "platform/PathSafety.h"
#include "platform/SettingsStore.h"
#include "platform/TextUtil.h"
#include "model/FolderDisplayName.h"

#include <QFileInfo>

#include <algorithm>

namespace DestinationPickerLogic {

namespace {

// Used as the card name when no card is selected, or when the selected one is not in the volume
// list.
const QString kFallbackCamera = QStringLiteral("A-CAM");

// A card without an entry and a card whose remark is only spaces or tabs both give nullopt, so
// callers can add a separator and the remark without checking for blank text themselves.
std::optional<QString> trimmedRemark(const QHash<QUuid, QString>& batchCardNames, const QUuid& id) {
    const auto it = batchCardNames.constFind(id);
    if (it == batchCardNames.constEnd()) return std::nullopt;
    const QString trimmed = TextUtil::trimSpacesAndTabs(*it);
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

// Returns a copy, so the result stays valid after the list changes. A selected id may have no
// volume in the list, and callers must handle nullopt.
std::optional<VolumeInfo> listedVolume(const QList<VolumeInfo>& volumes, const QUuid& id) {
    for (const VolumeInfo& volume : volumes)
        if (volume.id == id) return volume;
    return std::nullopt;
}

// QSet has no defined order, so with several cards selected this is an arbitrary one of them. Use
// it where one card is selected or where one example is enough.
std::optional<QUuid> firstSelected(const QSet<QUuid>& selection) {
    if (selection.isEmpty()) return std::nullopt;
    return *selection.constBegin();
}

}  // namespace

// A key the store has no value for keeps the member's own initial value, so the defaults are set
// in the struct declaration and not repeated here. keepParentDir goes through the EngineSettings
// reader that storedCopyOptions also uses, which keeps the preview and the copy in agreement.
PickerSettings PickerSettings::load(const SettingsStore& store) {
    PickerSettings s;
    s.folderStructureKey = store.optionalString(Keys::folderStructureKey).value_or(s.folderStructureKey);
    s.namingRuleRaw = store.optionalString(Keys::namingRule).value_or(s.namingRuleRaw);
    s.conflictResolutionRaw = store.optionalString(EngineSettings::Keys::conflictResolution).value_or(s.conflictResolutionRaw);
    s.customPattern = store.optionalString(Keys::customPattern).value_or(s.customPattern);
    s.folderPrefix = store.optionalString(Keys::folderPrefix).value_or(s.folderPrefix);
    s.folderSuffix = store.optionalString(Keys::folderSuffix).value_or(s.folderSuffix);
    s.affixSeparator = store.optionalString(EngineSettings::Keys::affixSeparator).value_or(s.affixSeparator);
    s.autoSplitMediaTypes = store.optionalBool(Keys::autoSplitMediaTypes).value_or(s.autoSplitMediaTypes);
    s.keepParentDir = EngineSettings::keepParentDir(store);
    s.copyShortcutKey = store.optionalString(Keys::copyShortcutKey).value_or(s.copyShortcutKey);
    // The store returns a 64-bit integer while the modifiers are kept as an int bit mask, hence
    // the cast.
    s.copyShortcutModifiersRaw =
        static_cast<int>(store.optionalInt(Keys::copyShortcutModifiers).value_or(s.copyShortcutModifiersRaw));
    return s;
}

// ---- Naming values ----

FolderStructureTemplate selectedFolderTemplate(const QString& folderStructureKey) {
    // A key that matches no template falls back to the first built-in one, so callers do not have
    // to handle a missing template.
    return FolderStructureTemplate::find(folderStructureKey).value_or(FolderStructureTemplate::firstBuiltIn());
}

// An unknown stored value is read as naming by card name.
NamingRule namingRule(const QString& namingRuleRaw) {
    return namingRuleFromRawValue(namingRuleRaw).value_or(NamingRule::cardName);
}

// Unlike selectedFolderTemplate, this does not replace an unknown key with the first built-in
// template: the facts stay empty and FolderPattern decides what the key and the custom pattern
// then mean.
QString effectivePattern(const PickerSettings& settings) {
    const std::optional<FolderStructureTemplate> found = FolderStructureTemplate::find(settings.folderStructureKey);
    std::optional<FolderPattern::TemplateFacts> facts;
    if (found) facts = FolderPattern::TemplateFacts{found->pattern, found->isFlat};
    return FolderPattern::effectivePattern(settings.folderStructureKey, settings.customPattern, settings.folderPrefix,
                                           settings.folderSuffix, facts, settings.affixSeparator);
}

// Joins the card name and its trimmed remark with an underscore. A card "A001" with the remark " B
// " gives "A001_B"; the same remark on a card missing from the list gives "A-CAM_B"; with nothing
// selected the result is plain "A-CAM".
QString effectiveCameraName(const QSet<QUuid>& batchSelectedVolumes, const QHash<QUuid, QString>& batchCardNames,
                            const QList<VolumeInfo>& volumes) {
    const std::optional<QUuid> id = firstSelected(batchSelectedVolumes);
    if (!id) return kFallbackCamera;
    const std::optional<VolumeInfo> volume = listedVolume(volumes, *id);
    const QString name = volume ? volume->name : kFallbackCamera;
    if (const std::optional<QString> remark = trimmedRemark(batchCardNames, *id))
        return name + QLatin1Char('_') + *remark;
    return name;
}

// ---- The copy asked for ----

CopyRequest storedCopyOptions(const SettingsStore& store) {
    // Collects the options that hold for every card of a batch. The destination and the backup
    // folder are not settings, so batchCopyRequest fills them in afterwards.
    const PickerSettings naming = PickerSettings::load(store);
    CopyRequest options;
    // An unknown stored mode falls back to full verification.
    options.verificationMode =
        verificationModeFromRawValue(EngineSettings::verificationModeRaw(store)).value_or(VerificationMode::full);
    options.fullVerifyAlgorithm = FolderPattern::currentFullVerifyAlgorithm(store);
    options.mediaOnlyCopy = EngineSettings::mediaOnlyCopy(store);
    options.todayOnly = EngineSettings::todayOnly(store);
    options.keepParentDir = EngineSettings::keepParentDir(store);
    // An unknown stored policy falls back to skip.
    options.conflictResolution =
        conflictResolutionFromRawValue(EngineSettings::conflictResolutionRaw(store)).value_or(ConflictResolution::skip);
    options.folderTemplateKey = naming.folderStructureKey;
    options.customFolderPattern = naming.customPattern;
    options.folderPrefix = naming.folderPrefix;
    options.folderSuffix = naming.folderSuffix;
    options.autoSplitMediaTypes = naming.autoSplitMediaTypes;
    return options;
}

// Turns the choices made in the window into one request: shared options once, then maps keyed by
// card id. Every source gets a folder name, while the project, remark and resume maps hold an
// entry only where there is a value, so a missing key means none was given. All names are built
// from the same `now`, so a batch started around midnight does not mix two dates.
BatchCopyRequest batchCopyRequest(const BatchChoices& choices, const SettingsStore& store, const QDateTime& now) {
    BatchCopyRequest request;
    request.sources = choices.sources;
    request.shared = storedCopyOptions(store);
    request.shared.destination = choices.defaultDestination;
    request.shared.backupURL = choices.backupURL;
    request.cardDestinations = choices.cardDestinations;
    const NamingRule rule = namingRule(PickerSettings::load(store).namingRuleRaw);
    const QString project = TextUtil::trimSpacesAndTabs(choices.folderNameOverride);
    for (const VolumeInfo& source : choices.sources) {
        // The rule receives the override as typed; the trimmed text is used only for the project
        // name.
        request.cardNames.insert(source.id,
                                 NamingRules::resolveFolderName(rule, source.name, choices.folderNameOverride, now));
        // The window has one project name, so each card gets the same one. Blank text leaves the
        // map empty.
        if (!project.isEmpty()) request.cardProjectNames.insert(source.id, project);
        if (const std::optional<QString> remark = trimmedRemark(choices.cardRemarks, source.id))
            request.cardCameraRemarks.insert(source.id, *remark);
        // Only resume folders of cards in this batch are carried over; entries for other cards are
        // ignored.
        if (const auto folder = choices.resumeFolders.constFind(source.id); folder != choices.resumeFolders.cend())
            request.cardResumeFolders.insert(source.id, *folder);
    }
    return request;
}

// ---- Copy readiness ----

bool isReadyToCopy(const std::optional<QString>& destinationURL, const QSet<QUuid>& batchSelectedVolumes,
                   NamingRule rule, const QString& folderNameOverride) {
    // Derived from the first missing requirement, so readiness and the hint based on that
    // requirement cannot disagree.
    return firstMissingRequirement(destinationURL, batchSelectedVolumes, rule, folderNameOverride) ==
           MissingRequirement::none;
}

// The order of the checks sets which hint comes first: card, then destination, then project name.
// With nothing chosen at all the answer is selectCard, and the next one appears once a card is
// selected. An empty destination path counts as no destination.
MissingRequirement firstMissingRequirement(const std::optional<QString>& destinationURL,
                                           const QSet<QUuid>& batchSelectedVolumes, NamingRule rule,
                                           const QString& folderNameOverride) {
    if (batchSelectedVolumes.isEmpty()) return MissingRequirement::selectCard;
    if (!destinationURL || destinationURL->isEmpty()) return MissingRequirement::selectDestination;
    // A name of only spaces or tabs counts as missing, but only for rules that need a custom name;
    // the other rules pass with an empty field.
    if (requiresCustomName(rule) && TextUtil::trimSpacesAndTabs(folderNameOverride).isEmpty())
        return MissingRequirement::enterProjectName;
    return MissingRequirement::none;
}

QString missingRequirementHint(MissingRequirement missing) {
    switch (missing) {
    case MissingRequirement::none: return {};
    case MissingRequirement::selectCard: return L10n::destPickerSelectCardFirst();
    case MissingRequirement::selectDestination: return L10n::destPickerSelectDestFolder();
    case MissingRequirement::enterProjectName: return L10n::destPickerEnterProjectName();
    // This value and the two after it have no text here, and firstMissingRequirement does not
    // return them.
    case MissingRequirement::makeableFolderNames: return {};
    case MissingRequirement::connectDestinationDrive: return {};
    case MissingRequirement::destinationOffTheCard: return {};
    case MissingRequirement::copyUnderWay: return FinishingTexts::copyUnderWay();
    }
    // Reached only for a value that matches no case above.
    return {};
}

// No selection uses the same title as a single card; the batch title starts at two.
QString startButtonTitle(int selectedCount) {
    return selectedCount <= 1 ? L10n::copyStart() : L10n::batchCopy();
}

// Counts over the selection and not over the map, so destinations kept for cards that are no
// longer selected do not count and the result cannot exceed the number selected.
int assignedCount(const QSet<QUuid>& batchSelectedVolumes, const QHash<QUuid, QString>& batchCardDestinations) {
    int count = 0;
    for (const QUuid& id : batchSelectedVolumes)
        if (batchCardDestinations.contains(id)) ++count;
    return count;
}

// ---- Start shortcut ----

namespace {

// Ties a bit of the stored mask to its Qt modifier and its label. The shortcut and its displayed
// text both read the same table, so a change to a row reaches both.
struct ModifierLabel {
    int bit;
    Qt::KeyboardModifier qt;
    const char* label;
};

// Display order: the primary modifier first, then Alt, Shift and Super.
constexpr ModifierLabel kModifiers[] = {
    {16, Qt::ControlModifier, "Ctrl"},
    {8, Qt::AltModifier, "Alt"},
    {2, Qt::ShiftModifier, "Shift"},
    {4, Qt::MetaModifier, "Super"},
};

}  // namespace

// Bits without a row in the table are ignored. For example 18 is 16 + 2 and gives Ctrl and Shift.
Qt::KeyboardModifiers copyShortcutModifiers(int modifiersRaw) {
    Qt::KeyboardModifiers modifiers;
    for (const ModifierLabel& m : kModifiers)
        if (modifiersRaw & m.bit) modifiers |= m.qt;
    return modifiers;
}

// Parts follow the order of the table and not the size of the bits: the mask 24 with the key "c"
// reads "Ctrl+Alt+C". An empty key adds no part.
QString copyShortcutDisplay(const QString& copyShortcutKey, int modifiersRaw) {
    QStringList parts;
    for (const ModifierLabel& m : kModifiers)
        if (modifiersRaw & m.bit) parts << QString::fromLatin1(m.label);
    if (!copyShortcutKey.isEmpty()) parts << copyShortcutKey.toUpper();
    return parts.join(QLatin1Char('+'));
}

// Only the first character of a longer text is used; an empty setting means "c".
QChar copyShortcutChar(const QString& copyShortcutKey) {
    return copyShortcutKey.isEmpty() ? QLatin1Char('c') : copyShortcutKey.front();
}

// Qt's key codes for Latin letters equal their uppercase Unicode values, so the character is
// uppercased before the cast: "c" becomes 0x43, which is Qt::Key_C. The lowercase value 0x63 would
// not name that key.
QKeySequence copyShortcutKeys(const QString& copyShortcutKey, int modifiersRaw) {
    const QChar key = copyShortcutChar(copyShortcutKey).toUpper();
    return QKeySequence(QKeyCombination(copyShortcutModifiers(modifiersRaw), static_cast<Qt::Key>(key.unicode())));
}

// Rewrites masks that use bit 1, which has no row in the table. Bit 1 becomes 16, bit 2 stays, and
// bit 4 beside it becomes 8: 3 (1 + 2) gives 18 (16 + 2), and 5 (1 + 4) gives 24 (16 + 8). None of
// the results is itself a case, so running the migration again changes nothing.
std::optional<int> migratedShortcutModifiers(int modifiersRaw) {
    switch (modifiersRaw) {
    case 1: return 16;
    case 3: return 18;
    case 5: return 24;
    default: return std::nullopt;
    }
}

// Can run each time the picker appears: once the values are tidied, a further run finds nothing to
// write.
void applyOnAppearCleanup(SettingsStore& store) {
    // Only an affix made up entirely of spaces and tabs is emptied. Text with spaces around it is
    // stored unchanged, and its readers here trim it when they need to.
    for (const QString& key : {Keys::folderPrefix, Keys::folderSuffix}) {
        const std::optional<QString> stored = store.optionalString(key);
        if (stored && !stored->isEmpty() && TextUtil::trimSpacesAndTabs(*stored).isEmpty())
            store.setString(key, QString());
    }
    // Without a stored mask nothing is written, so the default from PickerSettings stays in force.
    if (const std::optional<qint64> raw = store.optionalInt(Keys::copyShortcutModifiers)) {
        if (const std::optional<int> migrated = migratedShortcutModifiers(static_cast<int>(*raw)))
            store.setInt(Keys::copyShortcutModifiers, *migrated);
    }
}

// ---- Quick-target presets ----

namespace {

// What a preset for `folderPath` is called and which server it names. A
// folder on a file manager's share carries its share and server in its
// path; a mounted share's server comes from the mount (`smbServer`). Either
// way the server fields hold the server, never a folder's name.
struct PresetNaming {
    // The last part of the path, or the whole path when that part is empty.
    QString name;
    QString serverHost;
    QString serverIP;
};

PresetNaming presetNaming(const QString& folderPath, const std::optional<QString>& smbServer) {
    // The folder's own name is stored: wherever a preset is listed, the name
    // of a folder in a share reads as its share and server in the language
    // in force (FolderDisplayName::named), never in the one it was made in.
    QString name = QFileInfo(folderPath).fileName();
    // A path that ends in a slash has an empty file name too, and keeps its full text as the name.
    if (name.isEmpty()) name = folderPath;  // the root folder keeps "/" as its name
    // Checked before `smbServer`, so for such a folder the server found in the path wins over the
    // probe's answer.
    if (FolderDisplayName::isInGvfsShare(folderPath)) {
        const QString server = FolderDisplayName::gvfsServer(folderPath);
        // The host field holds the lowercase form, while the serverIP field keeps the spelling
        // found.
        return {name, server.toLower(), server};
    }
    // Without a server the folder is treated as local and both server fields stay empty.
    if (!smbServer) return {name, QString(), QString()};
    return {name, smbServer->toLower(), *smbServer};
}

}  // namespace

// Paths are compared as exact text, so the same folder spelled differently, for example with a
// trailing slash, counts as new. Nothing is added to the list here; the caller gets the preset or
// nullopt.
std::optional<DestinationPreset> presetForNewFolder(const QList<DestinationPreset>& presets,
                                                    const QString& folderPath,
                                                    const std::optional<QString>& smbServer) {
    for (const DestinationPreset& preset : presets)
        if (preset.path == folderPath) return std::nullopt;
    const PresetNaming naming = presetNaming(folderPath, smbServer);
    // The last argument is true only when the list was empty, that is, for the first preset.
    return DestinationPreset(naming.name, folderPath, naming.serverHost, naming.serverIP, presets.isEmpty());
}

// Returns true only when a preset was added; a path already listed leaves the list untouched and
// skips the save.
bool autoAddPresetIfNew(QList<DestinationPreset>& presets, const QString& folderPath,
                        const std::optional<QString>& smbServer) {
    const std::optional<DestinationPreset> preset = presetForNewFolder(presets, folderPath, smbServer);
    if (!preset) return false;
    presets.append(*preset);
    // The caller's list is replaced by what saveAll returns, so references and iterators into the
    // earlier list must not be used afterwards.
    presets = DestinationPreset::saveAll(presets);
    return true;
}

// Compared by path and not by id, so a preset also shows as active when its folder became the
// destination by another route.
bool isPresetActive(const DestinationPreset& preset, const std::optional<QString>& destinationURL) {
    return destinationURL && *destinationURL == preset.path;
}

// With two or more cards selected, each of them gets the preset's path, replacing a destination it
// had before. With one or none, only the shared destination changes and the card map is left
// alone.
void applyPresetClick(const DestinationPreset& preset, const QSet<QUuid>& batchSelectedVolumes, int selectedCount,
                      DestinationChoice& choice) {
    choice.destinationURL = preset.path;
    if (selectedCount <= 1) return;
    for (const QUuid& id : batchSelectedVolumes) choice.batchCardDestinations.insert(id, preset.path);
}

// The preset is found by id, but its destinations are found by path, and cards outside the
// selection lose theirs too. `preset` must not refer to an element of `presets`: it is still read
// during and after the removal, when that element may have been overwritten or destroyed.
void deletePreset(QList<DestinationPreset>& presets, const DestinationPreset& preset, DestinationChoice& choice) {
    presets.removeIf([&](const DestinationPreset& p) { return p.id == preset.id; });
    choice.batchCardDestinations.removeIf([&](const auto& entry) { return entry.value() == preset.path; });
    if (choice.destinationURL && *choice.destinationURL == preset.path) choice.destinationURL.reset();
}

// Moves a preset and whatever pointed at its old folder. If the shared destination and one card
// are at /a and another card is at /b, moving /a to /c puts the first two at /c and leaves /b
// alone. `oldPath` must not refer to the preset's own path, which is overwritten before the
// comparisons. An unknown id returns false with nothing changed.
bool movePreset(QList<DestinationPreset>& presets, const QUuid& presetId, const QString& oldPath,
                const QString& newPath, const std::optional<QString>& smbServer, DestinationChoice& choice) {
    for (DestinationPreset& preset : presets) {
        if (preset.id != presetId) continue;
        const PresetNaming naming = presetNaming(newPath, smbServer);
        preset.path = newPath;
        // The old folder's drive is not the new one's: the new folder is
        // held to the mount that holds it at the first look.
        preset.mount = {};
        // Name and server follow the new folder, so the earlier name does not survive a move.
        preset.name = naming.name;
        preset.serverIP = naming.serverIP;
        preset.serverHost = naming.serverHost;
        if (choice.destinationURL && *choice.destinationURL == oldPath) choice.destinationURL = newPath;
        // Only values are replaced, never keys, so changing the map while walking it is fine.
        for (auto it = choice.batchCardDestinations.begin(); it != choice.batchCardDestinations.end(); ++it)
            if (it.value() == oldPath) it.value() = newPath;
        return true;
    }
    return false;
}

// ---- Picker menus ----

QList<NamingRuleOption> namingRuleOptions() {
    // The raw value in each option is the form that namingRule() turns back into a rule.
    QList<NamingRuleOption> options;
    for (NamingRule rule : allNamingRules()) options.append({toRawValue(rule), icon(rule), label(rule)});
    return options;
}

QList<ConflictOption> conflictOptions() {
    QList<ConflictOption> options;
    for (ConflictResolution policy : allConflictResolutions())
        options.append({toRawValue(policy), icon(policy), shortLabel(policy), QStringLiteral("— ") + label(policy)});
    return options;
}

// ---- Final output structure preview ----

QString destinationText(const std::optional<QString>& destinationURL) {
    // An empty path is shown as unselected, matching firstMissingRequirement, which also treats it
    // as missing.
    if (!destinationURL || destinationURL->isEmpty()) return L10n::destPickerUnselectedDest();
    return FolderDisplayName::ofPath(*destinationURL);
}

// True for the rules whose result contains the card name. Under the others several cards can end
// up with the same folder name. A rule added later counts as not separating until it is listed
// here.
bool separatesCardsByName(NamingRule rule) {
    switch (rule) {
    case NamingRule::cardName:
    case NamingRule::cardNameDate:
    case NamingRule::dateCardName: return true;
    default: return false;
    }
}

PreviewHeader previewHeader(const PickerSettings& settings) {
    const FolderStructureTemplate chosen = selectedFolderTemplate(settings.folderStructureKey);
    const NamingRule rule = namingRule(settings.namingRuleRaw);
    PreviewHeader header;
    // A flat template shows no prefix or suffix tag, even when those settings hold text.
    if (!chosen.isFlat) {
        const QString prefix = TextUtil::trimSpacesAndTabs(settings.folderPrefix);
        const QString suffix = TextUtil::trimSpacesAndTabs(settings.folderSuffix);
        if (!prefix.isEmpty()) header.prefixTag = L10n::destPickerPrefixLabel(prefix);
        if (!suffix.isEmpty()) header.suffixTag = L10n::destPickerSuffixLabel(suffix);
    }
    // The custom choice shows the pattern itself; any other key shows the template's name, which
    // for an unknown key is that of the first built-in one.
    const QString templateText =
        settings.folderStructureKey == QLatin1String("custom") ? effectivePattern(settings) : chosen.name;
    header.summary = label(rule) + QStringLiteral("  ·  ") + templateText;
    // The warning needs both conditions: a flat template, and a naming rule that does not tell the
    // cards apart.
    header.showFlatWarning = chosen.isFlat && !separatesCardsByName(rule);
    return header;
}

// The root at level 0 has no connector. Deeper rows draw theirs one column to the left of their
// own level, so a last row at level 2 gets column 1 and "└─".
TreeConnector treeConnector(int level, bool isLast) {
    if (level <= 0) return {};
    return {level - 1, true, isLast ? QStringLiteral("└─") : QStringLiteral("├─")};
}

// Builds the rows from top to bottom, with levels counted from the root at 0. With a card folder
// and two template folders, the card is at 1, the templates at 2 and 3 and the media at 4; with
// keepParentDir there is no card row and the same folders sit at 1 and 2 with the media at 3.
QList<TreeRow> cardTreeRows(const PreviewCard& card, const QString& destPath, const PickerSettings& settings,
                            const QString& folderNameOverride, const QDateTime& now) {
    const NamingRule rule = namingRule(settings.namingRuleRaw);
    const std::optional<FolderStructureTemplate> found = FolderStructureTemplate::find(settings.folderStructureKey);
    const bool flat = selectedFolderTemplate(settings.folderStructureKey).isFlat;
    const QString usePattern = effectivePattern(settings);

    // The job the copy would make for this card, so the card folder and the
    // template folders come from the same functions the copy uses.
    const QString project = TextUtil::trimSpacesAndTabs(folderNameOverride);
    // The id is not set because this volume serves only to give the job a name; the job is never
    // started here.
    VolumeInfo volume;
    volume.name = card.cardName;
    const CopyJob job({.source = volume,
                       .destination = destPath,
                       .folderNameOverride = NamingRules::resolveFolderName(rule, card.cardName, folderNameOverride, now),
                       .projectNameOverride = project.isEmpty() ? std::nullopt : std::optional<QString>(project),
                       .cameraRemark = card.remark,
                       .keepParentDir = settings.keepParentDir,
                       .folderTemplateKey = settings.folderStructureKey,
                       .customFolderPattern = settings.customPattern,
                       .folderPrefix = settings.folderPrefix,
                       .folderSuffix = settings.folderSuffix,
                       .autoSplitMediaTypes = settings.autoSplitMediaTypes});
    const QString subPath = FolderPattern::templateSubPath(FolderPattern::requestFor(job), now, found,
                                                           FolderStructureTemplate::firstBuiltIn(), settings.affixSeparator);
    // Empty parts are dropped, so an empty sub-path yields no template rows and the media rows
    // follow directly.
    const QStringList components = PathSafety::safeRelativePath(subPath).split(QLatin1Char('/'), Qt::SkipEmptyParts);

    QList<TreeRow> rows;
    rows.append({TreeRow::Kind::destinationRoot, QStringLiteral("externaldrive.fill"), destPath, std::nullopt, false, 0});
    // With "keep parent folder" the card's files go into the root itself.
    const int first = settings.keepParentDir ? 1 : 2;
    if (!settings.keepParentDir)
        rows.append({TreeRow::Kind::cardFolder, QStringLiteral("folder.fill"),
                     PathSafety::safeSegment(job.effectiveFolderName()), QStringLiteral("← ") + label(rule),
                     usePattern.isEmpty() || (flat && components.isEmpty()), 1});
    for (int i = 0; i < components.size(); ++i)
        rows.append({TreeRow::Kind::templateFolder, QStringLiteral("folder"), components.at(i), std::nullopt, false,
                     first + i});
    // One level below the last template folder, or at `first` when there are none. The photo and
    // video rows share this level as siblings.
    const int mediaLevel = first + static_cast<int>(components.size());
    if (settings.autoSplitMediaTypes) {
        // The names the copy writes into a new card folder (it keeps a card
        // folder's existing ones, which this pane does not look up: that would
        // read the destination on the GUI thread).
        rows.append({TreeRow::Kind::photos, QStringLiteral("photo.fill"), MediaTypeFolder::newName(MediaCategory::image),
                     L10n::destPickerAutoDetect(), false, mediaLevel});
        rows.append({TreeRow::Kind::videos, QStringLiteral("video.fill"), MediaTypeFolder::newName(MediaCategory::video),
                     L10n::destPickerAutoDetect(), true, mediaLevel});
    } else {
        rows.append({TreeRow::Kind::mediaFiles, QStringLiteral("doc.fill"), L10n::destPickerMediaFilesLabel(),
                     std::nullopt, true, mediaLevel});
    }
    return rows;
}

PreviewCard singleTreeCard(const QSet<QUuid>& batchSelectedVolumes, const QHash<QUuid, QString>& batchCardNames,
                           const QList<VolumeInfo>& volumes) {
    if (const std::optional<QUuid> id = firstSelected(batchSelectedVolumes)) {
        // Name and remark are returned apart because cardTreeRows passes them to the job
        // separately. Joining them here would put the remark into the name as well.
        if (const std::optional<VolumeInfo> volume = listedVolume(volumes, *id))
            return {volume->name, batchCardNames.contains(*id) ? std::optional<QString>(batchCardNames.value(*id))
                                                               : std::nullopt};
    }
    // The camera name already carries the remark of an unlisted card.
    return {effectiveCameraName(batchSelectedVolumes, batchCardNames, volumes), std::nullopt};
}

// Lists the selected cards that are present in the volume list, in an order that stays the same
// from one redraw to the next.
QList<BatchPreviewEntry> batchPreviewEntries(const QSet<QUuid>& batchSelectedVolumes,
                                             const QHash<QUuid, QString>& batchCardNames,
                                             const QList<VolumeInfo>& volumes) {
    auto text = [](const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); };
    QList<QUuid> sorted(batchSelectedVolumes.cbegin(), batchSelectedVolumes.cend());
    // The order of a QSet can change between runs, so the ids are sorted by their uppercase text.
    // The order follows the ids and not the card names.
    std::sort(sorted.begin(), sorted.end(), [&](const QUuid& a, const QUuid& b) { return text(a) < text(b); });

    QList<BatchPreviewEntry> entries;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const std::optional<VolumeInfo> volume = listedVolume(volumes, sorted.at(i));
        // A selected card that is not in the list has no name to show and is left out of the
        // preview.
        if (!volume) continue;
        const std::optional<QString> remark =
            batchCardNames.contains(volume->id) ? std::optional<QString>(batchCardNames.value(volume->id)) : std::nullopt;
        entries.append({*volume, {volume->name, remark}, i + 1 < sorted.size()});
    }
    return entries;
}

}  // namespace DestinationPickerLogic
