#pragma once

class QAbstractButton;

// A tick box whose state its pane owns (a card's, a folder's): a click asks
// the pane, which ticks or unticks it. For a screen reader it is a check box
// whose Toggle does what a click does, so the pane hears it; the toolkit's
// own Toggle would only turn the box and leave the pane as it was.
namespace PaneTick {

void mark(QAbstractButton* box);

}  // namespace PaneTick
