#pragma once

#include "model/CopyReport.h"

#include <QByteArray>

#include <optional>

// Reads a stored report for the history without its per-file lists (see
// CopyReport::listsOnDisk). A year of history is thousands of reports of
// thousands of results: building every result only to count it would make
// the history take many seconds to appear, so the two lists are walked
// byte by byte, counted and checked, and only the rest of the report goes
// through the JSON reader. The failed files' reasons are checked the same
// way and only the first of them (kNamedFilesAtMost) are built: a card of a
// hundred thousand failures keeps that many.
//
// A file is read exactly where CopyReport::decode() reads it: whatever the
// quick walk does not plainly accept (an escape, a character beyond ASCII,
// a nested value or a damaged byte inside the lists) is handed to the full
// reader, which decides.
namespace ReportSummaryReader {

std::optional<CopyReport> read(const QByteArray& json);

}  // namespace ReportSummaryReader
