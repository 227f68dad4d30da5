#pragma once

#include "engine/CleanupRecords.h"

class CleanupFlow;
class QWidget;

// The folder step's lists of one card: flat when one card was scanned, else
// one collapsible section per card.
namespace CleanupFolderLists {

QWidget* singleCardFolderList(CleanupFlow* flow, const CardCleanupData& card);
QWidget* cardFolderSection(CleanupFlow* flow, const CardCleanupData& card);

}  // namespace CleanupFolderLists
