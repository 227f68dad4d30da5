#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

// The warning shown before one of the user's own things (a preset, a
// template) is deleted: Cancel, the default that Return and Escape press, and
// a destructive Delete, opened without blocking the window. `objectName`
// names the alert, and with "Cancel" and "Confirm" added its two buttons.
// `confirmed` runs when Delete is pressed, `closed` whichever way the alert
// closes (it runs first: the alert has closed by the time its button reports
// the click). The alert deletes itself once closed.
QMessageBox* openDeleteAlert(QWidget* parent, const QString& objectName, const QString& title, const QString& message,
                             std::function<void()> confirmed, std::function<void()> closed);
