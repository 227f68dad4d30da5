#pragma once

#include "views/cardpicker/CardBatchTypes.h"

// The per-card remark rule shared by the card row and the destination pane:
// the text trimmed of spaces and tabs (line breaks stay) is stored; an empty
// result removes the card's entry.
namespace CardRemark {

QString stored(const CardRemarkMap& remarks, const QUuid& id);

CardRemarkMap withRemark(const CardRemarkMap& remarks, const QUuid& id, const QString& typed);

}  // namespace CardRemark
