#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

// The batch state that the main window owns and the card picker edits. Cards
// are keyed by their volume identifier, never by their place in the list, so
// a rescan that reorders the list cannot move a choice to another card.
using CardIdSet = QSet<QUuid>;
using CardDestinationMap = QHash<QUuid, QString>;  // card → absolute folder path
using CardRemarkMap = QHash<QUuid, QString>;       // card → remark text
