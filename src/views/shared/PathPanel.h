#pragma once

#include <QString>

#include <functional>
#include <optional>

class QFileDialog;

// Opens a prepared file panel without blocking and hands its answer on once:
// the chosen path from an accepted panel that names one, otherwise nothing.
// The panel deletes itself when it closes.
void openPathPanel(QFileDialog* dialog, std::function<void(const std::optional<QString>& path)> done);
