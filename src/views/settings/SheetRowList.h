#pragma once

class QScrollArea;
class QString;
class QVBoxLayout;
class QWidget;

// The scrolling list of rows that the settings sheets (camera presets,
// folder templates) share: rows are inserted above a closing stretch and
// rebuilt whenever what they show changes.
namespace SheetRowList {

// A frameless vertical scroll area holding an empty list; `list` and
// `layout` receive the widget the rows go into and its layout.
QScrollArea* create(QWidget* parent, const QString& objectName, QWidget** list, QVBoxLayout** layout);

// Takes every row and divider out, keeping the closing stretch. Rows are
// deleted later: a click on one of them may be what led here.
void clearRows(QVBoxLayout* layout);

}  // namespace SheetRowList
