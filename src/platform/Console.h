#pragma once

#include <QString>

// The system's own console diagnostics (emoji, bracketed tag, message) go to
// standard output, one whole line per call, also from several threads.
namespace Console {

void line(const QString& text);

}  // namespace Console
