#pragma once

#include "model/CopyRequest.h"
#include "model/DestinationPreset.h"
#include "model/FolderStructureTemplate.h"
#include "model/NamingRule.h"
#include "model/VolumeInfo.h"

#include <QDateTime>
#include <QtCore/qnamespace.h>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class SettingsStore;

// The destination picker's decisions, free of widgets: what its stored
// settings mean, whether a copy may start and what the start button says,
// and the folder tree the preview draws. Every section of the pane reads
// these instead of deriving its own.
namespace DestinationPickerLogic {

// The pane's stored settings as it reads them: a key never written gives the
// default here, and nothing is written back.
struct PickerSettings {
    QString folderStructureKey = QStringLiteral("flat");
    QString namingRuleRaw = QStringLiteral("cardName");
    QString conflictResolutionRaw = QStringLiteral("skip");
    QString customPattern;
    QString folderPrefix;
    QString folderSuffix;
    QString affixSeparator = QStringLiteral("_");
    bool autoSplitMediaTypes = true;
    bool keepParentDir = false;  // the engine's "keepParentDir"
    QString copyShortcutKey = QStringLiteral("c");
    int copyShortcutModifiersRaw = 16;

    static PickerSettings load(const SettingsStore& store);
};

// The pane's own keys; the conflict policy and the affix separator are the
// engine's (EngineSettings::Keys).
namespace Keys {
inline const QString folderStructureKey = QStringLiteral("folderStructureTemplate");
inline const QString namingRule = QStringLiteral("namingRule");
inline const QString customPattern = QStringLiteral("customFolderPattern");
inline const QString folderPrefix = QStringLiteral("folderPrefix");
inline const QString folderSuffix = QStringLiteral("folderSuffix");
inline const QString autoSplitMediaTypes = QStringLiteral("autoSplitMediaTypes");
inline const QString copyShortcutKey = QStringLiteral("copyShortcutKey");
inline const QString copyShortcutModifiers = QStringLiteral("copyShortcutModifiers");
}  // namespace Keys

// ---- Naming values ----

// The template stored under the key, or the first built-in (flat) one when
// the key names none.
FolderStructureTemplate selectedFolderTemplate(const QString& folderStructureKey);

// The stored rule; any text that is not exactly a raw value gives cardName.
NamingRule namingRule(const QString& namingRuleRaw);

// The sub-folder pattern below each card's folder. It is the copy engine's own
// rule, so a key that names no template is read here exactly as the copy
// reads it.
QString effectivePattern(const PickerSettings& settings);

// The camera name the preview puts in place of {camera}: the first selected
// card's volume name ("A-CAM" when nothing is selected or the card is no
// longer listed), followed by "_" and its trimmed remark when it has one.
QString effectiveCameraName(const QSet<QUuid>& batchSelectedVolumes, const QHash<QUuid, QString>& batchCardNames,
                            const QList<VolumeInfo>& volumes);

// ---- The copy asked for ----

// What a copy takes from the stored settings: verification, the media-only
// and today-only filters, keep parent folder, the conflict policy, the folder
// template with its affixes, and the photo/video split.
CopyRequest storedCopyOptions(const SettingsStore& store);

// The window's choices for a batch of `sources`.
struct BatchChoices {
    QList<VolumeInfo> sources;
    QString defaultDestination;
    std::optional<QString> backupURL;
    QHash<QUuid, QString> cardDestinations;
    QString folderNameOverride;         // the project name as typed
    QHash<QUuid, QString> cardRemarks;  // as typed
    // The earlier folders the user chose to continue cards in.
    QHash<QUuid, QString> resumeFolders;
};
// The batch a start hands the engine: the stored options, and each card's
// folder named by the naming rule for the date `now`, the trimmed project
// name and the card's trimmed remark. The start, the pre-copy sheet, the
// bottom bar and the preview all build it here, so they show what is copied.
BatchCopyRequest batchCopyRequest(const BatchChoices& choices, const SettingsStore& store, const QDateTime& now);

// ---- Copy readiness ----

// `makeableFolderNames`: a folder the copy would make cannot be made at its
// destination (the pane's model says which and why).
enum class MissingRequirement {
    none,
    selectCard,
    selectDestination,
    enterProjectName,
    makeableFolderNames,
    connectDestinationDrive,  // a destination's drive is not mounted
    destinationOffTheCard,    // a destination or the backup is on a card being copied
    copyUnderWay,             // the copy started before has not ended yet
};

// A default destination, at least one card and, for rules that need it, a
// non-blank project name. Per-card destinations do not count.
bool isReadyToCopy(const std::optional<QString>& destinationURL, const QSet<QUuid>& batchSelectedVolumes,
                   NamingRule rule, const QString& folderNameOverride);

// The first thing the idle start bar asks for: cards first, then the
// destination, then the project name.
MissingRequirement firstMissingRequirement(const std::optional<QString>& destinationURL,
                                           const QSet<QUuid>& batchSelectedVolumes, NamingRule rule,
                                           const QString& folderNameOverride);
// The hint text of a missing requirement; empty for none.
QString missingRequirementHint(MissingRequirement missing);

// The start button's title: a single copy for at most one card, the batch
// copy for more.
QString startButtonTitle(int selectedCount);
// How many selected cards have a destination of their own.
int assignedCount(const QSet<QUuid>& batchSelectedVolumes, const QHash<QUuid, QString>& batchCardDestinations);

// ---- Start shortcut ----

// Stored modifier bits: 16 the primary modifier (Ctrl), 8 Alt, 2 Shift,
// 4 Super; any other bit is kept but has no label and no key.
Qt::KeyboardModifiers copyShortcutModifiers(int modifiersRaw);
// "Ctrl+Shift+C": the labels in the order Ctrl, Alt, Shift, Super, then the
// whole stored key in capitals.
QString copyShortcutDisplay(const QString& copyShortcutKey, int modifiersRaw);
// The key the shortcut listens to: the first character of the stored key,
// "c" when it is empty.
QChar copyShortcutChar(const QString& copyShortcutKey);
// The keys the start shortcut listens to: the stored modifiers with the
// key's character in capitals.
QKeySequence copyShortcutKeys(const QString& copyShortcutKey, int modifiersRaw);
// Old stored modifier values (1, 3, 5) and what they become (16, 18, 24);
// none for any other value.
std::optional<int> migratedShortcutModifiers(int modifiersRaw);

// The pane's clean-up when it comes on screen: a prefix or suffix of blanks
// only is stored empty (any other text stays exactly as typed), and old
// modifier values are migrated. Writes only what changes.
void applyOnAppearCleanup(SettingsStore& store);

// ---- Quick-target presets ----

// The preset a newly chosen folder becomes, or none when a preset already has
// that path. `smbServer` is the share's server when the folder lies on an SMB
// share (none otherwise); the first preset of an empty list is the default.
// A folder in a file manager's share is named as the share names it
// ("footage/Day 1 on nas") and both server fields hold the share's server.
std::optional<DestinationPreset> presetForNewFolder(const QList<DestinationPreset>& presets,
                                                    const QString& folderPath,
                                                    const std::optional<QString>& smbServer);
// Adds the folder to `presets` and saves the whole list when it is new;
// `smbServer` as for `presetForNewFolder`. True when a preset was added.
bool autoAddPresetIfNew(QList<DestinationPreset>& presets, const QString& folderPath,
                        const std::optional<QString>& smbServer);

// What the chips act on besides the preset list: the default destination
// and the per-card destinations, both owned by the main window.
struct DestinationChoice {
    std::optional<QString> destinationURL;
    QHash<QUuid, QString> batchCardDestinations;
    bool operator==(const DestinationChoice&) const = default;
};

// A chip is active when the destination's path text equals the preset's
// path exactly (letter case counts; nothing is resolved on disk).
bool isPresetActive(const DestinationPreset& preset, const std::optional<QString>& destinationURL);

// A chip click: the preset's folder becomes the destination and, with two or
// more cards selected, every selected card's own destination too.
void applyPresetClick(const DestinationPreset& preset, const QSet<QUuid>& batchSelectedVolumes, int selectedCount,
                      DestinationChoice& choice);

// Deleting a preset removes it, drops every per-card destination at its
// folder and clears the destination when it was that folder. Nothing else
// becomes the default. The caller saves the list.
void deletePreset(QList<DestinationPreset>& presets, const DestinationPreset& preset, DestinationChoice& choice);

// Moving a preset (looked up again by id; gone means nothing happens) to
// `newPath`: renamed after the new folder, its server fields from
// `smbServer` (empty when not a share), the destination and per-card
// destinations at the old folder carried along. True when it moved; the
// caller saves the list.
bool movePreset(QList<DestinationPreset>& presets, const QUuid& presetId, const QString& oldPath,
                const QString& newPath, const std::optional<QString>& smbServer, DestinationChoice& choice);

// ---- Picker menus ----

struct NamingRuleOption {
    QString rawValue;  // what choosing the item stores
    QString icon;
    QString label;
};
QList<NamingRuleOption> namingRuleOptions();

struct ConflictOption {
    QString rawValue;
    QString icon;
    QString shortLabel;
    QString detail;  // "— " and the long label
};
QList<ConflictOption> conflictOptions();

// ---- Final output structure preview ----

// The root row's text: the destination path, or the "no destination" text.
QString destinationText(const std::optional<QString>& destinationURL);

struct PreviewHeader {
    std::optional<QString> prefixTag;  // only for a non-flat template
    std::optional<QString> suffixTag;
    QString summary;  // rule label, "  ·  ", template text
    bool showFlatWarning = false;
};
PreviewHeader previewHeader(const PickerSettings& settings);

// Whether the rule gives two cards of one batch two different folders once a
// project name is typed. Rules that name the folder by date and project
// alone put every card into the same folder.
bool separatesCardsByName(NamingRule rule);

struct TreeRow {
    // `cardOwnFolder`: a folder of the card kept below the placed ones;
    // `more`: what a capped branch leaves out.
    enum class Kind { destinationRoot, cardFolder, templateFolder, photos, videos, mediaFiles, cardOwnFolder, more };
    Kind kind = Kind::destinationRoot;
    QString icon;
    QString label;
    std::optional<QString> hint;
    bool isLast = false;
    int level = 0;
    bool operator==(const TreeRow&) const = default;
};

// The connector drawn before a tree row: `guideColumns` continuous guides,
// then a joint that stops at "└─" for a last child. Level 0 has none.
struct TreeConnector {
    int guideColumns = 0;
    bool hasJoint = false;
    QString glyph;  // "├─" or "└─"
    bool operator==(const TreeConnector&) const = default;
};
TreeConnector treeConnector(int level, bool isLast);

// One card as the copy would see it.
struct PreviewCard {
    QString cardName;             // the volume name
    std::optional<QString> remark;  // the card's remark, as stored
};

// The outline of one card's tree before its files are known (no card chosen,
// or its files still being listed): the card folder (none with "keep parent
// folder") and the template folders, worked out by the copy engine's own
// functions with the date `now`, then where photos and videos would go. Once
// the files are listed, PlacedTree draws the tree the copy makes of them.
QList<TreeRow> cardTreeRows(const PreviewCard& card, const QString& destPath, const PickerSettings& settings,
                            const QString& folderNameOverride, const QDateTime& now);

// The card the single-card tree stands for: the selected card when it is
// listed, otherwise the effective camera name with no remark of its own.
PreviewCard singleTreeCard(const QSet<QUuid>& batchSelectedVolumes, const QHash<QUuid, QString>& batchCardNames,
                           const QList<VolumeInfo>& volumes);

// The rows of the batch list: listed selected cards ordered by their
// identifier's text, each followed by a divider unless its identifier is the
// last of the sorted selection.
struct BatchPreviewEntry {
    VolumeInfo volume;
    PreviewCard card;
    bool dividerAfter = false;
};
QList<BatchPreviewEntry> batchPreviewEntries(const QSet<QUuid>& batchSelectedVolumes,
                                             const QHash<QUuid, QString>& batchCardNames,
                                             const QList<VolumeInfo>& volumes);

}  // namespace DestinationPickerLogic
