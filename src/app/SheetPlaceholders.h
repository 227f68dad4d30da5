#pragma once

class QWidget;

// The sheets of About, Help and Feedback belong to
// their own views; until those exist the window opens a plain sheet in
// their place.
namespace SheetPlaceholders {

enum class Sheet { about, help, feedback };

void open(QWidget* window, Sheet sheet);

}  // namespace SheetPlaceholders
