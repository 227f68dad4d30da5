#pragma once

#include "engine/CleanupRecords.h"

#include <QColor>
#include <QUuid>

class CleanupFlow;
class QWidget;

// The rows of the cleanup lists. Every row acts on its item through the
// engine by (card id, item id), never by position, so a list that changed
// under the pointer cannot tick or reveal the wrong folder.
namespace CleanupRows {

QColor folderTypeColor(CleanupMediaType type);

// A media folder in the folder step: chevron, tick box, type, name, figures,
// and its file list below while open. Opened by the user, the list unfolds
// when its files first show; closed, a picture of it folds away.
QWidget* folderRow(CleanupFlow* flow, const QUuid& cardID, const CleanupFolderItem& folder);
// An empty folder: a click anywhere on it ticks or unticks it.
QWidget* emptyFolderRow(CleanupFlow* flow, const QUuid& cardID, const EmptyFolderItem& folder);
// One file of an open list: a click shows it in the file manager.
QWidget* fileRow(const CleanupListFileItem& file);
// A chosen folder in the confirm step: no tick box; the name shows the folder.
QWidget* confirmFolderRow(CleanupFlow* flow, const QUuid& cardID, const CleanupFolderItem& folder);

}  // namespace CleanupRows
