#pragma once

#include <QPixmap>

class QBoxLayout;
class QVariantAnimation;
class QWidget;

// A block of a list that unfolds into place or folds away. The list's state
// is final at once; only the shown height of the block follows over `ms`.
namespace FoldAnimation {

// Shows `box` growing from no height to its own; afterwards it sizes itself
// again. Returns the running animation, owned by `box`.
QVariantAnimation* unfold(QWidget* box, int ms);

// Puts a picture of a block that has already left the list at `index` of
// `layout` and shrinks it to nothing; it takes no input and is deleted at the
// end. Returns the running animation, owned by the picture; null when there
// is no picture to show.
QVariantAnimation* foldAway(QBoxLayout* layout, int index, const QPixmap& picture, int ms);

// A picture of `box` as it is shown now, for `foldAway`, from its top down to
// the bottom of the part of it in view (a window's height at most, when none
// of it is); null when it is hidden.
QPixmap pictureOf(QWidget* box);

}  // namespace FoldAnimation
