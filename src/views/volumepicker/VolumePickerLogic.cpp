/*
 * Plain functions that turn the picker's state, passed in as arguments, into what it should show
 * or store next. None keeps anything between calls or writes back, so a new ticked set or a
 * TabClickResult takes effect only once the caller stores it. The ticked ids and the volume list
 * are separate inputs that may disagree: batchSummary and previewLines go through selectedListed,
 * which drops ids without a listed volume, while isBatchAssignment, isTabActive and applyTabClick
 * work on the raw set. Card destinations are keyed by the same ids, and a missing key means that
 * the card has no folder of its own.
 */
#include "views/volumepicker/VolumePickerLogic.h"

#include "l10n/L10n.h"
#include "model/CopyJob.h"
#include "views/shared/Palette.h"
#include "views/shared/CardUsage.h"
#include "model/FolderDisplayName.h"
#include "model/PresetNames.h"

#include <algorithm>
#include <cmath>

namespace VolumePickerLogic {

// ---- Capacity ----

QColor miniBarColor(double usedFraction) {
    const CardUsage::Level level = CardUsage::level(usedFraction);
    // The miniature bar's lowest band is green where the detail card's is blue.
    if (level == CardUsage::Level::Normal) return Palette::green();
    return CardUsage::color(level);
}

QColor detailBarColor(double usedFraction) { return CardUsage::progressColor(usedFraction); }

double miniBarFillWidth(double usedFraction, double width, double height) {
    // NaN or infinity becomes an empty bar; std::clamp would hand a NaN straight through, because
    // its comparisons with NaN are false.
    const double fraction = std::isfinite(usedFraction) ? usedFraction : 0.0;
    // A volume reporting more used than total space must not paint past the track.
    return std::clamp(width * fraction, std::min(height, width), std::max(width, 0.0));
}

// ---- Selection ----

QList<VolumeInfo> selectedListed(const QList<VolumeInfo>& volumes, const QSet<QUuid>& selection) {
    // Walks the list rather than the set, since QSet has no defined order and both the preview
    // lines and the totals build on this result.
    QList<VolumeInfo> listed;
    for (const VolumeInfo& volume : volumes)
        if (selection.contains(volume.id)) listed.append(volume);
    return listed;
}

QSet<QUuid> selectAllRemovable(const QList<VolumeInfo>& volumes, const QSet<QUuid>& selection) {
    // Starts from the current ticks, so a fixed volume ticked by hand stays ticked; inserting an
    // id that is already there changes nothing.
    QSet<QUuid> result = selection;
    for (const VolumeInfo& volume : volumes)
        if (volume.isRemovable) result.insert(volume.id);
    return result;
}

BatchSummary batchSummary(const QList<VolumeInfo>& volumes, const QSet<QUuid>& selection) {
    BatchSummary summary;
    for (const VolumeInfo& volume : selectedListed(volumes, selection)) {
        ++summary.count;
        summary.totalCapacity += volume.totalSize;
        summary.estimatedCopy += volume.usedSize();
    }
    return summary;
}

std::optional<VolumeInfo> currentRecord(const QList<VolumeInfo>& volumes, const std::optional<VolumeInfo>& chosen) {
    if (!chosen) return std::nullopt;
    // Matches by id alone, as the other fields of the chosen copy may have gone stale since it was
    // taken.
    for (const VolumeInfo& volume : volumes)
        if (volume.id == chosen->id) return volume;
    return chosen;
}

// ---- Destinations ----

bool isBatchAssignment(bool isBatchMode, const QSet<QUuid>& selection) { return isBatchMode && !selection.isEmpty(); }

bool isTabActive(const DestinationPreset& preset, bool isBatchMode, const QSet<QUuid>& selection,
                 const QHash<QUuid, QString>& cardDestinations, const std::optional<QString>& destinationURL) {
    if (isBatchMode) {
        // One matching card is enough, so several tabs can be active at once: with one card set to
        // /a and another to /b, the presets for both folders light up.
        for (const QUuid& id : selection) {
            const auto it = cardDestinations.constFind(id);
            if (it != cardDestinations.cend() && *it == preset.path) return true;
        }
        // The destination root plays no part in batch mode, even when nothing is ticked.
        return false;
    }
    return destinationURL && *destinationURL == preset.path;
}

TabClickResult applyTabClick(const DestinationPreset& preset, bool isBatchMode, const QSet<QUuid>& selection,
                             TabClickResult current) {
    // `current` is the caller's state by value. Only one of its two fields changes and the other
    // is returned as it came, so the caller can store both; cards that are not ticked keep their
    // folders.
    if (isBatchAssignment(isBatchMode, selection)) {
        for (const QUuid& id : selection) current.cardDestinations.insert(id, preset.path);
    } else {
        current.destinationURL = preset.path;
    }
    return current;
}

int adaptiveColumnCount(int width, int minimumWidth, int spacing) {
    if (minimumWidth <= 0) return 1;
    // n columns need n × minimumWidth + (n − 1) × spacing, so one extra spacing on both sides
    // makes it a plain division. Width 500, minimum 150 and spacing 10 give 510 / 160 = 3 columns,
    // which take 470; a fourth would need 630. A width too small for one column still gives 1.
    return std::max(1, (width + spacing) / (minimumWidth + spacing));
}

namespace {

void appendPresets(QList<DestinationMenuItem>& items, const QList<DestinationPreset>& presets,
                   const std::optional<QString>& assigned) {
    for (const DestinationPreset& preset : presets)
        items.append({DestinationMenuItem::Kind::preset, PresetNames::shown(preset, presets), preset.path,
                      assigned && *assigned == preset.path});
}

}  // namespace

QList<DestinationMenuItem> rowDestinationMenu(const QList<DestinationPreset>& presets,
                                              const std::optional<QString>& assigned) {
    using Kind = DestinationMenuItem::Kind;
    QList<DestinationMenuItem> items;
    appendPresets(items, presets, assigned);
    // Added even when there are no presets, unlike in contextDestinationMenu; the select entry
    // then follows a leading divider.
    items.append({Kind::divider, {}, {}, false});
    if (assigned) {
        items.append({Kind::selectOtherFolder, {}, {}, false});
        items.append({Kind::clearTarget, {}, {}, false});
    } else {
        items.append({Kind::selectFolder, {}, {}, false});
    }
    return items;
}

QList<DestinationMenuItem> contextDestinationMenu(const QList<DestinationPreset>& presets,
                                                  const std::optional<QString>& assigned) {
    using Kind = DestinationMenuItem::Kind;
    QList<DestinationMenuItem> items;
    appendPresets(items, presets, assigned);
    if (!presets.isEmpty()) items.append({Kind::divider, {}, {}, false});
    // Offered whether or not a folder is assigned; `assigned` only decides the check marks here.
    items.append({Kind::clearAssignment, {}, {}, false});
    return items;
}

QList<ContextEntry> contextMenuEntries(bool isBatchMode, bool hasCameraPosition) {
    // Single mode without a camera tag gives six entries, two of them dividers; batch mode with a
    // tag gives nine, three of them dividers.
    QList<ContextEntry> entries{ContextEntry::assignCamera};
    if (hasCameraPosition) entries.append(ContextEntry::removeCameraTag);
    if (isBatchMode) entries << ContextEntry::divider << ContextEntry::assignCopyDestination;
    entries << ContextEntry::divider << ContextEntry::setAsTarget << ContextEntry::divider
            << ContextEntry::showInFileManager << ContextEntry::eject;
    return entries;
}

// ---- Preview ----

bool showsFolderNameField(bool isBatchMode, const QSet<QUuid>& selection, const std::optional<VolumeInfo>& chosen) {
    return isBatchMode ? !selection.isEmpty() : chosen.has_value();
}

namespace {

const QString kArrow = QStringLiteral(" → ");

// A folder path followed by one "/" (the root folder is "/" alone).
QString withTrailingSlash(const QString& path) {
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// A folder as the preview names it: a path with its closing "/", or, in a
// file manager's share, the share's name for it.
QString shownFolder(const QString& path) {
    return FolderDisplayName::isInGvfsShare(path) ? FolderDisplayName::ofPath(path) : withTrailingSlash(path);
}

}  // namespace

QString singleCopyFolder(const QString& root, const VolumeInfo& volume, const QString& folderNameOverride) {
    // The copy's own rule names the folder: a label or typed name of "..",
    // "/" or nothing never shows a place the copy would not write to.
    const CopyJob job({.source = volume,
                       .destination = root,
                       .folderNameOverride = folderNameOverride.isEmpty() ? std::nullopt
                                                                          : std::optional<QString>(folderNameOverride)});
    // The job exists only to be asked for its folder name. Root "/media/x" and name "A001" give
    // "/media/x/A001", and root "/" gives "/A001" without a doubled slash.
    return withTrailingSlash(root) + job.effectiveFolderName();
}

QList<PreviewLine> previewLines(bool isBatchMode, const QSet<QUuid>& selection,
                                const QHash<QUuid, QString>& cardDestinations,
                                const std::optional<VolumeInfo>& chosen, const std::optional<QString>& destinationURL,
                                const QString& folderNameOverride, const QList<VolumeInfo>& volumes) {
    using Kind = PreviewLine::Kind;
    QList<PreviewLine> lines;
    // The same condition as isBatchAssignment. Batch mode with nothing ticked skips this block and
    // reaches the single-mode line below.
    if (isBatchMode && !selection.isEmpty()) {
        bool anyUnassigned = false;
        for (const VolumeInfo& volume : selectedListed(volumes, selection)) {
            const auto it = cardDestinations.constFind(volume.id);
            // The key's presence decides, not the path's text, so taking a target away means
            // removing the entry from the hash.
            if (it != cardDestinations.cend()) {
                lines.append({Kind::assigned, volume.shownName() + kArrow + shownFolder(*it)});
            } else {
                anyUnassigned = true;
                lines.append({Kind::unassigned, volume.shownName() + kArrow + L10n::volPickerNoTargetAssigned()});
            }
        }
        // Added once, after all the cards. Two ticked cards, one with a folder and one without,
        // give three lines when a root is set and two when it is not.
        if (anyUnassigned && destinationURL) lines.append({Kind::defaultHint, L10n::volPickerUseDefaultTarget()});
        return lines;
    }
    // Needs both a card and a root; with either missing the list stays empty.
    if (chosen && destinationURL)
        lines.append({Kind::single, L10n::volPickerFilesCopyTo() +
                                        FolderDisplayName::ofPath(singleCopyFolder(*destinationURL, *chosen,
                                                                                   folderNameOverride))});
    return lines;
}

}  // namespace VolumePickerLogic
