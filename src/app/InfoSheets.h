#pragma once

class QWidget;

// The sheets the window's menu and the settings pane open: About, Help and
// the feedback form. Each opening builds a new sheet, shown without blocking.
namespace InfoSheets {

enum class Sheet { about, help, feedback };

void open(QWidget* window, Sheet sheet);

}  // namespace InfoSheets
