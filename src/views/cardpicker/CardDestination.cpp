/*
 * Decides which folder a card's copies go to and builds the menus that change it. A card's own
 * entry in the map wins over the global destination, and a card without an entry follows the
 * global one. The functions keep no state: each change returns a new map and leaves its argument
 * alone, so the caller has to store the result. The menu builders describe items as data with an
 * effect and a folder, and apply() later turns a chosen item into a new map through withEntry or
 * withoutEntry.
 */
#include "views/cardpicker/CardDestination.h"

#include "platform/PathText.h"
#include "model/FolderDisplayName.h"

namespace CardDestination {

std::optional<QString> effectiveDestination(const CardDestinationMap& destinations, const QUuid& id,
                                            const std::optional<QString>& globalDestination) {
    // The result is empty only when the card has no entry and there is no global destination
    // either.
    const auto it = destinations.constFind(id);
    if (it != destinations.cend()) return *it;
    return globalDestination;
}

// The own destination is tested first, so a card whose entry equals the global folder still counts
// as OwnDestination and stays put when the global one changes.
PillState pillState(const std::optional<QString>& ownDestination, const std::optional<QString>& globalDestination) {
    if (ownDestination) return PillState::OwnDestination;
    if (globalDestination) return PillState::GlobalDestination;
    return PillState::Unassigned;
}

// An empty selection counts as synced, because no id is found in the map. Callers that show this
// state must rule that case out themselves.
bool isSynced(const CardIdSet& selection, const CardDestinationMap& destinations) {
    for (const QUuid& id : selection)
        if (destinations.contains(id)) return false;
    return true;
}

CardDestinationMap syncToGlobal(const CardIdSet& selection, const CardDestinationMap& destinations) {
    CardDestinationMap result = destinations;
    for (const QUuid& id : selection) result.remove(id);
    return result;
}

CardDestinationMap withEntry(const CardDestinationMap& destinations, const QUuid& id, const QString& path) {
    CardDestinationMap result = destinations;
    // A path that is empty once normalized deletes the key, which keeps the rule that no entry is
    // stored empty. An existing entry is replaced.
    const QString normalized = PathText::withoutTrailingSlash(path);
    if (normalized.isEmpty())
        result.remove(id);
    else
        result.insert(id, normalized);
    return result;
}

CardDestinationMap withoutEntry(const CardDestinationMap& destinations, const QUuid& id) {
    CardDestinationMap result = destinations;
    result.remove(id);
    return result;
}

namespace {

// A default MenuItem already has the Divider role and no effect.
MenuItem divider() { return MenuItem{}; }

MenuItem item(MenuRole role, const QString& argument, MenuEffect effect, const QString& entryPath = {},
              bool checked = false) {
    return MenuItem{role, argument, checked, effect, entryPath};
}

MenuItem presetItem(const PresetChoice& preset, bool checked) {
    return item(MenuRole::Preset, preset.name, MenuEffect::SetEntry, PathText::withoutTrailingSlash(preset.path), checked);
}

}  // namespace

QList<MenuItem> pillMenu(const std::optional<QString>& ownDestination, const std::optional<QString>& globalDestination,
                         const QList<PresetChoice>& presets) {
    QList<MenuItem> menu;
    switch (pillState(ownDestination, globalDestination)) {
    case PillState::OwnDestination: {
        // The dereference relies on pillState returning OwnDestination only when the optional
        // holds a value; the next case relies on the same for the global one.
        const QString& own = *ownDestination;
        menu << item(MenuRole::PathHeader, FolderDisplayName::ofPath(own), MenuEffect::None) << divider();
        // With own and global both "/a" the item is left out, since switching would not change the
        // folder. The texts are compared as they stand.
        if (globalDestination && *globalDestination != own)
            menu << item(MenuRole::UseGlobal, FolderDisplayName::of(*globalDestination), MenuEffect::ClearEntry);
        if (!presets.isEmpty()) menu << divider();
        // The check compares the texts as they are: a preset typed with a
        // trailing slash never matches the stored folder.
        for (const PresetChoice& preset : presets) menu << presetItem(preset, preset.path == own);
        menu << divider() << item(MenuRole::SelectFolder, {}, MenuEffect::PickFolder);
        if (globalDestination)
            menu << item(MenuRole::SetAsGlobal, {}, MenuEffect::SetEntry, PathText::withoutTrailingSlash(*globalDestination));
        menu << item(MenuRole::RestoreGlobal, {}, MenuEffect::ClearEntry);
        break;
    }
    case PillState::GlobalDestination: {
        const QString& global = *globalDestination;
        menu << item(MenuRole::GlobalTargetHeader, FolderDisplayName::of(global), MenuEffect::None) << divider();
        for (const PresetChoice& preset : presets) menu << presetItem(preset, false);
        menu << divider() << item(MenuRole::ForThisCard, {}, MenuEffect::PickFolder)
             << item(MenuRole::LockToGlobal, {}, MenuEffect::SetEntry, PathText::withoutTrailingSlash(global));
        break;
    }
    case PillState::Unassigned:
        for (const PresetChoice& preset : presets) menu << presetItem(preset, false);
        menu << divider() << item(MenuRole::SelectFolder, {}, MenuEffect::PickFolder);
        break;
    }
    return menu;
}

QList<MenuItem> assignDestinationMenu(const std::optional<QString>& ownDestination,
                                      const std::optional<QString>& globalDestination,
                                      const QList<PresetChoice>& presets) {
    QList<MenuItem> menu;
    // The check sits here when the card has no entry, and otherwise on the preset whose path
    // equals the entry. An own folder that matches no preset leaves the menu without a check.
    if (globalDestination)
        menu << item(MenuRole::UseGlobal, FolderDisplayName::of(*globalDestination), MenuEffect::ClearEntry, {},
                     !ownDestination.has_value());
    for (const PresetChoice& preset : presets)
        menu << presetItem(preset, ownDestination.has_value() && *ownDestination == preset.path);
    menu << divider();
    if (globalDestination)
        menu << item(MenuRole::LockGlobal, {}, MenuEffect::SetEntry, PathText::withoutTrailingSlash(*globalDestination));
    menu << item(MenuRole::SelectFolderMenu, {}, MenuEffect::PickFolder)
         << item(MenuRole::RestoreGlobalMenu, {}, MenuEffect::ClearEntry);
    return menu;
}

CardDestinationMap apply(const MenuItem& item, const CardDestinationMap& destinations, const QUuid& id) {
    switch (item.effect) {
    case MenuEffect::ClearEntry: return withoutEntry(destinations, id);
    case MenuEffect::SetEntry: return withEntry(destinations, id, item.entryPath);
    // A folder pick has no path yet, so the map comes back unchanged; the caller opens the chooser
    // and writes the entry itself.
    case MenuEffect::None:
    case MenuEffect::PickFolder: break;
    }
    return destinations;
}

}  // namespace CardDestination
