#pragma once

class QWidget;

// Return on a focused button does what Space does, as the desktop's buttons
// do: a keyboard user who reached "Scan" or "Eject" by Tab presses the key
// that ends every other action. A button of a dialog that answers Return
// itself (its default or auto-default push button), a check box, a radio
// button and a list's row that acts on Return in its own way are left to
// their own handling. One filter on the application; later calls do nothing.
namespace ReturnPressesButtons {

void install();

// `widget` (a list row) handles Return itself: the filter leaves it alone.
void leaveToItself(QWidget* widget);

}  // namespace ReturnPressesButtons
