#pragma once

#include "views/cardpicker/CardBatchTypes.h"

#include <QList>
#include <QString>

#include <optional>

// Per-card destinations: a card without an entry follows the main window's
// destination; an entry pins the card to its own folder whatever the global
// destination later becomes. Entries are removed by deleting the key, never
// stored empty.
namespace CardDestination {

std::optional<QString> effectiveDestination(const CardDestinationMap& destinations, const QUuid& id,
                                            const std::optional<QString>& globalDestination);

enum class PillState { OwnDestination, GlobalDestination, Unassigned };

PillState pillState(const std::optional<QString>& ownDestination, const std::optional<QString>& globalDestination);

// Sync Dest: "synced" when no selected card has an entry of its own.
bool isSynced(const CardIdSet& selection, const CardDestinationMap& destinations);
// Removes the entries of the selected cards; entries of other cards stay.
CardDestinationMap syncToGlobal(const CardIdSet& selection, const CardDestinationMap& destinations);

CardDestinationMap withEntry(const CardDestinationMap& destinations, const QUuid& id, const QString& path);
CardDestinationMap withoutEntry(const CardDestinationMap& destinations, const QUuid& id);

// A saved destination preset as the menus list it.
struct PresetChoice {
    QString name;
    QString path;
    bool operator==(const PresetChoice&) const = default;
};

// What one menu item is; the widget turns it into a text and a symbol.
enum class MenuRole {
    Divider,
    PathHeader,          // full path of the card's own folder, disabled
    GlobalTargetHeader,  // "Global target: {}", disabled
    UseGlobal,           // "Use global dest → {}"
    Preset,              // a destination preset's name
    SelectFolder,        // "Select Folder…" (pill)
    SelectFolderMenu,    // "Select Folder…" (context menu)
    ForThisCard,         // "Select destination for this card…"
    SetAsGlobal,         // "Set as Global Destination"
    LockToGlobal,        // "Lock as Global Destination" (pill)
    LockGlobal,          // "Lock as Global Path" (context menu)
    RestoreGlobal,       // "Restore Global Destination" (pill, destructive)
    RestoreGlobalMenu,   // "Restore Global" (context menu)
};

enum class MenuEffect { None, ClearEntry, SetEntry, PickFolder };

struct MenuItem {
    MenuRole role = MenuRole::Divider;
    QString argument;  // the path, folder name or preset name the text shows
    bool checked = false;
    MenuEffect effect = MenuEffect::None;
    QString entryPath;  // for SetEntry: the folder the card's entry becomes
    bool operator==(const MenuItem&) const = default;
};

// The pill's menu in each of its three states.
QList<MenuItem> pillMenu(const std::optional<QString>& ownDestination, const std::optional<QString>& globalDestination,
                         const QList<PresetChoice>& presets);

// The context menu's "Assign Copy Destination" submenu.
QList<MenuItem> assignDestinationMenu(const std::optional<QString>& ownDestination,
                                      const std::optional<QString>& globalDestination,
                                      const QList<PresetChoice>& presets);

// Applies a chosen item to the card's entry (PickFolder and None change nothing here).
CardDestinationMap apply(const MenuItem& item, const CardDestinationMap& destinations, const QUuid& id);

}  // namespace CardDestination
