#pragma once

#include "engine/CleanupRecords.h"
#include "views/cleanup/CleanupSelection.h"

#include <QColor>
#include <QHash>
#include <QUuid>

class CleanupFlow;
class QWidget;

// The rows of the cleanup lists. Every row acts on its item through the
// engine by (card id, item id), never by position, so a list that changed
// under the pointer cannot tick or reveal the wrong folder.
namespace CleanupRows {

QColor folderTypeColor(CleanupMediaType type);

// Why each folder no proof covers is not proven, by folder id: worked out
// once a refresh for every row, not once a row.
using Reasons = QHash<QUuid, UnprovenFolder>;
Reasons reasonsOf(const QList<UnprovenFolder>& unproven);

// A media folder in the folder step: chevron, tick box, type, name, figures,
// and its file list below while open. Opened by the user, the list unfolds
// when its files first show; closed, a picture of it folds away.
// `unproven` is the folder's reason, or null when it is proven.
QWidget* folderRow(CleanupFlow* flow, const QUuid& cardID, const CleanupFolderItem& folder,
                   const UnprovenFolder* unproven);
// An empty folder: a click anywhere on it ticks or unticks it.
QWidget* emptyFolderRow(CleanupFlow* flow, const QUuid& cardID, const EmptyFolderItem& folder);
// One file of an open list: a click shows it in the file manager.
QWidget* fileRow(const CleanupListFileItem& file);
// A chosen folder in the confirm step: no tick box; the name shows the folder.
QWidget* confirmFolderRow(CleanupFlow* flow, const QUuid& cardID, const CleanupFolderItem& folder,
                          const UnprovenFolder* unproven);

// Everything a row shows but whether it is ticked: a row is made anew only
// when this changes (see CleanupRowList).
QString folderRowLook(CleanupFlow* flow, const CleanupFolderItem& folder, const UnprovenFolder* unproven);
QString confirmFolderRowLook(CleanupFlow* flow, const CleanupFolderItem& folder, const UnprovenFolder* unproven);
QString emptyFolderRowLook(const EmptyFolderItem& folder);
// Whether it is ticked, shown in place on a row made by folderRow() or
// emptyFolderRow().
void showFolderSelected(QWidget* row, bool selected);
void showEmptyFolderSelected(QWidget* row, bool selected);

}  // namespace CleanupRows
