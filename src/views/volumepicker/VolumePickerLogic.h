#pragma once

#include "model/DestinationPreset.h"
#include "model/VolumeInfo.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

// The combined volume picker's decisions, free of widgets: capacity colours
// and bar geometry, what the batch toolbar and summary count, which quick
// target is highlighted and what a click on it changes, the menus' entries
// and the lines of the destination preview.
namespace VolumePickerLogic {

// ---- Capacity ----

// The single row's miniature bar: red above 0.9, orange above 0.7, green
// below. The detail card draws the same bands but blue for the lowest one
// (detailBarColor); both share the thresholds of CardUsage::level.
QColor miniBarColor(double usedFraction);
QColor detailBarColor(double usedFraction);

// The miniature bar's fill: `width` × the fraction, never narrower than the
// bar is high (an empty card still shows a round dot) and never wider than
// the track.
double miniBarFillWidth(double usedFraction, double width, double height);

// ---- Selection ----

// The listed volumes whose id is ticked, in the scanner's order.
QList<VolumeInfo> selectedListed(const QList<VolumeInfo>& volumes, const QSet<QUuid>& selection);

// Select All: adds every listed removable volume (the memory cards); never
// removes an id, whether or not it is still listed.
QSet<QUuid> selectAllRemovable(const QList<VolumeInfo>& volumes, const QSet<QUuid>& selection);

struct BatchSummary {
    int count = 0;               // ticked cards that are listed
    qint64 totalCapacity = 0;    // sum of their total sizes
    qint64 estimatedCopy = 0;    // sum of their used space
    bool operator==(const BatchSummary&) const = default;
};
// The toolbar's badge and the summary card both count from here, so the two
// always agree: an id of a card that is no longer listed counts in neither.
BatchSummary batchSummary(const QList<VolumeInfo>& volumes, const QSet<QUuid>& selection);

// The card the single-mode detail shows: the listed record with the chosen
// card's id (so a camera tag set meanwhile shows), else the chosen copy as
// it was taken.
std::optional<VolumeInfo> currentRecord(const QList<VolumeInfo>& volumes, const std::optional<VolumeInfo>& chosen);

// ---- Destinations ----

// Batch assignment: batch mode with at least one ticked card. Quick targets
// then assign to the ticked cards instead of setting the destination root.
bool isBatchAssignment(bool isBatchMode, const QSet<QUuid>& selection);

// A quick-target tab is highlighted in batch mode when a ticked card's own
// destination is the preset's folder, in single mode when the destination
// root is. Paths compare as exact text.
bool isTabActive(const DestinationPreset& preset, bool isBatchMode, const QSet<QUuid>& selection,
                 const QHash<QUuid, QString>& cardDestinations, const std::optional<QString>& destinationURL);

struct TabClickResult {
    std::optional<QString> destinationURL;
    QHash<QUuid, QString> cardDestinations;
    bool operator==(const TabClickResult&) const = default;
};
// A tab click: during batch assignment every ticked card gets the preset's
// folder (the root stays); otherwise the folder becomes the root.
TabClickResult applyTabClick(const DestinationPreset& preset, bool isBatchMode, const QSet<QUuid>& selection,
                             TabClickResult current);

// How many columns of tabs at least `minimumWidth` wide fit in `width`.
int adaptiveColumnCount(int width, int minimumWidth, int spacing);

// One entry of a per-card destination menu (the row's control or the
// context menu's sub-menu).
struct DestinationMenuItem {
    enum class Kind { preset, divider, selectFolder, selectOtherFolder, clearTarget, clearAssignment };
    Kind kind = Kind::divider;
    QString name;    // preset name
    QString path;    // preset path
    bool checked = false;
    bool operator==(const DestinationMenuItem&) const = default;
};
// The row's control: the presets, a divider, then "Select Folder…" or, with
// a folder assigned, "Select Other Folder…" and "Clear Target". Every preset
// whose path is the assigned folder is checked.
QList<DestinationMenuItem> rowDestinationMenu(const QList<DestinationPreset>& presets,
                                              const std::optional<QString>& assigned);
// The context menu's sub-menu: the presets, a divider only when there are
// presets, then "Clear Assignment".
QList<DestinationMenuItem> contextDestinationMenu(const QList<DestinationPreset>& presets,
                                                  const std::optional<QString>& assigned);

// The context menu of a card row, top to bottom.
enum class ContextEntry { assignCamera, removeCameraTag, divider, assignCopyDestination, setAsTarget,
                          showInFileManager, eject };
QList<ContextEntry> contextMenuEntries(bool isBatchMode, bool hasCameraPosition);

// ---- Preview ----

// The folder-name field shows while a card is ticked (batch) or chosen (single).
bool showsFolderNameField(bool isBatchMode, const QSet<QUuid>& selection, const std::optional<VolumeInfo>& chosen);

struct PreviewLine {
    enum class Kind { assigned, unassigned, defaultHint, single };
    Kind kind = Kind::single;
    QString text;
    bool operator==(const PreviewLine&) const = default;
};

// Where the copies go. In batch mode one line per ticked listed card in the
// scanner's order ("name → folder/" or "name → No target assigned"), then the
// hint about the default destination when some card has none and a root is
// set. In single mode one line: root, "/", and the card's folder name as the
// copy names it (the typed name or the card's name, made one safe folder
// level by the copy's own rule).
QList<PreviewLine> previewLines(bool isBatchMode, const QSet<QUuid>& selection,
                                const QHash<QUuid, QString>& cardDestinations,
                                const std::optional<VolumeInfo>& chosen, const std::optional<QString>& destinationURL,
                                const QString& folderNameOverride, const QList<VolumeInfo>& volumes);

// The folder the copy of `volume` lands in under `root`.
QString singleCopyFolder(const QString& root, const VolumeInfo& volume, const QString& folderNameOverride);

}  // namespace VolumePickerLogic
