#pragma once

#include <QString>

// The system's own console diagnostics (emoji, bracketed tag, message) go to
// standard output, one whole line per call, also from several threads.
namespace Console {

void line(const QString& text);

// The scan traces' form: "2026-12-17 02:53:54 +0000 " (the time in UTC) and the text.
QString utcStamped(const QString& text);
// One whole line to standard error, also from several threads.
void errorLine(const QString& text);

}  // namespace Console
