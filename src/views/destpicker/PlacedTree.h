#pragma once

#include "engine/PlacementPlan.h"
#include "views/destpicker/DestinationPickerLogic.h"

#include <QList>
#include <QString>

// The folder tree a card's copy makes, drawn from its placement plan: the
// card's own destination, the card folder, the template's folders, the photo
// and video folders and the card's own folders, each with the files that
// land in or below it. A folder shows at most `childrenShown` sub-folders and
// the whole tree at most `rowsShown` rows; what is left out is summed up in
// an "… and N more" row where it was left out.
namespace PlacedTree {

struct Limits {
    int childrenShown = 6;
    int rowsShown = 40;
};

// `cardFolderHint`: the hint of the card folder's row (the naming rule).
QList<DestinationPickerLogic::TreeRow> rows(const PlacementPlan& plan, const QString& cardFolderHint,
                                            const Limits& limits = {});

// The folders every file of the card lands below ("A001", "A001/Wedding"),
// relative to the destination; "" when the files go into it directly.
QString outputPath(const PlacementPlan& plan);

// The branches right below the output path with the files each receives,
// "Images: 3 files · Videos: 2 files" (files that land in the output path
// itself first); at most `shown` branches, then "…".
QString branchSummary(const PlacementPlan& plan, int shown = 4);

}  // namespace PlacedTree
