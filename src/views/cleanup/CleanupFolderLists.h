#pragma once

#include "engine/CleanupRecords.h"
#include "views/cleanup/CleanupRowList.h"
#include "views/cleanup/CleanupRows.h"

class CleanupFlow;

// The folder step's lists: flat when one card was scanned (its header, its
// folders, the hint and its empty folders as rows), else one collapsible
// section per card, each with rows of its own.
namespace CleanupFolderLists {

QList<CleanupRowList::Row> folderListRows(CleanupFlow* flow, const QList<CardCleanupData>& scanned,
                                          const CleanupRows::Reasons& reasons);

}  // namespace CleanupFolderLists
